#include "Core/Clock.h"

#include <chrono>
#include <new>

namespace base {

double SteadyClock::now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

SteadyClock& SteadyClock::shared()
{
    // Never destroyed, like the main run loop that reads it: an engine ended at exit may still
    // schedule or cancel a timer after this file's statics are gone.
    alignas(SteadyClock) static unsigned char storage[sizeof(SteadyClock)];
    static SteadyClock* clock = ::new (storage) SteadyClock();
    return *clock;
}

} // namespace base
