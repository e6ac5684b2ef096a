#pragma once

#include "UI/Weak.h"

#include <functional>

namespace base {
struct Notification;
}
namespace ui {
class Button;
class View;
}

// The small "close.png" button that the account screens put over the number pad, which has no
// return key: shown when the keyboard has come up, hidden when it goes or when tapped.
class KeyboardCloseButton {
public:
    // Adds the hidden button to host at frame; a tap hides it and calls closed.
    void add(ui::View& host, double x, double y, std::function<void()> closed);
    // Keyboard did show: placed 4 points in from the keyboard's left edge and 44 above its
    // height, then shown (only when hidden).
    void keyboardShown(const base::Notification& notification);
    void keyboardHiding();

    ui::Button* button() const { return m_button.get(); }

private:
    ui::Weak<ui::Button> m_button;
};
