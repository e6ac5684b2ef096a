#include "ProgramEnd.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Core/ThreadStart.h"
#include "Foundation/Files.h"
#include "Foundation/UrlLoader.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "UI/Application.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <pthread.h>
#include <unistd.h>

// Present in a build with the leak checker only.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace ProgramEnd {

namespace {

// A socket thread lets go at once unless it is inside a host-name lookup, which nothing can cut.
constexpr int kThreadEndWaitMs = 3000;
// The end is watched in spans from its start: a span in which it took none of its steps and
// finished no write (every thread waiting on what does not come) is a stuck end, which ends
// there; a slow end that goes on is given further spans, up to the last. A save under way is
// never cut, however long the disk keeps it: processor time says nothing of a flush. A library
// that holds the end up afterwards is left.
constexpr auto kEndSpan = std::chrono::seconds(10);
constexpr int kEndSpans = 3;

// The end as the watching thread sees it: begun by a stop signal or by main, over when main is
// about to return.
enum class Phase { Running, Ending, Ended };

struct EndWatch {
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase { Phase::Running };
    bool saved { false };
    // The end's own save is under way.
    bool saving { false };
    unsigned long steps { 0 };
    int status { 0 };
    // Spans passed by hand (tests) and spans looked at by the watch.
    int spansPassed { 0 };
    int spansWatched { 0 };
    std::function<void(int)> exitForTests;
};

// Never destroyed: an exit() from a library past the end must not take it from under the
// watching thread.
EndWatch& watch()
{
    static auto* w = new EndWatch();
    return *w;
}

pthread_t signalThread;
bool catching { false };
bool finished { false };

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // What closing a terminal or logging out sends.
    sigaddset(&set, SIGHUP);
    return set;
}

// What the end has done so far: its steps and every write finished, whoever made it.
unsigned long progress(const EndWatch& w)
{
    return w.steps + fnd::writesFinished();
}

// The end has begun: stuck, or past its last span, the process ends here, saved or not.
void watchDeadline()
{
    EndWatch& w = watch();
    std::unique_lock lock(w.mutex);
    for (int span = 1;; ++span) {
        const unsigned long before = progress(w);
        const auto due = std::chrono::steady_clock::now() + kEndSpan;
        w.changed.wait_until(lock, due, [&] { return w.phase == Phase::Ended || w.spansPassed >= span; });
        if (w.phase == Phase::Ended)
            return;
        const bool saving = w.saving || fnd::writesUnderway() > 0;
        const bool stuck = !saving && progress(w) == before;
        w.spansWatched = span;
        w.changed.notify_all();
        if (saving || (!stuck && span < kEndSpans))
            continue;
        const int status = w.saved ? w.status : 1;
        const char* saved = w.saved ? " (the user data is saved)" : " before the end's save";
        if (stuck)
            std::fprintf(stderr, "qel: the end is stuck (nothing done for %d s); ending now%s\n", int(kEndSpan.count()), saved);
        else
            std::fprintf(stderr, "qel: the end took longer than %d s; ending now%s\n", int(kEndSpan.count()) * kEndSpans,
                         saved);
        std::fflush(nullptr);
        if (w.exitForTests) {
            w.exitForTests(status);
            // As far as the watch goes, the process has ended.
            w.phase = Phase::Ended;
            w.changed.notify_all();
            return;
        }
        ::_exit(status);
    }
}

// Takes the stop signals (blocked in every thread) one at a time; the first begins the end.
void* takeSignals(void*)
{
    const sigset_t set = stopSignals();
    EndWatch& w = watch();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            return nullptr;
        std::lock_guard lock(w.mutex);
        if (w.phase == Phase::Ended)
            return nullptr;
        if (w.phase == Phase::Running) {
            w.phase = Phase::Ending;
            base::RunLoop::main().post([] { base::RunLoop::main().stop(); });
        }
        break;
    }
    watchDeadline();
    return nullptr;
}

// The end begun on the main thread (the window closed, the display lost): the deadline runs.
void armDeadline(int status)
{
    EndWatch& w = watch();
    bool wake = false;
    {
        std::lock_guard lock(w.mutex);
        w.status = status;
        wake = w.phase == Phase::Running;
        if (wake)
            w.phase = Phase::Ending;
    }
    // The stop signal is blocked in every thread, so this one reaches the waiting thread only.
    if (wake && catching)
        pthread_kill(signalThread, SIGTERM);
}

// The end's own save begins (true) or is over: from then on the end has saved.
void setSaving(bool saving)
{
    EndWatch& w = watch();
    std::lock_guard lock(w.mutex);
    w.saving = saving;
    ++w.steps;
    if (!saving)
        w.saved = true;
}

int msLeft(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

bool catchStopSignals()
{
    if (catching)
        return true;
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    catching = base::threadStartsAllowed() && pthread_create(&signalThread, nullptr, takeSignals, nullptr) == 0;
    if (!catching)
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return catching;
}

void ended()
{
    EndWatch& w = watch();
    bool waiting = false;
    {
        std::lock_guard lock(w.mutex);
        waiting = w.phase == Phase::Running;
        w.phase = Phase::Ended;
    }
    w.changed.notify_all();
    if (!catching)
        return;
    if (waiting)
        pthread_kill(signalThread, SIGTERM);
    pthread_join(signalThread, nullptr);
    catching = false;
}

void setDeadlineExitForTests(std::function<void(int)> exit)
{
    std::lock_guard lock(watch().mutex);
    watch().exitForTests = std::move(exit);
}

void endStep()
{
    std::lock_guard lock(watch().mutex);
    ++watch().steps;
}

void passDeadlineForTests()
{
    EndWatch& w = watch();
    std::unique_lock lock(w.mutex);
    const int span = ++w.spansPassed;
    w.changed.notify_all();
    w.changed.wait(lock, [&] { return w.spansWatched >= span || w.phase != Phase::Ending; });
}

void resetForTests()
{
    EndWatch& w = watch();
    std::lock_guard lock(w.mutex);
    w.phase = Phase::Running;
    w.saved = w.saving = false;
    w.status = 0;
    w.steps = 0;
    w.spansPassed = w.spansWatched = 0;
    w.exitForTests = nullptr;
    finished = false;
}

int runGuarded(const std::function<int()>& run)
{
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qel: out of memory; ending\n");
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "qel: %s; ending\n", error.what());
    }
    std::fflush(stderr);
    return kOutOfResources;
}

int finish(int status, DataEngine* market)
{
    if (finished)
        return status;
    finished = true;

    armDeadline(status);
    // The user data first, before anything that could hold the end up: answers reach the engine
    // on this thread only, so the threads still running change nothing of it.
    setSaving(true);
    if (market)
        market->saveUserDataForEnd();
    setSaving(false);
    // The market side for good: an empty server list lets no new connection start.
    ClearServerInfo();
    EndInstance();
    WT_EndInstance();
    endStep();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThreadEndWaitMs);
    const bool marketEnded = WaitEndInstance(msLeft(deadline));
    endStep();
    const bool tradeEnded = WT_WaitEndInstance(msLeft(deadline));
    endStep();

    if (market)
        market->dealloc();
    endStep();
    base::log::system("qel: stopped");
    if (marketEnded && tradeEnded)
        return status;
    std::fprintf(stderr, "qel: a socket thread did not end in time\n");
    std::fflush(nullptr);
    ::_exit(status);
}

int endShell(int status, std::unique_ptr<Qel_IphoneAppDelegate> app)
{
    armDeadline(status);
    // Every way out (window closed, signal, logged in elsewhere) passes the termination step,
    // then the ordered end; the connections end before the screens that observe them go.
    if (!ui::Application::Instance().isTerminated())
        ui::Application::Instance().terminate();
    endStep();
    status = finish(status, &DataEngine::Instance());
    releaseShell(std::move(app));
    return status;
}

void releaseShell(std::unique_ptr<Qel_IphoneAppDelegate> app)
{
    app.reset();
    endStep();
    QelViewControllerMgr::releaseInstance();
    endStep();
    releaseEngines();
}

void releaseEngines()
{
    TradeDataEngine::releaseInstance();
    endStep();
    DataEngine::releaseInstance();
    endStep();
    // Its worker joined here, before the process's exit takes down what the HTTP library uses.
    fnd::UrlLoader::releaseInstance();
}

void displayLost()
{
    static std::atomic<bool> once { false };
    if (!once.exchange(true)) {
        std::fprintf(stderr, "qel: the display went away; ending\n");
        finish(kDisplayLost, &DataEngine::Instance());
    }
    std::fflush(nullptr);
    // _exit passes the leak check a sanitized build makes at exit; it is made here instead.
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
    ::_exit(kDisplayLost);
}

} // namespace ProgramEnd
