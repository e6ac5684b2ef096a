// The program in this process against qel-sim: a stock's K-line turned sideways (screen 52), a
// 5-minute chart chosen there filling the pane, MACD under it, and the phone turned back onto
// the intraday screen's K-line page with day bars; then a futures contract's landscape chart
// (screen 54) stepping past the history it holds, which loads older bars and keeps the window
// where it was, and its turn back onto the futures screen's K-line page.
#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/KLineIndicators.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/FuturesKLineViewController.h"
#include "Market/ViewController/LandscapeMinuteScreen.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/Tech/CMA.h"
#include "Graphics/Recording.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "Graphics/Context.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/ScrollView.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/ChartGestures.h"
#include "tests/Support/HistoryPagesSent.h"
#include "tests/Support/KeptLog.h"
#include "tests/Support/Patience.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace {

const sim::Security* first(const sim::MarketData& market, sim::SecurityKind kind)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const sim::Security& s = market.security(i);
        if (s.kind == kind && (kind != sim::SecurityKind::Stock || sim::isDomestic(s.code)))
            return &s;
    }
    return nullptr;
}

// The button of that tag among a view's own subviews.
ui::Button* tagged(ui::View& parent, int tag)
{
    for (ui::View* v : parent.subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v); b && b->tag() == tag)
            return b;
    return nullptr;
}

// A day date (yyyymmdd), not the packed time of a minute bar.
bool isDayDate(int date)
{
    return date >= 19900101 && date <= 20991231;
}

// The newest bar's 5-bar average agrees with the closes the chart draws: the adjusted ones while
// an adjustment is in force, else the raw ones.
::testing::AssertionResult averagesAgree(const KLineView& chart)
{
    const DataEngine& e = DataEngine::Instance();
    const KLineSeries& bars = e.stk_kline;
    if (bars.size() < 5 || !KLineIndicators::of(e).m_ma || KLineIndicators::of(e).m_ma->m_maValue.size() != bars.size())
        return ::testing::AssertionFailure() << "no bars or averages";
    const bool adjusted = chart.isExRightInForce();
    double sum = 0;
    for (size_t i = bars.size() - 5; i < bars.size(); ++i)
        sum += adjusted ? bars[i].erclose : bars[i].close;
    const double ma5 = KLineIndicators::of(e).m_ma->m_maValue.back().dMA1;
    if (std::abs(ma5 - sum / 5) > 1)
        return ::testing::AssertionFailure() << "MA5 " << ma5 << " against the " << (adjusted ? "adjusted" : "raw")
                                             << " closes' " << sum / 5;
    return ::testing::AssertionSuccess();
}

// The program against a qel-sim of the first seed.
class KLineLandscapeEndToEnd : public testing_support::SimShellTest {
protected:
    KLineLandscapeEndToEnd() : SimShellTest({ "--seed", "1" }) {}

    // A stock's intraday screen turned on its K-line page as the portrait screen does it: screen
    // 52 with the day bars loaded, or none.
    KLineHorizontalViewControlller* turnStockSideways(const std::string& code, const std::string& name = {})
    {
        DataEngine& engine = DataEngine::Instance();
        engine.stk_code = engine.stk_tmpCode = code;
        engine.stk_name = name;
        engine.stk_type = 1;
        engine.stk_curType = 0;
        QelViewControllerMgr::Instance().switchCurView(screens::kStock);
        host.finishAnimations();
        ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationLandscapeRight);
        QelViewControllerMgr::Instance().switchCurView(screens::kLandscapeKline, 1);
        host.finishAnimations();
        auto* landscape = dynamic_cast<KLineHorizontalViewControlller*>(host.topViewController());
        if (!landscape || !base::RunLoop::main().runUntil([&] {
                return engine.stk_kline.size() == 100 && engine.kline_type == kCycleDay;
            }, testing_support::kPatienceSeconds))
            return nullptr;
        return landscape;
    }
};

} // namespace

TEST_F(KLineLandscapeEndToEnd, StockTurnsSidewaysAndBackAndAContractStepsIntoOlderHistory)
{
    const sim::MarketData market { 1 };
    const sim::Security* stock = first(market, sim::SecurityKind::Stock);
    const sim::Security* contract = first(market, sim::SecurityKind::Future);
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(contract, nullptr);

    DataEngine& engine = DataEngine::Instance();
    ASSERT_TRUE(startShell()) << sim.errors();
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    ui::NavigationController& stack = *app->NavController();

    KLineHorizontalViewControlller* landscape = turnStockSideways(stock->code, stock->name);
    ASSERT_NE(landscape, nullptr) << engine.stk_kline.size() << " bars";
    ui::ViewController* intraday = stack.viewControllers()[stack.viewControllers().size() - 2];
    host.step();
    // The stand-in of screen 12 does not turn the window: the item tapped lies in its width.
    ui::Button* fiveMinutes = tagged(*landscape->customtoolbar->scrollViews().front(), 1);
    ASSERT_NE(fiveMinutes, nullptr);
    host.tap(fiveMinutes);
    EXPECT_EQ(landscape->klineView->m_selcycle, kCycleMin5);
    // A hundred of them, the days before today's included, as a chart's full load.
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() == 100 && engine.kline_type == kCycleMin5; },
                              testing_support::kPatienceSeconds))
        << engine.stk_kline.size() << " 5-minute bars";
    EXPECT_EQ(landscape->klineView->getCycleName(), std::string("5分钟"));
    host.step();
    HKLineView* stockChart = landscape->klineView;
    EXPECT_EQ(stockChart->getNumCanDraw(), stockChart->getNumDraw()) << "the 5-minute bars fill the pane's width";

    // MACD from the bar's indicator group: its lines stay inside the pane, clear of the frame's
    // bottom edge where the bottom line starts. The closed group's title lies past the unturned
    // window's edge: pressed directly.
    ui::Button* indicators = tagged(*landscape->customtoolbar->groupViews().back(), 30);
    ASSERT_NE(indicators, nullptr);
    indicators->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    host.finishAnimations();
    ui::Button* macd = tagged(*landscape->customtoolbar->scrollViews().back(), 21);
    ASSERT_NE(macd, nullptr);
    host.tap(macd);
    EXPECT_EQ(stockChart->m_seltech, kTechMACD);
    host.step();
    const gfx::Recording recording = host.record();
    const gfx::Rect pane = stockChart->convertRectTo(stockChart->rtTech, nullptr);
    const double foot = stockChart->convertPointTo({ 0, stockChart->rtBottomText.y() }, nullptr).y;
    int lines = 0;
    for (const gfx::DrawOp& op : recording.ops())
        if (op.owner == stockChart && op.kind == gfx::DrawOp::Kind::StrokePath && op.points.size() > 2
            && op.rect.y() >= pane.y() && op.rect.x() >= pane.x()) {
            ++lines;
            EXPECT_LE(op.rect.maxY(), foot - 1) << "a MACD line on the pane's bottom border";
        }
    EXPECT_EQ(lines, 2) << "DIF and DEA";

    host.rotate(ui::InterfaceOrientationPortrait);
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), intraday);
    EXPECT_EQ(engine.nMinViewPageNumber, 1) << "on its K-line page";
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() == 100 && engine.kline_type == kCycleDay; },
                              testing_support::kPatienceSeconds))
        << "day bars for the page";
    EXPECT_EQ(landscape->klineView->m_selcycle, kCycleDay) << "reset on leaving";
    registry.popToRootView();
    host.finishAnimations();

    // A futures contract on the futures screen, turned to its landscape chart.
    engine.productCode = engine.tmpProductCode = contract->code;
    engine.securityMinuteTitle = contract->name;
    engine.stk_curType = 8;
    engine.nFuturesMinViewPageNumber = 1;  // on its K-line page, which turns to 54
    registry.switchCurView(screens::kFuturesChart);
    host.finishAnimations();
    auto* futures = dynamic_cast<FuturesMinuteViewController*>(host.topViewController());
    ASSERT_NE(futures, nullptr);
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    host.finishAnimations();
    auto* futuresLandscape = dynamic_cast<FuturesKLineHViewController*>(host.topViewController());
    ASSERT_NE(futuresLandscape, nullptr);
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() == 100 && engine.securitydynamiclist; },
                              testing_support::kPatienceSeconds))
        << engine.stk_kline.size() << " contract bars";
    host.step();
    ASSERT_TRUE(ui::Renderer::snapshot(*futuresLandscape->view(), 2)->writePNG("kline_landscape_futures_54.png"));
    HFuturesKLineView* chart = futuresLandscape->klineView;
    const int drawn = chart->getNumCanDraw();
    ASSERT_EQ(drawn, 66);
    const int newest = engine.stk_kline.back().date;
    // The first step leaves fewer than two windows of bars to the left: the drawn-bar count
    // of older bars is asked for, and the window stays on the bars it showed.
    host.touchDown(futuresLandscape->prevPage->convertRectTo(futuresLandscape->prevPage->bounds(), nullptr).center());
    host.touchUp(futuresLandscape->prevPage->convertRectTo(futuresLandscape->prevPage->bounds(), nullptr).center());
    EXPECT_EQ(chart->m_offset, 1);
    const int firstShown = engine.stk_kline[size_t(chart->firstDrawnIndex())].date;
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() == size_t(100 + drawn); },
                              testing_support::kPatienceSeconds))
        << engine.stk_kline.size() << " bars after the step";
    host.step();
    EXPECT_EQ(chart->m_offset, 1);
    EXPECT_EQ(engine.stk_kline.back().date, newest);
    EXPECT_EQ(engine.stk_kline[size_t(chart->firstDrawnIndex())].date, firstShown);

    host.rotate(ui::InterfaceOrientationPortrait);
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), futures);
    EXPECT_EQ(futures->curPage, 1) << "back on its K-line page";
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() >= 100; }, testing_support::kPatienceSeconds));
    EXPECT_EQ(stack.topViewController(), futures);
    registry.popToRootView();
    host.finishAnimations();
    EXPECT_EQ(stopShell(), 0);
}

// A minute period chosen on a landscape chart, the intraday chart chosen there and the phone turned
// back: the portrait K-line page, swiped to, draws day bars again, for a stock and for a contract.
TEST_F(KLineLandscapeEndToEnd, TheKLinePageDrawsDayBarsAfterAMinutePeriodOnTheLandscapeScreens)
{
    const sim::MarketData market { 1 };
    const sim::Security* stock = first(market, sim::SecurityKind::Stock);
    const sim::Security* contract = first(market, sim::SecurityKind::Future);
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(contract, nullptr);
    DataEngine& engine = DataEngine::Instance();
    ASSERT_TRUE(startShell()) << sim.errors();
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    const auto barsOf = [&](int cycle) {
        return loop.runUntil([&] { return engine.kline_type == cycle && engine.stk_kline.size() >= 50; },
                             testing_support::kPatienceSeconds);
    };
    const auto landscapeBar = [&]() -> HorizontalViewNavToolBar* {
        auto* screen = dynamic_cast<LandscapeMinuteScreen*>(host.topViewController());
        return screen ? screen->navbar : nullptr;
    };
    struct Road {
        const char* what;
        std::function<ui::ViewController*()> openPortrait;
        int period;  // the item of the landscape chart's period group
        int cycle;
        std::function<KLineView*()> pageChart;
    };
    KLineView* stockPage = nullptr;
    KLineView* contractPage = nullptr;
    const Road roads[] = {
        { "a stock, 60-minute bars",
          [&]() -> ui::ViewController* {
              engine.stk_code = engine.stk_tmpCode = stock->code;
              engine.stk_name = stock->name;
              engine.stk_type = 1;
              engine.stk_curType = 0;
              engine.nMinViewPageNumber = 0;
              registry.switchCurView(screens::kStock);
              host.finishAnimations();
              auto* s = dynamic_cast<MinuteViewController*>(host.topViewController());
              stockPage = s ? s->klineVC->klineView : nullptr;
              return s;
          },
          4, kCycleMin60, [&] { return stockPage; } },
        { "a contract, 5-minute bars",
          [&]() -> ui::ViewController* {
              engine.productCode = engine.tmpProductCode = contract->code;
              engine.securityMinuteTitle = contract->name;
              engine.stk_curType = 8;
              engine.nFuturesMinViewPageNumber = 0;
              registry.switchCurView(screens::kFuturesChart);
              host.finishAnimations();
              auto* s = dynamic_cast<FuturesMinuteViewController*>(host.topViewController());
              contractPage = s ? s->klineVC->klineView : nullptr;
              return s;
          },
          1, kCycleMin5, [&] { return contractPage; } },
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        ui::ViewController* portrait = road.openPortrait();
        ASSERT_NE(portrait, nullptr);
        ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        host.finishAnimations();
        ASSERT_NE(landscapeBar(), nullptr) << "the landscape intraday chart";
        landscapeBar()->switchBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        host.finishAnimations();
        auto* candles = dynamic_cast<LandscapeKLineScreen*>(host.topViewController());
        ASSERT_NE(candles, nullptr) << "the landscape K-line chart";
        ASSERT_TRUE(barsOf(kCycleDay));
        ui::Button* item = tagged(*candles->customtoolbar->scrollViews().front(), road.period);
        ASSERT_NE(item, nullptr);
        host.tap(item);
        ASSERT_TRUE(barsOf(road.cycle)) << engine.kline_type;
        candles->navbar->switchBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        host.finishAnimations();
        ASSERT_NE(landscapeBar(), nullptr) << "back on the landscape intraday chart";
        host.rotate(ui::InterfaceOrientationPortrait);
        host.finishAnimations();
        ASSERT_EQ(host.topViewController(), portrait);
        ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
        // Over to the K-line page as the user swipes.
        KLineView* page = road.pageChart();
        ASSERT_NE(page, nullptr);
        const gfx::Point from = testing_support::pointIn(*page->superview(), 0.5);
        testing_support::quickSwipe(host, { 300, from.y }, { 100, from.y });
        ASSERT_TRUE(barsOf(kCycleDay)) << "the page's own period: " << engine.kline_type;
        EXPECT_EQ(page->m_selcycle, kCycleDay);
        EXPECT_TRUE(std::all_of(engine.stk_kline.begin(), engine.stk_kline.end(), [](const KLineItem& b) { return isDayDate(b.date); }));
        registry.popToRootView();
        host.finishAnimations();
    }
    EXPECT_EQ(stopShell(), 0);
}

// Ex-rights on the landscape chart, then the phone turned: prices and averages agree at once in
// both orientations, and a portrait chart that draws adjusted prices says so.
TEST_F(KLineLandscapeEndToEnd, AnExRightsChoiceAndATurnKeepPricesAndAveragesTogether)
{
    const sim::MarketData market { 1 };
    const sim::Security* stock = nullptr;
    for (size_t i = 0; i < market.size() && !stock; ++i) {
        const sim::Security& s = market.security(i);
        if (s.kind == sim::SecurityKind::Stock && sim::isDomestic(s.code) && !market.exRights(i).empty())
            stock = &s;
    }
    ASSERT_NE(stock, nullptr) << "a stock with ex-rights events";
    DataEngine& engine = DataEngine::Instance();
    ASSERT_TRUE(startShell()) << sim.errors();
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    engine.stk_code = engine.stk_tmpCode = stock->code;
    engine.stk_name = stock->name;
    engine.stk_type = 1;
    engine.stk_curType = 0;
    const auto dayBars = [&] {
        return loop.runUntil([&] { return engine.kline_type == kCycleDay && engine.stk_kline.size() == 100 && !engine.isbusy; },
                             testing_support::kPatienceSeconds);
    };
    // The chart's last paint (the window's own pass, nothing forced) drew the prices in force: its
    // scale is theirs.
    const auto drewPricesInForce = [&](KLineView& chart) {
        host.step();
        int high = 0;
        for (int i = chart.firstDrawnIndex(); i < chart.firstDrawnIndex() + chart.getNumCanDraw(); ++i)
            high = std::max(high, chart.isExRightInForce() ? engine.stk_kline[size_t(i)].erhigh : engine.stk_kline[size_t(i)].high);
        return chart.maxpricevalue == high;
    };
    const auto chooseBackward = [&](KLineHorizontalViewControlller& landscape) {
        host.touchDown(testing_support::pointIn(*landscape.btnER));
        host.touchUp(testing_support::pointIn(*landscape.btnER));
        host.finishAnimations();
        host.record();
        const std::vector<ui::Button*>& rows = landscape.exRightMenuV->buttons();
        ASSERT_EQ(rows.size(), 3u);
        host.tap(rows[1]);
        host.finishAnimations();
        ASSERT_TRUE(loop.runUntil([&] { return !engine.stockERList.empty() && !engine.isbusy; },
                                  testing_support::kPatienceSeconds));
        host.step();
        EXPECT_EQ(landscape.btnER->title(), "后复权");
        EXPECT_TRUE(landscape.klineView->isExRightInForce());
        // Every event lies before today: backward, today's prices rise by their factors.
        const KLineItem& newest = engine.stk_kline.back();
        EXPECT_GT(newest.erclose, newest.close * 21 / 20) << newest.date;
        EXPECT_TRUE(averagesAgree(*landscape.klineView));
    };

    // From the intraday screen's K-line page: turned, adjusted, turned back.
    engine.nMinViewPageNumber = 1;
    registry.switchCurView(screens::kStock);
    host.finishAnimations();
    auto* intraday = dynamic_cast<MinuteViewController*>(host.topViewController());
    ASSERT_NE(intraday, nullptr);
    KLineView& page = *intraday->klineVC->klineView;
    intraday->klineVC->processRefresh(true);
    ASSERT_TRUE(dayBars());
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    host.finishAnimations();
    auto* landscape = dynamic_cast<KLineHorizontalViewControlller*>(host.topViewController());
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(dayBars());
    chooseBackward(*landscape);
    host.rotate(ui::InterfaceOrientationPortrait);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), intraday);
    EXPECT_EQ(engine.stockERType, kExRightNone) << "the landscape chart left the stack";
    EXPECT_TRUE(averagesAgree(page));
    EXPECT_TRUE(drewPricesInForce(page));
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), landscape);
    ASSERT_TRUE(dayBars());
    EXPECT_EQ(landscape->btnER->title(), "除权");
    EXPECT_TRUE(averagesAgree(*landscape->klineView));
    EXPECT_TRUE(drewPricesInForce(*landscape->klineView));

    // Adjusted, then turned onto an intraday screen pushed over it: the adjustment stays, and
    // the portrait page says which prices it draws.
    chooseBackward(*landscape);
    registry.popToRootView();
    host.finishAnimations();
    registry.switchCurView(screens::kLandscapeKline, 1);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), landscape);
    ASSERT_TRUE(dayBars());
    chooseBackward(*landscape);
    host.rotate(ui::InterfaceOrientationPortrait);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), intraday);
    ASSERT_TRUE(dayBars());
    host.step();
    EXPECT_EQ(engine.stockERType, kExRightBackward);
    EXPECT_TRUE(page.isExRightInForce());
    EXPECT_TRUE(averagesAgree(page));
    EXPECT_TRUE(drewPricesInForce(page));
    const gfx::Recording drawn = host.record();
    const gfx::DrawOp* caption = drawn.findText("后复权");
    ASSERT_NE(caption, nullptr) << "the page names the adjustment";
    EXPECT_EQ(caption->owner, &page);
    registry.popToRootView();
    host.finishAnimations();
    EXPECT_EQ(engine.stockERType, kExRightNone);
    EXPECT_EQ(stopShell(), 0);
}

// SH600103's 60-minute chart turned sideways at 11:09 and left open while qel-sim's clock runs on
// across the lunch break, the screen refreshing after each minute as its timer does: it holds the
// bars that choosing 60分钟 again loads, the 13:01 to 14:00 hour one bar among them.
TEST_F(KLineLandscapeEndToEnd, HourBarsLeftOpenAcrossTheLunchBreakEqualAFreshLoad)
{
    DataEngine& engine = DataEngine::Instance();
    ASSERT_TRUE(startShell()) << sim.errors();
    base::RunLoop& loop = base::RunLoop::main();
    KLineHorizontalViewControlller* landscape = turnStockSideways("SH600103");
    ASSERT_NE(landscape, nullptr);
    host.step();
    ui::Button* sixtyMinutes = tagged(*landscape->customtoolbar->scrollViews().front(), periodItem(kCycleMin60));
    ASSERT_NE(sixtyMinutes, nullptr);
    auto loaded = [&] {
        return loop.runUntil([&] {
            return engine.stk_kline.size() == 100 && engine.kline_type == kCycleMin60 && engine.requestObserver.empty();
        }, testing_support::kPatienceSeconds);
    };
    // The unturned window's width ends before the item: pressed directly.
    sixtyMinutes->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(landscape->klineView->getCycleName(), std::string("60分钟"));

    // 11:09 to 14:09: 90 trading minutes.
    for (int minute = 0; minute < 90; ++minute) {
        ASSERT_TRUE(sim.stepMinute()) << sim.errors();
        landscape->processRefresh(false);
        ASSERT_TRUE(loop.runUntil([&] { return engine.requestObserver.empty(); }, testing_support::kPatienceSeconds));
    }
    const KLineSeries leftOpen(engine.stk_kline.end() - 100, engine.stk_kline.end());
    auto hhmm = [](const KLineItem& bar) { return ((bar.date >> 6) & 0x1F) * 100 + (bar.date & 0x3F); };
    EXPECT_EQ(hhmm(leftOpen[97]), 1130);
    EXPECT_EQ(hhmm(leftOpen[98]), 1400);
    EXPECT_EQ(hhmm(leftOpen[99]), 1409);

    sixtyMinutes->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(loaded());
    for (size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const KLineItem &held = leftOpen[i], &fresh = engine.stk_kline[i];
        EXPECT_EQ(held.date, fresh.date);
        EXPECT_EQ(held.open, fresh.open);
        EXPECT_EQ(held.high, fresh.high);
        EXPECT_EQ(held.low, fresh.low);
        EXPECT_EQ(held.close, fresh.close);
        EXPECT_EQ(held.vol, fresh.vol);
        EXPECT_EQ(held.amount, fresh.amount);
    }
}

using testing_support::countingHistorySend;
using testing_support::historyPagesSent;

// A stock's month bars sideways: qel-sim holds fewer months than the chart's load, so the first
// ◀ asks for the page before the oldest and gets none (compressed, as the server sends it). No
// failure is logged, the ◀ taps that follow ask for nothing, and the chart stays as it was.
TEST_F(KLineLandscapeEndToEnd, MonthBarsSteppedPastTheOldestAskOnceAndLogNoFailure)
{
    DataEngine& engine = DataEngine::Instance();
    NetSocketCalls calls = defaultNetSocketCalls();
    calls.SendNetAsk = countingHistorySend;
    engine.setNetSocketCalls(calls);
    historyPagesSent = 0;
    KeptLog log;
    ASSERT_TRUE(startShell()) << sim.errors();
    base::RunLoop& loop = base::RunLoop::main();
    KLineHorizontalViewControlller* landscape = turnStockSideways("SH600103");
    ASSERT_NE(landscape, nullptr);
    host.step();
    ui::Button* months = tagged(*landscape->customtoolbar->scrollViews().front(), periodItem(kCycleMonth));
    ASSERT_NE(months, nullptr);
    auto settled = [&] {
        return loop.runUntil([&] { return engine.requestObserver.empty() && !engine.isbusy && engine.klineAnswersAwaited() == 0; },
                             testing_support::kPatienceSeconds);
    };
    // The unturned window's width ends before the item: pressed directly.
    months->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(loop.runUntil([&] { return engine.kline_type == kCycleMonth && !engine.stk_kline.empty(); },
                              testing_support::kPatienceSeconds));
    ASSERT_TRUE(settled());
    EXPECT_EQ(landscape->klineView->getCycleName(), std::string("月K线"));
    host.step();
    std::vector<int> held;
    for (const KLineItem& bar : engine.stk_kline)
        held.push_back(bar.date);
    ASSERT_LT(held.size(), size_t(kKLineChartBars)) << "every month the server has";
    const int firstDrawn = landscape->klineView->firstDrawnIndex();
    ASSERT_EQ(historyPagesSent, 0);

    // The unturned window's width ends before the arrow: pressed and lifted directly.
    for (int tap = 0; tap < 8; ++tap) {
        SCOPED_TRACE(tap);
        landscape->prevPage->sendActionsForControlEvents(ui::ControlEventTouchDown);
        landscape->prevPage->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_TRUE(settled());
        host.step();
    }
    EXPECT_EQ(historyPagesSent, 1) << "the first step asks, the empty page ends it";
    EXPECT_EQ(log.count("解压失败"), 0);
    std::vector<int> after;
    for (const KLineItem& bar : engine.stk_kline)
        after.push_back(bar.date);
    EXPECT_EQ(after, held) << "the chart unchanged";
    EXPECT_EQ(landscape->klineView->firstDrawnIndex(), firstDrawn);
    EXPECT_EQ(stopShell(), 0);
}
