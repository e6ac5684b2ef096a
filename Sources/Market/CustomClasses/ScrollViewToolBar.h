#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <string>
#include <vector>

class ScrollViewToolBarOperation;
namespace ui {
class Button;
class Control;
}

// The one-line bar of named items under a chart or above a list: up to two fixed buttons at the
// left, then a previous-page arrow, the strip of items that pages sideways by its own width, and
// a next-page arrow at the right edge. Taps go to the owner; the bar decides nothing itself.
// The parts are laid out when a flag, the items or the frame change, never while drawing.
class ScrollViewToolBar : public ViewBase {
public:
    static constexpr double kButtonWidth = 45;
    static constexpr double kArrowWidth = 30;
    static constexpr int kBarFontSize = 14;

    ScrollViewToolBar(const gfx::Rect& frame, ui::ViewController* controller);
    ~ScrollViewToolBar() override;

    void attach(ScrollViewToolBarOperation* receiver) { operation = receiver; }
    void setBtn1Title(const std::string& title, int buttonIndex);
    void setBtn2Title(const std::string& title, int buttonIndex);
    void setBtn1Hidden(bool hidden);
    void setBtn2Hidden(bool hidden);
    void setPageBtnHidden(bool hidden);
    // Widths of 0 or less are ignored.
    void setItemWidthInBar(int width);
    int getItemWidthInBar() const { return itemWidth; }
    void setScrollBarItems(const std::vector<std::string>& items);
    void setBarButtonTagBeginPos(int tag) { scrollBarBtnTag = tag; }
    void setScrollBarType(int type) { barTypeIndex = type; }
    void setHighlightSelectedItem(int index);
    void setScrollBarFrame();
    void setScrollBarContentsOffset(gfx::Point offset, bool animated);
    gfx::Rect getScrollBarFrame() const;
    ui::ScrollView* getScrollBarObject() const { return scrollBar; }

    void pageAction(ui::Control& sender);
    void scrollBarBtnAction(ui::Control& sender);
    void scrollbarItemAction(ui::Control& sender);

    const std::vector<ui::Button*>& items() const { return btnItemArray; }
    int selectedItem() const { return curSelIndex; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

    ui::View* baseBarView { nullptr };
    ui::Button* btn1 { nullptr };
    ui::Button* btn2 { nullptr };
    ui::Button* btnNextPage { nullptr };
    ui::Button* btnPrevPage { nullptr };
    ui::ScrollView* scrollBar { nullptr };

protected:
    void layoutSubviews() override;

private:
    void layoutBar();
    void setStripContentSize();
    // Takes every part out of the base view, kept for the next layout.
    void clearBaseBar();
    void addToBase(ui::View* part);
    static void setItemColours(ui::Button* item, bool selected);

    std::vector<ui::ViewPtr> m_parked;  // parts while out of the layout
    ui::View* m_background { nullptr };
    ui::View* m_separators[2] {};       // after each fixed button
    std::vector<std::string> scrollItemArray;
    std::vector<ui::Button*> btnItemArray;  // owned by the strip
    int btn1Index { -1 };
    int btn2Index { -1 };
    int barTypeIndex { 0 };
    int itemWidth { 0 };
    int curSelIndex { -1 };
    int scrollBarBtnTag { 0 };
    bool isHiddenBtn1 { false };
    bool isHiddenBtn2 { false };
    ScrollViewToolBarOperation* operation { nullptr };
};
