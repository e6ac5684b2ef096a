#pragma once

#include "UI/ViewController.h"
#include "UI/Weak.h"

#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

class MenuButtonOperation;

// The view in the middle of a screen's navigation bar: the title in white, an optional icon
// left of it, and an invisible tap area over the title's start that reports to the screen.
class TitleViewController : public ui::ViewController {
public:
    static constexpr double kWidth = 190;
    static constexpr double kHeight = 44;

    // initWithTitle: keeps the text; the parts are made when the view is first asked for.
    explicit TitleViewController(std::string title);
    ~TitleViewController() override;

    // Shows the text; its parts are placed for it at the next layout.
    void setTitleText(const std::string& text);
    // The browser lays its title out again on each appearance.
    void resizeView();
    void resizeViewsPos(const std::string& text);
    // Centres the parts on the measured text last asked for, once.
    void placeParts();
    void menuBtnAction(ui::View* sender);
    void attach(MenuButtonOperation* receiver) { operation = receiver; }
    void hideTitleIcon(bool hidden);

    const std::string& titleStr() const { return m_titleStr; }
    // Keeps the text without showing it.
    void setTitleStr(const std::string& title) { m_titleStr = title; }

    // The parts, for the screens and tests that read them; null until the view is made.
    ui::Label* titleLabel() const { return titleL.get(); }
    ui::ImageView* iconView() const { return icon.get(); }
    ui::Button* menuTapArea() const { return menuButton.get(); }

protected:
    void loadView() override;

private:
    // The title view lives in a navigation bar, which may go first (with its window).
    ui::Weak<ui::View> titleView;
    ui::Weak<ui::ImageView> icon;
    ui::Weak<ui::Label> titleL;
    ui::Weak<ui::Button> menuButton;
    std::string m_titleStr;
    std::string m_placeFor;
    MenuButtonOperation* operation { nullptr };
};
