#include "tests/Journeys/Journey.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "DemoAccount.h"
#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Graphics/Recording.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTNetAsk.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"
#include "UI/Animator.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/ScrollView.h"
#include "UI/ViewController.h"
#include "UI/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

// The X and GL libraries SDL loads for the real window, and SDL itself, keep allocations for the
// life of the process; the leak check stays on for everything else in it. Added to the program's
// own list (__lsan_default_suppressions in Platform/Graphics/TextEngine.cpp), which names
// fontconfig, D-Bus and the TLS library under the HTTP one.
extern "C" const char* qel_more_leak_suppressions()
{
    return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libXi\nleak:libXext\nleak:libXrandr\nleak:libXcursor\n"
           "leak:libGLX\nleak:libEGL\nleak:libGL\n";
}

namespace journeys {

namespace {

using Clock = std::chrono::steady_clock;

// Mends being made elsewhere whose checks are turned on. A journey's check of a fault still open
// is written in full behind fixed(name, issue); its name goes here once the mend is merged.
const std::set<std::string>& mendsIn()
{
    static const std::set<std::string> names { "futures book", "fund cash in renminbi", "stock pools shown",
                                               "subscriber login reached by a link",
                                               "trade session outlives the idle close", "intraday cursor lets go",
                                               "K-line drag keeps its page", "letters in a price" };
    return names;
}

// The program's own log lines, gathered for the step log (from any thread).
std::mutex s_logMutex;
std::vector<std::string>* s_log = nullptr;

void gather(const char* line)
{
    std::lock_guard lock(s_logMutex);
    if (s_log)
        s_log->emplace_back(line);
}

// A step that did not happen ends the journey there: what follows depends on it, and each later
// step would only wait out its deadline.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void endJourneyUnless(bool done, const std::string& step)
{
    if (!done)
        throw StepFailed("the journey ends at the failed step: " + step);
}

bool hasLine(const std::string& text, const std::string& line)
{
    size_t at = 0;
    while ((at = text.find(line, at)) != std::string::npos) {
        const bool starts = at == 0 || text[at - 1] == '\n';
        const bool ends = at + line.size() == text.size() || text[at + line.size()] == '\n';
        if (starts && ends)
            return true;
        at += line.size();
    }
    return false;
}

ui::NavigationController* navigationOf(ui::Window& window)
{
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(window.rootViewController()))
        return navigation;
    return nullptr;
}

template <class Table>
int indexIn(const Table& table, ui::ViewController* controller)
{
    if (!controller)
        return -1;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == controller)
            return int(i);
    return -1;
}

// The texts a picture drawn by code carries (a home icon's caption, a key's digit, a tool
// button's word), where the picture is.
void captionsOf(const gfx::DrawOp& image, std::vector<Seen>& out)
{
    // Drawn once per name and size, at the origin; placed where the picture is.
    static std::map<std::tuple<std::string, int, int>, std::vector<Seen>> drawn;
    const int w = int(std::ceil(image.rect.width())), h = int(std::ceil(image.rect.height()));
    auto [at, fresh] = drawn.try_emplace({ image.text, w, h });
    if (fresh && w > 0 && h > 0 && gfx::Image::isRegistered(image.text)) {
        gfx::Recording inner;
        gfx::Context context({ double(w), double(h) }, 1);
        context.setRecording(&inner);
        gfx::Image::named(image.text).drawInto(context, { 0, 0, double(w), double(h) });
        for (const gfx::DrawOp& op : inner.ops())
            if (op.kind == gfx::DrawOp::Kind::Text && !op.text.empty())
                at->second.push_back({ op.text, op.rect, op.color });
    }
    for (Seen s : at->second) {
        s.rect = { s.rect.x() + image.rect.x(), s.rect.y() + image.rect.y(), s.rect.width(), s.rect.height() };
        out.push_back(std::move(s));
    }
}

std::string printable(const std::vector<Seen>& texts)
{
    std::string out;
    for (const Seen& s : texts)
        out += "  [" + std::to_string(int(s.rect.x())) + "," + std::to_string(int(s.rect.y())) + "] " + s.text + "\n";
    return out;
}

} // namespace

bool Journey::ranApart()
{
    return m_apart;
}

void Journey::runApart()
{
    // The program's engines live once per process: a journey after another runs in a fresh copy
    // of this test program, so no journey depends on which ran before it.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // The copy runs this one journey whatever shard this process is: it is not sharded again.
    testing_support::ChildProcess child({ "/proc/self/exe", "--gtest_filter=" + name, "--gtest_also_run_disabled_tests" },
                                        folder.file("apart.out"), { "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0" });
    ASSERT_TRUE(child.started());
    const int status = child.stop(900, 0);
    const std::string output = child.output();
    std::cout << output.substr(output.size() > 20000 ? output.size() - 20000 : 0);
    EXPECT_EQ(status, 0) << name << " in a process of its own failed";
    EXPECT_NE(output.find("[       OK ] " + name), std::string::npos) << name << " did not run in its own process";
}

void Journey::SetUp()
{
    static bool journeyRan = false;
    if (journeyRan) {
        m_apart = true;
        runApart();
        return;
    }
    journeyRan = true;
    base::log::setSystemEnabled(false);
    {
        std::lock_guard lock(s_logMutex);
        s_log = &m_steps;
    }
    base::log::setSystemSink(&gather);

    // A display of our own: the first number from 140 up that no server holds. Xvfb writes the
    // number once it takes connections, and ends with its last client should this process die.
    for (int number = 140; number < 400 && display.empty(); ++number) {
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        const std::string out = folder.file("xvfb-" + std::to_string(number) + ".out");
        auto server = std::make_unique<testing_support::ChildProcess>(
            std::vector<std::string> { "/usr/bin/Xvfb", ":" + std::to_string(number), "-displayfd", "1", "-screen", "0",
                                       "1000x1000x24", "-nolisten", "tcp", "-terminate" },
            out);
        if (!server->started())
            continue;
        bool failed = false;
        const bool ready = testing_support::waitFor([&] {
            const std::string text = testing_support::readFile(out);
            failed = text.find("already active") != std::string::npos || text.find("Fatal") != std::string::npos;
            return failed || hasLine(text, std::to_string(number));
        });
        if (ready && !failed) {
            display = ":" + std::to_string(number);
            xvfb = std::move(server);
        }
    }
    ASSERT_FALSE(display.empty()) << "no free X display";
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    sim = std::make_unique<testing_support::SimProcess>(QEL_SIM_PATH, folder, std::vector<std::string> {});
    ASSERT_TRUE(sim->started());
    const int dispatch = sim->port("dispatch");
    ASSERT_GT(dispatch, 0) << sim->errors();
    setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);
    // The broker home and help pages come from qel-sim's web port, as in the demo.
    setenv("QEL_NEWS_HOST", ("127.0.0.1:" + std::to_string(sim->port("web"))).c_str(), 1);
    setenv("QEL_HELP_PORT", std::to_string(sim->port("web")).c_str(), 1);
    documents = std::make_unique<testing_support::DocumentsFolder>();

    base::RunLoop::main().reset();
    ui::Application::Instance().reset();
    ui::Animator::shared().reset();
    host = std::make_unique<ui::SdlHost>();
    ASSERT_TRUE(host->open("qel")) << "no window on " << display;
}

void Journey::TearDown()
{
    if (m_apart)
        return;
    if (HasFailure())
        writeFailure();
    if (app) {
        ui::Application::Instance().terminate();
        ClearServerInfo();
        EndInstance();
        WT_EndInstance();
        WaitEndInstance(5000);
        WT_WaitEndInstance(5000);
        base::RunLoop::main().runFor(0.05);
        DataEngine::Instance().clearRequestQueue(true);
        app.reset();
    }
    QelViewControllerMgr::releaseInstance();
    host.reset();
    ui::Animator::shared().reset();
    ui::Application::Instance().reset();
    base::RunLoop::main().reset();
    TradeDataEngine::Instance().MobileAccountArray.clear();
    documents.reset();
    if (sim)
        sim->stop();
    if (xvfb)
        xvfb->stop();
    base::log::setSystemSink(nullptr);
    std::lock_guard lock(s_logMutex);
    s_log = nullptr;
}

void Journey::writeFailure()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    const std::filesystem::path dir = std::filesystem::current_path() / "journey-failures";
    std::filesystem::create_directories(dir);
    if (host)
        host->writeFrame((dir / (name + ".png")).string());
    std::ofstream log(dir / (name + ".log"));
    {
        std::lock_guard lock(s_logMutex);
        for (const std::string& line : m_steps)
            log << line << "\n";
    }
    if (host && app) {
        log << "-- shown:\n" << printable(seen());
        if (auto shown = alert())
            log << "-- alert: " << shown->title << " / " << shown->message << "\n";
    }
    if (sim)
        log << "-- qel-sim:\n" << sim->errors();
    std::cout << "journey failure: " << (dir / (name + ".png")).string() << " and .log\n";
}

void Journey::start(bool savedAccount)
{
    TradeDataEngine::Instance().MobileAccountArray.clear();
    if (savedAccount) {
        std::string demo = "云岫证券,13800138000,123456";
        ASSERT_TRUE(storeDemoAccount(demo.data()));
    }
    step(savedAccount ? "start with the saved account" : "first start");
    app = std::make_unique<Qel_IphoneAppDelegate>(host->window());
    ui::Application::Instance().setDelegate(app.get());
    ui::Application::Instance().launch();
    // The first frame is kept as drawn: the start-up screens may be gone before a later look.
    const int drawn = host->framesDrawn();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (host->framesDrawn() == drawn && Clock::now() < deadline)
        host->pump(0.01);
    EXPECT_GT(host->framesDrawn(), drawn) << "no frame drawn after the launch";
    firstFrame = seen();
}

void Journey::startHome()
{
    start(true);
    expectScreen(0, 60);
    // qel-sim's login notice comes over the first screen; however late, it is closed before the
    // journey taps anything.
    expectAlert("欢迎使用云岫证券行情交易系统");
    closeAlerts();
}

void Journey::stopBroker()
{
    step("the broker stopped");
    m_brokerPorts.clear();
    for (const char* service : { "dispatch", "market", "trade", "web" })
        m_brokerPorts.insert(m_brokerPorts.end(), { std::string("--") + service + "-port", std::to_string(sim->port(service)) });
    EXPECT_EQ(sim->stop(), 0) << sim->errors();
    sim.reset();
    // The new port file will be the sign that it listens again.
    std::filesystem::remove(folder.file("ports"));
}

void Journey::startBroker()
{
    step("the broker started again");
    sim = std::make_unique<testing_support::SimProcess>(QEL_SIM_PATH, folder, m_brokerPorts);
    // The program runs on while qel-sim starts, as it does for a user: what its threads report
    // meanwhile is handled when it comes, not after the broker is back.
    until([&] { return !sim->started() || !testing_support::readFile(folder.file("ports")).empty(); });
    const bool listening = sim->started() && std::to_string(sim->port("trade")) == m_brokerPorts[5];
    EXPECT_TRUE(listening) << "qel-sim did not take its ports again: " << sim->errors();
    endJourneyUnless(listening, "the broker started again");
}

void Journey::step(const std::string& what)
{
    std::lock_guard lock(s_logMutex);
    m_steps.push_back("== " + what);
}

void Journey::pump(double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    do
        host->pump(0.01);
    while (Clock::now() < deadline);
}

bool Journey::until(const std::function<bool()>& done, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        host->pump(0.02);
        if (!ui::Animator::shared().isAnimating() && done())
            return true;
        if (Clock::now() > deadline)
            return done();
    }
}

void Journey::wait(double seconds)
{
    pump(seconds);
}

void Journey::pushMouse(Uint32 type, gfx::Point point)
{
    queueMouse(type, point);
    pump(0);
}

void Journey::queueMouse(Uint32 type, gfx::Point point)
{
    int x = 0, y = 0;
    host->pixelOf(point.x, point.y, x, y);
    SDL_Event e {};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void Journey::press(gfx::Point point) { pushMouse(SDL_MOUSEBUTTONDOWN, point); }
void Journey::move(gfx::Point point) { pushMouse(SDL_MOUSEMOTION, point); }
void Journey::lift(gfx::Point point) { pushMouse(SDL_MOUSEBUTTONUP, point); }

void Journey::tapAt(gfx::Point point)
{
    // Settled first: a person taps what has stopped moving.
    until([] { return true; }, 3);
    click(point);
}

void Journey::click(gfx::Point point)
{
    press(point);
    pump(0.05);
    lift(point);
    pump(0.05);
}

void Journey::tap(const std::string& text)
{
    step("tap " + text);
    // Shown and come to rest (a list may still be gliding): in the same place on two looks.
    std::optional<Seen> target;
    std::optional<Seen> last;
    until([&] {
        last = target;
        target = find(text);
        if (!target || !last || last->rect.x() != target->rect.x() || last->rect.y() != target->rect.y()) {
            pump(0.05);
            return false;
        }
        return true;
    }, 20);
    EXPECT_TRUE(target) << "no \"" << text << "\" shown; the window shows:\n" << printable(seen());
    endJourneyUnless(target.has_value(), "tap " + text);
    // At once: seen at rest just now, it is where the person aims. Waiting for a slide that
    // starts meanwhile would tap the place the text has left.
    click(target->rect.center());
}

void Journey::tapKeys(const std::string& keys)
{
    for (char k : keys)
        tap(std::string(1, k));
}

void Journey::longPress(gfx::Point point, double seconds)
{
    step("long press");
    press(point);
    pump(seconds);
    lift(point);
    pump(0.05);
}

void Journey::drag(gfx::Point from, gfx::Point to, double seconds, int steps)
{
    step("drag");
    steps = std::max(1, steps);
    press(from);
    for (int i = 1; i <= steps; ++i) {
        pump(seconds / steps);
        const double t = double(i) / steps;
        move({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    lift(to);
    pump(0.05);
}

void Journey::swipe(gfx::Point from, gfx::Point to, int steps)
{
    step("swipe");
    steps = std::max(2, steps);
    const auto at = [&](int i) {
        const double t = double(i) / steps;
        return gfx::Point { from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t };
    };
    // The press and the first stretch of the move in one pass of the program's loop.
    queueMouse(SDL_MOUSEBUTTONDOWN, from);
    queueMouse(SDL_MOUSEMOTION, at(1));
    pump(0);
    for (int i = 2; i <= steps; ++i) {
        pump(0.01);
        move(at(i));
    }
    lift(to);
    pump(0.05);
    // A person takes up the page where the swipe lands: the next step comes once it is at rest.
    EXPECT_TRUE(until([&] { return atRest(); })) << "the swiped page comes to rest";
}

bool Journey::atRest()
{
    std::vector<ui::View*> views { &host->window() };
    while (!views.empty()) {
        ui::View* view = views.back();
        views.pop_back();
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(view); scroll && (scroll->isDragging() || scroll->isDecelerating()))
            return false;
        for (ui::View* subview : view->subviews())
            views.push_back(subview);
    }
    return true;
}

void Journey::pull(gfx::Point at, double distance)
{
    drag(at, { at.x, at.y + distance }, 0.5, 12);
}

void Journey::type(const std::string& text)
{
    step("type " + text);
    // One text event per character, as a keyboard sends them.
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80)
            ++next;
        SDL_Event e {};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, text.data() + i, next - i);
        SDL_PushEvent(&e);
        pump(0.02);
        i = next;
    }
}

void Journey::key(SDL_Keycode code, Uint16 modifiers)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    pump(0.02);
}

void Journey::turn()
{
    step("turn the phone");
    key(SDLK_r, KMOD_LCTRL);
}

void Journey::answerAlert(const std::string& button)
{
    step("answer the alert with " + button);
    ui::AlertView* shown = nullptr;
    until([&] { return !ui::AlertView::shownAlerts().empty() && (shown = ui::AlertView::shownAlerts().back()); }, 20);
    EXPECT_NE(shown, nullptr) << "no alert to answer with " << button;
    endJourneyUnless(shown != nullptr, "answer " + button);
    for (int i = 0; i < shown->numberOfButtons(); ++i) {
        if (shown->buttonTitleAtIndex(i) == button) {
            ui::View* view = shown->buttonAtIndex(i);
            tapAt(view->convertPointTo(view->bounds().center(), nullptr));
            return;
        }
    }
    ADD_FAILURE() << "the alert \"" << shown->message() << "\" has no button " << button;
    endJourneyUnless(false, "answer " + button);
}

std::vector<Seen> Journey::seen()
{
    gfx::Recording recording;
    host->window().record(recording);
    const gfx::Rect screen = bounds();
    std::vector<Seen> out;
    for (const gfx::DrawOp& op : recording.ops())
    {
        if (!screen.contains(op.rect.center()))
            continue;
        if (op.kind == gfx::DrawOp::Kind::Text && !op.text.empty())
            out.push_back({ op.text, op.rect, op.color });
        // A picture is read by the words printed on it.
        if (op.kind == gfx::DrawOp::Kind::Image)
            captionsOf(op, out);
    }
    return out;
}

std::optional<Seen> Journey::find(const std::string& text, bool partial)
{
    // The last drawn is the one on top (alerts are drawn over everything).
    const std::vector<Seen> texts = seen();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if (partial ? it->text.find(text) != std::string::npos : it->text == text)
            return *it;
    return std::nullopt;
}

std::vector<std::string> Journey::rowOf(const std::string& text, bool partial)
{
    std::optional<Seen> anchor = find(text, partial);
    if (!anchor)
        return {};
    std::vector<Seen> row;
    for (const Seen& s : seen())
        if (std::abs(s.rect.center().y - anchor->rect.center().y) < anchor->rect.height() / 2)
            row.push_back(s);
    std::stable_sort(row.begin(), row.end(), [](const Seen& a, const Seen& b) { return a.rect.x() < b.rect.x(); });
    std::vector<std::string> out;
    for (const Seen& s : row)
        out.push_back(s.text);
    return out;
}

ui::ViewController* Journey::top()
{
    ui::NavigationController* navigation = navigationOf(host->window());
    return navigation ? navigation->topViewController() : nullptr;
}

int Journey::screen()
{
    return indexIn(QelViewControllerMgr::Instance().view_array, top());
}

int Journey::tradeScreen()
{
    return indexIn(WTViewControllerMgr::Instance().view_array(), top());
}

std::string Journey::title()
{
    ui::ViewController* controller = top();
    return controller ? controller->title() : std::string();
}

std::optional<SeenAlert> Journey::alert()
{
    const std::vector<ui::AlertView*> shown = ui::AlertView::shownAlerts();
    if (shown.empty())
        return std::nullopt;
    SeenAlert out { shown.back()->title(), shown.back()->message(), {} };
    for (int i = 0; i < shown.back()->numberOfButtons(); ++i)
        out.buttons.push_back(shown.back()->buttonTitleAtIndex(i));
    return out;
}

gfx::Rect Journey::bounds()
{
    return host->window().bounds();
}

void Journey::expectScreen(int id, double seconds)
{
    step("expect screen " + std::to_string(id));
    const bool shown = until([&] { return screen() == id; }, seconds);
    EXPECT_TRUE(shown)
        << "screen " << screen() << " (" << title() << ") on top, not " << id << "; it shows:\n" << printable(seen());
    endJourneyUnless(shown, "screen " + std::to_string(id));
}

void Journey::expectTradeScreen(int id, double seconds)
{
    step("expect trade screen " + std::to_string(id));
    const bool shown = until([&] { return tradeScreen() == id; }, seconds);
    EXPECT_TRUE(shown)
        << "trade screen " << tradeScreen() << " (" << title() << ") on top, not " << id << "; it shows:\n"
        << printable(seen());
    endJourneyUnless(shown, "trade screen " + std::to_string(id));
}

void Journey::expectLabel(const std::string& text, std::optional<gfx::Color> color, double seconds)
{
    step("expect " + text);
    std::optional<Seen> found;
    const bool shown = until([&] { return (found = find(text)).has_value(); }, seconds);
    EXPECT_TRUE(shown) << "no \"" << text << "\" shown; the window shows:\n" << printable(seen());
    endJourneyUnless(shown, "see " + text);
    if (shown && color) {
        EXPECT_NEAR(found->color.r, color->r, 0.02) << text;
        EXPECT_NEAR(found->color.g, color->g, 0.02) << text;
        EXPECT_NEAR(found->color.b, color->b, 0.02) << text;
    }
}

SeenAlert Journey::expectAlert(const std::string& message, double seconds)
{
    step("expect the alert " + message);
    std::optional<SeenAlert> shown;
    const bool found = until([&] { return (shown = alert()) && shown->message.find(message) != std::string::npos; }, seconds);
    EXPECT_TRUE(found) << "alert shown: " << (shown ? shown->title + " / " + shown->message : std::string("none"));
    endJourneyUnless(found, "alert " + message);
    return found ? *shown : SeenAlert {};
}

void Journey::expectNoAlert()
{
    std::optional<SeenAlert> shown = alert();
    EXPECT_FALSE(shown) << "unexpected alert: " << shown->title << " / " << shown->message;
}

void Journey::closeAlerts(double settle)
{
    // Notices come a moment after the screen: wait a little for them, then answer each.
    until([&] { return alert().has_value(); }, settle);
    // Alerts are told apart by themselves, not by their text: two engines may show one text.
    auto top = [] {
        const std::vector<ui::AlertView*> shown = ui::AlertView::shownAlerts();
        return shown.empty() ? nullptr : shown.back();
    };
    for (int i = 0; i < 5 && alert(); ++i) {
        std::optional<SeenAlert> shown = alert();
        if (shown->buttons.empty())
            break;
        ui::AlertView* answered = top();
        answerAlert(shown->buttons.back());
        until([&] { return top() != answered; }, 10);
    }
}

bool Journey::fixed(const std::string& fault, int issue)
{
    if (mendsIn().count(fault))
        return true;
    step("not checked yet: " + fault);
    std::cout << "[ awaits  ] " << fault << " (issue " << issue << ")\n";
    RecordProperty("awaits_" + std::to_string(issue), fault);
    return false;
}

} // namespace journeys
