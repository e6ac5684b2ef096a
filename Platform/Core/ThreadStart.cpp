/*
 * Starts the program's own named threads and probes whether the system can give a number of them
 * at once. Both paths first ask one process-wide counter, which ThreadStartsFailForTests raises
 * while it lives, and put the text of the system's own error in the caller's string when refused.
 */
#include "Core/ThreadStart.h"

#include "Core/ThreadFailure.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>
#include <pthread.h>

namespace base {

namespace {

// A count rather than a flag, so that overlapping refusals end only when the last is destroyed.
std::atomic<int> refusing { 0 };

} // namespace

std::thread startThread(std::function<void()> body, const char* name, std::string& why)
{
    if (!threadStartsAllowed()) {
        why = std::strerror(EAGAIN);
        return {};
    }
    try {
        // The name is captured as a bare pointer and read on the new thread, so it must outlive
        // this call.
        return std::thread([name, body = std::move(body)] {
            pthread_setname_np(pthread_self(), name);
            guardWork(body);
        });
    } catch (const std::system_error& error) {
        why = error.what();
    } catch (const std::bad_alloc&) {
        why = std::strerror(ENOMEM);
    }
    return {};
}

bool threadsAvailable(int count, std::string& why)
{
    if (!threadStartsAllowed()) {
        why = std::strerror(EAGAIN);
        return false;
    }
    struct Gate {
        std::mutex mutex;
        std::condition_variable open;
        bool opened { false };
    } gate;
    // Each holds its place until all are there: threads that came and went would prove nothing.
    auto wait = [](void* arg) -> void* {
        auto* g = static_cast<Gate*>(arg);
        std::unique_lock lock(g->mutex);
        g->open.wait(lock, [g] { return g->opened; });
        return nullptr;
    };
    std::vector<pthread_t> threads;
    int error = 0;
    for (int i = 0; i < count && error == 0; ++i) {
        pthread_t thread;
        error = pthread_create(&thread, nullptr, wait, &gate);
        if (error == 0)
            threads.push_back(thread);
    }
    {
        // Opened on failure too: with 3 of 8 made, those 3 still wait and must be let out before
        // the joins below can return.
        std::lock_guard lock(gate.mutex);
        gate.opened = true;
    }
    gate.open.notify_all();
    // The gate lives on this stack, so the waiters must be gone before the function returns.
    for (pthread_t thread : threads)
        pthread_join(thread, nullptr);
    if (error != 0)
        why = std::to_string(threads.size()) + " of " + std::to_string(count) + " threads: " + std::strerror(error);
    return error == 0;
}

bool threadStartsAllowed()
{
    return refusing.load() == 0;
}

ThreadStartsFailForTests::ThreadStartsFailForTests()
{
    ++refusing;
}

ThreadStartsFailForTests::~ThreadStartsFailForTests()
{
    --refusing;
}

} // namespace base
