#pragma once

namespace ui {
class Button;
}

// The receiver of the trade pop-up's taps; the button's tag is the item's index.
class WTCustomMenuOperation {
public:
    virtual ~WTCustomMenuOperation() = default;
    virtual void WTmenuItemClick(ui::Button* button) { (void)button; }
};
