#pragma once

#include "Core/Log.h"

#include <atomic>

namespace base::log {

// The lines of connection attempts: shown only with the system log on, and only until a run of
// failed attempts has been shown once, since a server or proxy that is down is dialled for hours.
// One for each socket layer, shared by its threads.
class TryLog {
public:
    // The failed attempts of a run that are shown, in either layer.
    static constexpr int kShownRun = 10;

    explicit TryLog(int shownRun = kShownRun) : m_shownRun(shownRun) {}

    bool shows() const { return systemEnabled() && m_failed.load() < m_shownRun; }
    // An attempt failed: true when it ends the run that is shown, to be said once.
    bool failed() { return ++m_failed == m_shownRun && systemEnabled(); }
    void succeeded() { m_failed.store(0); }

private:
    const int m_shownRun;
    std::atomic<int> m_failed { 0 };
};

} // namespace base::log

#define QEL_TRY_TRACE(tryLog, ...)                                                                    \
    do {                                                                                             \
        if ((tryLog).shows())                                                                        \
            QEL_TRACE(__VA_ARGS__);                                                                  \
    } while (0)
