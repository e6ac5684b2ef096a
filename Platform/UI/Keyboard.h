#pragma once

#include "Core/Timer.h"
#include "UI/View.h"
#include "UI/Weak.h"

namespace ui {

class KeyboardView;

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress };

extern const char* const kKeyboardWillShowNotification;
extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidHideNotification;

// The user info of the keyboard notifications, in window coordinates.
struct KeyboardInfo {
    Rect frameBegin;
    Rect frameEnd;
    Rect bounds;
    Point centerBegin;
    Point centerEnd;
    double duration { 0 };
};

// The on-screen keyboard of the key window: up while a text field is the first responder,
// drawn over the bottom 216 points. Its keys type into the first responder the way the
// physical keyboard does.
class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& Instance();

    void show(KeyboardType type);
    // Deferred to the end of the pass, so focus moving between fields keeps it up.
    void hide();
    bool isVisible() const;
    KeyboardType type() const { return m_type; }
    KeyboardView* view() const;
    Rect frame() const;
    // The interface turned: the keys move to its new bottom edge.
    void interfaceTurned();

private:
    Keyboard() = default;
    void hideNow();
    KeyboardInfo info(bool showing) const;
    Rect interfaceFrame() const;

    Weak<View> m_view;
    KeyboardType m_type { KeyboardType::Default };
    bool m_hidePending { false };
    uint64_t m_hideSerial { 0 };
    base::TimerHandle m_didShow;
};

} // namespace ui
