#include "ProgramEnd.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "UI/Application.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace ProgramEnd {

namespace {

// A socket thread lets go at once unless it is inside a host-name lookup, which nothing can cut.
constexpr int kThreadEndWaitMs = 3000;

std::atomic<bool> ending { false };
pthread_t signalThread;
bool catching { false };

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void* takeSignals(void*)
{
    const sigset_t set = stopSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0 || ending.load())
            return nullptr;
        base::RunLoop::main().post([] { base::RunLoop::main().stop(); });
    }
}

void stopSignalThread()
{
    if (!catching)
        return;
    catching = false;
    ending.store(true);
    // The stop signal is blocked in every thread, so this one reaches the waiting thread only.
    pthread_kill(signalThread, SIGTERM);
    pthread_join(signalThread, nullptr);
}

int msLeft(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

void catchStopSignals()
{
    if (catching)
        return;
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    catching = pthread_create(&signalThread, nullptr, takeSignals, nullptr) == 0;
}

int finish(int status, DataEngine* market)
{
    static bool finished = false;
    if (finished)
        return status;
    finished = true;

    stopSignalThread();
    // The market side for good: an empty server list lets no new connection start.
    ClearServerInfo();
    EndInstance();
    WT_EndInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThreadEndWaitMs);
    const bool marketEnded = WaitEndInstance(msLeft(deadline));
    const bool tradeEnded = WT_WaitEndInstance(msLeft(deadline));

    if (market)
        market->dealloc();
    base::log::system("qel: stopped");
    if (marketEnded && tradeEnded)
        return status;
    std::fprintf(stderr, "qel: a socket thread did not end in time\n");
    std::fflush(nullptr);
    ::_exit(status);
}

int endShell(int status, std::unique_ptr<Qel_IphoneAppDelegate> app)
{
    // Every way out (window closed, signal, logged in elsewhere) passes the termination step,
    // then the ordered end; the connections end before the screens that observe them go.
    if (!ui::Application::Instance().isTerminated())
        ui::Application::Instance().terminate();
    status = finish(status, &DataEngine::Instance());
    releaseShell(std::move(app));
    return status;
}

void releaseShell(std::unique_ptr<Qel_IphoneAppDelegate> app)
{
    app.reset();
    QelViewControllerMgr::releaseInstance();
    releaseEngines();
}

void releaseEngines()
{
    TradeDataEngine::releaseInstance();
    DataEngine::releaseInstance();
}

void displayLost()
{
    static std::atomic<bool> once { false };
    if (!once.exchange(true)) {
        std::fprintf(stderr, "qel: the display went away; ending\n");
        finish(kDisplayLost, &DataEngine::Instance());
    }
    std::fflush(nullptr);
    ::_exit(kDisplayLost);
}

} // namespace ProgramEnd
