#include "LandscapeFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/KlineViewController.h"
#include "UI/ScrollView.h"

namespace {

constexpr int kIndicatorGroup = 1;
constexpr int kIndicatorTags = 20;

// The portrait K-line screen and the two landscape ones, each read for the indicators it lists.
class KLineTables : public LandscapeTest {
protected:
    KlineViewController* openPortrait()
    {
        registry().switchCurView(screens::kKline, 0);
        settle();
        host.record();  // the bars lay their items out when drawn
        StubNet::reset();
        return dynamic_cast<KlineViewController*>(navigation().topViewController());
    }

    ui::Button* stripItem(ScrollViewToolBar* bar, int item)
    {
        bar->setNeedsDisplay();
        host.record();
        return size_t(item) < bar->items().size() ? bar->items()[size_t(item)] : nullptr;
    }

    // The landscape bar's items of a group, its group opened first; they live until the next
    // drawing.
    std::vector<ui::Button*> groupItems(CustomToolBar* bar, int group)
    {
        host.step();
        bar->expandToolBar(group, false);
        host.step();
        std::vector<ui::Button*> out;
        for (ui::View* v : bar->scrollViews()[size_t(group)]->subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v))
                out.push_back(b);
        return out;
    }

    // The chart's drawing with the pane of a code, the dashed grid lines aside (the DDX and DDY
    // panes go without the middle one).
    size_t drawnWith(KLineView* chart, int tech)
    {
        chart->switchKtech(tech);
        const gfx::Recording recording = host.record();
        size_t n = 0;
        for (const gfx::DrawOp& op : recording.ops())
            n += op.owner == chart && op.dash.empty();
        return n;
    }

    // Day bars with every server series filled in.
    void holdSeries()
    {
        holdBars(60);
        for (KLineItem& bar : engine().stk_kline) {
            bar.ddxvalue = 1.5f;
            bar.ddyvalue = -0.5f;
            bar.ddzvalue = 2;
            bar.suplvalue = 3;
        }
    }
};

} // namespace

// Every indicator: on its bar of the portrait screen at its item, choosing it shows its pane and
// asks for its series; on the landscape bars when it is the indicator bar's; drawn by the stock
// charts, by the futures chart only from the indicator bar; named in the landscape title.
TEST_F(KLineTables, EveryIndicatorReachesItsBarsItsPanesAndTheLandscapeTitle)
{
    holdStatic(kStock);
    holdSeries();
    KlineViewController* portrait = openPortrait();
    ASSERT_NE(portrait, nullptr);
    portrait->scrollToolBarBtnClick(portrait->topScrollBar->btn2, 1);
    const size_t none = drawnWith(portrait->klineView, 0);
    size_t onBar[2] = { 0, 0 };
    for (const KLineIndicator& tech : kline_codes::indicators()) {
        SCOPED_TRACE(tech.label);
        const bool dde = tech.bar == TechBar::DDE;
        ++onBar[dde];
        ScrollViewToolBar* strip = dde ? portrait->bottomScrollBar : portrait->topScrollBar;
        ui::Button* item = stripItem(strip, tech.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), tech.label);
        portrait->klineView->switchKtech(0);
        StubNet::reset();
        portrait->scrollToolBarItemClick(item, 1);
        EXPECT_EQ(portrait->klineView->m_seltech, tech.code);
        EXPECT_EQ(StubNet::sent.size(), tech.request ? 1u : 0u);
        EXPECT_GT(drawnWith(portrait->klineView, tech.code), none) << "its pane";
    }
    EXPECT_EQ(portrait->topScrollBar->items().size(), onBar[0]);
    EXPECT_EQ(portrait->bottomScrollBar->items().size(), onBar[1]);

    auto* stock = open<KLineHorizontalViewControlller>(screens::kLandscapeKline);
    ASSERT_NE(stock, nullptr);
    holdSeries();
    EXPECT_EQ(groupItems(stock->customtoolbar, kIndicatorGroup).size(), onBar[0]);
    for (const KLineIndicator& tech : kline_codes::indicators()) {
        SCOPED_TRACE(tech.label);
        if (tech.bar == TechBar::Indicator) {
            ui::Button* item = groupItems(stock->customtoolbar, kIndicatorGroup).at(size_t(tech.item));
            EXPECT_EQ(item->title(), tech.label);
            EXPECT_EQ(item->tag(), kIndicatorTags + tech.item);
            host.tap(item);
            EXPECT_EQ(stock->klineView->m_seltech, tech.code);
        }
        stock->klineView->switchKtech(tech.code);
        const std::string period = stock->klineView->getCycleName();
        const std::string title = *tech.valueName ? period + " - " + tech.valueName : period;
        EXPECT_NE(host.record().findText(title), nullptr) << title;
    }

    auto* futures = open<FuturesKLineHViewController>(screens::kFuturesLandscapeKline);
    ASSERT_NE(futures, nullptr);
    holdStatic(kContract, 8);
    holdSeries();
    EXPECT_EQ(groupItems(futures->customtoolbar, kIndicatorGroup).size(), onBar[0]);
    const size_t bare = drawnWith(futures->klineView, 0);
    for (const KLineIndicator& tech : kline_codes::indicators()) {
        SCOPED_TRACE(tech.label);
        if (tech.bar == TechBar::Indicator) {
            ui::Button* item = groupItems(futures->customtoolbar, kIndicatorGroup).at(size_t(tech.item));
            EXPECT_EQ(item->title(), tech.label);
            host.tap(item);
            EXPECT_EQ(futures->klineView->m_seltech, tech.code);
            EXPECT_GT(drawnWith(futures->klineView, tech.code), bare) << "its pane";
        } else {
            EXPECT_EQ(drawnWith(futures->klineView, tech.code), bare) << "no pane on futures";
        }
    }
}

// Every period: on the portrait and both landscape period bars at its item when a bar offers it,
// and choosing it asks for its bars with its code and tag kind and names the chart's period.
TEST_F(KLineTables, EveryPeriodReachesItsBarsItsRequestAndTheChartsName)
{
    struct Asked {
        int code, kind;
        bool operator==(const Asked&) const = default;
    };
    auto asked = [] {
        std::vector<Asked> out;
        for (const SentRequest& r : RequestLog::read())
            if (r.type == 2944 && r.payload.size() >= 7)
                out.push_back({ r.payload[r.payload.size() - 7], r.kind });
        return out;
    };
    size_t offered = 0;
    for (const KLinePeriod& period : kKLinePeriods)
        offered += period.item >= 0;

    holdStatic(kStock);
    KlineViewController* portrait = openPortrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->topScrollBar->items().size(), offered);
    for (const KLinePeriod& period : kKLinePeriods) {
        SCOPED_TRACE(period.code);
        portrait->klineView->switchCycle(period.code);
        EXPECT_EQ(std::string(portrait->klineView->getCycleName()), period.label);
        portrait->klineView->reset();
        if (period.item < 0)
            continue;
        ui::Button* item = stripItem(portrait->topScrollBar, period.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), period.label);
        StubNet::reset();
        portrait->scrollToolBarItemClick(item, 0);
        EXPECT_EQ(portrait->klineView->m_selcycle, period.code);
        EXPECT_EQ(asked(), (std::vector<Asked> { { period.code, period.tagKind } }));
        portrait->klineView->reset();
    }

    for (int screen : { screens::kLandscapeKline, screens::kFuturesLandscapeKline }) {
        SCOPED_TRACE(screen);
        auto* landscape = open<LandscapeKLineScreen>(screen);
        ASSERT_NE(landscape, nullptr);
        EXPECT_EQ(groupItems(landscape->customtoolbar, 0).size(), offered);
        for (const KLinePeriod& period : kKLinePeriods) {
            SCOPED_TRACE(period.code);
            if (period.item < 0)
                continue;
            ui::Button* item = groupItems(landscape->customtoolbar, 0).at(size_t(period.item));
            EXPECT_EQ(item->title(), period.label);
            StubNet::reset();
            landscape->customToolBarItemClick(item, 0);  // the later items lie beyond the bar's page
            EXPECT_EQ(asked(), (std::vector<Asked> { { period.code, period.tagKind } }));
        }
    }
}
