#pragma once

#include <memory>

namespace ui {
class Button;
class ViewController;
}
class WTCustomMenuOperation;
class WTCustomMenuView;

// The trade pop-up of the chart screens ("买入", "卖出", "撤单", "更多"), waiting behind the bottom
// toolbar: the toolbar's trade button slides it up or down, or leads to trade login; a choice
// opens its trade screen with the open security's code and puts the pop-up back at once.
class ChartTradePopup {
public:
    ChartTradePopup() = delete;

    static constexpr double kSlideSeconds = 0.6;

    // The pop-up along the foot of the application frame, its taps reported to receiver; the
    // screen places it right behind its bottom toolbar.
    static std::unique_ptr<WTCustomMenuView> make(ui::ViewController* owner, WTCustomMenuOperation* receiver);
    // The bottom toolbar's trade button (tag 2) works the pop-up, unless a screen switch is under
    // way; false for the toolbar's other buttons.
    static bool toolbarButton(WTCustomMenuView* popup, int tag);

    // The trade button: nothing before the static record; the slide for a stock (type 1, not a
    // Hong Kong code) with a trade session; else the trade menu, the session start with the
    // saved account, or the mobile-number login.
    static void buttonClick(WTCustomMenuView* popup);
    static void show(WTCustomMenuView* popup);
    static void hideAnimated(WTCustomMenuView* popup);
    static void putBack(WTCustomMenuView* popup);
    static void itemClick(WTCustomMenuView* popup, ui::Button* item);
};
