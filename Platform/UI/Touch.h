#pragma once

#include "Graphics/Geometry.h"
#include "UI/Weak.h"

#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the glass, delivered to the view it landed in until it lifts.
class Touch {
public:
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;
    TouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    int finger() const { return m_finger; }
    View* view() const { return m_view.get(); }
    Window* window() const { return m_window; }
    // While a view takes this touch over: that view (the old one is being cancelled).
    const View* claimant() const { return m_claimant; }
    // A scroller that keeps the touch from its view for a moment (it may yet scroll): the view
    // has not seen the touch begin.
    View* holder() const { return m_holder.get(); }
    // For Weak<Touch>: a scroller's hold on a finger reads empty once the finger is gone, whether
    // or not the scroller heard it lift.
    std::weak_ptr<void> lifeToken() const { return m_life; }

private:
    friend class Window;
    gfx::Point m_location;  // window coordinates
    gfx::Point m_previous;
    TouchPhase m_phase { TouchPhase::Began };
    int m_tapCount { 1 };
    double m_timestamp { 0 };
    int m_finger { 0 };
    Weak<View> m_view;
    Window* m_window { nullptr };
    const View* m_claimant { nullptr };
    Weak<View> m_holder;
    std::shared_ptr<char> m_life { std::make_shared<char>() };
};

using Touches = std::vector<Touch*>;

// Every finger down at the moment of a delivery.
class Event {
public:
    const Touches& allTouches() const { return m_all; }
    Touches touchesForView(const View* view) const;
    double timestamp() const { return m_timestamp; }

private:
    friend class Window;
    Touches m_all;
    double m_timestamp { 0 };
};

} // namespace ui
