#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StockList.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/IndexGXListView.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "tests/Support/HeadlessLookup.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The Shanghai composite looked up against qel-sim in the middle of its trading day: screen 13
// refreshes its chart on the refresh ticks, its contribution list is answered and drawn, and the
// phone turns to the landscape chart and back.
TEST(IndexScreenAgainstSim, RefreshesListsAndTurns)
{
    // A Level-2 subscriber session, with its rights.
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH000001", { "--level2-session", "77" });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    engine.cur_sessionid = 77;
    base::RunLoop& loop = base::RunLoop::main();
    ui::NavigationController& navigation = *run.app->NavController();
    auto* screen = dynamic_cast<MinuteDPViewController*>(QelViewControllerMgr::Instance().view_array[screens::kIndex]);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(loop.runUntil([&] {
        return navigation.topViewController() == screen && engine.securitystaticlist &&
               engine.securitystaticlist->code == "SH000001" && engine.hasMinuteData();
    }, 30)) << run.sim.errors();
    while (!run.host.alerts().empty())
        ASSERT_TRUE(run.host.pressAlertButton(0));
    EXPECT_EQ(engine.stk_type, 0);

    // The day moves on by a minute; the ticks fetch the new ones.
    const size_t held = engine.stk_minute->mins.size();
    ASSERT_LT(int(held), 241) << "the simulated day is under way, not over";
    ASSERT_TRUE(run.sim.stepMinute()) << run.sim.errors();
    engine.changeTimertime(engine.updatetimer2.get(), 1);
    EXPECT_TRUE(loop.runUntil([&] { return engine.stk_minute && engine.stk_minute->mins.size() > held; },
                              testing_support::kPatienceSeconds));
    EXPECT_FALSE(screen->pageUp->isHidden()) << "placed by the minute answers";

    run.host.tap(screen->minInfoBar->BTN1);
    ASSERT_TRUE(screen->isViewShow(screen->indexGXV));
    ASSERT_TRUE(loop.runUntil([&] { return !screen->indexGXV->m_rows.empty(); },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
    run.host.step();
    EXPECT_NE(run.host.record().findText(screen->indexGXV->m_rows[0].m_items[0].m_title), nullptr);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "index-13-sim.png", 2));

    run.host.rotate(ui::InterfaceOrientationLandscapeRight);
    run.host.finishAnimations();
    auto* landscape = dynamic_cast<MinuteHorizontalViewController*>(navigation.topViewController());
    ASSERT_NE(landscape, nullptr);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "landscape-51-sim.png", 2));
    run.host.rotate(ui::InterfaceOrientationPortrait);
    run.host.finishAnimations();
    EXPECT_EQ(navigation.topViewController(), screen);
    EXPECT_EQ(screen->curPage, 0);
    // The portrait screen asked for the rise and fall counts on the way back; the quote stays.
    EXPECT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
    engine.cur_sessionid = 0;
}

namespace {

struct WalkCase {
    const char* name;
    bool contributionsOnView;  // on view as ▼ is tapped; else chosen on the next index
};

class ContributionsWalk : public testing::TestWithParam<WalkCase> {};

} // namespace

// 深证成指's contributions answered, then ▼ to 上证指数 with the contribution answer lost: no row
// of 深证成指 is ever shown under the next index, whether the list was on view at the step or is
// chosen on the next index. The list stays empty until its own answer.
TEST_P(ContributionsWalk, NoRowOfTheLastIndexUnderTheNext)
{
    const WalkCase& c = GetParam();
    // The first contribution answer comes; the second is lost.
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SZ399001",
                                        { "--level2-session", "77", "--market-lose-reply", "2929:1:1" });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    engine.cur_sessionid = 77;
    base::RunLoop& loop = base::RunLoop::main();
    auto* screen = dynamic_cast<MinuteDPViewController*>(QelViewControllerMgr::Instance().view_array[screens::kIndex]);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();

    run.host.tap(screen->minInfoBar->BTN1);
    ASSERT_TRUE(loop.runUntil([&] { return !screen->indexGXV->m_rows.empty(); }, testing_support::kPatienceSeconds))
        << run.sim.errors();
    std::vector<std::string> last;
    for (const ITEM_ROW& row : screen->indexGXV->m_rows)
        last.push_back(row.m_items[0].m_title);
    if (!c.contributionsOnView) {
        run.host.tap(screen->minInfoBar->BTN1);  // "盘口": the chart again
        ASSERT_FALSE(screen->isViewShow(screen->indexGXV));
    }

    // The ranking list the two indices are rows of.
    StockList shenzhen, shanghai;
    shenzhen.code = "SZ399001";
    shenzhen.name = "深证成指";
    shanghai.code = "SH000001";
    shanghai.name = "上证指数";
    engine.stocklistlist = { shenzhen, shanghai };
    engine.stk_curType = 0;
    engine.stk_curIndex = 0;
    const auto lastIndexRow = [&] {
        run.host.step();
        for (const ITEM_ROW& row : screen->indexGXV->m_rows)
            if (std::find(last.begin(), last.end(), row.m_items[0].m_title) != last.end())
                return true;
        for (const std::string& name : last)
            if (screen->isViewShow(screen->indexGXV) && run.host.record().findText(name))
                return true;
        return false;
    };
    screen->pageAction(screen->pageDown);
    EXPECT_FALSE(lastIndexRow()) << "at the step";
    if (!c.contributionsOnView) {
        run.host.tap(screen->minInfoBar->BTN1);
        ASSERT_TRUE(screen->isViewShow(screen->indexGXV));
        EXPECT_FALSE(lastIndexRow()) << "as the contributions are chosen";
    }
    bool shown = false;
    EXPECT_TRUE(loop.runUntil([&] {
        shown = shown || lastIndexRow();
        return engine.securitystaticlist && engine.securitystaticlist->code == "SH000001" && engine.hasMinuteData()
            && !engine.isbusy;
    }, testing_support::kPatienceSeconds)) << run.sim.errors();
    EXPECT_FALSE(shown) << "深证成指's constituents under 上证指数";
    // Empty until its own answer (on a slow machine the lost one is asked again a lifetime on).
    EXPECT_TRUE(screen->indexGXV->m_rows.empty() || screen->indexGXV->holdsAnswerFor("SH000001"));
    engine.stocklistlist.clear();
    engine.cur_sessionid = 0;
}

INSTANTIATE_TEST_SUITE_P(Steps, ContributionsWalk,
                         testing::Values(WalkCase { "ContributionsOnView", true }, WalkCase { "ChosenAfterTheStep", false }),
                         [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });
