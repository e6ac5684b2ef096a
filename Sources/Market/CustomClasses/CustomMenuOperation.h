#pragma once

namespace ui {
class Button;
}

// The receiver of the grid menu's taps; the button's tag is the item's index.
class CustomMenuOperation {
public:
    virtual ~CustomMenuOperation() = default;
    virtual void menuItemClick(ui::Button* button) { (void)button; }
};
