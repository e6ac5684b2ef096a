/*
 * Drives the futures K-line screens by touches, rotations, timers and direct calls, and checks the
 * requests they send, the screen that ends up on top and the engine's state. A test usually puts a
 * contract's data into the engine, opens a screen, resets the stub network so that the opening's
 * own requests don't count, acts, and compares what was sent. Expected requests are lists of
 * packs, each pack listing its request types in order. Engine, registry and network stub are
 * shared, so rounds of a table clear what is held and go back to the root view before the next
 * one.
 */
#include "LandscapeFixture.h"
#include "Market/CustomClasses/MarketScreens.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/StockList.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/FuturesKLineViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/ScrollView.h"

using gfx::Rect;

namespace {

// The tests call this screen 54 and the one below 39.
constexpr int kLandscape = screens::kFuturesLandscapeKline;
constexpr int kStandAlone = screens::kFuturesKline;

// Adds ways to open the two screens and to make a contract count as loaded.
class FuturesKLineTest : public LandscapeTest {
protected:
    FuturesKLineHViewController* open54() { return open<FuturesKLineHViewController>(kLandscape); }
    // As a link or keypad code opens it, without the registry clearing the chart first.
    FuturesKLineViewController* open39()
    {
        registry().switchCurView(kStandAlone, std::nullopt, false);
        settle();
        host.step();
        // Null if a screen of another type is on top.
        return dynamic_cast<FuturesKLineViewController*>(navigation().topViewController());
    }

    // Call it before opening a screen: with the contract's static data and its day bars held, the
    // opening has nothing to load. Type 8 marks a contract in these tests, as 1 marks a stock.
    void holdContract(int bars = 300)
    {
        holdStatic(kContract, 8);
        holdBars(bars);
    }
};

} // namespace

TEST_F(FuturesKLineTest, LandscapeLaysOutWithoutTheExRightsButton)
{
    FuturesKLineHViewController* s = open54();
    ASSERT_NE(s, nullptr);
    // 19 + 0.7 * 271 - 20 = 188.7, rounded to float and widened again, because the frames are
    // compared exactly.
    const double Y = double(float(19 + 0.7 * (320 - 19 - 30) - 20));
    EXPECT_EQ(s->navbar->frame(), (Rect { 0, 0, 480, 38 }));
    // The three bands fill the height of 320: 38 for the bar on top, 247 for the chart and 35 for
    // the toolbar from 285 on.
    EXPECT_EQ(s->klineView->frame(), (Rect { 0, 38, 480, 247 }));
    EXPECT_EQ(s->prevPage->frame(), (Rect { 365, Y, 40, 40 }));
    EXPECT_EQ(s->nextPage->frame(), (Rect { 425, Y, 40, 40 }));
    EXPECT_EQ(s->customtoolbar->frame(), (Rect { 0, 285, 480, 35 }));
    const std::vector<ui::View*> order = s->mainView->subviews();
    // Exactly five views, which leaves no place for an ex-rights button. The chart lies at the
    // back and the navigation bar in front.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], s->klineView);
    EXPECT_EQ(order[3], s->customtoolbar);
    EXPECT_EQ(order[4], s->navbar);
    // The title is the name and the code without its letters, as SF000002 becomes 000002 in a
    // later test.
    EXPECT_EQ(s->navbar->lTitle->text(), "沪铜主力 000001");
    // The bar is built once and kept between appearances.
    CustomToolBar* bar = s->customtoolbar;
    registry().popToRootView();
    settle();
    EXPECT_EQ(open54()->customtoolbar, bar);
}

TEST_F(FuturesKLineTest, LandscapeAppearanceLoadsTheChartsPeriodUnlessItsBarsAreHeld)
{
    // Bars count as held only in the chart's own period, which is days on opening. Thirty
    // 30-minute bars are therefore as good as none and the whole pack goes out.
    const struct {
        const char* name;
        int heldBars, heldPeriod;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "no bars", 0, 0, { { 2939, 2940, 2944 } } },
        { "day bars", 30, kCycleDay, {} },
        { "30-minute bars", 30, kCycleMin30, { { 2939, 2940, 2944 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearHeld();
        holdStatic(kContract, 8);
        if (c.heldBars)
            holdBars(c.heldBars, c.heldPeriod);
        // Comes after the data is put in place, so that the requests and cancel calls counted
        // belong to the opening alone.
        StubNet::reset();
        ASSERT_NE(open54(), nullptr);
        EXPECT_EQ(sent(), c.sent);
        if (!c.sent.empty()) {
            EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleDay });
            EXPECT_GT(StubNet::cancelCalls, 0) << "the queue cleared first";
        }
        // The screen has to leave, or the next round would not make it appear again.
        registry().popToRootView();
        settle();
    }
}

// The contract's landscape chart follows the broker as the stock's does: on the K-line timer
// alone, its quote and the bars after the held ones in one pack; the other timers ask nothing.
TEST_F(FuturesKLineTest, LandscapeRefreshesOnTheKlineTimerOnly)
{
    engine().InitTimer();
    holdContract(30);
    FuturesKLineHViewController* s = open54();
    StubNet::reset();
    // savDistance holds the time of the last refresh. Moving it far into the past makes a refresh
    // due, so the timers that stay silent do so because of their number and not because it is too
    // early.
    s->savDistance = base::RunLoop::main().now() - 1000;
    for (int t = 1; t <= 6; ++t) {
        if (t == 3)
            continue;
        s->responseUpdate(timer(t));
    }
    EXPECT_TRUE(sent().empty());
    s->responseUpdate(timer(3));
    // One pack with two requests, not two packs. The size is asserted because the next line
    // indexes it.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].size(), 2u) << "the quote and the newer bars";
}

TEST_F(FuturesKLineTest, LandscapeArrowStepsOneBarATickAndTheLiftStoresNone)
{
    holdContract(300);
    FuturesKLineHViewController* s = open54();
    StubNet::reset();
    // The first step comes with the touch itself, before any time has passed.
    host.touchDown(centre(s->prevPage));
    EXPECT_EQ(s->klineView->m_offset, 1);
    // Seven ticks of 0.2 seconds follow, one bar each, taking the offset from 1 to 8.
    for (int tick = 2; tick <= 8; ++tick) {
        host.step(0.2);
        EXPECT_EQ(s->klineView->m_offset, tick);
    }
    host.touchUp(centre(s->prevPage));
    EXPECT_EQ(s->klineView->getAccelerationNum(), 0);
    // Three tick lengths after the lift the offset must still be 8: the repeat has ended and no
    // speed is left to carry the chart on.
    host.step(0.6);
    EXPECT_EQ(s->klineView->m_offset, 8);
    // A touch lifted at once is a single step, here towards the newer bars, from 8 to 7.
    host.touchDown(centre(s->nextPage));
    host.touchUp(centre(s->nextPage));
    EXPECT_EQ(s->klineView->m_offset, 7);
}

TEST_F(FuturesKLineTest, LandscapeTurnsBackToTheFuturesScreenOnItsKLinePage)
{
    // The portrait page shows day bars. A chart left on days hands over the bars it has; one left
    // on 30 minutes must have the day bars loaded again.
    const struct {
        int period;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { kCycleDay, {} },
        { kCycleMin30, { { 2939, 2940, 2944 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        engine().stk_type = 0;  // an index open before does not matter
        holdContract(30);
        FuturesKLineHViewController* s = open54();
        // Turned to landscape first, so that the later turn to portrait is a change of
        // orientation.
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        s->klineView->switchCycle(c.period);
        // Drops whatever the opening and the change of period sent, leaving only the requests of
        // the turn back.
        StubNet::reset();
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
        EXPECT_EQ(navigation().topViewController(), screen(screens::kFuturesChart));
        EXPECT_EQ(engine().nFuturesMinViewPageNumber, 1);
        std::vector<std::vector<int>> buffers = sent();
        ASSERT_GE(buffers.size(), c.sent.size());
        // The futures screen adds packs of its own after these, so only as many as the case lists
        // are compared.
        buffers.resize(c.sent.size());
        EXPECT_EQ(buffers, c.sent) << "first, before screen 38's own";
        if (!c.sent.empty()) {
            // The reload asks for days although the landscape chart was last on 30 minutes.
            EXPECT_EQ(klinePeriods().front(), kCycleDay);
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(FuturesKLineTest, LandscapeSwitchOpensTheIntradayScreenWhichLoadsItsMinutes)
{
    holdContract(30);
    FuturesKLineHViewController* s = open54();
    StubNet::reset();
    s->HViewNavToolBarSwitchAction(s->navbar->switchBtn);
    settle();
    EXPECT_EQ(navigation().topViewController(), screen(screens::kFuturesLandscapeChart));
    // Request 2942, for the minutes, takes the place that 2944, for the bars, has in the chart's
    // pack.
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2939, 2940, 2942 } })) << "no minutes held: all of them";
}

TEST_F(FuturesKLineTest, LandscapePeriodItemReloadsTheContract)
{
    holdContract(30);
    FuturesKLineHViewController* s = open54();
    StubNet::reset();
    host.step();
    // The period buttons sit in the toolbar's first scroll view. The one tagged 3 is the 30-minute
    // period, as the request's period below confirms.
    for (ui::View* v : s->customtoolbar->scrollViews()[0]->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == 3)
            host.tap(b);
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2939, 2940, 2944 } }));
    EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleMin30 });
    const std::vector<SentRequest> requests = RequestLog::read();
    // The log keeps the order of the pack, so index 1 is its 2940.
    EXPECT_EQ(requests[1].payload, RequestLog::codePayload(kContract)) << "the contract's quote";
}

// Calls the refresh on a page made by hand, outside the registry, to see how the pack is put
// together.
TEST_F(FuturesKLineTest, PageBatchTable)
{
    FuturesKLineViewController page;
    page.view();
    // 2940 and 2944 are in each pack. 2939 joins in front on a full refresh or when the static
    // data held is another security's, and 2207 joins at the end when the index summary is due.
    // Having no bars changes only how many are asked for, not the list.
    const struct {
        const char* name;
        bool full, bars, staticOfContract, indexDue;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "incremental", false, true, true, false, { { 2940, 2944 } } },
        { "incremental after a stock", false, true, false, false, { { 2939, 2940, 2944 } } },
        { "no bars", false, false, true, false, { { 2940, 2944 } } },
        { "full", true, true, true, false, { { 2939, 2940, 2944 } } },
        { "index summary due", false, true, true, true, { { 2940, 2944, 2207 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearHeld();
        holdStatic(c.staticOfContract ? kContract : kStock, 8);
        if (c.bars)
            holdBars(30);
        engine().isRequestIndexInfo = c.indexDue;
        page.processRefresh(c.full);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(StubNet::cancelCalls, 0) << "the queue is kept";
        const std::vector<SentRequest> requests = RequestLog::read();
        const SentRequest& bars = *std::find_if(requests.begin(), requests.end(), [](const SentRequest& r) { return r.type == 2944; });
        // The count is read from the last byte but one of the payload. A full refresh asks for 100
        // even with 30 bars held; an incremental one does so only when there are none.
        EXPECT_EQ(bars.payload[bars.payload.size() - 2], c.full || !c.bars ? 100 : 2) << "100 bars, or the newest two";
        // Sending the pack uses up the flag, so the index summary is asked for once and not on
        // each refresh.
        EXPECT_FALSE(engine().isRequestIndexInfo);
        StubNet::reset();
    }
    // Without a product code even a full refresh sends nothing.
    engine().productCode.clear();
    page.processRefresh(true);
    EXPECT_TRUE(sent().empty()) << "no contract open";
}

TEST_F(FuturesKLineTest, ScreenThirtyNineLoadsTheContractWhenItsBarsAreNotHeld)
{
    // Both the bars and the static data must be the contract's. In the last case 30 bars are held,
    // but the static data names a stock, so they are taken for the stock's and everything is
    // loaded.
    const struct {
        const char* name;
        const char* staticCode;
        int bars;
        std::vector<std::vector<int>> sent;
    } cases[] = {
        { "held", kContract, 30, {} },
        { "nothing held", nullptr, 0, { { 2939, 2940, 2944 } } },
        { "a stock's bars", kStock, 30, { { 2939, 2940, 2944 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearHeld();
        if (c.staticCode)
            holdStatic(c.staticCode, 8);
        if (c.bars)
            holdBars(c.bars);
        StubNet::reset();
        FuturesKLineViewController* s = open39();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(s->getShowViews(), std::vector<ui::View*> { s->klineView });
        EXPECT_EQ(s->klineView->frame(), (Rect { 0, 1, 320, 294 }));
        registry().popToRootView();
        settle();
        // The screen is still read after it has been popped: it outlives its appearance and must
        // by then list no views as shown.
        EXPECT_TRUE(s->getShowViews().empty());
    }
}

TEST_F(FuturesKLineTest, ScreenThirtyNineRefreshesOnTimerThreeAndItsMenuWorks)
{
    engine().InitTimer();
    holdContract(30);
    FuturesKLineViewController* s = open39();
    StubNet::reset();
    // Sets the last refresh 0.1 seconds further back than the interval t3, just enough for one to
    // be due.
    s->savDistance = base::RunLoop::main().now() - engine().t3 - 0.1;
    // The opening may have left the engine waiting for answers, which would keep the refresh from
    // being sent.
    engine().isbusy = false;
    s->responseUpdate(timer(2));
    EXPECT_TRUE(sent().empty());
    s->responseUpdate(timer(3));
    // The incremental pack: the contract's static data is held, so 2939 is left out.
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2940, 2944 } }));

    EXPECT_EQ(s->menuArray, (std::vector<std::string> { "加入自选", "推荐好友" }));
    s->showMenuView();
    settle();
    host.step();
    ASSERT_EQ(s->customMenuV->buttons().size(), 2u);
    // Emptied first, so that finding the contract in the list afterwards proves the tap added it.
    engine().selfselstocklist.clear();
    host.tap(s->customMenuV->buttons()[0]);
    EXPECT_TRUE(engine().isExistSelStock(kContract)) << "加入自选";
    // The menu is opened anew for the second item.
    s->showMenuView();
    settle();
    host.step();
    host.tap(s->customMenuV->buttons()[1]);
    settle();
    EXPECT_EQ(navigation().topViewController(), screen(screens::kRecommend)) << "推荐好友";
    // The list belongs to the shared engine and would be carried into later tests.
    engine().selfselstocklist.clear();
}

TEST_F(FuturesKLineTest, TheFuturesScreenTurnsToTheLandscapeChartAndBackOntoItsKLinePage)
{
    holdStatic(kContract, 8);
    // The page number is kept in the engine, and the futures screen reads it on opening to choose
    // its page.
    engine().nFuturesMinViewPageNumber = 1;
    registry().switchCurView(screens::kFuturesChart);
    settle();
    auto* futures = dynamic_cast<FuturesMinuteViewController*>(navigation().topViewController());
    ASSERT_NE(futures, nullptr);
    EXPECT_EQ(futures->curPage, 1) << "opened on its K-line page";
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    settle();
    auto* landscape = dynamic_cast<FuturesKLineHViewController*>(navigation().topViewController());
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(klinePeriods(), std::vector<int> { kCycleDay }) << "the contract's day bars";
    // Plays the part of the broker's answer, giving the landscape chart bars to show.
    holdBars(60);
    // Leaves the landscape chart on weeks, so the day bars asked for after the turn back can't
    // simply be its own period carried over.
    landscape->klineView->switchCycle(kCycleWeek);
    StubNet::reset();
    host.rotate(ui::InterfaceOrientationPortrait);
    settle();
    // The same controller as before the turn, not a second futures screen.
    EXPECT_EQ(navigation().topViewController(), futures);
    EXPECT_EQ(futures->curPage, 1);
    // One page width of 320, so the second page is in view and not just noted as current.
    EXPECT_EQ(futures->mScrollView->contentOffset().x, 320);
    EXPECT_EQ(klinePeriods().front(), kCycleDay) << "day bars for the page";
    EXPECT_EQ(futures->klineVC->getKlineCycle(), kCycleDay);
    registry().popToRootView();
    settle();
    // Leaving for the root view resets the number, so the next opening starts on the first page.
    EXPECT_EQ(engine().nFuturesMinViewPageNumber, 0);
}

TEST_F(FuturesKLineTest, PreviousNextWalksTheProductListAndLeavesForScreenFiftyTwo)
{
    ProductListItem first, second;
    first.code = kContract, first.name = "沪铜主力";
    second.code = "SF000002", second.name = "沪铝主力";
    engine().productlist = { first, second };
    // The value 8 makes the arrows walk the product list, starting from row 0 as set below.
    engine().stk_curType = 8;
    engine().curIndex = 0;
    holdContract(60);
    FuturesKLineHViewController* s = open54();
    StubNet::reset();
    // Stepping back from row 0 of two wraps to row 1, the other contract, and the same screen
    // reloads in place with the full pack.
    host.tap(s->navbar->prevPage);
    settle();
    EXPECT_EQ(navigation().topViewController(), s);
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2939, 2940, 2944 } }));
    EXPECT_EQ(engine().curIndex, 1) << "wrapped to the last row";
    EXPECT_EQ(engine().productCode, "SF000002");
    EXPECT_EQ(engine().stk_curType, 8) << "never rewritten";
    EXPECT_EQ(s->navbar->lTitle->text(), "沪铝主力 000002");

    // Reached from a sector list, the product row has no type: it opens on screen 52.
    engine().stk_curType = 2;
    engine().isbusy = false;  // the answers came
    StubNet::reset();
    host.tap(s->navbar->nextPage);
    settle();
    EXPECT_NE(dynamic_cast<KLineHorizontalViewControlller*>(navigation().topViewController()), nullptr);
    // Asserted before the first pack is indexed. Only that pack is checked; it has 2203 where the
    // contract's pack has 2940.
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent()[0], (std::vector<int> { 2939, 2203, 2944 }));
    EXPECT_EQ(engine().stk_code, kContract);
    EXPECT_EQ(engine().stk_tmpCode, kContract);
    // The row carries no type, so the engine is left with -1 instead of a contract's 8, and with
    // it goes the stock screen.
    EXPECT_EQ(engine().stk_type, -1);
    EXPECT_EQ(engine().kline_ddeIndex, -1);
}

TEST_F(FuturesKLineTest, PreviousNextFromTheWatchListKeepsContractsHere)
{
    // The contract open is the watch list's first row, as its tap leaves it.
    StockList contract, other, stock;
    contract.code = kContract, contract.name = "沪铜主力", contract.nType = 8;
    other.code = "SF000002", other.name = "沪铝主力", other.nType = 8;
    stock.code = kStock, stock.name = "浦发银行", stock.nType = 1;
    engine().responseselfsellist = { contract, other, stock };
    // The value 4 makes the step go through the watch list, whose current row is kept in
    // stk_selfSelIndex and not in curIndex.
    engine().stk_curType = 4;
    engine().stk_selfSelIndex = 0;
    holdContract(60);
    FuturesKLineHViewController* s = open54();
    EXPECT_TRUE(s->navbar->prevPage->isHidden()) << "no buttons for the watch list";
    StubNet::reset();
    // The action is called directly because the hidden button can't be tapped.
    s->HViewNavToolBarPageAction(s->navbar->nextPage);
    settle();
    EXPECT_EQ(navigation().topViewController(), s);
    EXPECT_EQ(engine().productCode, "SF000002");
    EXPECT_EQ(sent(), (std::vector<std::vector<int>> { { 2939, 2940, 2944 } }));
    // Marks the contract's requests as answered before the next step asks again.
    engine().isbusy = false;
    s->HViewNavToolBarPageAction(s->navbar->nextPage);
    settle();
    // The third row has type 1, and this type decides the screen: rows of type 8 stay here.
    EXPECT_EQ(navigation().topViewController(), screen(screens::kLandscapeKline)) << "a stock leaves for screen 52";
    engine().responseselfsellist.clear();
}
