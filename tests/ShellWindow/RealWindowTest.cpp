#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ShellFixture.h"
#include "tests/Support/TempDir.h"

#include "Graphics/Context.h"
#include "UI/Window.h"
#include "tests/ShellWindow/QelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::waitFor;

// A sanitized program just started on a busy machine needs a while: only a failure waits this out.
constexpr double kStartPatience = 2 * testing_support::kPatienceSeconds;

// An X window dump: its size and its pixels as 0xRRGGBB.
struct Dump {
    int width { 0 };
    int height { 0 };
    std::vector<uint32_t> rgb;
};

// Reads the XWD file of a 24- or 32-bit TrueColor window (the header is big-endian 32-bit words).
bool readXwd(const std::string& path, Dump& dump)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&b](size_t i) {
        const size_t at = i * 4;
        return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3] : 0u;
    };
    const uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7);
    const uint32_t bitsPerPixel = word(11), bytesPerLine = word(12), ncolors = word(19);
    const uint32_t redMask = word(14), greenMask = word(15), blueMask = word(16);
    if (word(1) != 7 || bitsPerPixel != 32 || width == 0 || height == 0)
        return false;
    const size_t pixels = size_t(headerSize) + size_t(ncolors) * 12;
    if (pixels + size_t(bytesPerLine) * height > b.size())
        return false;
    auto shiftOf = [](uint32_t mask) {
        int s = 0;
        while (mask && !(mask & 1u)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    dump.width = int(width);
    dump.height = int(height);
    dump.rgb.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[pixels + size_t(y) * bytesPerLine + size_t(x) * 4];
            const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                              : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
            const uint32_t r = (v & redMask) >> shiftOf(redMask), g = (v & greenMask) >> shiftOf(greenMask),
                           bl = (v & blueMask) >> shiftOf(blueMask);
            dump.rgb[size_t(y) * width + x] = r << 16 | g << 8 | bl;
        }
    }
    return true;
}

// What a window manager sends when the user closes the window.
void askToClose(Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The same first screen headless: the reference the window is compared with.
class HeadlessReference : public ShellTest {
public:
    void TestBody() override {}
    std::unique_ptr<gfx::Context> render()
    {
        MobileAccountList account;
        account.mobile = "13800138000";
        tradeEngine.MobileAccountArray = { account };
        launch();
        app->openFirstScreen();
        host.finishAnimations();
        return host.window().snapshot(2);
    }
};

// qel in a window on an X server of its own against qel-sim, started up to the home screen.
struct WindowRun {
    testing_support::TempDir folder;
    std::string display;  // ":N", the number Xvfb found free
    std::string qelOutput { folder.file("qel.out") };
    std::unique_ptr<ChildProcess> xvfb;
    std::unique_ptr<testing_support::SimProcess> sim;
    std::unique_ptr<ChildProcess> qel;

    void start()
    {
        xvfb = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp" },
            folder.file("xvfb.out"));
        ASSERT_TRUE(xvfb->started());
        ASSERT_TRUE(waitFor([&] {
            return !(display = shell_window_tests::displayWritten(readFile(folder.file("xvfb.out")))).empty();
        }, kStartPatience)) << readFile(folder.file("xvfb.out"));

        sim = std::make_unique<testing_support::SimProcess>(QEL_SIM_PATH, folder,
                                                            std::vector<std::string> { "--login-notice", "" });
        ASSERT_TRUE(sim->started());
        const int dispatch = sim->port("dispatch");
        ASSERT_GT(dispatch, 0) << sim->errors();

        qel = std::make_unique<ChildProcess>(
            std::vector<std::string> { QEL_PATH, "--documents", folder.file("documents"), "--dispatch",
                                       "127.0.0.1:" + std::to_string(dispatch) },
            qelOutput,
            std::vector<std::string> { "DISPLAY=" + display, "QEL_LOG=1", "SDL_VIDEODRIVER=x11",
                                       shell_window_tests::kWindowLeakSuppressions,
                                       "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" });
        ASSERT_TRUE(qel->started());
        ASSERT_TRUE(waitFor([&] { return contains(readFile(qelOutput), "qel: screen 0 QelMainScreenController"); },
                            kStartPatience))
            << readFile(qelOutput);
    }
    std::string output() const { return readFile(qelOutput); }
};

} // namespace

TEST(RealWindow, QelOpensOnTheHomeScreenInAnXWindowAndClosesInOrder)
{
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(run.start());
    const std::string& display = run.display;
    const std::string& qelOutput = run.qelOutput;
    testing_support::TempDir& folder = run.folder;
    ChildProcess& qel = *run.qel;
    testing_support::SimProcess& sim = *run.sim;

    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = shell_window_tests::findQelWindow(x)) != 0; }, kStartPatience));

    HeadlessReference reference;
    std::unique_ptr<gfx::Context> expected = reference.render();

    // Reads the window back until it shows the first screen (the welcome view goes a frame later).
    const std::string xwd = folder.file("window.xwd");
    const std::string command = "DISPLAY=" + display + " /usr/bin/xwd -silent -name qel -out " + xwd;
    size_t all = 0, lit = 0, close = 0;
    auto compare = [&] {
        Dump dump;
        if (std::system(command.c_str()) != 0 || !readXwd(xwd, dump) || dump.width != expected->pixelWidth()
            || dump.height != expected->pixelHeight())
            return false;
        all = size_t(dump.width) * size_t(dump.height);
        lit = close = 0;
        for (int y = 0; y < dump.height; ++y) {
            for (int xx = 0; xx < dump.width; ++xx) {
                const uint32_t got = dump.rgb[size_t(y) * size_t(dump.width) + size_t(xx)];
                const gfx::Color want = expected->pixel(xx, y);
                const int dr = int(got >> 16 & 0xff) - int(std::lround(want.r * 255));
                const int dg = int(got >> 8 & 0xff) - int(std::lround(want.g * 255));
                const int db = int(got & 0xff) - int(std::lround(want.b * 255));
                lit += (got & 0xffffff) > 0x202020;
                close += std::abs(dr) <= 24 && std::abs(dg) <= 24 && std::abs(db) <= 24;
            }
        }
        return close > all * 98 / 100;
    };
    EXPECT_TRUE(waitFor(compare, kStartPatience))
        << close << " of " << all << " pixels as the headless host renders them";
    EXPECT_GT(lit, all / 50) << "the window is not blank";

    askToClose(x, window);
    XCloseDisplay(x);
    EXPECT_TRUE(waitFor([&] { return contains(readFile(qelOutput), "qel: stopped"); }, kStartPatience))
        << readFile(qelOutput);
    // The close ended it: its exit is waited for, never hurried by a stop signal of ours.
    EXPECT_EQ(qel.stop(testing_support::kExitSeconds, 0), 0) << readFile(qelOutput);
    EXPECT_FALSE(contains(readFile(qelOutput), "Sanitizer"));
    EXPECT_EQ(sim.stop(), 0);
}

// The X server ends under the running window: qel saves the user data, says why on stderr and
// ends with its own status, never the X library's exit from inside the loop nor a crash.
TEST(RealWindow, TheDisplayGoingAwayEndsQelInOrder)
{
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(run.start());
    // The watch list and the browsing history are written when the user data is saved.
    const std::string documents = run.folder.file("documents") + "/";
    const std::vector<std::string> saved { documents + "ZQ8selfselfile.stk", documents + "ZQ8Histroyfile.stk" };
    for (const auto& file : saved)
        std::filesystem::remove(file);
    ASSERT_EQ(run.xvfb->stop(), 0);
    EXPECT_EQ(run.qel->stop(30, 0), 3) << run.output();
    const std::string output = run.output();
    EXPECT_TRUE(contains(output, "qel: the display went away")) << output;
    EXPECT_TRUE(contains(output, "qel: stopped")) << output;
    EXPECT_FALSE(contains(output, "Sanitizer")) << output;
    EXPECT_FALSE(contains(output, "runtime error")) << output;
    for (const auto& file : saved)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(run.sim->stop(), 0);
}

// Where no window can open, qel says why and ends with a failure; it never runs on unseen.
TEST(RealWindow, QelWithoutAUsableDisplaySaysWhyAndFails)
{
    testing_support::TempDir folder;
    // A display number no server listens on.
    const std::string display = ":" + std::to_string(900 + int(getpid() % 90));
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* reason;
    } cases[] = {
        { "driver chosen by SDL", { "DISPLAY=" + display, "XDG_RUNTIME_DIR=" }, "no display" },
        { "X driver asked for", { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11" }, "no display" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = folder.file(std::string("qel-") + c.name + ".out");
        std::vector<std::string> environment = c.environment;
        environment.push_back(shell_window_tests::kWindowLeakSuppressions);
        ChildProcess qel({ QEL_PATH, "--documents", folder.file("documents"), "--dispatch", "127.0.0.1:9" }, output, environment);
        ASSERT_TRUE(qel.started());
        EXPECT_TRUE(waitFor([&] { return contains(readFile(output), "qel: cannot open the window: "); }, kStartPatience))
            << readFile(output);
        EXPECT_TRUE(contains(readFile(output), c.reason)) << readFile(output);
        const int code = qel.stop(testing_support::kExitSeconds, 0);
        EXPECT_NE(code, 0) << readFile(output);
        EXPECT_NE(code, -1) << "qel ran on without a window";
    }
}

// A second qel on the folder of one in its window: it opens a window of its own that shows only
// why it cannot start, and ends with a failure when that window is closed; the first runs on.
TEST(RealWindow, ASecondQelOnTheFolderShowsWhyInItsWindowAndEnds)
{
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(run.start());
    Display* x = XOpenDisplay(run.display.c_str());
    ASSERT_NE(x, nullptr);
    const Window first = shell_window_tests::findQelWindow(x);
    ASSERT_NE(first, 0u);

    const std::string documents = run.folder.file("documents");
    const std::string secondOutput = run.folder.file("second.out");
    ChildProcess second({ QEL_PATH, "--documents", documents, "--dispatch", "127.0.0.1:1" }, secondOutput,
                        { "DISPLAY=" + run.display, "QEL_LOG=1", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0" });
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(waitFor([&] { return contains(readFile(secondOutput), "qel: alert 系统提示"); }, kStartPatience))
        << readFile(secondOutput);
    const std::string said = readFile(secondOutput);
    EXPECT_TRUE(contains(said, "qel: documents folder " + documents + " is in use by another qel")) << said;
    EXPECT_FALSE(contains(said, "qel: starting")) << said;

    Window other = 0;
    ASSERT_TRUE(waitFor([&] { return (other = shell_window_tests::findQelWindow(x, first)) != 0; }, kStartPatience));
    // The alert is what the window shows: a lit box on the black window.
    const std::string xwd = run.folder.file("second.xwd");
    const std::string command = "DISPLAY=" + run.display + " /usr/bin/xwd -silent -id " + std::to_string(other) + " -out " + xwd;
    size_t lit = 0, all = 0;
    EXPECT_TRUE(waitFor([&] {
        Dump dump;
        if (std::system(command.c_str()) != 0 || !readXwd(xwd, dump))
            return false;
        all = dump.rgb.size();
        lit = size_t(std::count_if(dump.rgb.begin(), dump.rgb.end(), [](uint32_t p) { return (p & 0xffffff) > 0x202020; }));
        return lit > all / 20;
    }, kStartPatience)) << lit << " of " << all << " pixels lit";

    askToClose(x, other);
    EXPECT_EQ(second.stop(kStartPatience, 0), 1) << readFile(secondOutput);
    askToClose(x, first);
    XCloseDisplay(x);
    // Ended by the close alone: a stop signal of ours would come as a second one during its end.
    EXPECT_EQ(run.qel->stop(testing_support::kExitSeconds, 0), 0) << run.output();
    EXPECT_EQ(run.sim->stop(), 0);
}
