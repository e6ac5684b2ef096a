#pragma once

#include "UI/View.h"

#include <functional>
#include <string>

namespace ui {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

enum class BarStyle { Default, Black, BlackTranslucent };

// The bar at the top of the navigation stack: the top item's title (or title view), its left
// and right buttons, and a back button titled after the controller beneath.
class NavigationBar : public View {
public:
    explicit NavigationBar(const Rect& frame);
    ~NavigationBar() override;

    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return m_tint; }
    void setTintColor(Color color);

    // Shows item; a back button when no left item and showBack.
    void showItem(NavigationItem* item, bool showBack);
    NavigationItem* topItem() const { return m_item; }
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    Button* backButton() const { return m_back; }
    Button* leftButton() const { return m_left; }
    Button* rightButton() const { return m_right; }
    Label* titleLabel() const { return m_title; }

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;

private:
    friend class NavigationItem;
    friend class BarButtonItem;
    void itemChanged();
    void itemGone(NavigationItem* item);
    void returnBorrowed();
    void rebuild();
    Button* makeButton(const std::string& title, bool back);

    BarStyle m_style { BarStyle::Default };
    Color m_tint { Color::clear() };
    NavigationItem* m_item { nullptr };
    bool m_showBack { false };
    std::function<void()> m_backAction;
    Button* m_back { nullptr };
    Button* m_left { nullptr };
    Button* m_right { nullptr };
    Label* m_title { nullptr };
    View* m_leftCustom { nullptr };
    View* m_rightCustom { nullptr };
    View* m_titleCustom { nullptr };
};

} // namespace ui
