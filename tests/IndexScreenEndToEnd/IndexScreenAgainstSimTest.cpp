#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/DataProvider/SecurityStatic.h"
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
