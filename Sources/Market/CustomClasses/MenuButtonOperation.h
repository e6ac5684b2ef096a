#pragma once

namespace ui {
class View;
}

// The receiver of taps on a screen's title (the market screens drop their grid menu).
class MenuButtonOperation {
public:
    virtual ~MenuButtonOperation() = default;
    virtual void menuButtonClick(ui::View* sender) = 0;
};
