// The program in this process against qel-sim: a stock's K-line turned sideways (screen 52), a
// 5-minute chart chosen there filling the pane, MACD under it, and the phone turned back onto
// the intraday screen's K-line page with day bars; then a futures contract's landscape chart
// (screen 54) stepping past the history it holds, which loads older bars and keeps the window
// where it was, and its turn back onto the futures screen's K-line page.
#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Simulator/MarketData.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "Graphics/Context.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/ScrollView.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/Patience.h"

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

// The program against a qel-sim of the first seed.
class KLineLandscapeEndToEnd : public testing_support::SimShellTest {
protected:
    KLineLandscapeEndToEnd() : SimShellTest({ "--seed", "1" }) {}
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

    // The stock's intraday screen, turned on its K-line page as the portrait screen does it.
    engine.stk_code = engine.stk_tmpCode = stock->code;
    engine.stk_name = stock->name;
    engine.stk_type = 1;
    engine.stk_curType = 0;
    registry.switchCurView(12);
    host.finishAnimations();
    ui::ViewController* intraday = host.topViewController();
    ui::Application::Instance().setStatusBarOrientation(ui::InterfaceOrientationLandscapeRight);
    registry.switchCurView(52, 1);
    host.finishAnimations();
    auto* landscape = dynamic_cast<KLineHorizontalViewControlller*>(host.topViewController());
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() == 100 && engine.kline_type == kCycleDay; },
                              testing_support::kPatienceSeconds))
        << engine.stk_kline.size() << " bars";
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
    registry.switchCurView(38);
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
