#include "Core/RunLoop.h"
#include "Hosts/SdlHost.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/KLineView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/QelIconMScreenController.h"
#include "Market/ViewController/QelMainScreenController.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Animator.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/ScrollView.h"
#include "UI/TextField.h"
#include "UI/Window.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SampleMinuteAnswers.h"
#include "tests/Support/StubNet.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/Patience.h"

#include <SDL.h>

#include <cstring>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using testing_support::ChildProcess;

// One virtual display for the whole program.
class VirtualDisplay {
public:
    static const std::string& name()
    {
        static VirtualDisplay display;
        return display.m_name;
    }

private:
    VirtualDisplay()
    {
        const int number = 500 + int(getpid() % 400);
        m_name = ":" + std::to_string(number);
        m_xvfb = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/usr/bin/Xvfb", m_name, "-screen", "0", "800x1000x24", "-nolisten", "tcp" },
            m_folder.file("xvfb.out"));
        testing_support::waitFor([number] { return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)); });
    }

    testing_support::TempDir m_folder;
    std::unique_ptr<ChildProcess> m_xvfb;
    std::string m_name;
};

// The program's loop, application and animations as a new program finds them.
struct FreshPlatform {
    FreshPlatform() { clear(); }
    ~FreshPlatform() { clear(); }
    static void clear()
    {
        base::RunLoop::main().reset();
        ui::Application::Instance().reset();
        ui::Animator::shared().reset();
    }
};

// The shell in its SDL window, engines over the socket stand-in, a saved mobile number so that
// market screen 0 is the root. Everything a test does to it goes in as SDL events, on the real
// clock.
class WindowTouch : public testing::Test {
protected:
    static constexpr const char* kCode = "SH600100";

    void SetUp() override
    {
        setenv("DISPLAY", VirtualDisplay::name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The display takes a moment to accept its first client after its socket appears.
        ASSERT_TRUE(testing_support::waitFor([this] { return host.open("qel"); })) << host.openError();
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::calls());
        StubNet::reset();
        MobileAccountList account;
        account.mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray = { account };
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        ui::Application::Instance().setDelegate(app.get());
        ui::Application::Instance().launch();
        app->openFirstScreen();
        e.isbusy = false;
        settle();
    }

    void TearDown() override
    {
        DataEngine& e = engine();
        e.stk_minute.reset();
        e.securitystaticlist.reset();
        e.stk_dynamic.reset();
        e.clearKlineData();
        e.stk_code.clear();
        e.stk_name.clear();
        e.nMinViewPageNumber = 0;
        app.reset();
        QelViewControllerMgr::releaseInstance();
    }

    static DataEngine& engine() { return DataEngine::Instance(); }
    static double now() { return base::RunLoop::main().now(); }
    ui::NavigationController& navigation() { return *app->NavController(); }

    // Runs the window's loop for a while of real time.
    void pumpFor(double seconds)
    {
        const double end = now() + seconds;
        while (now() < end)
            host.pump(0.02);
    }
    // Runs it until done, at most `seconds`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = testing_support::kPatienceSeconds)
    {
        const double end = now() + seconds;
        while (!done()) {
            if (now() > end)
                return false;
            host.pump(0.02);
        }
        return true;
    }
    // Lets the navigation's slide and the alerts' fades end: a pass for what was asked to begin,
    // then passes until nothing moves.
    void settle()
    {
        host.pump(0);
        EXPECT_TRUE(pumpUntil([] { return !ui::Animator::shared().isAnimating(); })) << "an animation that never ends";
    }

    // The left button as the user presses it, at a point of the 320 × 480 window (drawn at 2×).
    static void mouse(Uint32 type, gfx::Point p)
    {
        SDL_Event e {};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(std::lround(p.x * 2));
            e.motion.y = int(std::lround(p.y * 2));
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(std::lround(p.x * 2));
            e.button.y = int(std::lround(p.y * 2));
        }
        SDL_PushEvent(&e);
    }
    // Presses at `from`, moves in steps to `to`, lets go there.
    void drag(gfx::Point from, gfx::Point to, int steps = 12)
    {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        host.pump(0);
        for (int i = 1; i <= steps; ++i) {
            mouse(SDL_MOUSEMOTION, { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
            pumpFor(0.016);
        }
        mouse(SDL_MOUSEBUTTONUP, to);
        host.pump(0);
    }
    // Pressed until held stands (the chart has the finger), then moved in steps and let go.
    void heldDrag(gfx::Point from, gfx::Point to, const std::function<bool()>& held, int steps = 12)
    {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        host.pump(0);
        ASSERT_TRUE(pumpUntil(held)) << "the chart never had the finger";
        for (int i = 1; i <= steps; ++i) {
            mouse(SDL_MOUSEMOTION, { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
            pumpFor(0.016);
        }
        mouse(SDL_MOUSEBUTTONUP, to);
        host.pump(0);
    }
    // A quick swipe: the press and the first stretch of the move reach the window in one pass.
    void swipe(gfx::Point from, gfx::Point to, int steps = 6)
    {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= steps; ++i) {
            mouse(SDL_MOUSEMOTION, { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
            if (i > 1)
                pumpFor(0.016);
        }
        mouse(SDL_MOUSEBUTTONUP, to);
        host.pump(0);
    }
    void click(gfx::Point p)
    {
        mouse(SDL_MOUSEBUTTONDOWN, p);
        host.pump(0);
        mouse(SDL_MOUSEBUTTONUP, p);
        host.pump(0);
    }
    void click(ui::View* view) { click(centreOf(view)); }
    static gfx::Point centreOf(const ui::View* view) { return view->convertRectTo(view->bounds(), nullptr).center(); }
    static gfx::Point inWindow(const ui::View* view, gfx::Point p) { return view->convertPointTo(p, nullptr); }

    // Typed text as the keyboard's text events bring it.
    void type(const std::string& text)
    {
        SDL_Event e {};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
        host.pump(0);
    }
    // Ctrl+V with the clipboard holding `text`.
    void paste(const std::string& text)
    {
        ASSERT_EQ(0, SDL_SetClipboardText(text.c_str())) << SDL_GetError();
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_v;
        e.key.keysym.scancode = SDL_SCANCODE_V;
        e.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&e);
        host.pump(0);
    }

    // The answers the market server sends, with the tag of the last request.
    void deliver(int datatype, const Bytes& payload, int kind = 0)
    {
        const uint8_t id = StubNet::sent.empty() ? 0 : StubNet::sent.back()[0] & 0x3F;
        const Bytes packet = answer(uint8_t(id | kind << 6), datatype, payload);
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
        host.pump(0);
        engine().isbusy = false;
    }
    // Screen 12 on a stock with its static data, quote, 100 minutes of the day and 60 day bars.
    MinuteViewController* openStockChart()
    {
        DataEngine& e = engine();
        e.stk_code = kCode;
        e.stk_name = "长城电工";
        e.stk_type = 1;
        e.nMinViewPageNumber = 0;
        QelViewControllerMgr::Instance().switchCurView(screens::kStock);
        settle();
        auto* screen = dynamic_cast<MinuteViewController*>(navigation().topViewController());
        if (!screen)
            return nullptr;
        deliver(2939, testing_support::staticAnswer(kCode, "长城电工"));
        deliver(2203, testing_support::quoteAnswer());
        deliver(2201, testing_support::minutesAnswer(100));
        Bytes k;
        put8(k, 0);
        put16(k, 60);
        for (int i = 0; i < 60; ++i)
            for (int v : { 20260101 + i, 1000 + 10 * i, 1013 + 10 * i, 995 + 10 * i, 1008 + 10 * i, 1000, 100 })
                put32(k, v);
        deliver(2944, k);
        pumpFor(0.1);
        return screen;
    }

    FreshPlatform fresh;
    ui::SdlHost host;
    std::unique_ptr<Qel_IphoneAppDelegate> app;
};

} // namespace

// A drag along the intraday chart, held first, moves its cursor and keeps the page; the figures
// go 3 s after the button is let go, whatever answers come in meanwhile.
TEST_F(WindowTouch, IntradayCursorFollowsTheDragAndHidesThreeSecondsAfterTheLift)
{
    MinuteViewController* screen = openStockChart();
    ASSERT_NE(screen, nullptr);
    MinuteView* chart = screen->minuteView;
    ASSERT_NE(chart, nullptr);
    const gfx::Point pageOffset = screen->mScrollView->contentOffset();
    const gfx::Rect pane = chart->rtMin;
    const double y = pane.y() + pane.height() / 2;
    // From minute 10 to minute 80 of the 100 held.
    const double minute = pane.width() / 241;
    heldDrag(inWindow(chart, { pane.x() + 10 * minute, y }), inWindow(chart, { pane.x() + 80 * minute, y }),
             [chart] { return chart->selindex != -1; });
    const double lifted = now();
    ASSERT_NE(chart->m_floatpanel, nullptr);
    EXPECT_FALSE(chart->m_floatpanel->isHidden()) << "the figures show at the lift";
    EXPECT_GT(chart->selindex, 0);
    pumpFor(0.5);
    EXPECT_EQ(screen->mScrollView->contentOffset(), pageOffset) << "the drag turned the page";
    // A refresh's answers meanwhile leave the figures up.
    deliver(2203, testing_support::quoteAnswer());
    deliver(2201, testing_support::minutesAnswer(101));
    EXPECT_FALSE(chart->m_floatpanel->isHidden()) << "an answer hid the figures";
    ASSERT_TRUE(pumpUntil([&] { return chart->m_floatpanel->isHidden(); },
                          testing_support::kPatienceSeconds)) << "the figures stay up";
    EXPECT_GE(now() - lifted, 3.0 - 0.05);
}

// On the K-line page a sideways drag on the chart, held first, is the cursor's; a quick swipe over
// the chart turns the page.
TEST_F(WindowTouch, KLineHeldDragMovesTheCursorAndASwipeOverTheChartTurnsThePage)
{
    MinuteViewController* screen = openStockChart();
    ASSERT_NE(screen, nullptr);
    ui::ScrollView* pages = screen->mScrollView;
    const double pageWidth = pages->frame().width();
    pages->setContentOffset({ pageWidth, 0 }, false);
    pumpFor(0.2);
    KLineView* chart = screen->klineVC->klineView;
    ASSERT_NE(chart, nullptr);
    ASSERT_GT(chart->getNumCanDraw(), 0);
    const gfx::Rect pane = chart->rtKLine;
    const double y = pane.y() + pane.height() / 2;
    heldDrag(inWindow(chart, { pane.x() + 30, y }), inWindow(chart, { pane.x() + 150, y }),
             [chart] { return chart->m_selpos != -1; });
    pumpFor(0.6);
    EXPECT_EQ(pages->contentOffset().x, pageWidth) << "the chart's drag turned the page";
    EXPECT_NE(chart->m_selpos, -1) << "the drag moved no cursor";

    ASSERT_TRUE(pumpUntil([chart] { return chart->m_selpos == -1; })) << "the cursor goes after the lift";
    swipe(inWindow(chart, { pane.x() + 30, y }), inWindow(chart, { pane.x() + 190, y }));
    ASSERT_TRUE(pumpUntil([&] { return pages->contentOffset().x != pageWidth && !pages->isDecelerating(); },
                          testing_support::kPatienceSeconds))
        << "a swipe over the chart keeps the page";
    EXPECT_EQ(pages->contentOffset().x, 0);
    EXPECT_EQ(chart->m_selpos, -1) << "the chart had the swipe";
}

// Dragging the icon grid carries the shortcut row with the icons it stands on.
TEST_F(WindowTouch, ShortcutRowScrollsWithTheIconGrid)
{
    auto* home = dynamic_cast<QelMainScreenController*>(navigation().topViewController());
    ASSERT_NE(home, nullptr);
    ui::ScrollView* grid = home->iconScreen()->iconScrollView();
    ASSERT_NE(grid, nullptr);
    // A drag that starts between the icons of the second row, upwards.
    const gfx::Point from = inWindow(grid, { 160, 200 });
    drag(from, { from.x, from.y - 90 });
    ASSERT_TRUE(pumpUntil([&] { return !grid->isDecelerating() && !grid->isDragging(); },
                          testing_support::kPatienceSeconds));
    ASSERT_GT(grid->contentOffset().y, 0) << "the grid did not scroll";
    std::vector<gfx::Rect> icons, shortcuts;
    for (ui::View* v : grid->subviews())
        if (dynamic_cast<ui::Button*>(v))
            icons.push_back(v->convertRectTo(v->bounds(), nullptr));
    for (ui::View* v : home->pagesView()->subviews())
        if (dynamic_cast<ui::Button*>(v))
            shortcuts.push_back(v->convertRectTo(v->bounds(), nullptr));
    ASSERT_EQ(shortcuts.size(), 4u);
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        // Each shortcut lies exactly over the grid icon it stands for and over no other.
        EXPECT_EQ(shortcuts[i], icons[i]) << i;
        for (size_t j = 4; j < icons.size(); ++j)
            EXPECT_FALSE(shortcuts[i].intersects(icons[j])) << i << " over icon " << j;
    }
}

// Ctrl+V into a number pad takes digits and refuses anything else whole, as its keys would; a
// field at its length takes no more keys.
TEST_F(WindowTouch, PasteTakesOnlyWhatThePadTypesAndAFullFieldTakesNoMore)
{
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeLogin);
    settle();
    ui::View* form = navigation().topViewController()->view();
    std::vector<ui::TextField*> fields;
    std::function<void(ui::View*)> collect = [&](ui::View* v) {
        if (auto* f = dynamic_cast<ui::TextField*>(v))
            fields.push_back(f);
        for (ui::View* s : v->subviews())
            collect(s);
    };
    collect(form);
    ASSERT_GE(fields.size(), 3u);
    ui::TextField* account = fields[1];
    ui::TextField* password = fields[2];
    ASSERT_EQ(account->keyboardType(), ui::KeyboardType::NumberPad);
    click(account);
    ASSERT_TRUE(account->isEditing());
    paste("1008");
    paste("99.5x");
    paste("6001");
    EXPECT_EQ(account->text(), "10086001");

    click(password);
    ASSERT_TRUE(password->isEditing());
    ASSERT_GT(password->maxLength(), 0u);
    for (int i = 0; i < 150; ++i)
        type("a");
    EXPECT_EQ(password->text().size(), password->maxLength());
    paste("bbb");
    EXPECT_EQ(password->text().size(), password->maxLength());
}

// The success alert of an order: its button asks for the trade menu, as the order forms do.
struct ToTheMenu : ui::AlertViewDelegate {
    void clickedButtonAtIndex(ui::AlertView&, int) override { WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kMainMenu); }
};

// Back tapped while a command rebuilds the trade stack: the rebuild still ends on the trade menu.
TEST_F(WindowTouch, BackTappedDuringARebuildKeepsItsRoad)
{
    WTViewControllerMgr& trade = WTViewControllerMgr::Instance();
    // Logged in: without a session the order's 300 leads home, not to the trade menu.
    std::strcpy(g_head + head::token, "TOKEN");
    ToTheMenu toTheMenu;
    for (double delay : { 0.0, 0.1, 0.2, 0.3 }) {
        SCOPED_TRACE(delay);
        QelViewControllerMgr::Instance().popToRootView();
        settle();
        trade.switchCurView(wtscreens::kTradeMenu);
        settle();
        trade.switchCurView(wtscreens::kEntrustBuy);
        settle();
        ASSERT_EQ(navigation().viewControllers().size(), 3u);
        ui::AlertView* alert = ui::AlertView::show(std::make_unique<ui::AlertView>("提示信息", "  委托请求提交成功。合同号为：1", &toTheMenu, "返回"));
        settle();
        click(alert->buttonAtIndex(0));
        pumpFor(delay);
        ui::Button* back = navigation().navigationBar()->backButton();
        ASSERT_NE(back, nullptr);
        click(back);
        ASSERT_TRUE(pumpUntil([&] { return trade.pendingCommands() == 0; }));
        settle();
        const std::vector<ui::ViewController*> stack = navigation().viewControllers();
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack[1], trade.view_array()[wtscreens::kTradeMenu]) << "the rebuild did not end on the trade menu";
        EXPECT_EQ(navigation().topViewController(), trade.view_array()[wtscreens::kTradeMenu]);
    }
}
