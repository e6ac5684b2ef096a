#pragma once

#include "Core/Timer.h"

#include <cstddef>
#include <functional>

namespace ui {

// Sends the application's memory warning when the process's resident memory passes a limit,
// looked at every few seconds on the main run loop. While memory stays over the limit the
// warning is repeated no more than once a minute: what it frees may be made again.
class MemoryWatch {
public:
    // Resident bytes of the process.
    using Reader = std::function<size_t()>;

    static constexpr size_t kDefaultLimit = size_t(150) << 20;
    static constexpr double kInterval = 5;
    static constexpr double kRepeatAfter = 60;

    // A limit of 0 watches nothing.
    explicit MemoryWatch(size_t limit = kDefaultLimit, Reader reader = residentBytes);

    size_t limit() const { return m_limit; }
    int warningsSent() const { return m_sent; }

    // From /proc/self/statm; 0 when it cannot be read.
    static size_t residentBytes();

private:
    void check();

    size_t m_limit;
    Reader m_reader;
    int m_sent { 0 };
    double m_lastSent { 0 };
    base::TimerHandle m_timer;
};

} // namespace ui
