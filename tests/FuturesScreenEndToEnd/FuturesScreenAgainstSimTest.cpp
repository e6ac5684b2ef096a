#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/SecurityDynamic.h"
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
#include "tests/Support/ChildProcess.h"
#include "tests/Support/KeptSends.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// A futures contract looked up against qel-sim in the middle of its trading day: screen 38 fills,
// titled by name and code, its book priced beside the last price,
// its refresh tick fetches the new minutes, the phone turns to screen 53, whose next button steps
// to the next contract of the product list, and back.
TEST(FuturesScreenAgainstSim, LooksUpRefreshesTurnsAndSteps)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "IF2612");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    ui::NavigationController& navigation = *run.app->NavController();
    auto* screen = dynamic_cast<FuturesMinuteViewController*>(QelViewControllerMgr::Instance().view_array[screens::kFuturesChart]);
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

    // Looked up as the keypad does, the screen appeared before the contract was named: its title
    // follows the title rule all the same ("name code").
    const std::string name = engine.securitystaticlist->name;
    ASSERT_FALSE(name.empty());
    const std::string title = screen->titleC->titleStr();
    EXPECT_TRUE(title.ends_with(" IF2612")) << title;
    EXPECT_EQ(title.substr(0, std::min(name.size(), size_t(6))), name.substr(0, std::min(name.size(), size_t(6)))) << title;
    // The grid's best prices: the book's best level of each side beside the last price, within
    // the day's limits (not a sum of levels).
    const SecurityDynamic& quote = *engine.securitydynamiclist;
    ASSERT_GT(quote.newprice, 0);
    ASSERT_EQ(quote.num, 2) << "one level a side";
    ASSERT_EQ(quote.buysellitems.size(), 2u);
    const int32_t sell = quote.buysellitems[0].price, buy = quote.buysellitems[1].price;
    for (int32_t price : { sell, buy }) {
        EXPECT_GE(price, engine.securitystaticlist->stopfall);
        EXPECT_LE(price, engine.securitystaticlist->stopprice);
        EXPECT_LT(std::abs(price - quote.newprice), quote.newprice / 200) << "the best level beside the last price";
    }
    EXPECT_GE(sell, buy);
    run.host.step();
    EXPECT_NE(run.host.record().findText("分时"), nullptr);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "futures-38-sim.png", 2));

    // The day moves on by a minute; the tick fetches only the new ones.
    const size_t held = engine.securityminvallist->minvallist.size();
    ASSERT_LT(int(held), 241) << "the simulated day is under way, not over";
    ASSERT_TRUE(run.sim.stepMinute()) << run.sim.errors();
    engine.changeTimertime(engine.updatetimer2.get(), 1);
    EXPECT_TRUE(loop.runUntil([&] {
        return engine.securityminvallist && engine.securityminvallist->minvallist.size() > held;
    }, testing_support::kPatienceSeconds)) << run.sim.errors();
    // No refresh comes due during the steps below, however slow the machine: a refresh makes the
    // engine busy, and a busy engine refuses a step as it refuses a user's tap.
    engine.changeTimertime(engine.updatetimer2.get(), 3600);

    // The product list of the index futures exchange (class 10), as the product list screen leaves it.
    engine.requestProductList(10, 0, 0, 0, 20);
    ASSERT_TRUE(loop.runUntil([&] { return engine.productlist.size() >= 2; },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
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

    ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
    run.host.tap(landscape->navbar->nextPage);
    EXPECT_EQ(engine.productCode, next);
    ASSERT_TRUE(loop.runUntil([&] {
        return engine.securitystaticlist && engine.securitystaticlist->code == next && engine.securityminvallist &&
               !engine.securityminvallist->minvallist.empty();
    }, testing_support::kPatienceSeconds)) << run.sim.errors();
    run.host.step();
    EXPECT_GT(landscape->fullMinView->volmaxvalue, 0) << "the next contract's minutes drawn";

    run.host.rotate(ui::InterfaceOrientationPortrait);
    run.host.finishAnimations();
    EXPECT_EQ(navigation.topViewController(), screen);
    EXPECT_EQ(screen->curPage, 0);
    EXPECT_EQ(engine.nFuturesMinViewPageNumber, 0);
    ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
}


namespace {

// The minute-value requests (2942) sent: the position each asks from, -1 for the whole day.
std::vector<int> minuteValueAsks(const testing_support::KeptSends& sends)
{
    std::vector<int> asks;
    for (const testing_support::SentRequest& r : sends.requests())
        if (r.type == 2942 && r.payload.size() >= 2) {
            const int position = r.payload.end()[-2] | r.payload.end()[-1] << 8;
            asks.push_back((r.tag >> 6) == 0 ? -1 : position);
        }
    return asks;
}

bool sameMinutes(const std::vector<SecurityMinValItem>& a, const std::vector<SecurityMinValItem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SecurityMinValItem& x, const SecurityMinValItem& y) {
        return x.dtime == y.dtime && x.newprice == y.newprice && x.volume == y.volume && x.avgprice == y.avgprice &&
               x.position == y.position;
    });
}

} // namespace

// Screens 38 and 53 with qel-sim's clock moving: the day is loaded whole once (a tick before its
// answer asks nothing of the minutes), then each tick asks only from the last minute held, qel-sim
// answering from that minute, and what is held then is the day a whole load brings.
TEST(FuturesScreenAgainstSim, TicksAskOnlyTheNewMinutes)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "IF2612");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    auto* screen = dynamic_cast<FuturesMinuteViewController*>(QelViewControllerMgr::Instance().view_array[screens::kFuturesChart]);
    ASSERT_NE(screen, nullptr);
    const auto held = [&] { return engine.securityminvallist ? engine.securityminvallist->minvallist.size() : size_t(0); };
    ASSERT_TRUE(loop.runUntil([&] {
        return run.host.topViewController() == screen && engine.securitystaticlist && held() > 1 && !engine.isbusy;
    }, 30)) << run.sim.errors();
    while (!run.host.alerts().empty())
        ASSERT_TRUE(run.host.pressAlertButton(0));
    // No tick of the engine's own comes during the steps: the test ticks.
    engine.changeTimertime(engine.updatetimer2.get(), 3600);

    testing_support::KeptSends sends(engine);
    // Asked whole (as activation does), then ticks once it has left for qel-sim and before its
    // answer, which waits for the main loop.
    engine.securityminvallist.reset();
    screen->processRefresh(true);
    ASSERT_TRUE(testing_support::waitFor([] { return getAskNum() == 0; }, testing_support::kPatienceSeconds));
    screen->processRefresh(false);
    screen->processRefresh(false);
    ASSERT_TRUE(loop.runUntil([&] { return held() > 1 && !engine.futuresDayAsked() && !engine.isbusy; },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
    EXPECT_EQ(minuteValueAsks(sends), std::vector<int> { -1 }) << "one whole load";

    const auto tickAfterAMinute = [&](auto tick) {
        const size_t before = held();
        sends.clear();
        EXPECT_TRUE(run.sim.stepMinute()) << run.sim.errors();
        tick();
        EXPECT_EQ(minuteValueAsks(sends), std::vector<int> { int(before) - 1 }) << "from the last minute held";
        EXPECT_TRUE(loop.runUntil([&] { return held() == before + 1 && !engine.isbusy; }, testing_support::kPatienceSeconds))
            << held() << " held, " << before << " before\n" << run.sim.errors();
        EXPECT_EQ(engine.securityminvallist->pos, int(before) - 1) << "qel-sim answered from the minute asked";
    };
    for (int i = 0; i < 3; ++i)
        tickAfterAMinute([&] { screen->processRefresh(false); });

    run.host.rotate(ui::InterfaceOrientationLandscapeRight);
    run.host.finishAnimations();
    auto* landscape = dynamic_cast<FutureMinuteHViewController*>(run.host.topViewController());
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(loop.runUntil([&] { return !engine.isbusy; }, testing_support::kPatienceSeconds));
    for (int i = 0; i < 2; ++i)
        tickAfterAMinute([&] { landscape->processRefresh(false); });

    // What the increments built is the day a whole load brings now.
    const std::vector<SecurityMinValItem> built = engine.securityminvallist->minvallist;
    sends.clear();
    landscape->processRefresh(true);
    ASSERT_TRUE(loop.runUntil([&] { return !engine.futuresDayAsked() && !engine.isbusy && held() > 0; },
                              testing_support::kPatienceSeconds)) << run.sim.errors();
    EXPECT_EQ(minuteValueAsks(sends), std::vector<int> { -1 });
    EXPECT_TRUE(sameMinutes(engine.securityminvallist->minvallist, built)) << held() << " against " << built.size();
}
