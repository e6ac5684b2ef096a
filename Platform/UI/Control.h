/*
 * Defines the base for views that respond to touch, with its event and state masks. Owners
 * register actions for a mask of events, the touch overrides or a subclass send events, and each
 * entry whose mask shares a bit runs. The enabled, selected and highlighted flags are stored apart
 * and joined into one mask by state().
 */
#pragma once

#include "UI/View.h"

#include <functional>
#include <vector>

namespace ui {

// Single bits, so that one registration can cover several events and one send can carry several.
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    // Bits 0 to 11: this takes in the touch events above but not value-changed, which is bit 12.
    ControlEventAllTouchEvents = 0x0fffu,
    ControlEventAllEvents = 0xffffffffu,
};

// Normal is the absence of the other bits, so it cannot be tested with &; compare with 0 instead.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

// A view that tracks a finger and sends target-actions; the action receives the sender.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    using View::View;

    // The target is an identity for removeTarget to compare and is never dereferenced; it does not
    // keep its object alive.
    void addTarget(const void* target, Action action, unsigned events);
    void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
    void sendActionsForControlEvents(unsigned events);
    size_t targetCount() const { return m_targets.size(); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    View* hitTest(Point point, const Event* event) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    // Runs after a flag has changed. An override that does not call this one must ask for layout
    // and drawing itself.
    virtual void stateChanged() { setNeedsLayout(); setNeedsDisplay(); }
    // A finger within this margin of the bounds still counts as inside.
    bool isInside(Point local) const;

private:
    struct Target {
        const void* target;
        Action action;
        unsigned events;
    };

    std::vector<Target> m_targets;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    // True from an accepted touch-down until that touch ends or is cancelled.
    bool m_tracking { false };
    bool m_touchInside { false };
};

} // namespace ui
