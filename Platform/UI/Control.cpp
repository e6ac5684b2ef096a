/*
 * Turns the touches that reach a view into control events and runs the actions registered for
 * them. A touch that begins turns tracking on, and moves, ends and cancels are ignored without it.
 * Handlers update the tracking flags first, then the highlight, and send actions last, because an
 * action may destroy the control.
 */
#include "UI/Control.h"

namespace ui {

namespace {
// With bounds 100 wide, a finger at x = 165 still counts as inside and one at 175 does not.
constexpr double kTouchSlop = 70;
}

void Control::addTarget(const void* target, Action action, unsigned events)
{
    // Calling an empty std::function throws, so one is never stored.
    if (action)
        m_targets.push_back({ target, std::move(action), events });
}

void Control::removeTarget(const void* target, unsigned events)
{
    // A null target matches every entry. Only the given bits are cleared: an entry for 1 | 64
    // loses 64 and stays registered for 1.
    for (auto& t : m_targets)
        if (!target || t.target == target)
            t.events &= ~events;
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

void Control::sendActionsForControlEvents(unsigned events)
{
    DeletionGuard guard;
    Weak<View> self(this);
    // A copy: an action may add or remove targets, or drop this control.
    std::vector<Action> actions;
    for (auto& t : m_targets)
        if (t.events & events)
            actions.push_back(t.action);
    // Since the list is a copy, an action removed by an earlier one in this round still runs; the
    // loop stops once the control is gone.
    for (auto& action : actions) {
        if (!self)
            return;
        action(*this);
    }
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    // Repeated drags on the same side of the margin end here and cause no new layout or drawing.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

View* Control::hitTest(Point point, const Event* event)
{
    // A disabled control hides its whole subtree from touches, as its subviews are not asked
    // either.
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point, event);
}

bool Control::isInside(Point local) const
{
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(local);
}

void Control::touchesBegan(const Touches& touches, const Event&)
{
    if (!m_enabled || touches.empty())
        return;
    Weak<View> self(this);
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    if (touches.front()->tapCount() > 1)
        events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
    (void)self;
}

void Control::touchesMoved(const Touches& touches, const Event&)
{
    if (!m_tracking || touches.empty())
        return;
    bool inside = isInside(touches.front()->locationInView(this));
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Enter and exit are added to the drag event, so one move can carry both bits.
    if (inside != m_touchInside)
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    m_touchInside = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touches& touches, const Event&)
{
    if (!m_tracking || touches.empty())
        return;
    bool inside = isInside(touches.front()->locationInView(this));
    // Cleared before the actions run, so a handler that asks isTracking() gets false.
    m_tracking = false;
    m_touchInside = false;
    Weak<View> self(this);
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const Touches&, const Event&)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace ui
