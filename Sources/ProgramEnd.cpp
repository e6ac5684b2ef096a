#include "ProgramEnd.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Core/ThreadFailure.h"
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include <pthread.h>
#include <unistd.h>

// Present in a build with the leak checker only.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace ProgramEnd {

namespace {

// A socket thread lets go at once unless it is inside a host-name lookup, which nothing can cut.
constexpr int kThreadEndWaitMs = 3000;
// The end is watched in spans from its start (the stop signal, or main beginning it): a span in
// which it took none of its steps and finished no write (every thread waiting on what does not
// come) is a stuck end, which ends there; a slow end that goes on is given further spans, up to
// the last. A write under way is waited for longer, as processor time says nothing of a flush,
// but not past kWriteSpans.
constexpr auto kEndSpan = std::chrono::seconds(10);
constexpr int kEndSpans = 3;
// A write still under way this many spans into the end (a network folder that hangs in its
// write, flush or rename), whichever save it is, is given up: the file on disk stays as it was,
// whole. Counted from the end's start, not from the last write that finished, so that the bound
// holds however many saves went through first.
constexpr int kWriteSpans = 6;
// How often the watch looks for a second stop signal while it waits.
constexpr auto kSignalLook = std::chrono::milliseconds(100);

// The end as the watching thread sees it: begun by a stop signal or by main, over when main is
// about to return.
enum class Phase { Running, Ending, Ended };

struct EndWatch {
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase { Phase::Running };
    // The end's save is over (saveOver), and everything reached the disk (saved).
    bool saveOver { false };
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
// A failure handed over has been said: the program ends with it, said once.
std::atomic<bool> failureSaid { false };
// The main thread's own work ran out of memory: what it was doing was left half done.
bool mainCutShort { false };
// Tests: run in place of the leak check at the display-lost exit.
void (*exitCheckForTests)() = nullptr;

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

// Ends the process from the watching thread (the lock held), or hands the status to a test.
void endNow(EndWatch& w, int status)
{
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

// What is not on disk when the end is cut short: the files being written, else the end's save
// not yet made. The status to end with.
int sayUnsavedFiles(const EndWatch& w)
{
    const std::vector<fnd::WriteUnderway> writing = fnd::writesBeingMade();
    // Files whose newest content waits for a write not yet begun (behind a write of the same
    // file that the disk holds).
    std::vector<std::string> waiting = SaveWriter::waitingPaths();
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    const auto waits = [&waiting](const std::string& path) {
        return std::binary_search(waiting.begin(), waiting.end(), path);
    };
    for (const fnd::WriteUnderway& write : writing) {
        // Said as the disk holds it: the new content may already have replaced the old, and a
        // later change of the file may wait behind it.
        if (write.inPlace && waits(write.path))
            std::fprintf(stderr, "qel: %s not saved: its last change waits behind an earlier write of it, whose flush to "
                                 "the disk did not finish; the file holds that earlier content\n", write.path.c_str());
        else if (write.inPlace)
            std::fprintf(stderr, "qel: %s holds its new content, but its flush to the disk did not finish; a power cut may "
                                 "still lose it\n", write.path.c_str());
        else
            std::fprintf(stderr, "qel: %s not saved: its write did not finish; the file keeps what it held\n",
                         write.path.c_str());
    }
    const auto underway = [&writing](const std::string& path) {
        return std::any_of(writing.begin(), writing.end(), [&path](const fnd::WriteUnderway& u) { return u.path == path; });
    };
    // A lane's write that has not reached the file yet (its content still being made, a secret
    // sealed), and saves not begun.
    std::vector<std::string> begun = SaveWriter::writingPaths();
    bool waitingOnly = false;
    for (const std::string& path : begun) {
        if (underway(path))
            continue;
        waitingOnly = true;
        std::fprintf(stderr, "qel: %s not saved: its write did not finish; the file keeps what it held\n", path.c_str());
    }
    for (const std::string& path : waiting) {
        if (underway(path) || std::find(begun.begin(), begun.end(), path) != begun.end())
            continue;
        waitingOnly = true;
        std::fprintf(stderr, "qel: %s not saved: its write did not begin; the file keeps what it held\n", path.c_str());
    }
    // After the end's save its status says it all (kNotSaved when it failed).
    if (w.saveOver && writing.empty() && !waitingOnly)
        return w.status;
    if (writing.empty() && !waitingOnly)
        std::fprintf(stderr, "qel: ended before the end's save\n");
    return w.status != 0 ? w.status : kNotSaved;
}

// The same, and the end is cut short even when there is no memory left to name the files.
int sayUnsaved(const EndWatch& w)
{
    int status = w.status != 0 ? w.status : kNotSaved;
    base::guardWork([&] { status = sayUnsavedFiles(w); });
    return status;
}

// Waits until the span's due time, the end's end or a span passed by hand; a second stop signal
// meanwhile ends the process at once. False when the process has ended.
bool waitSpan(std::unique_lock<std::mutex>& lock, int span, std::chrono::steady_clock::time_point due)
{
    EndWatch& w = watch();
    const sigset_t set = stopSignals();
    for (;;) {
        if (w.phase == Phase::Ended || w.spansPassed >= span || std::chrono::steady_clock::now() >= due)
            return w.phase != Phase::Ended;
        w.changed.wait_until(lock, std::min(due, std::chrono::steady_clock::now() + kSignalLook));
        const timespec none {};
        if (w.phase == Phase::Ending && sigtimedwait(&set, nullptr, &none) > 0) {
            std::fprintf(stderr, "qel: a second stop signal; ending now\n");
            endNow(w, sayUnsaved(w));
            return false;
        }
    }
}

// The end has begun: stuck, or past its last span, the process ends here. A write that goes on
// is waited for up to kWriteSpans spans from the end's start, then given up.
void watchDeadline()
{
    EndWatch& w = watch();
    std::unique_lock lock(w.mutex);
    // Each span's due time follows from the end's start, so the watch's own work adds nothing.
    const auto start = std::chrono::steady_clock::now();
    for (int span = 1;; ++span) {
        const unsigned long before = progress(w);
        if (!waitSpan(lock, span, start + kEndSpan * span))
            return;
        const bool saving = w.saving || fnd::writesUnderway() > 0;
        const bool stuck = progress(w) == before;
        w.spansWatched = span;
        w.changed.notify_all();
        if (saving && span >= kWriteSpans) {
            std::fprintf(stderr, "qel: a write was still under way %d s into the end; ending without it\n",
                         int(kEndSpan.count()) * kWriteSpans);
            endNow(w, sayUnsaved(w));
            return;
        }
        if (saving || (!stuck && span < kEndSpans))
            continue;
        const int status = w.saveOver ? w.status : 1;
        const char* saved = w.saved ? " (the user data is saved)" : w.saveOver ? " (the user data is not all saved)"
                                                                                : " before the end's save";
        if (stuck)
            std::fprintf(stderr, "qel: the end is stuck (nothing done for %d s); ending now%s\n", int(kEndSpan.count()), saved);
        else
            std::fprintf(stderr, "qel: the end took longer than %d s; ending now%s\n", int(kEndSpan.count()) * kEndSpans,
                         saved);
        endNow(w, status);
        return;
    }
}

// Takes the stop signals (blocked in every thread): the first begins the end, and a second
// during the end ends the process at once (the watch looks for it).
void* takeSignals(void*)
{
    pthread_setname_np(pthread_self(), "qel-signals");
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
            // Without memory for the post, the failure handed over stops the loop itself.
            base::guardWork([] { base::RunLoop::main().post([] { base::RunLoop::main().stop(); }); });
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

// The end's own save begins.
void saveBegins()
{
    EndWatch& w = watch();
    std::lock_guard lock(w.mutex);
    w.saving = true;
    ++w.steps;
}

// The end's own save is over: what was not saved is said, with why, and the end's status
// becomes kNotSaved unless it already was a failure. The status to end with.
int saveOver(int status, const std::vector<DataEngine::UnsavedFile>& unsaved)
{
    for (const DataEngine::UnsavedFile& file : unsaved)
        std::fprintf(stderr, "qel: %s not saved: %s\n", file.path.c_str(), fnd::writeErrorText(file.error).c_str());
    std::fflush(stderr);
    if (!unsaved.empty() && status == 0)
        status = kNotSaved;
    EndWatch& w = watch();
    std::lock_guard lock(w.mutex);
    w.saving = false;
    w.saveOver = true;
    w.saved = unsaved.empty();
    w.status = status;
    ++w.steps;
    return status;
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
    // Made here: the thread asks for no memory before a signal comes.
    watch();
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

void setExitCheckForTests(void (*check)())
{
    exitCheckForTests = check;
}

void resetForTests()
{
    EndWatch& w = watch();
    std::lock_guard lock(w.mutex);
    w.phase = Phase::Running;
    w.saved = w.saving = w.saveOver = false;
    w.status = 0;
    w.steps = 0;
    w.spansPassed = w.spansWatched = 0;
    w.exitForTests = nullptr;
    finished = false;
    failureSaid = false;
    mainCutShort = false;
}

bool sayHandedFailure()
{
    char words[200];
    if (!base::takeHandedFailure(words, sizeof words))
        return false;
    if (!failureSaid.exchange(true))
        std::fprintf(stderr, "qel: %s; ending\n", words);
    std::fflush(stderr);
    return true;
}

void endAtOnceOnUncaughtFailure()
{
    // Once: a second call would find this handler as the one before it.
    static const std::terminate_handler previous = std::set_terminate([] {
        char words[200];
        // The exception under way decides, rethrown here: the frames that carried it tell nothing
        // once the runtime is linked in statically or a step that may not throw unwound them.
        if (abi::__cxa_current_exception_type() && base::describeFailure(words, sizeof words)) {
            if (!failureSaid.exchange(true)) {
                char line[240];
                const int n = std::clamp(std::snprintf(line, sizeof line, "qel: %s; ending\n", words), 0,
                                         int(sizeof line) - 1);
                [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, size_t(n));
            }
            std::fflush(nullptr);
            ::_exit(kOutOfResources);
        }
        // Another exception is a fault of the program: said and aborted as ever.
        previous ? previous() : std::abort();
    });
}

int runGuarded(const std::function<int()>& run)
{
    int status = 0;
    // The main thread's own failure is handed over as another thread's is; either ends the loop.
    const bool ran = base::guardWork([&] { status = run(); });
    mainCutShort = mainCutShort || !ran;
    return sayHandedFailure() || !ran ? kOutOfResources : status;
}

int finish(int status, DataEngine* market)
{
    if (finished)
        return status;
    finished = true;

    armDeadline(status);
    // The user data first, before anything that could hold the end up: answers reach the engine
    // on this thread only, so the threads still running change nothing of it.
    saveBegins();
    std::vector<DataEngine::UnsavedFile> unsaved;
    if (market)
        unsaved = market->saveUserDataForEnd();
    status = saveOver(status, unsaved);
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
    // A thread that ran out during the end (a save's lane, a connection's) ends it the same way.
    if (sayHandedFailure() && (status == 0 || status == kNotSaved))
        status = kOutOfResources;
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
    // Screens and registries left half made or half changed are not taken down: the process ends
    // here, its user data saved and its threads stopped.
    if (mainCutShort) {
        ended();
        std::fflush(nullptr);
        ::_exit(status);
    }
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
    // The end is over: its watch stops, so that what the exit does next (a sanitized build's leak
    // check, long on a busy machine) is neither taken for a stuck end nor cut short by it.
    ended();
    std::fflush(nullptr);
    // _exit passes the leak check a sanitized build makes at exit; it is made here instead.
    if (exitCheckForTests)
        exitCheckForTests();
    else if (__lsan_do_leak_check)
        __lsan_do_leak_check();
    ::_exit(kDisplayLost);
}

} // namespace ProgramEnd
