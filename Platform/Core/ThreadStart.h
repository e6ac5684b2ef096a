#pragma once

#include <functional>
#include <string>
#include <thread>

namespace base {

// Starting a thread of the program's own, named `name` (a literal of at most 15 characters) from
// its first step. The system may have none to give (no memory for its stack, too many threads):
// that is a failure to report, never an exception that ends the program. Empty and the reason in
// `why` when it failed. Memory or a thread the body could not have is handed over to the main
// thread (ThreadFailure.h), which ends the program with it.
std::thread startThread(std::function<void()> body, const char* name, std::string& why);

// For the threads made with pthread_create: false while the test seam below refuses them.
bool threadStartsAllowed();

// Whether the system gives `count` threads at once, each with the stack a library's own thread
// gets: asked once before the libraries that start threads of their own and abort when they
// cannot, so that a refusal is said by the program. The reason in `why` when not.
bool threadsAvailable(int count, std::string& why);

// Tests: while one lives, every thread start of the program's own fails as the system fails it.
class ThreadStartsFailForTests {
public:
    ThreadStartsFailForTests();
    ~ThreadStartsFailForTests();
    ThreadStartsFailForTests(const ThreadStartsFailForTests&) = delete;
    ThreadStartsFailForTests& operator=(const ThreadStartsFailForTests&) = delete;
};

} // namespace base
