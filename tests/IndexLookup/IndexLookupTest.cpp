#include "Market/CustomClasses/ScrollTextView.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessLookup.h"

#include <gtest/gtest.h>

// What `qel --headless --lookup SH000001` does: screen 13 shows the index's chart with the day's
// minutes so far. A notice ticker in the window then picks up qel-sim's notice document.
TEST(IndexLookup, LookedUpIndexOpensItsScreenWithTheMinutesAndTheNoticesRun)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH000001");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ui::HeadlessHost& host = run.host;
    ScrollTextView* ticker =
        host.window().addSubview(std::make_unique<ScrollTextView>(gfx::Rect { 0, 450, 320, 30 }, nullptr));
    DataEngine& engine = DataEngine::Instance();
    MinuteDPViewController* indexScreen = nullptr;
    auto chartShown = [&] {
        indexScreen = dynamic_cast<MinuteDPViewController*>(run.app->NavController()->topViewController());
        return indexScreen && indexScreen->minuteView && engine.stk_minute && engine.securitystaticlist &&
               indexScreen->minuteView->volmaxvalue > 0;
    };
    ASSERT_TRUE(base::RunLoop::main().runUntil(chartShown, 30)) << run.sim.errors();
    EXPECT_EQ(indexScreen, QelViewControllerMgr::Instance().view_array[13]);
    EXPECT_EQ(engine.stk_code, "SH000001");
    EXPECT_EQ(engine.stk_type, 0);
    const StkMinute& minute = *engine.stk_minute;
    ASSERT_GE(minute.mins.size(), 100u) << "qel-sim's session starts 100 minutes in";
    for (size_t i = 1; i < minute.mins.size(); ++i)
        EXPECT_GT(minute.mins[i].price, 0) << i;
    const MinuteView& chart = *indexScreen->minuteView;
    EXPECT_LT(chart.priceminvalue, minute.closeprice);
    EXPECT_GT(chart.prciemaxvalue, minute.closeprice);

    // Three notices, the later two without type and speed: the first one's mode rules.
    engine.requestScrollWml();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !ticker->notices().empty(); }, 30)) << run.sim.errors();
    ASSERT_EQ(ticker->notices().size(), 3u);
    EXPECT_EQ(ticker->nType, 1);
    EXPECT_EQ(ticker->nSwitchSpeed, 11);
    EXPECT_EQ(ticker->scrollLabel->text(), ticker->notices()[0].text);
    EXPECT_EQ(ticker->scrollLabel->textColor(), gfx::Color::rgb(0xFFCC00));
    EXPECT_TRUE(ticker->notices()[1].type.empty());

    while (!host.alerts().empty())
        ASSERT_TRUE(host.pressAlertButton(0));
    EXPECT_TRUE(host.renderPNG(testing::TempDir() + "index-lookup.png", 2));
}

// Screen 22 against qel-sim: the index's constituents as served to a Level-2 subscriber, and a
// row that opens its stock's intraday screen with that stock's data.
TEST(IndexLookup, ContributionScreenShowsTheServedConstituentsAndARowOpensItsStock)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH000001", { "--level2-session", "77" });
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ASSERT_TRUE(run.chartLoaded()) << run.sim.errors();
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    engine.cur_sessionid = 77;

    // As the index screen's menu does: ask for the first page, then open the screen.
    engine.clearRequestQueue(1);
    engine.requestIndexGX("SH000001", 1, 0, 20);
    QelViewControllerMgr::Instance().switchCurView(22);
    auto* screen = dynamic_cast<IndexGXListViewController*>(QelViewControllerMgr::Instance().view_array[22]);
    ASSERT_NE(screen, nullptr);
    IndexGXListView& list = *screen->listView;
    ASSERT_TRUE(loop.runUntil([&] { return !engine.indexgxlist.empty() && !list.m_rows.empty(); }, 15))
        << run.sim.errors();
    EXPECT_EQ(run.app->NavController()->topViewController(), screen);
    EXPECT_EQ(list.m_rows.size(), engine.indexgxlist.size());
    EXPECT_LE(list.m_rows.size(), 20u);
    EXPECT_TRUE(run.host.renderPNG(testing::TempDir() + "index-contribution-sim.png", 2));

    const std::string code = engine.indexgxlist[0].code;
    ASSERT_TRUE(code.starts_with("SH")) << code;
    screen->onClicked(&list, &list.m_rows[0]);
    ASSERT_TRUE(loop.runUntil([&] {
        return engine.securitystaticlist && engine.securitystaticlist->code == code && engine.stk_minute &&
               run.app->NavController()->topViewController() == QelViewControllerMgr::Instance().view_array[12];
    }, 15)) << run.sim.errors();
    EXPECT_EQ(engine.stk_code, code);
    EXPECT_EQ(engine.stk_curType, 1);
    EXPECT_NE(engine.stk_type, 0);
}
