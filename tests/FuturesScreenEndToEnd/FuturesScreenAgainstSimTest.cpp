#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/View/FuturesMinuteView.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "UI/TabBar.h"
#include "tests/Support/HeadlessLookup.h"

#include <gtest/gtest.h>

#include <algorithm>

// A futures contract looked up against qel-sim in the middle of its trading day: screen 38 fills,
// its refresh tick fetches the new minutes, the phone turns to screen 53, whose next button steps
// to the next contract of the product list, and back.
TEST(FuturesScreenAgainstSim, LooksUpRefreshesTurnsAndSteps)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "IF2612");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    ui::NavigationController& navigation = *run.app->NavController();
    auto* screen = dynamic_cast<FuturesMinuteViewController*>(QelViewControllerMgr::Instance().view_array[38]);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(loop.runUntil([&] {
        return navigation.topViewController() == screen && engine.securitystaticlist &&
               engine.securitystaticlist->code == "IF2612" && engine.securitydynamiclist && engine.securityminvallist &&
               !engine.securityminvallist->minvallist.empty();
    }, 30)) << run.sim.errors();
    while (!run.host.alerts().empty())
        ASSERT_TRUE(run.host.pressAlertButton(0));
    EXPECT_EQ(engine.productCode, "IF2612");
    EXPECT_FALSE(screen->pageUp->isHidden()) << "placed by the minute answer";
    run.host.step();
    EXPECT_NE(run.host.record().findText("分时"), nullptr);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "futures-38-sim.png", 2));

    // The day moves on by a minute every few seconds; the tick fetches only the new ones.
    const size_t held = engine.securityminvallist->minvallist.size();
    ASSERT_LT(int(held), 241) << "the simulated day is under way, not over";
    engine.changeTimertime(engine.updatetimer2.get(), 1);
    EXPECT_TRUE(loop.runUntil([&] {
        return engine.securityminvallist && engine.securityminvallist->minvallist.size() > held;
    }, 20)) << run.sim.errors();

    // The product list of the index futures exchange (class 10), as the product list screen leaves it.
    engine.requestProductList(10, 0, 0, 0, 20);
    ASSERT_TRUE(loop.runUntil([&] { return engine.productlist.size() >= 2; }, 15)) << run.sim.errors();
    const auto here = std::find_if(engine.productlist.begin(), engine.productlist.end(),
                                   [](const ProductListItem& p) { return p.code == "IF2612"; });
    ASSERT_NE(here, engine.productlist.end());
    engine.stk_curType = 8;
    engine.curIndex = int32_t(here - engine.productlist.begin());
    const size_t nextIndex = (size_t(engine.curIndex) + 1) % engine.productlist.size();
    const std::string next = engine.productlist[nextIndex].code;

    run.host.rotate(ui::InterfaceOrientationLandscapeRight);
    run.host.finishAnimations();
    auto* landscape = dynamic_cast<FutureMinuteHViewController*>(navigation.topViewController());
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(engine.tmpProductCode, "IF2612");
    run.host.step();
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "futures-53-sim.png", 2));

    ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, 10));
    run.host.tap(landscape->navbar->nextPage);
    EXPECT_EQ(engine.productCode, next);
    ASSERT_TRUE(loop.runUntil([&] {
        return engine.securitystaticlist && engine.securitystaticlist->code == next && engine.securityminvallist &&
               !engine.securityminvallist->minvallist.empty();
    }, 20)) << run.sim.errors();
    run.host.step();
    EXPECT_GT(landscape->fullMinView->volmaxvalue, 0) << "the next contract's minutes drawn";

    run.host.rotate(ui::InterfaceOrientationPortrait);
    run.host.finishAnimations();
    EXPECT_EQ(navigation.topViewController(), screen);
    EXPECT_EQ(screen->curPage, 0);
    EXPECT_EQ(engine.nFuturesMinViewPageNumber, 0);
    ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, 10));
}
