#include "Core/ThreadStart.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace base {

namespace {

std::atomic<int> refusing { 0 };

} // namespace

std::thread startThread(std::function<void()> body, std::string& why)
{
    if (!threadStartsAllowed()) {
        why = std::strerror(EAGAIN);
        return {};
    }
    try {
        return std::thread(std::move(body));
    } catch (const std::system_error& error) {
        why = error.what();
    } catch (const std::bad_alloc&) {
        why = std::strerror(ENOMEM);
    }
    return {};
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
