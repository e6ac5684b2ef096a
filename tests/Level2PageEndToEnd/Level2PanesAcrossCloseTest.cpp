// The capital-flow page's Level-2 panes switched during the afternoon and shown again after the
// close, against qel-sim stepped across 15:00: each pane shows the day to its close, as a fresh
// load of the page with the same taps shows it, whether the page stayed on view across the close
// or the phone was turned to the landscape chart meanwhile.
#include "Foundation/Dates.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Simulator/TradingSession.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "tests/Support/ButtonTitled.h"
#include "tests/Support/ClockMinute.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::buttonTitled;
using testing_support::kPatienceSeconds;

constexpr const char* kCode = "SH600103";
constexpr int kDayMinutes = 241;

using testing_support::clockMinuteAt;

// What one pane shows: the engine's series of its mode and everything the chart drew.
struct Shown {
    int mode { -1 };
    std::vector<std::string> series;
    std::vector<std::string> drawn;
    std::vector<std::string> texts;
};

std::vector<std::string> seriesOf(int mode)
{
    const DataEngine& e = DataEngine::Instance();
    std::vector<std::string> out;
    if (mode == Level2MinView::kDDX)
        for (int i = 0; i < std::min(e.minddx_count, int(e.minddx_ddx.size())); ++i)
            out.push_back(std::to_string(e.minddx_ddx[size_t(i)]));
    else if (mode == Level2MinView::kVolDiff)
        for (int i = 0; i < std::min(e.mindiffer_count, int(e.mindiffer_value.size())); ++i)
            out.push_back(std::to_string(e.mindiffer_value[size_t(i)]));
    else
        for (const Level2MinBuySellVolItem& item : e.level2minbuysellvollist)
            out.push_back(std::to_string(item.numbuy) + "/" + std::to_string(item.numsell));
    return out;
}

// Screen 12 of a Level-2 subscriber's stock against qel-sim pinned at 14:46 and stepped a
// minute at a time.
class CapitalFlowPage : public testing::Test {
protected:
    CapitalFlowPage()
        : run(QEL_SIM_PATH, kCode, { "--level2-session", "77", "--session-minute", std::to_string(clockMinuteAt(1446)) })
    {
    }
    ~CapitalFlowPage() override { fnd::Dates::pin(m_pinned); }

    DataEngine& engine() { return DataEngine::Instance(); }
    base::RunLoop& loop() { return base::RunLoop::main(); }
    bool until(const std::function<bool()>& done) { return loop().runUntil(done, kPatienceSeconds); }

    // Screen 12 on its Level-2 page, "资金流向" chosen and its DDX held.
    bool openCapitalPage()
    {
        if (!run.started() || !run.chartLoaded())
            return false;
        engine().cur_sessionid = 77;
        // The screen's refresh runs below where the tick would run it, once a minute.
        engine().changeTimertime(engine().updatetimer2.get(), 3600);
        screen = dynamic_cast<MinuteViewController*>(QelViewControllerMgr::Instance().view_array[screens::kStock]);
        if (!screen || run.app->NavController()->topViewController() != screen || !until([&] { return !engine().isbusy; }))
            return false;
        run.host.tap(screen->minInfoBar->BTN2);
        run.host.finishAnimations();
        run.host.step();
        chart = screen->l2C->l2minuteView;
        return chooseCapitalFlow();
    }

    // The "资金流向" item: the page cleared and loaded afresh, on its DDX.
    bool chooseCapitalFlow()
    {
        ui::Button* capital = buttonTitled(*screen->singleStkAnalyzeBar, "资金流向");
        if (!capital)
            return false;
        run.host.tap(capital);
        run.host.finishAnimations();
        return until([&] {
            return !chart->isbusy && chart->heldMinutes(Level2MinView::kDDX) > 0 && engine().capitalinfoitem;
        });
    }

    void tapPane()
    {
        const gfx::Rect pane = chart->convertRectTo(chart->rtL2tech, nullptr);
        run.host.tap({ pane.midX(), pane.midY() });
    }

    // The next pane, waited for until it holds as many minutes as the chart.
    void tapToNext()
    {
        tapPane();
        ASSERT_TRUE(until([&] {
            return !chart->isbusy && !engine().isbusy
                && chart->heldMinutes(chart->techtype) >= int(engine().stk_minute->mins.size());
        })) << run.sim.errors();
    }

    // The clock one minute on and the refresh a tick of timer 2 runs, by what is on top.
    void stepMinute(bool landscape)
    {
        ASSERT_TRUE(run.sim.stepMinute()) << run.sim.errors();
        // The device's clock stands with qel-sim's, half a minute into its minute.
        fnd::DateComponents now = fnd::Dates::components(m_pinned);
        now.hour = sim::TradingSession::clockTime(run.sim.minute()) / 100;
        now.minute = sim::TradingSession::clockTime(run.sim.minute()) % 100;
        now.second = 30;
        fnd::Dates::pin(fnd::Dates::fromComponents(now));
        const int open = sim::TradingSession::of(sim::Session::Exchange).minutesOpen(run.sim.minute());
        if (landscape)
            dynamic_cast<MinuteHorizontalViewController&>(*run.host.topViewController()).processRefresh(false);
        else
            screen->processRefresh(false);
        ASSERT_TRUE(until([&] {
            return !engine().isbusy && engine().stk_minute && int(engine().stk_minute->mins.size()) == open
                && (landscape || chart->heldMinutes(chart->techtype) >= open);
        })) << "at minute " << open << run.sim.errors();
    }

    Shown shown()
    {
        run.host.step();
        Shown s;
        s.mode = chart->techtype;
        s.series = seriesOf(chart->techtype);
        const gfx::Recording recording = run.host.record();
        for (const gfx::DrawOp& op : recording.ops()) {
            if (op.owner != chart)
                continue;
            std::ostringstream line;
            line << gfx::toString(op.kind) << ' ' << op.text << ' ' << op.color.r << ',' << op.color.g << ','
                 << op.color.b;
            for (const gfx::Point& p : op.points)
                line << ' ' << p.x << ':' << p.y;
            s.drawn.push_back(line.str());
            if (op.kind == gfx::DrawOp::Kind::Text)
                s.texts.push_back(op.text);
        }
        return s;
    }

    // The three panes as shown from the one on view: it, then each after a tap.
    std::vector<Shown> cycle()
    {
        std::vector<Shown> panes { shown() };
        for (int k = 0; k < 3; ++k) {
            tapToNext();
            panes.push_back(shown());
        }
        return panes;
    }

    double m_pinned { fnd::Dates::now() };
    testing_support::HeadlessLookup run;
    MinuteViewController* screen { nullptr };
    Level2MinView* chart { nullptr };
};

// The first drawing operation in which two drawings differ, both told; empty when they are the same.
std::string firstDifference(const std::vector<std::string>& shown, const std::vector<std::string>& fresh)
{
    for (size_t i = 0; i < std::max(shown.size(), fresh.size()); ++i) {
        const std::string a = i < shown.size() ? shown[i] : "(nothing)", b = i < fresh.size() ? fresh[i] : "(nothing)";
        if (a != b)
            return "operation " + std::to_string(i) + ": shown " + a.substr(0, 160) + " / fresh " + b.substr(0, 160);
    }
    return {};
}

class Level2PanesAcrossClose : public CapitalFlowPage, public testing::WithParamInterface<bool> {};

} // namespace

// Switched DDX → 单数差 → 总买卖 → DDX at 14:52; the close passes with the DDX pane on view (or
// the landscape chart on top); each pane shown again is the day to 15:00, the chart and its labels
// as a fresh load of the page draws them.
TEST_P(Level2PanesAcrossClose, EachPaneShownAgainIsTheDayToItsClose)
{
    const bool landscape = GetParam();
    ASSERT_TRUE(openCapitalPage()) << run.sim.errors();
    for (int t = 1446; t < 1452; ++t)
        ASSERT_NO_FATAL_FAILURE(stepMinute(false));
    for (int k = 0; k < 3; ++k)
        ASSERT_NO_FATAL_FAILURE(tapToNext());
    ASSERT_EQ(chart->techtype, Level2MinView::kDDX);
    const int atSwitch = chart->heldMinutes(Level2MinView::kVolDiff);
    ASSERT_LT(atSwitch, kDayMinutes);

    if (landscape) {
        run.host.rotate(ui::InterfaceOrientationLandscapeRight);
        run.host.finishAnimations();
        ASSERT_NE(dynamic_cast<MinuteHorizontalViewController*>(run.host.topViewController()), nullptr);
    }
    while (run.sim.minute() <= kDayMinutes + 1)
        ASSERT_NO_FATAL_FAILURE(stepMinute(landscape));
    ASSERT_EQ(int(engine().stk_minute->mins.size()), kDayMinutes);
    if (landscape) {
        run.host.rotate(ui::InterfaceOrientationPortrait);
        run.host.finishAnimations();
        ASSERT_EQ(run.host.topViewController(), screen);
        ASSERT_EQ(screen->l2C->view()->superview(), screen->mScrollView) << "back on the Level-2 page";
        // The tick on the screen come back.
        screen->processRefresh(false);
        ASSERT_TRUE(until([&] { return !engine().isbusy && chart->showsClosedDay(); })) << run.sim.errors();
    }
    // Ticks past the close change nothing more of what is shown.
    const std::vector<Shown> again = cycle();
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "level2-panes-after-close.png", 2));
    EXPECT_TRUE(chart->showsClosedDay());

    ASSERT_TRUE(chooseCapitalFlow()) << run.sim.errors();
    const std::vector<Shown> fresh = cycle();
    ASSERT_EQ(again.size(), fresh.size());
    for (size_t k = 0; k < fresh.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pane " << fresh[k].mode);
        EXPECT_EQ(again[k].mode, fresh[k].mode);
        EXPECT_EQ(int(fresh[k].series.size()), kDayMinutes) << "the fresh load holds the whole day";
        EXPECT_EQ(again[k].series, fresh[k].series);
        EXPECT_EQ(again[k].texts, fresh[k].texts);
        EXPECT_EQ(firstDifference(again[k].drawn, fresh[k].drawn), "") << "the chart as a fresh load draws it";
    }
}

// Before the close a pane shown again asks only for the minutes it lacks, and a pane held as
// current asks nothing.
TEST_F(CapitalFlowPage, PaneShownAgainBeforeTheCloseCatchesUp)
{
    ASSERT_TRUE(openCapitalPage()) << run.sim.errors();
    for (int k = 0; k < 3; ++k)
        ASSERT_NO_FATAL_FAILURE(tapToNext());
    for (int t = 1446; t < 1449; ++t)
        ASSERT_NO_FATAL_FAILURE(stepMinute(false));
    const int minutes = int(engine().stk_minute->mins.size());
    ASSERT_LT(chart->heldMinutes(Level2MinView::kVolDiff), minutes);
    // No refresh runs: only the tap can ask for them.
    tapPane();
    EXPECT_EQ(chart->techtype, Level2MinView::kVolDiff);
    EXPECT_TRUE(until([&] { return !chart->isbusy && chart->heldMinutes(Level2MinView::kVolDiff) == minutes; }))
        << "the lacking minutes asked for: " << chart->heldMinutes(Level2MinView::kVolDiff) << run.sim.errors();
    EXPECT_FALSE(chart->showsClosedDay());
}

INSTANTIATE_TEST_SUITE_P(Orientations, Level2PanesAcrossClose, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Landscape" : "Portrait"; });
