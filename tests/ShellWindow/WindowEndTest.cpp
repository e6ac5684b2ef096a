/*
 * Runs one simulator and six qel processes per screen state, each qel with its own Xvfb display
 * and folder, then ends the six in parallel and checks exit status, log and saved files. Control
 * goes from WindowedQel::start() through a wait for the first screen and its alerts to
 * WindowedQel::end(), which needs the display name and child processes that start() sets. qel asks
 * the simulator for its server list, except in the network alert state, where DispatchStub answers
 * from a thread of its own and names the simulator's market port beside a closed trade port.
 */
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"
#include "tests/ShellWindow/QelWindow.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Every way qel in its window can be ended, crossed with what is on screen at that moment: each
// goes through the ordered end (the user data saved), with no sanitizer report and the status
// each way is documented with.

namespace window_end {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

// The first three reach qel through its X connection, the last three as signals to the process.
enum class Way { CloseMessage, DestroyedByAnother, DisplayLost, Hangup, Interrupt, Terminate };

struct WayCase {
    Way way;
    const char* name;
    // Compared with what end() returns. The test's own markers, -2 from end() and -3 for a slot
    // not yet filled, are negative so that they match no row here.
    int status;
};

const WayCase kWays[] = {
    { Way::CloseMessage, "close message", 0 },
    { Way::DestroyedByAnother, "window destroyed by another program", 4 },
    { Way::DisplayLost, "display lost", 3 },
    { Way::Hangup, "SIGHUP", 0 },
    { Way::Interrupt, "SIGINT", 0 },
    { Way::Terminate, "SIGTERM", 0 },
};

enum class OnScreen { Nothing, Alert, AlertAndNetworkAlert };

struct ScreenCase {
    OnScreen shown;
    const char* name;
    int alerts;  // "qel: alert" lines to wait for
};

const ScreenCase kScreens[] = {
    { OnScreen::Nothing, "nothing", 0 },
    { OnScreen::Alert, "the login notice", 1 },
    { OnScreen::AlertAndNetworkAlert, "the login notice and the trade engine's network alert", 2 },
};

// A dispatch server answering every server-list request with the given market server, a trade
// server nobody listens on and a login notice.
class DispatchStub {
public:
    // The answer is built once and served unchanged to each request. The thread starts last
    // because serve() reads m_answer and m_listener without a lock.
    DispatchStub(int marketPort, const std::string& notice)
    {
        put16(m_answer, 1);
        putString(m_answer, "127.0.0.1:" + std::to_string(marketPort));
        put16(m_answer, 1);
        putString(m_answer, "127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()));
        putString(m_answer, notice);
        putString(m_answer, "1.0.0");
        putString(m_answer, "");
        put8(m_answer, 0);
        put8(m_answer, 0);
        // Port 0 asks the system for a free port, and the number chosen comes back through the
        // same variable.
        uint16_t port = 0;
        m_listener = testing_support::listenLoopback(port, 16);
        m_port = port;
        m_thread = std::thread([this] { serve(); });
    }
    // The join comes before the close, so serve() never polls a descriptor that is already closed.
    // An idle serve() sees m_stop within one 50 ms poll.
    ~DispatchStub()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p { m_listener, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            uint8_t header[7] {};
            size_t got = 0;
            // The header may arrive in pieces, say 3 bytes and then 4, so reading goes on from
            // what is already there. A silent client is dropped after 200 waits of 50 ms, about 10
            // seconds; clients are served one at a time, so it would hold up the others until
            // then.
            for (int waits = 0; got < 7 && waits < 200 && !m_stop; ++waits) {
                pollfd c { fd, POLLIN, 0 };
                if (::poll(&c, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::recv(fd, header + got, 7 - got, 0);
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            if (got == 7) {
                // The second and third header bytes form one number, low byte first: 0x34, 0x12
                // gives 0x1234. MSG_NOSIGNAL keeps a client that has already gone from ending the
                // test with SIGPIPE.
                const Bytes packet = answer(header[0], header[1] | (header[2] << 8), m_answer);
                (void)::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
            }
            ::close(fd);
        }
    }

    Bytes m_answer;
    int m_listener { -1 };
    int m_port { 0 };
    // Atomic because the destructor sets it on one thread while serve() reads it on another.
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// One qel with what it runs on. Members are destroyed in reverse order, so qel goes before its
// display server, and both before the folder holding their output.
struct WindowedQel {
    TempDir folder;
    std::string display;  // ":N", the number Xvfb found free
    std::unique_ptr<ChildProcess> xvfb;
    std::unique_ptr<ChildProcess> qel;

    std::string documents() const { return folder.file("documents"); }
    std::string output() const { return readFile(folder.file("qel.out")); }

    // Returns void because the ASSERT macros need it; the caller has to check for a fatal failure
    // itself.
    void start(int dispatchPort, bool trade)
    {
        xvfb = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp" },
            folder.file("xvfb.out"));
        ASSERT_TRUE(xvfb->started());
        // With -displayfd 1, Xvfb picks a free display and writes its number to standard output
        // once it is ready. Waiting for it lets six servers start side by side without agreeing on
        // numbers.
        ASSERT_TRUE(waitFor([&] {
            return !(display = shell_window_tests::displayWritten(readFile(folder.file("xvfb.out")))).empty();
        }, 60)) << readFile(folder.file("xvfb.out"));
        std::vector<std::string> arguments { QEL_PATH, "--documents", documents(), "--dispatch",
                                             "127.0.0.1:" + std::to_string(dispatchPort) };
        if (trade)
            arguments.push_back("--trade");
        qel = std::make_unique<ChildProcess>(
            arguments, folder.file("qel.out"),
            std::vector<std::string> { "DISPLAY=" + display, "QEL_LOG=1", "SDL_VIDEODRIVER=x11",
                                       shell_window_tests::kWindowLeakSuppressions,
                                       "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" });
        ASSERT_TRUE(qel->started());
    }

    // Reads the log afresh on each call, so it can be polled while qel is still writing.
    int alertsShown() const
    {
        const std::string text = output();
        int count = 0;
        for (size_t at = text.find("qel: alert "); at != std::string::npos; at = text.find("qel: alert ", at + 1))
            ++count;
        return count;
    }

    // Ends qel the given way; its exit status.
    int end(Way way)
    {
        switch (way) {
        case Way::CloseMessage:
        case Way::DestroyedByAnother: {
            Display* x = XOpenDisplay(display.c_str());
            if (!x)
                return -2;
            ::Window window = 0;
            waitFor([&] { return (window = shell_window_tests::findQelWindow(x)) != 0; }, 60);
            if (way == Way::CloseMessage) {
                // The message a window manager sends when the user clicks close: WM_DELETE_WINDOW
                // as the first value of a WM_PROTOCOLS message. Format 32 is what makes data.l the
                // part that is read.
                XEvent event {};
                event.xclient.type = ClientMessage;
                event.xclient.window = window;
                event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(x, window, False, NoEventMask, &event);
            } else {
                XDestroyWindow(x, window);
            }
            XFlush(x);
            XCloseDisplay(x);
            // No signal is given here, unlike in the signal cases below: qel has to end because of
            // what happened to its window.
            return qel->stop(testing_support::kExitSeconds, 0);
        }
        case Way::DisplayLost:
            // Ending the X server breaks qel's connection to it, with no event sent beforehand.
            xvfb->stop();
            return qel->stop(testing_support::kExitSeconds, 0);
        case Way::Hangup: return qel->stop(testing_support::kExitSeconds, SIGHUP);
        case Way::Interrupt: return qel->stop(testing_support::kExitSeconds, SIGINT);
        case Way::Terminate: return qel->stop(testing_support::kExitSeconds, SIGTERM);
        }
        return -2;
    }
};

// Only the screen state is a parameter. The ways are looped over inside the test, so that their
// slow starts overlap.
class WindowEnd : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowEnd, EveryWayEndsInOrderWhateverIsOnScreen)
{
    const ScreenCase& screen = GetParam();
    TempDir simFolder;
    const bool notice = screen.shown != OnScreen::Nothing;
    testing_support::SimProcess sim(QEL_SIM_PATH, simFolder,
                                    notice ? std::vector<std::string> { "--login-notice", "欢迎使用" }
                                           : std::vector<std::string> { "--login-notice", "" });
    ASSERT_TRUE(sim.started());
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    // Declared before the runs, so it outlives them even when an ASSERT leaves the test early.
    std::unique_ptr<DispatchStub> stub;
    if (screen.shown == OnScreen::AlertAndNetworkAlert)
        stub = std::make_unique<DispatchStub>(sim.port("market"), "欢迎使用");
    const int dispatchPort = stub ? stub->port() : dispatch;

    std::vector<std::unique_ptr<WindowedQel>> runs;
    for (size_t i = 0; i < std::size(kWays); ++i) {
        runs.push_back(std::make_unique<WindowedQel>());
        ASSERT_NO_FATAL_FAILURE(runs.back()->start(dispatchPort, stub != nullptr));
    }
    const std::vector<std::string> savedFiles { "ZQ8selfselfile.stk", "ZQ8Histroyfile.stk" };
    // The six start together, each a sanitized start in a window sharing the machine with the others.
    for (auto& run : runs)
        ASSERT_TRUE(waitFor([&] { return contains(run->output(), "qel: screen 0 ") && run->alertsShown() >= screen.alerts; }, 120))
            << run->output();
    std::vector<std::thread> enders;
    // Sized before any thread starts and never resized, so each thread can write its own element
    // without a lock.
    std::vector<int> statuses(runs.size(), -3);
    for (size_t i = 0; i < runs.size(); ++i) {
        // Written again only by the end's save.
        for (const std::string& name : savedFiles)
            std::filesystem::remove(runs[i]->documents() + "/" + name);
        // The index is captured by value because the loop moves on while the thread runs.
        enders.emplace_back([&, i] { statuses[i] = runs[i]->end(kWays[i].way); });
    }
    for (auto& ender : enders)
        ender.join();
    // Checked only after all the joins, when the statuses are written. The checks are EXPECTs, so
    // one failing way does not hide the results of the others.
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(std::string(kWays[i].name) + " with " + screen.name + " on screen");
        const std::string output = runs[i]->output();
        EXPECT_EQ(statuses[i], kWays[i].status) << output;
        EXPECT_TRUE(contains(output, "qel: stopped")) << output;
        EXPECT_FALSE(contains(output, "Sanitizer")) << output;
        EXPECT_FALSE(contains(output, "runtime error")) << output;
        // Neither the X library's own report (its exit follows) nor the end's watch ending it.
        EXPECT_FALSE(contains(output, "X Error of failed request")) << output;
        EXPECT_FALSE(contains(output, "is stuck")) << output;
        EXPECT_FALSE(contains(output, "took longer")) << output;
        for (const std::string& name : savedFiles)
            EXPECT_TRUE(std::filesystem::exists(runs[i]->documents() + "/" + name)) << name;
    }
    EXPECT_EQ(sim.stop(), 0);
}

// GoogleTest allows only letters, digits and underscores in these names, so ScreenCase::name,
// which has spaces, cannot serve here.
INSTANTIATE_TEST_SUITE_P(OnScreen, WindowEnd, ::testing::ValuesIn(kScreens), [](const auto& info) {
    switch (info.param.shown) {
    case OnScreen::Nothing: return "Nothing";
    case OnScreen::Alert: return "AnAlert";
    default: return "AnAlertAndTheNetworkAlert";
    }
});

} // namespace window_end
