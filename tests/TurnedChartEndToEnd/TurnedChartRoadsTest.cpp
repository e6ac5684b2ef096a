// The program in this process against qel-sim, a stock's chart turned sideways with the phone:
// every screen reached from the turned chart comes whole, turned as it can show, and leads back
// to a whole chart.
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/CustomClasses/RealInfoComment.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/HKLineView.h"
#include "Market/View/HFuturesKLineView.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "Market/ViewController/FuturesKLineHViewController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/MarketListViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "Market/ViewController/StockRelInfoViewController.h"
#include "Market/View/StockRelInfoView.h"
#include "Market/CustomClasses/ScrollView.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"
#include "UI/Toolbar.h"
#include "UI/WebView.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ShownWhole.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testing_support::shownWhole;
constexpr int kTurned = ui::InterfaceOrientationLandscapeRight;

class TurnedChartRoads : public testing_support::SimShellTest {
protected:
    // Started with the demo's settings: the news pages are the sim's.
    // A code given looks it up once start-up is over, as `qel --lookup CODE` does.
    bool start(const std::string& code = {})
    {
        const int web = sim.port("web");
        if (web <= 0)
            return false;
        setenv("QEL_NEWS_HOST", ("127.0.0.1:" + std::to_string(web)).c_str(), 1);
        if (code.empty())
            return startShell();
        launch([&](Qel_IphoneAppDelegate& app) { app.lookupCode = code; });
        return true;
    }
    bool wait(const std::function<bool()>& done) { return until(done, testing_support::kPatienceSeconds); }
    ui::NavigationController& navigation() { return *host.navigationController(); }
    template <class T>
    T& screen(int id) { return dynamic_cast<T&>(*registry().view_array[size_t(id)]); }

    // A ranking row with information-mine items opened, as a finger opens it: its chart (12).
    MinuteViewController* openStockWithInfoMine()
    {
        registry().switchCurView(screens::kRankMenu, 0);
        host.finishAnimations();
        auto& ranking = dynamic_cast<StockListViewController&>(*host.topViewController());
        tapTab(ranking, MarketListViewController::kTabRank);
        StockListView& list = *ranking.list();
        int row = -1;
        wait([&] {
            const auto it = std::find_if(list.m_rows.begin(), list.m_rows.end(), [](const ITEM_ROW& r) { return r.bInfoMine; });
            row = it == list.m_rows.end() ? -1 : int(it - list.m_rows.begin());
            return row >= 0;
        });
        if (row < 0) {
            ADD_FAILURE() << "no ranking row marks information-mine items";
            return nullptr;
        }
        tapListRow(list, row);
        host.finishAnimations();
        auto* chart = dynamic_cast<MinuteViewController*>(host.topViewController());
        if (!chart || !wait([&] { return engine().stk_minute && !engine().stk_minute->mins.empty() && engine().list_infoMine; }))
            return nullptr;
        return chart;
    }
    // The chart turned with the phone: screen 51, its information-mine button placed.
    MinuteHorizontalViewController* turnToLandscapeChart()
    {
        host.rotate(kTurned);
        host.finishAnimations();
        auto* landscape = dynamic_cast<MinuteHorizontalViewController*>(host.topViewController());
        if (landscape && !wait([&] { return !landscape->infoMineBtn->isHidden(); }))
            ADD_FAILURE() << "no information-mine button on the turned chart";
        return landscape;
    }
    // The real-time comment on (the function settings' "开启") and a new one asked for, as the
    // timer's poll asks: its alert comes over the chart.
    bool commentAlertComes()
    {
        engine().isEnableRealInfo = true;
        engine().curRealInfoId = 0;
        RealInfoComment::request();
        return wait([&] {
            return !host.alerts().empty() && host.alerts()[0].title == "实时解盘提示";
        });
    }
    // A turned chart screen: its root across the interface, its bar and chart on it.
    struct TurnedChart {
        ui::ViewController* screen;
        const ui::View* root;
        const ui::View* bar;
        const ui::View* chart;
    };
    template <class Screen>
    static TurnedChart turned(Screen& screen, const ui::View* chart)
    {
        return { &screen, screen.mainView, screen.navbar, chart };
    }
    static ::testing::AssertionResult turnedChartWhole(const TurnedChart& c)
    {
        return shownWhole(kTurned, false, { { "the turned chart", c.root }, { "its bar", c.bar }, { "its chart", c.chart } });
    }
    // The comment's "更多" over the turned chart on top, then the related information's back
    // button.
    void moreLeadsToRelatedInformationAndBack(const TurnedChart& chart, const std::string& id)
    {
        SCOPED_TRACE("screen " + id);
        ASSERT_EQ(host.topViewController(), chart.screen);
        ASSERT_TRUE(turnedChartWhole(chart));
        ASSERT_TRUE(commentAlertComes()) << sim.errors();
        ASSERT_TRUE(host.pressAlertButton("更多"));
        host.finishAnimations();
        auto& related = screen<StockRelInfoViewController>(screens::kRelatedInfo);
        ASSERT_EQ(host.topViewController(), &related);
        ASSERT_TRUE(wait([&] { return related.curinfoid > 0 && !engine().stk_scontent.empty(); }));
        host.finishAnimations();
        ui::NavigationBar* bar = navigation().navigationBar();
        EXPECT_TRUE(shownWhole(ui::InterfaceOrientationPortrait, true,
                               { { "the navigation bar", bar },
                                 { "the back button", bar->backButton() },
                                 { "上一条", related.btn->prebtn },
                                 { "下一条", related.btn->nextbtn },
                                 { "the page", related.view() },
                                 { "its text", related.detailview } }));
        EXPECT_LE(related.detailview->bounds().width(), 320) << "the text wraps on the upright page";
        EXPECT_EQ(ui::Application::Instance().deviceOrientation(), kTurned) << "the window stays turned";
        savePNG("turned-chart-related-info-" + id + ".png");

        host.tap(bar->backButton());
        host.finishAnimations();
        ASSERT_EQ(host.topViewController(), chart.screen);
        EXPECT_TRUE(turnedChartWhole(chart));
    }
    void savePNG(const std::string& name)
    {
        const std::string png = testing::TempDir() + name;
        EXPECT_TRUE(host.renderPNG(png, 2));
        std::printf("rendered %s\n", png.c_str());
    }
};

} // namespace

// ⋇ on the turned chart: the browser, sideways as it shows, its bar under the status bar with
// "返回" and "信息浏览" inside the window; "返回" leads back to the whole turned chart.
TEST_F(TurnedChartRoads, TheInformationMineOpensAWholeBrowserAndLeadsBack)
{
    ASSERT_TRUE(start()) << sim.errors();
    MinuteViewController* stock = openStockWithInfoMine();
    ASSERT_NE(stock, nullptr) << sim.errors();
    MinuteHorizontalViewController* chart = turnToLandscapeChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(turnedChartWhole(turned(*chart, chart->fullMinView)));

    host.tap(chart->infoMineBtn);
    host.finishAnimations();
    auto& browser = screen<BroPageController>(screens::kBrowser);
    ASSERT_EQ(host.topViewController(), &browser);
    ASSERT_TRUE(wait([&] { return !browser.webView()->isHidden(); })) << "the page " << browser.url();
    host.finishAnimations();
    ui::NavigationBar* bar = navigation().navigationBar();
    EXPECT_EQ(bar->leftButton()->title(), "返回");
    EXPECT_EQ(browser.titleC->titleLabel()->text(), "信息浏览");
    EXPECT_TRUE(shownWhole(kTurned, true, { { "the navigation bar", bar },
                                            { "返回", bar->leftButton() },
                                            { "the title", browser.titleC->titleLabel() },
                                            { "the page", browser.mainBroV },
                                            { "its web view", browser.webView() } }));
    EXPECT_EQ(ui::Application::Instance().deviceOrientation(), kTurned);
    savePNG("turned-chart-browser.png");

    host.tap(bar->leftButton());
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), chart);
    EXPECT_TRUE(turnedChartWhole(turned(*chart, chart->fullMinView)));
    savePNG("turned-chart-back-from-browser.png");

    // The page's link to the stock's chart: the portrait chart, which only the chart page turns,
    // comes upright and whole in the turned window.
    host.tap(chart->infoMineBtn);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), &browser);
    ASSERT_TRUE(wait([&] { return !browser.webView()->isHidden(); })) << "the page " << browser.url();
    browser.webView()->followLink("@min=" + engine().stk_code);
    ASSERT_TRUE(wait([&] { return host.topViewController() == stock && !navigation().isTransitioning(); }));
    EXPECT_TRUE(shownWhole(ui::InterfaceOrientationPortrait, true, { { "the navigation bar", bar },
                                                                      { "the chart screen", stock->view() },
                                                                      { "its toolbar", stock->toolbar2 } }));
    EXPECT_EQ(ui::Application::Instance().deviceOrientation(), kTurned);
    savePNG("turned-chart-link-to-the-chart.png");
}

// The comment's "更多" over the turned stock charts (intraday 51, K-lines 52): the related
// information, which never turns, comes whole on an interface turned upright (the window stays
// turned with the phone); its back button leads to the turned chart, whole again.
TEST_F(TurnedChartRoads, TheCommentsMoreOverAStocksChartsOpensTheRelatedInformationWholeAndLeadsBack)
{
    ASSERT_TRUE(start()) << sim.errors();
    ASSERT_NE(openStockWithInfoMine(), nullptr) << sim.errors();
    MinuteHorizontalViewController* minutes = turnToLandscapeChart();
    ASSERT_NE(minutes, nullptr);
    moreLeadsToRelatedInformationAndBack(turned(*minutes, minutes->fullMinView), "51");

    host.tap(minutes->navbar->switchBtn);
    host.finishAnimations();
    auto& klines = screen<KLineHorizontalViewControlller>(screens::kLandscapeKline);
    ASSERT_EQ(host.topViewController(), &klines);
    moreLeadsToRelatedInformationAndBack(turned(klines, klines.klineView), "52");
}

// The same over a futures contract's turned charts (intraday 53, K-lines 54).
TEST_F(TurnedChartRoads, TheCommentsMoreOverAContractsChartsOpensTheRelatedInformationWholeAndLeadsBack)
{
    ASSERT_TRUE(start("IF2612")) << sim.errors();
    auto& contract = screen<ui::ViewController>(screens::kFuturesChart);
    ASSERT_TRUE(wait([&] {
        return host.topViewController() == &contract && engine().securitystaticlist
            && engine().securitystaticlist->code == "IF2612" && engine().securityminvallist;
    })) << sim.errors();
    dismissAlerts();
    host.rotate(kTurned);
    host.finishAnimations();
    auto& minutes = screen<FutureMinuteHViewController>(screens::kFuturesLandscapeChart);
    ASSERT_EQ(host.topViewController(), &minutes);
    moreLeadsToRelatedInformationAndBack(turned(minutes, minutes.fullMinView), "53");

    host.tap(minutes.navbar->switchBtn);
    host.finishAnimations();
    auto& klines = screen<FuturesKLineHViewController>(screens::kFuturesLandscapeKline);
    ASSERT_EQ(host.topViewController(), &klines);
    moreLeadsToRelatedInformationAndBack(turned(klines, klines.klineView), "54");
}
