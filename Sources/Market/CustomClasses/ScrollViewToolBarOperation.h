#pragma once

namespace ui {
class Button;
}

// The owner of an item bar: told which item or fixed button was tapped.
class ScrollViewToolBarOperation {
public:
    virtual ~ScrollViewToolBarOperation() = default;
    // The owner reads the item from the button's tag; barType tells its item sets apart.
    virtual void scrollToolBarItemClick(ui::Button* sender, int barType) { (void)sender, (void)barType; }
    virtual void scrollToolBarBtnClick(ui::Button* sender, int buttonIndex) { (void)sender, (void)buttonIndex; }
};
