#pragma once

namespace ui {
class Button;
}

// The receiver of the landscape top bar's buttons; a page button's tag is 1 (previous) or 2 (next).
class HViewNavToolBarOperation {
public:
    virtual ~HViewNavToolBarOperation() = default;
    virtual void HViewNavToolBarSwitchAction(ui::Button* sender) { (void)sender; }
    virtual void HViewNavToolBarPageAction(ui::Button* sender) { (void)sender; }
};
