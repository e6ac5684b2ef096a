/*
 * Adds a hidden close button to a host view and shows or hides it as the keyboard comes and goes.
 * The host owns the button.
 */
#include "Market/ViewController/KeyboardCloseButton.h"

#include "Core/NotificationCenter.h"
#include "UI/Button.h"
#include "UI/Keyboard.h"

#include <any>

namespace {
constexpr double kSide = 25;
}

void KeyboardCloseButton::add(ui::View& host, double x, double y, std::function<void()> closed)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { x, y, kSide, kSide });
    button->setImage(gfx::Image::named("close.png"));
    button->setHidden(true);
    button->addTarget(this, [this, closed = std::move(closed)](ui::Control& sender) {
        // Hidden before closed runs, so the callback finds the button already gone; an empty
        // callback is allowed.
        sender.setHidden(true);
        if (closed)
            closed();
    }, ui::ControlEventTouchUpInside);
    // Held weakly: once the host drops the button, the keyboard methods do nothing.
    m_button = host.addSubview(std::move(button));
}

void KeyboardCloseButton::keyboardShown(const base::Notification& notification)
{
    ui::Button* button = m_button.get();
    const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.userInfo);
    // A notification without keyboard data is ignored, as is a repeat while the button is visible.
    if (!button || !info || !button->isHidden())
        return;
    // Bounds at x 0 with height 216 put it at (4, 172).
    button->setFrame({ info->bounds.x() + 4, info->bounds.height() - 44, kSide, kSide });
    if (ui::View* host = button->superview())
        host->bringSubviewToFront(button);
    button->setHidden(false);
}

void KeyboardCloseButton::keyboardHiding()
{
    if (ui::Button* button = m_button.get())
        button->setHidden(true);
}
