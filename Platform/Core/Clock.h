#pragma once

#include <atomic>

namespace base {

// Seconds on a monotonic time line. The program runs on the steady clock; tests drive a
// ManualClock so that long intervals pass without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

// The machine's boot clock (CLOCK_BOOTTIME): it runs on while the process is stopped and while
// the machine is suspended, so a time-out the user chose counts a closed lid as time gone.
class SteadyClock final : public Clock {
public:
    double now() const override;
    static SteadyClock& shared();
};

// Read from any thread (a socket thread asks whether a packet's time has passed); moved on the
// main thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0) : m_now(start) {}

    double now() const override { return m_now.load(); }
    bool isManual() const override { return true; }
    // Only the run loop moves the time forward, so that due timers fire in order on the way.
    void set(double t) { if (t > m_now.load()) m_now.store(t); }

private:
    std::atomic<double> m_now;
};

} // namespace base
