#pragma once

#include "Market/CustomClasses/CustomMenuView.h"

class WTCustomMenuOperation;

// The trade pop-up strip of the chart screens ("买入", "卖出", "撤单", "更多"): the grid menu's
// panel, lines and buttons, rebuilt at every draw, reporting taps to a trade receiver.
class WTCustomMenuView : public CustomMenuView {
public:
    WTCustomMenuView(const gfx::Rect& frame, ui::ViewController* controller);

    void attach(WTCustomMenuOperation* receiver) { operation = receiver; }
    void menuAcction(ui::Button* button) override;

private:
    WTCustomMenuOperation* operation { nullptr };
};
