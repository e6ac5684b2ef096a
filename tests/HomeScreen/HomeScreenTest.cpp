/*
 * Drives the home screen, its shortcut row and the icon grid through taps, timers and
 * notifications, then checks which screen is on top and which requests reached the stub network.
 * The fixture installs an icon file and a fake web backend before the screens are built. Since the
 * data engines are singletons, tests put the shared request state back between cases and TearDown
 * resets what they changed. Returning to home sends requests of its own, so the counts must be
 * cleared after the return has settled.
 */
#include "HomeFixture.h"
#include "Market/CustomClasses/MarketScreens.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BroPageHomeController.h"
#include "Market/ViewController/QelIconMScreenController.h"
#include "Market/ViewController/QelMainScreenController.h"
#include "Market/ViewController/StockListViewController.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/Toolbar.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Core/Timer.h"
#include "UI/Application.h"

#include <cmath>
#include <cstdio>

namespace {

using home_test::listAsks;
using home_test::ListAsk;
using home_test::sentOfType;
using Icons = std::vector<std::pair<std::string, fnd::plist::Value>>;

constexpr int kTradeScreen = -2;  // a trade screen on top

// The first four give the shortcut row; tags come as numbers and as numeric texts.
Icons tagTableIcons()
{
    return { { "icon_dpzs.png", 1003 }, { "icon_zdph.png", 2 },     { "icon_qsym.png", 10003 }, { "icon_zxg.png", "7" },
             { "icon_jdtj.png", 11 },   { "icon_bkjc.png", 1002 },  { "icon_zdph.png", 1001 },  { "icon_zjll.png", 3 },
             { "icon_jcxt.png", 41 },   { "icon_qqsc.png", "4" },   { "icon_gzd.png", 44 },     { "icon_xtsz.png", 6 },
             { "icon_wtjy.png", 45 },   { "icon_ggcx.png", 10000 }, { "icon_hzgg.png", 10001 }, { "icon_fwxx.png", 10002 },
             { "icon_zjll.png", 62 },   { "icon_qqsc.png", 1005 } };
}

// Bases are built in the order listed, so IconBundle must stay first: its icon file and web
// backend have to exist before ScreenTest is constructed. They are also removed after ScreenTest
// is destroyed.
class HomeScreen : public home_test::IconBundle, public ScreenTest {
protected:
    HomeScreen() : IconBundle(tagTableIcons()) {}

    void SetUp() override
    {
        // Counting starts here, leaving out whatever was sent while the fixture was being
        // constructed.
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().isbusy = false;
    }
    void TearDown() override
    {
        // The engine outlives the fixture, so values changed by one test would otherwise reach the
        // next. The timers are stopped for the same reason: one left running could send requests
        // during a later test.
        engine().t4 = 30.5f;
        engine().bInitStatus = true;
        engine().isRequestIndexInfo = false;
        TradeDataEngine::Instance().entrustIndex = 0;
        for (base::TimerHandle* timer : { &engine().updatetimer1, &engine().updatetimer2, &engine().updatetimer3,
                                          &engine().updatetimer4, &engine().updatetimer5, &engine().updatetimer6,
                                          &engine().listeningTimer })
            timer->invalidate();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }
    // The cast to a reference throws if the registry holds another type under this id, so a wrong
    // screen ends the test at once.
    QelMainScreenController& home() { return dynamic_cast<QelMainScreenController&>(*screen(screens::kHome)); }
    QelIconMScreenController& grid() { return dynamic_cast<QelIconMScreenController&>(*screen(screens::kIconMenu)); }

    // The topmost button of the tag among the views' direct subviews.
    static ui::Button* buttonIn(ui::View* parent, int tag)
    {
        // The loop runs on past a match because later subviews lie above earlier ones.
        ui::Button* found = nullptr;
        for (ui::View* view : parent->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() == tag)
                found = button;
        return found;
    }
    void tapGridIcon(int tag)
    {
        ui::Button* icon = buttonIn(grid().iconScrollView(), tag);
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_NE(icon, nullptr) << tag;
        // The grid holds more icons than the shortcut row and scrolls, so the icon is brought into
        // view before the tap.
        grid().iconScrollView()->scrollRectToVisible(icon->frame(), false);
        host.tap(icon);
        settle();
    }
    void tapShortcut(int tag)
    {
        ui::Button* icon = buttonIn(home().pagesView(), tag);
        ASSERT_NE(icon, nullptr) << tag;
        host.tap(icon);
        settle();
    }
    void openGrid()
    {
        registry().switchCurView(screens::kIconMenu);
        settle();
        ASSERT_EQ(navigation().topViewController(), screen(screens::kIconMenu));
    }
    void backToRoot()
    {
        // The order matters: home asks for the notice when it appears, so the stub is reset only
        // after the return has settled. Clearing isbusy then keeps a request from this case from
        // holding back those of the next.
        registry().popToRootView();
        settle();
        StubNet::reset();
        engine().isbusy = false;
    }
    int topId() { return topIdOr(kTradeScreen); }
    BroPageController& browser() { return dynamic_cast<BroPageController&>(*screen(screens::kBrowser)); }
};

TEST_F(HomeScreen, IconTagTableOnTheGrid)
{
    struct Case {
        int tag;
        int top;
        // The expected row, mask, sort and count as listAsks reads them from the payload. The mask
        // is two bytes, low byte first: 1025 arrives as 1 and 4, since 1 + 4 × 256 = 1025.
        std::vector<ListAsk> asks;
        std::optional<int> listType;  // the grid's afterwards
    };
    // The watch and history masks come from engine fields and are cut to 16 bits, because that is
    // all the request carries. Their sort and count are -1, the filler listAsks uses for rows 107
    // and 106.
    const Case cases[] = {
        { 1003, screens::kRank, { { 101, 233, 0, 20 } }, 101 },
        { 7, screens::kWatchList, { { 107, uint16_t(engine().nSelfSelField), -1, -1 } }, std::nullopt },
        { 11, screens::kListEx, { { 0, 1025, 5, 20 } }, 0 },
        { 1002, screens::kRank, { { 105, 17, 1, 20 } }, 105 },
        { 1001, screens::kRank, { { 0, 509, 1, 20 } }, 0 },
        { 3, screens::kHistory, { { 106, uint16_t(engine().nHistoryField), -1, -1 } }, std::nullopt },  // the list asks itself
        { 41, screens::kDecisionMaking, {}, std::nullopt },
        { 4, screens::kGlobalMarket, {}, std::nullopt },
        { 6, screens::kSettings, {}, std::nullopt },
        { 10000, screens::kKeypad, {}, std::nullopt },
        { 62, screens::kIconMenu, {}, std::nullopt },  // no screen: the registry ignores it
        { 10002, kTradeScreen, {}, std::nullopt },
        { 45, kTradeScreen, {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        openGrid();
        // Reset after the grid has opened, so that the cancel count and the requests belong to the
        // tap alone.
        StubNet::reset();
        tapGridIcon(c.tag);
        EXPECT_EQ(StubNet::cancelCalls, 1) << "the queue is cleared first";
        EXPECT_EQ(topId(), c.top);
        EXPECT_EQ(listAsks(), c.asks);
        // The grid keeps its list type from case to case, so the order of the table counts: 1003
        // leaves 101, and the empty value after 7 shows that this icon clears it.
        EXPECT_EQ(grid().currentListType(), c.listType);
        EXPECT_EQ(sentOfType(2949), c.tag == 41 ? 1 : 0) << "the stock-pool configuration";
        backToRoot();
    }
}

TEST_F(HomeScreen, ListIconsCarryTheirListTypeIntoTheRankingScreen)
{
    struct Case {
        int tag;
        int listType;
        int menuType;
    };
    // Tags 1001 and 1005 share list type 0, so only menuType tells the ranking screen which icon
    // opened it.
    for (const Case& c : { Case { 1003, 101, 1003 }, Case { 1002, 105, 1002 }, Case { 1001, 0, 1001 }, Case { 1005, 0, 1005 } }) {
        SCOPED_TRACE(c.tag);
        openGrid();
        tapGridIcon(c.tag);
        auto* list = dynamic_cast<StockListViewController*>(navigation().topViewController());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->listType, c.listType);
        EXPECT_EQ(list->menuType, c.menuType);
        backToRoot();
    }
}

// Screen 2 has no row of its own: it opens with the list row id of the last list icon, and
// without one the registry ignores it.
TEST_F(HomeScreen, AScreenTagWithoutARowTakesTheLastListIconsType)
{
    openGrid();
    // The first tap finds no list type and stays on the grid. After 1002 has set 105, the same
    // icon opens the ranking screen with 105, even though the user went back to the root in
    // between.
    tapGridIcon(2);
    EXPECT_EQ(topId(), screens::kIconMenu) << "no list chosen yet";
    tapGridIcon(1002);
    backToRoot();
    openGrid();
    tapGridIcon(2);
    auto* list = dynamic_cast<StockListViewController*>(navigation().topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->listType, 105);
    EXPECT_EQ(list->menuType, 2);

    // The home screen's own list type is apart from the grid's.
    backToRoot();
    tapShortcut(2);
    // The grid still holds 105 here, yet home stays on top, so the shortcut row did not borrow it.
    EXPECT_EQ(topId(), screens::kHome);
    EXPECT_FALSE(home().currentListType());
}

TEST_F(HomeScreen, PageIconsOpenTheBrowserWithTheirTitles)
{
    struct Case {
        int tag;
        const char* path;
        const char* title;
    };
    for (const Case& c : { Case { 44, "/market/index/qs/1/", "关注度" }, Case { 10003, "/qjzq/wml/qjindex.html", "云岫证券" },
                           Case { 10001, "/wap/html/1/partner/notice.html", "合作伙伴公告" } }) {
        SCOPED_TRACE(c.tag);
        openGrid();
        tapGridIcon(c.tag);
        EXPECT_EQ(topId(), screens::kBrowser);
        // Only a part of the address is compared, which leaves the host and any parameters open.
        EXPECT_NE(browser().url().find(c.path), std::string::npos) << browser().url();
        EXPECT_EQ(browser().titleC->titleStr(), c.title);
        backToRoot();
    }
    // The attention icon first returns to the root: the browser sits right on it.
    registry().switchCurView(screens::kWatchList);
    settle();
    registry().switchCurView(screens::kIconMenu);
    settle();
    tapGridIcon(44);
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBrowser }));
}

// The shortcut row acts as the grid does but never clears the queue, and 10003 goes to the
// registry as a screen id, which opens nothing.
TEST_F(HomeScreen, ShortcutRowLeavesTheQueueAndSends10003ToTheRegistry)
{
    struct Case {
        int tag;
        int top;
        std::vector<ListAsk> asks;
    };
    const Case cases[] = {
        { 1003, screens::kRank, { { 101, 233, 0, 20 } } },
        { 7, screens::kWatchList, { { 107, uint16_t(engine().nSelfSelField), -1, -1 } } },
        { 10003, screens::kHome, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        tapShortcut(c.tag);
        // The grid test expects one cancel for the same tags; here pending requests are left in
        // the queue.
        EXPECT_EQ(StubNet::cancelCalls, 0);
        EXPECT_EQ(topId(), c.top);
        EXPECT_EQ(listAsks(), c.asks);
        if (c.tag == 1003) {
            EXPECT_EQ(home().currentListType(), 101);
        }
        backToRoot();
    }
}

TEST_F(HomeScreen, TradeIconWithASelectedAccountThatIsGoneOpensTheMobileLogin)
{
    // The selection lives in the trade engine, not in a screen, so it is set before the tap, and
    // TearDown puts it back to 0.
    TradeDataEngine::Instance().entrustIndex = 7;
    openGrid();
    tapGridIcon(45);
    EXPECT_EQ(navigation().topViewController(), WTViewControllerMgr::Instance().view_array()[wtscreens::kMobileLogin]);
}

TEST_F(HomeScreen, HomeButtonDoesNothingAndTheOthersLeaveForTheirPlaces)
{
    // Here tag is the position of the item in the toolbar, not the tag of a button.
    struct Case {
        int tag;
        int top;
    };
    for (const Case& c : { Case { 0, screens::kHome }, Case { 1, screens::kWatchList }, Case { 3, screens::kBrowser }, Case { 4, screens::kSettings } }) {
        SCOPED_TRACE(c.tag);
        // Page 1 is set beforehand so that a tap which reset the page to 0 would show.
        engine().nMainScreenPageNumber = 1;
        ui::Toolbar* bar = home().toolbar2;
        ASSERT_NE(bar, nullptr);
        host.tap(bar->buttonForItem(bar->items()[size_t(c.tag)]));
        settle();
        EXPECT_EQ(topId(), c.top);
        EXPECT_EQ(engine().nMainScreenPageNumber, 1) << "only the standard home button sets page 0";
        if (c.tag == 1) {
            EXPECT_EQ(listAsks(), (std::vector<ListAsk> { { 107, uint16_t(engine().nSelfSelField), -1, -1 } }));
        }
        backToRoot();
        engine().nMainScreenPageNumber = 0;
    }
}

// Timer 4 asks for the index quotes only past 95 % of its interval since the last index answer,
// whether the screen is shown or not; while busy it only marks the request for the next batch.
TEST_F(HomeScreen, IndexRefreshOnTimer4)
{
    struct Case {
        const char* name;
        double sinceAnswer;  // at the tick
        bool busy;
        bool covered;
        int asks;
        bool marked;
    };
    // With an interval of 30.5 seconds the limit is 0.95 × 30.5 = 28.975, so 28.9 is too early and
    // 29.0 is enough.
    const Case cases[] = {
        { "just under", 28.9, false, false, 0, false },
        { "just over", 29.0, false, false, 1, false },
        { "busy", 29.0, true, false, 0, true },
        { "covered", 29.0, false, true, 1, false },
    };
    engine().InitTimer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.covered) {
            registry().switchCurView(screens::kSettings);
            settle();
        }
        StubNet::reset();
        // A packet still waiting in the socket layer keeps the engine busy through the sweeps.
        NetSocketCalls net = StubNet::calls();
        if (c.busy)
            net.getAskNum = [] { return 1; };
        engine().setNetSocketCalls(net);
        engine().isbusy = c.busy;
        engine().isRequestIndexInfo = false;
        const double tick = base::RunLoop::main().now() + 30.5;
        // The stamp is reckoned back from the coming tick, not from the present. For 28.9 it
        // becomes now + 30.5 - 28.9 = now + 1.6, so the wanted time has passed when the timer
        // fires.
        home().savDistance = tick - c.sinceAnswer;
        host.step(30.5);
        EXPECT_EQ(sentOfType(2207), c.asks);
        EXPECT_EQ(engine().isRequestIndexInfo, c.marked);
        // Puts back the usual calls, so that the waiting packet of the busy case does not carry
        // over into the next one.
        engine().setNetSocketCalls(StubNet::calls());
        backToRoot();
    }
}

TEST_F(HomeScreen, IndexAnswerRestampsAndTimer5AsksTheNoticeWhenIdle)
{
    engine().InitTimer();
    host.step(10);
    // An answer without content is enough to renew the stamp from which timer 4 measures.
    home().responseIndex(nullptr);
    EXPECT_DOUBLE_EQ(home().savDistance, base::RunLoop::main().now());

    for (bool busy : { true, false }) {
        SCOPED_TRACE(busy);
        StubNet::reset();
        engine().isbusy = busy;
        // Calls the handler directly with timer 5's handle, which tells it which timer fired, so
        // no time has to pass.
        home().responseUpdate(engine().updatetimer5.get());
        EXPECT_EQ(sentOfType(2945), busy ? 0 : 1);
    }
}

// Back from the background, the index is asked for only after four timer-4 intervals; before
// the server list has come it is only marked.
TEST_F(HomeScreen, ForegroundReturnAsksTheIndexAfterFourIntervals)
{
    struct Case {
        const char* name;
        double away;
        bool beforeServerList;
        int asks;
        bool marked;
    };
    // Four intervals are 4 × 30.5 = 122 seconds; the cases lie 0.1 on either side of that.
    const Case cases[] = {
        { "short", 121.9, false, 0, false },
        { "long", 122.1, false, 1, false },
        { "long, before the server list", 122.1, true, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubNet::reset();
        engine().bInitStatus = c.beforeServerList;
        engine().isRequestIndexInfo = false;
        // Stamps the present time as the start of the absence, and the clock is then moved on by
        // the time away.
        home().saveCurDistance();
        host.clock().set(host.clock().now() + c.away);
        base::NotificationCenter::defaultCenter().post(ui::kDidBecomeActiveNotification);
        EXPECT_EQ(sentOfType(2207), c.asks);
        EXPECT_EQ(engine().isRequestIndexInfo, c.marked);
        // The stamp is renewed in all three cases, also when nothing was asked, so the next wait
        // counts from the return.
        EXPECT_DOUBLE_EQ(home().savDistance, base::RunLoop::main().now());
    }
}

TEST_F(HomeScreen, AppearingAsksTheNoticeAndTitlesTheBackButton)
{
    registry().switchCurView(screens::kWatchList);
    settle();
    // The title of home serves as the back button's text on the screen above it, while the visible
    // heading is kept apart in titleC.
    EXPECT_EQ(home().title(), "返回");
    EXPECT_EQ(home().titleC->titleStr(), engine().ProName);
    // Drops what the watch list sent, so the single notice request counted below comes from home
    // appearing again.
    StubNet::reset();
    engine().isbusy = false;
    registry().popToRootView();
    settle();
    EXPECT_EQ(sentOfType(2945), 1);
}

TEST_F(HomeScreen, PageOneAfterTheBrokerListShowsTheEmptySecondPage)
{
    // The page number takes effect when home appears, so the test leaves for another screen and
    // returns. Page 1 then lies at 1 × 320 points; the second half makes the same trip with 0 to
    // show that the way back works too.
    engine().nMainScreenPageNumber = 1;
    registry().switchCurView(screens::kWatchList);
    settle();
    registry().popToRootView();
    settle();
    host.step(1);  // the pages scroll with animation
    EXPECT_EQ(home().pagesView()->contentOffset(), (gfx::Point { 320, 0 }));
    engine().nMainScreenPageNumber = 0;
    registry().switchCurView(screens::kWatchList);
    settle();
    registry().popToRootView();
    settle();
    host.step(1);
    EXPECT_EQ(home().pagesView()->contentOffset(), (gfx::Point { 0, 0 }));
}

} // namespace

// The grid's toolbar lies along the foot of the window, under the icons, not below the window.
TEST_F(HomeScreen, TheGridsToolbarIsAtTheFootOfTheWindow)
{
    openGrid();
    ui::Toolbar* bar = grid().toolbar2;
    ASSERT_NE(bar, nullptr);
    // Converting to a null view gives window coordinates. The bar is 40 high and starts at 440, so
    // it ends at 480, the foot of the window.
    const gfx::Rect shown = bar->convertRectTo(bar->bounds(), nullptr);
    EXPECT_EQ(shown, (gfx::Rect { 0, 440, 320, 40 }));
    // A right frame alone would not show that another view covers the bar, so the point at its
    // centre, (160, 460), is hit-tested as well.
    EXPECT_EQ(host.window().hitTest(shown.center(), nullptr)->isDescendantOf(bar), true) << "reachable by a tap";
    const gfx::Rect icons = grid().iconScrollView()->convertRectTo(grid().iconScrollView()->bounds(), nullptr);
    EXPECT_LE(icons.maxY(), shown.y());
}
