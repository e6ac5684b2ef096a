// The program in this process against qel-sim: screen 14 on a stock with ex-rights events, a
// period chosen on its bar, then forward adjustment from its drop-down, each drawn.
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/KlineViewController.h"
#include "QelViewControllerMgr.h"
#include "Simulator/MarketData.h"
#include "UI/Button.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/SimStocks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The shown button of a bar or menu with the title (laid out by a drawing pass).
ui::Button* buttonTitled(const std::vector<ui::Button*>& buttons, const std::string& title)
{
    for (ui::Button* b : buttons)
        if (b->title() == title && !b->isHidden())
            return b;
    return nullptr;
}

void tapButton(ui::HeadlessHost& host, ui::Button* button)
{
    const gfx::Rect r = button->convertRectTo(button->bounds(), nullptr);
    host.tap({ r.midX(), r.midY() });
}

// An item of a bar's strip, swiped into sight over the strip first.
void tapStripItem(ui::HeadlessHost& host, ChartScrollBar* bar, ui::Button* item)
{
    ASSERT_NE(item, nullptr);
    for (int page = 0; page < 4; ++page) {
        const gfx::Rect r = item->convertRectTo(item->bounds(), nullptr);
        if (host.window().hitTest(r.center(), nullptr) == item) {
            host.tap(r.center());
            return;
        }
        const gfx::Rect strip = bar->scrollBar->convertRectTo(bar->scrollBar->bounds(), nullptr);
        const double from = r.midX() > strip.midX() ? strip.maxX() - 10 : strip.x() + 10;
        host.drag({ from, r.midY() }, { strip.midX() * 2 - from, r.midY() }, 0.3);
        host.finishAnimations();
        host.step();
    }
    ADD_FAILURE() << "the item never came into sight: " << item->title();
}

} // namespace

class KLineScreenEndToEnd : public testing_support::SimShellTest {
protected:
    KLineScreenEndToEnd() : SimShellTest({ "--seed", "1" }) {}
};

TEST_F(KLineScreenEndToEnd, APeriodDrawsAHundredBarsAndForwardAdjustmentRedrawsThemAdjusted)
{
    const sim::MarketData market { 1 };
    // An event the chart shows at its start pitch, which holds the last 82 days.
    const size_t stock = testing_support::stockWithRecentEvent(market, 80);
    ASSERT_LT(stock, market.size());
    const std::string code = market.security(stock).code;
    ASSERT_TRUE(startShell()) << sim.errors();
    const auto until = [&](const std::function<bool()>& done) {
        return SimShellTest::until(done, testing_support::kPatienceSeconds);
    };
    DataEngine& engine = DataEngine::Instance();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();

    engine.stk_code = code;
    engine.stk_name = market.security(stock).name;
    engine.stk_type = 1;
    engine.stockERType = 2;
    registry.switchCurView(screens::kKline, 0);
    host.finishAnimations();
    auto* screen = dynamic_cast<KlineViewController*>(host.topViewController());
    ASSERT_NE(screen, nullptr);
    KLineView& chart = *screen->klineView;
    const auto barsOf = [&](int cycle) {
        return until([&] {
            return !engine.isbusy && engine.stk_kline.size() == size_t(kKLineChartBars)
                && engine.stk_kline.back().ktype == cycle && engine.securitystaticlist
                && engine.securitystaticlist->code == code;
        });
    };
    // Opened without bars, as a caller that asks nothing first leaves it: its refresh loads them.
    screen->processRefresh();
    ASSERT_TRUE(barsOf(kCycleDay)) << "the day bars: " << engine.stk_kline.size();

    // The week period from the bar, as a finger picks it: 100 week bars, drawn.
    host.step();
    ui::Button* week = buttonTitled(screen->topScrollBar->items(), "周K线");
    ASSERT_NE(week, nullptr);
    tapStripItem(host, screen->topScrollBar, week);
    ASSERT_TRUE(barsOf(kCycleWeek)) << engine.stk_kline.size();
    EXPECT_EQ(chart.m_selcycle, kCycleWeek);
    host.step();
    EXPECT_GT(chart.getNumCanDraw(), 0);
    EXPECT_GT(chart.maxpricevalue, chart.minpricevalue) << "the week bars' range, drawn";

    // Back to day bars, then forward adjustment from the drop-down.
    host.step();
    tapStripItem(host, screen->topScrollBar, buttonTitled(screen->topScrollBar->items(), "日K线"));
    ASSERT_TRUE(barsOf(kCycleDay));
    host.step();
    const auto highest = std::max_element(engine.stk_kline.end() - chart.getNumCanDraw(), engine.stk_kline.end(),
                                          [](const KLineItem& a, const KLineItem& b) { return a.high < b.high; });
    const int unadjustedHigh = highest->high;
    EXPECT_EQ(chart.maxpricevalue, unadjustedHigh) << "unadjusted";

    screen->menuButtonClick(nullptr);  // the title's menu button
    host.finishAnimations();
    host.step();
    ui::Button* forward = buttonTitled(screen->customMenuV->buttons(), "向前复权");
    ASSERT_NE(forward, nullptr);
    tapButton(host, forward);
    EXPECT_EQ(engine.stockERType, 0);
    const auto adjustedHigh = [&] {
        int high = 0;
        for (auto bar = engine.stk_kline.end() - chart.getNumCanDraw(); bar != engine.stk_kline.end(); ++bar)
            high = std::max(high, bar->erhigh);
        return high;
    };
    // The events and the adjusted bars come in their own answers: wait for the chart drawn
    // from them, not for the first quiet moment of the engine.
    EXPECT_TRUE(until([&] {
        host.step();
        return !engine.isbusy && !engine.stockERList.empty() && adjustedHigh() != unadjustedHigh
            && chart.maxpricevalue == adjustedHigh();
    })) << "the adjusted bars drawn: " << chart.maxpricevalue << " against " << adjustedHigh();
    const KLineItem& firstDrawn = engine.stk_kline[size_t(chart.firstDrawnIndex())];
    ASSERT_LT(firstDrawn.date, engine.stockERList.back().date) << "an event inside the window";
    EXPECT_NE(firstDrawn.erclose, firstDrawn.close) << "a bar before the event is adjusted";
}
