/*
 * Runs a timer's callback, by hand or on schedule, and works out the next date of a repeating one;
 * a handle ties one timer to its owner.
 */
#include "Core/Timer.h"

#include <cmath>

namespace base {

Timer::Timer(double interval, bool repeats, double fireDate, uint64_t sequence, Callback callback)
    : m_interval(interval), m_repeats(repeats), m_fireDate(fireDate), m_sequence(sequence),
      m_callback(std::move(callback))
{
}

void Timer::fire()
{
    if (!m_valid || !m_callback)
        return;
    m_firing = true;
    m_callback(*this);
    m_firing = false;
    if (!m_repeats)
        m_valid = false;
    if (!m_valid)
        m_callback = nullptr;  // let go of what the callback holds
}

void Timer::fireScheduled(double now)
{
    if (m_repeats) {
        // Missed firings are skipped, as on the phone: the next one is the first still ahead.
        double next = m_fireDate + m_interval;
        // Interval 1, due at 10, now 13: next is 11, then 3 intervals more, 14. The small addend
        // carries an exact multiple past now.
        if (next <= now)
            next += std::ceil((now - next) / m_interval + 1e-9) * m_interval;
        if (next <= now)
            next = now + m_interval;
        m_fireDate = next;
    }
    // The date has already moved, so a setFireDate() made in the callback stands.
    fire();
}

void Timer::invalidate()
{
    m_valid = false;
    // A callback may invalidate its own timer; destroying it while it runs would take its captures
    // away, so fire() drops it afterwards.
    if (!m_firing)
        m_callback = nullptr;
}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept
{
    if (this != &other) {
        invalidate();
        m_timer = std::move(other.m_timer);
    }
    return *this;
}

TimerHandle& TimerHandle::operator=(TimerPtr timer)
{
    invalidate();
    m_timer = std::move(timer);
    return *this;
}

void TimerHandle::invalidate()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

} // namespace base
