#include "Core/Clock.h"

#include <ctime>
#include <new>

namespace base {

double SteadyClock::now() const
{
    timespec t {};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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
