#pragma once

#include <cstddef>

namespace base {

// Memory or a thread the system could not give, thrown out of work on any of the program's own
// threads, ends the program one way: the failure is handed over (the first kept, its words
// copied without allocating) and the main thread, which alone ends the program, says it and runs
// its ordered end. A thread other than the main one also stops the main loop, so that the main
// thread comes to that end at once. Any other exception is a fault of the program and passes on,
// a size read wrong (std::bad_array_new_length) among them.

// In a catch block only: hands the exception being handled over when it is such a failure; false
// when it is another.
bool handOverFailure() noexcept;

// In a catch block, or in a terminate handler with an exception under way: the words of such a
// failure ("out of memory on thread qel-pages"), copied without allocating; false for another.
bool describeFailure(char* words, size_t size) noexcept;

// Runs work; such a failure out of it is handed over and false returned.
template <class Work>
bool guardWork(Work&& work)
{
    try {
        work();
        return true;
    } catch (...) {
        if (!handOverFailure())
            throw;
    }
    return false;
}

// Main thread: the words of the failure handed over ("out of memory on thread qel-pages"), taken;
// false when none waits.
bool takeHandedFailure(char* words, size_t size) noexcept;

} // namespace base
