#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

class RunLoop;

// A timer on a run loop, in the manner of the phone's: repeating or one-shot, invalidated at
// will, never firing after invalidation. Intervals are seconds and may be fractional.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;

    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_valid; }
    double fireDate() const { return m_fireDate; }
    uint64_t identity() const { return m_sequence; }

    void setFireDate(double date) { m_fireDate = date; }
    // Fires now, outside the schedule; a one-shot timer is spent by it.
    void fire();
    void invalidate();

    Timer(double interval, bool repeats, double fireDate, uint64_t sequence, Callback callback);

private:
    friend class RunLoop;
    void fireScheduled(double now);

    double m_interval;
    bool m_repeats;
    double m_fireDate;
    uint64_t m_sequence;
    Callback m_callback;
    bool m_valid { true };
    bool m_firing { false };
};

using TimerPtr = std::shared_ptr<Timer>;

// Holds one timer for an object and invalidates it when the object goes, so that no timer
// ever fires on a destroyed object.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(TimerPtr timer) : m_timer(std::move(timer)) {}
    TimerHandle(TimerHandle&& other) noexcept : m_timer(std::move(other.m_timer)) {}
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle& operator=(TimerPtr timer);
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { invalidate(); }

    void invalidate();
    bool isValid() const { return m_timer && m_timer->isValid(); }
    Timer* get() const { return m_timer.get(); }
    Timer* operator->() const { return m_timer.get(); }
    explicit operator bool() const { return isValid(); }

private:
    TimerPtr m_timer;
};

} // namespace base
