#pragma once

namespace ui {
class Button;
}

// The receiver of the scrollable toolbar's item taps, with the first item tag of the item's group.
class CustomToolBarOperation {
public:
    virtual ~CustomToolBarOperation() = default;
    virtual void customToolBarItemClick(ui::Button* button, int beginTag) { (void)button, (void)beginTag; }
};
