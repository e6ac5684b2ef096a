#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/SoftwareInfomation.h"
#include "UI/NavigationController.h"
#include "tests/Support/HeadlessLookup.h"

#include <gtest/gtest.h>

// What `qel --headless --lookup SH600103` does, in this process: the program starts against
// qel-sim, looks the stock up, and screen 12 shows the intraday chart of the minutes so far.
TEST(ChartLookup, LookedUpStockShowsTheDaysMinutesOnItsChart)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "SH600103");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    ui::HeadlessHost& host = run.host;
    DataEngine& engine = DataEngine::Instance();
    MinuteViewController* chartScreen = nullptr;
    auto chartShown = [&] {
        chartScreen = dynamic_cast<MinuteViewController*>(run.app->NavController()->topViewController());
        return chartScreen && chartScreen->minuteView && engine.stk_minute && engine.securitystaticlist &&
               chartScreen->minuteView->volmaxvalue > 0;
    };
    ASSERT_TRUE(base::RunLoop::main().runUntil(chartShown, 30)) << run.sim.errors();
    EXPECT_EQ(chartScreen, QelViewControllerMgr::Instance().view_array[screens::kStock]);
    EXPECT_EQ(engine.stk_code, "SH600103");
    const StkMinute& minute = *engine.stk_minute;
    ASSERT_GE(minute.mins.size(), 100u) << "qel-sim's session starts 100 minutes in";
    for (size_t i = 1; i < minute.mins.size(); ++i) {
        EXPECT_GT(minute.mins[i].price, 0) << i;
        EXPECT_EQ(minute.mins[i].xs, minute.mins[i].vol - minute.mins[i - 1].vol) << i;
    }
    const MinuteView& chart = *chartScreen->minuteView;
    EXPECT_LT(chart.priceminvalue, minute.closeprice);
    EXPECT_GT(chart.prciemaxvalue, minute.closeprice);
    // A first start brings the server's announcement up over the chart.
    while (!host.alerts().empty())
        ASSERT_TRUE(host.pressAlertButton(0));
    EXPECT_TRUE(host.renderPNG("lookup_chart.png", 2));
}

// `qel --headless --lookup QZV274` takes the code as the keypad's Done does: an access code is
// never looked up, it opens the software information page (screen 60) in its server mode.
TEST(ChartLookup, AnAccessCodeOpensTheInformationPageAsTheKeypadDoes)
{
    testing_support::HeadlessLookup run(QEL_SIM_PATH, "QZV274");
    ASSERT_TRUE(run.started()) << run.sim.errors();
    SoftwareInfomation* page = nullptr;
    auto pageShown = [&] {
        page = dynamic_cast<SoftwareInfomation*>(run.app->NavController()->topViewController());
        return page != nullptr;
    };
    ASSERT_TRUE(base::RunLoop::main().runUntil(pageShown, 30)) << run.sim.errors();
    EXPECT_EQ(page, QelViewControllerMgr::Instance().view_array[screens::kSoftwareInfo]);
    EXPECT_EQ(page->getNType(), 1);
    EXPECT_NE(DataEngine::Instance().stk_code, "QZV274") << "an access code is never looked up";
}
