#include "Core/RunLoop.h"
#include "Core/SocketThread.h"
#include "Core/ThreadFailure.h"
#include "Core/ThreadStart.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace {

[[noreturn]] void noMemory()
{
    throw std::bad_alloc();
}

[[noreturn]] void noThread()
{
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no thread");
}

// What the socket thread of a case runs.
void (*g_fail)() = nullptr;

std::string takeFailure()
{
    char words[160] = "";
    return base::takeHandedFailure(words, sizeof words) ? std::string(words) : std::string("(none)");
}

// What the system could not give, thrown on one of the program's threads, ends that thread's
// work, never the process: the main thread is handed its words and its loop is stopped.
TEST(ThreadFailure, EachKindOfThreadHandsItsFailureToTheMainThread)
{
    struct Case {
        const char* name;
        void (*fail)();
        const char* words;
    } cases[] = {
        { "memory", noMemory, "out of memory on thread qel-test" },
        { "a thread", noThread, "no thread: Resource temporarily unavailable on thread qel-test" },
    };
    base::RunLoop& loop = base::RunLoop::main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fail = c.fail;
        base::SocketThread socketThread;
        const auto body = [](void*) -> void* {
            g_fail();
            return nullptr;
        };
        ASSERT_TRUE(socketThread.start(body, nullptr, 256 << 10, "qel-test"));
        EXPECT_TRUE(socketThread.join(-1));
        EXPECT_EQ(takeFailure(), c.words) << "a socket thread";
        EXPECT_TRUE(loop.takeStopRequest());

        std::string why;
        std::thread worker = base::startThread(c.fail, "qel-test", why);
        ASSERT_TRUE(worker.joinable()) << why;
        worker.join();
        EXPECT_EQ(takeFailure(), c.words) << "a worker";
        EXPECT_TRUE(loop.takeStopRequest());
    }
    EXPECT_EQ(takeFailure(), "(none)") << "each was taken";
}

TEST(ThreadFailure, TheFirstFailureIsKeptUntilTaken)
{
    std::string why;
    for (const char* name : { "qel-first", "qel-second" }) {
        std::thread worker = base::startThread(noMemory, name, why);
        ASSERT_TRUE(worker.joinable()) << why;
        worker.join();
    }
    EXPECT_EQ(takeFailure(), "out of memory on thread qel-first");
    EXPECT_EQ(takeFailure(), "(none)");
    EXPECT_TRUE(base::RunLoop::main().takeStopRequest());
}

// On the main thread the failure is handed over as it is (the loop is its caller's to end); any
// other exception is a fault of the program and passes on untouched.
TEST(ThreadFailure, OnlyWhatTheSystemCouldNotGiveIsHandedOver)
{
    EXPECT_FALSE(base::guardWork(noMemory));
    EXPECT_EQ(takeFailure(), "out of memory");
    EXPECT_FALSE(base::RunLoop::main().takeStopRequest());

    const std::function<void()> faults[] = {
        [] { throw std::logic_error("fault"); },
        [] { throw std::system_error(std::make_error_code(std::errc::invalid_argument)); },
        [] { throw 7; },
    };
    for (const auto& fault : faults)
        EXPECT_ANY_THROW(base::guardWork(fault));
    EXPECT_EQ(takeFailure(), "(none)");
    EXPECT_TRUE(base::guardWork([] {}));
}

} // namespace
