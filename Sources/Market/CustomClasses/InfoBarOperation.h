#pragma once

namespace ui {
class Button;
}

// The receiver of a quote info bar's buttons: the sender's tag is 0 for the first button and 1
// for the second; the screen's indexes of both come along.
class InfoBarOperation {
public:
    virtual ~InfoBarOperation() = default;
    virtual void InfoBarClick(ui::Button* sender, int buttonIndex, int button2Index)
    {
        (void)sender, (void)buttonIndex, (void)button2Index;
    }
};
