/*
 * Puts one shared keyboard view into the key window, takes it out again and tells observers
 * through notifications. Showing posts the will-show notice, adds the view and posts the did-show
 * notice 0.25 seconds later; if the keys are up already, just their type changes. Hiding is posted
 * to the main run loop, and a show that comes first cancels it. The window owns the view while
 * m_view watches it weakly, so visibility follows the view itself.
 */
#include "UI/Keyboard.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "UI/Application.h"
#include "UI/KeyboardView.h"
#include "UI/Screen.h"
#include "UI/Window.h"

namespace ui {

const char* const kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";

Keyboard& Keyboard::Instance()
{
    static Keyboard keyboard;
    return keyboard;
}

KeyboardView* Keyboard::view() const
{
    return static_cast<KeyboardView*>(m_view.get());
}

bool Keyboard::isVisible() const
{
    return view() != nullptr;
}

Rect Keyboard::interfaceFrame() const
{
    Window* window = Window::keyWindow();
    if (Application::Instance().statusBarOrientation() != InterfaceOrientationPortrait) {
        const Rect b = Screen::bounds();
        return { 0, b.height() - kHeight, b.width(), kHeight };
    }
    // Without a key window a 320 by 480 area stands in, which puts the keys at y = 480 - 216 =
    // 264.
    const Rect b = window ? window->bounds() : Rect { 0, 0, 320, 480 };
    return { 0, b.height() - kHeight, b.width(), kHeight };
}

Rect Keyboard::frame() const
{
    // Along the bottom of the interface, which may be turned inside the portrait window.
    return Screen::interfaceToWindow().applyToRect(interfaceFrame());
}

KeyboardInfo Keyboard::info(bool showing) const
{
    const Rect inside = interfaceFrame();
    const Rect up = frame();
    // The shift by 216 is made before the turn, so the hidden position lies past the interface's
    // bottom edge even when that edge is a side of the window.
    const Rect down = Screen::interfaceToWindow().applyToRect(inside.offsetBy(0, kHeight));
    KeyboardInfo i;
    i.frameBegin = showing ? down : up;
    i.frameEnd = showing ? up : down;
    i.bounds = { 0, 0, inside.width(), inside.height() };
    i.centerBegin = i.frameBegin.center();
    i.centerEnd = i.frameEnd.center();
    i.duration = kAnimationDuration;
    return i;
}

void Keyboard::show(KeyboardType type)
{
    // Cancels a hide that is still queued, so its task finds nothing to do.
    m_hidePending = false;
    m_type = type;
    if (KeyboardView* keys = view()) {
        keys->setType(type);
        return;
    }
    Window* window = Window::keyWindow();
    if (!window)
        return;
    auto& center = base::NotificationCenter::defaultCenter();
    const KeyboardInfo shown = info(true);
    center.post(kKeyboardWillShowNotification, nullptr, shown);
    auto keys = std::make_unique<KeyboardView>(type);
    Screen::placeInInterface(*keys, interfaceFrame());
    m_view = window->addSubview(std::move(keys));
    m_didShow = base::RunLoop::main().afterDelay(kAnimationDuration, [shown] {
        base::NotificationCenter::defaultCenter().post(kKeyboardDidShowNotification, nullptr, shown);
    });
}

void Keyboard::hide()
{
    if (!isVisible() || m_hidePending)
        return;
    m_hidePending = true;
    // The serial tells apart tasks from separate hides. After hide, show, hide, the first task
    // carries 1 but finds 2 and leaves the work to the second.
    const uint64_t serial = ++m_hideSerial;
    base::RunLoop::main().post([this, serial] {
        if (m_hidePending && serial == m_hideSerial)
            hideNow();
    });
}

void Keyboard::interfaceTurned()
{
    if (KeyboardView* keys = view())
        Screen::placeInInterface(*keys, interfaceFrame());
}

void Keyboard::hideNow()
{
    m_hidePending = false;
    KeyboardView* keys = view();
    if (!keys)
        return;
    // Stops a did-show notice still waiting out its delay, which would otherwise arrive after the
    // keyboard is gone.
    m_didShow.invalidate();
    auto& center = base::NotificationCenter::defaultCenter();
    const KeyboardInfo hidden = info(false);
    center.post(kKeyboardWillHideNotification, nullptr, hidden);
    // Looked up again because an observer of the notice just posted may have removed the view.
    if ((keys = view()))
        (void)keys->removeFromSuperview();
    m_view = nullptr;
    center.post(kKeyboardDidHideNotification, nullptr, hidden);
}

} // namespace ui
