#pragma once

#include "Core/RunLoop.h"
#include "Core/Timer.h"
#include "Market/DataProvider/EngineLimits.h"

#include <functional>
#include <utility>

// A screen's wait for one market answer, on a clock of its own: it lapses a request's lifetime
// after it began, as the engine forgets the request then. An answer lost on a connection that
// stays open, with nothing asked after it, would otherwise hold the wait for good.
class AnswerWait {
public:
    // Begins the wait again from now; `lapsed` runs when it ends without an answer.
    void begin(std::function<void()> lapsed = {})
    {
        m_timer = base::RunLoop::main().scheduleTimer(engine_limits::kRequestLifetime, false,
                                                      [lapsed = std::move(lapsed)](base::Timer&) {
                                                          if (lapsed)
                                                              lapsed();
                                                      });
    }
    // The answer came, or the wait is given up.
    void end() { m_timer.invalidate(); }
    bool waiting() const { return m_timer.isValid(); }

private:
    base::TimerHandle m_timer;
};
