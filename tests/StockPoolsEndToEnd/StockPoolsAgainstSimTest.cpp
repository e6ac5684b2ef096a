#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/View/SearBtn.h"
#include "Market/View/StockPoolListView.h"
#include "Market/View/StockPoolConfig.h"
#include "Market/View/StockPoolPanelView.h"
#include "Market/ViewController/DecisionMakingTVController.h"
#include "Market/ViewController/KLineHorizontalViewControlller.h"
#include "Market/ViewController/KeypadController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/StockPoolViewController.h"
#include "Graphics/Image.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/TabBar.h"
#include "UI/TabBarItem.h"
#include "UI/Toolbar.h"
#include "UI/TableView.h"
#include "UI/TableViewCell.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/ShownWhole.h"
#include "tests/Support/SimShellFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

// The program in this process against qel-sim over loopback, the demo subscriber logged in: the
// pool screen reached from the keypad, its groups and pools switched as a user switches them.
// qel-sim's pools keep their first six members from the minute after the tests' moment on: a case
// steps the clock to see them shrink.
class StockPoolsAgainstSim : public testing_support::SimShellTest {
protected:
    static constexpr int kShrunkSize = 6;
    StockPoolsAgainstSim() : SimShellTest({ "--pool-shrink-at", "101:6" }) {}

    // Started (a first start) and the demo subscriber logged in.
    bool start()
    {
        if (!startShell())
            return false;
        if (!logInSubscriber()) {
            ADD_FAILURE() << "no subscriber login";
            return false;
        }
        // The new-entry notices off, as the function settings turn them off: they are polled each
        // minute on the real clock, and an alert of theirs would take the taps of a slow run. The
        // case about a notice asks for it itself.
        engine().nSuperSPool1 = engine().nSuperSPool2 = engine().nSuperSPoolNewer = 0;
        EXPECT_TRUE(engine().userpower->isPowerValid(11));
        return true;
    }
    StockPoolViewController& pools() { return *dynamic_cast<StockPoolViewController*>(registry().view_array[screens::kStockPool]); }

    // The code keypad opened as the navigation bar's "查询" opens it, the keys tapped.
    void typeOnKeypad(std::initializer_list<int> keys)
    {
        registry().switchCurView(screens::kKeypad, 0);
        host.finishAnimations();
        auto& keypad = dynamic_cast<KeypadController&>(*host.topViewController());
        for (int key : keys)
            host.tap(keypad.keyWithIndex(key));
        host.finishAnimations();
    }
    void tapTab(int tag)
    {
        for (ui::TabBarItem* item : pools().mToolbar->items())
            if (item->tag() == tag) {
                const gfx::Rect r = pools().mToolbar->frameForItem(item);
                host.tap(pools().mToolbar->convertPointTo({ r.midX(), r.midY() }, nullptr));
                host.finishAnimations();
            }
    }
    void tapPool(int index)
    {
        ScrollViewToolBar* bar = pools().scrollBar();
        host.tap(bar->items()[size_t(index)]);
        host.finishAnimations();
    }
    bool panelShows(int poolId)
    {
        return pools().panelView->m_poolId == poolId && !pools().panelView->m_rows.empty();
    }
    // A finger down the panel past a third of its height: the previous page.
    void swipePanelDown()
    {
        StockPoolPanelView& panel = *pools().panelView;
        const double x = 200, from = 20, to = from + panel.getRowHeight() + 1;
        host.touchDown(panel.convertPointTo({ x, from }, nullptr));
        host.touchMove(panel.convertPointTo({ x, to }, nullptr));
        host.touchUp(panel.convertPointTo({ x, to }, nullptr));
        host.finishAnimations();
    }
    std::vector<std::string> panelCodes()
    {
        std::vector<std::string> codes;
        for (const VITEM_ROW& row : pools().panelView->m_rows)
            codes.push_back(row.code);
        return codes;
    }
    // The entry marks the panel drew.
    std::vector<std::string> marks()
    {
        const gfx::Recording recording = host.record();
        std::vector<std::string> out;
        for (const gfx::DrawOp* op : testing_support::opsOf(recording, pools().panelView, gfx::DrawOp::Kind::Text))
            if (op->text.find("★") != std::string::npos || op->text.find("─") != std::string::npos)
                out.push_back(op->text);
        return out;
    }
};

// First as a new user meets the demo: the first start's announcement put away, the subscriber
// logged in, no pool configuration fetched yet (the decision menu never opened), the keypad's
// "51". The screen names its pool, fills its pool bar, draws its tab images, shows the risk
// notice, and each group tab and each pool item shows other members; a chart opened from it
// offers a way back in Chinese. Then the decision menu and the keypad as on a later start.
TEST_F(StockPoolsAgainstSim, DecisionMenuAndKeypadOpenThePoolsAndEveryKindOfPageShows)
{
    ASSERT_TRUE(start()) << sim.errors();
    EXPECT_FALSE(engine().bAnnouncement) << "the announcement is over";
    engine().dicStockPoolList.clear();
    engine().nCrcText = 0;
    engine().uiTextString.clear();
    for (const char* image : { "qy1.png", "qy2.png", "nlc.png", "rank.png", "globalMarket.png" })
        EXPECT_TRUE(gfx::Image::isRegistered(image)) << image;

    typeOnKeypad({ 5, 1, 20 });
    ASSERT_EQ(host.topViewController(), &pools());
    ASSERT_TRUE(until([&] { return !engine().dicStockPoolList.empty() && !pools().title().empty(); })) << sim.errors();
    EXPECT_EQ(pools().title(), "强势突破池");
    ASSERT_FALSE(pools().scrollBar()->items().empty()) << "the pool bar names the group's pools";
    EXPECT_EQ(pools().scrollBar()->items()[0]->title(), StockPoolConfig::text("spoolDesc", 0));
    ASSERT_TRUE(until([&] { return !host.alerts().empty(); })) << "the risk notice";
    EXPECT_EQ(host.alerts()[0].title, "股票池说明");
    host.pressAlertButton("确定");

    // What each view shows: the codes of its rows.
    auto shown = [&] {
        std::vector<std::string> codes;
        if (!pools().listView->isHidden())
            for (const ITEM_ROW& row : pools().listView->m_rows)
                codes.push_back(row.code);
        if (!pools().panelView->isHidden())
            for (const VITEM_ROW& row : pools().panelView->m_rows)
                codes.push_back(row.code);
        return codes;
    };
    ASSERT_TRUE(until([&] { return !shown().empty(); })) << sim.errors();
    std::vector<std::vector<std::string>> seen { shown() };
    auto changesTo = [&](const char* what) {
        std::vector<std::string> now;
        const bool came = until([&] {
            now = shown();
            return !now.empty() && std::find(seen.begin(), seen.end(), now) == seen.end();
        });
        EXPECT_TRUE(came) << what << " shows other members";
        seen.push_back(now);
    };
    tapPool(1);
    changesTo("the group's second pool");
    tapTab(2);
    changesTo("穹跃2");
    EXPECT_EQ(pools().title(), StockPoolConfig::text("spoolName", engine().subStockPoolIndex));
    tapTab(3);
    changesTo("能量池");
    tapTab(1);
    EXPECT_TRUE(until([&] { return pools().title() == "强势突破池" && !shown().empty(); })) << "back to the first pool";
    const std::string firstPng = testing::TempDir() + "stockpool-keypad-first-start.png";
    ASSERT_TRUE(host.renderPNG(firstPng, 2));
    std::printf("rendered %s\n", firstPng.c_str());

    // A chart from the pool: its back button names the pool screen, in Chinese.
    ASSERT_TRUE(until([&] { return !pools().panelView->m_rows.empty() || !pools().listView->m_rows.empty(); }));
    if (!pools().panelView->isHidden())
        pools().onClicked(pools().panelView, &pools().panelView->m_rows.front());
    else
        pools().onClicked(pools().listView, &pools().listView->m_rows.front());
    host.finishAnimations();
    ASSERT_NE(host.topViewController(), &pools());
    ui::Button* back = host.navigationController()->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), "强势突破池");

    // As on any later start: the configuration, the texts and the confirmation not yet held.
    registry().popToRootView();
    host.finishAnimations();
    engine().dicStockPoolList.clear();
    engine().nCrcText = 0;
    engine().uiTextString.clear();
    engine().isEntureAlert = false;
    dismissAlerts();
    // The icon grid's "决策系统" asks for the configuration as it opens the menu; its row "51"
    // shows once the configuration is held.
    registry().switchCurView(screens::kDecisionMaking);
    engine().requestSPoolConfig();
    auto& menu = dynamic_cast<DecisionMakingTVController&>(*registry().view_array[screens::kDecisionMaking]);
    ASSERT_TRUE(until([&] { return !engine().dicStockPoolList.empty(); })) << sim.errors();
    menu.viewWillAppear(false);
    ASSERT_EQ(menu.rows().front().badge, "51");
    ui::TableViewCell* cell = menu.tableView()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(cell, nullptr);
    host.tap(cell);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), &pools());
    ASSERT_TRUE(until([&] { return !pools().listView->m_rows.empty(); })) << sim.errors();
    EXPECT_FALSE(pools().listView->isHidden());
    EXPECT_EQ(pools().title(), "强势突破池");
    // The risk notice came with the opening.
    ASSERT_TRUE(until([&] { return !host.alerts().empty(); }));
    EXPECT_EQ(host.alerts()[0].title, "股票池说明");
    EXPECT_EQ(host.alerts()[0].message.substr(0, 9), "股票池") << "nothing cut at its start";
    host.pressAlertButton("确定");
    EXPECT_TRUE(engine().isEntureAlert);

    // The keypad's "51" opens them again from the root.
    typeOnKeypad({ 5, 1, 20 });
    ASSERT_EQ(host.topViewController(), &pools());
    EXPECT_EQ(host.navigationStack().size(), 2u);
    ASSERT_TRUE(until([&] { return !pools().listView->m_rows.empty(); })) << sim.errors();
    EXPECT_TRUE(host.alerts().empty()) << "the texts are held: the server sends them no more";

    // Pool 12: minute charts, each marked at its entry minute.
    tapPool(1);
    ASSERT_TRUE(until([&] { return panelShows(12); })) << sim.errors();
    host.finishAnimations();
    for (const VITEM_ROW& row : pools().panelView->m_rows)
        EXPECT_EQ(row.attachType, 1) << row.code;
    const std::vector<std::string> minuteMarks = marks();
    ASSERT_FALSE(minuteMarks.empty());
    for (const std::string& mark : minuteMarks)
        EXPECT_NE(mark.find("★"), std::string::npos) << mark;
    std::printf("minute marks: %zu\n", minuteMarks.size());

    // The third group: pool 105's K-lines, its shared stocks shown through their pool-104 entry.
    tapTab(3);
    ASSERT_TRUE(until([&] { return panelShows(104); })) << sim.errors();
    tapPool(1);
    ASSERT_TRUE(until([&] { return panelShows(105); })) << sim.errors();
    host.finishAnimations();
    const VITEM_ROW& shared = pools().panelView->m_rows.front();
    EXPECT_EQ(shared.attachType, 2);
    EXPECT_EQ(shared.data.size(), 8u);
    ASSERT_GE(shared.poolInfo.size(), 2u);
    EXPECT_EQ(shared.poolInfo[0].poolId, 105);
    EXPECT_EQ(pools().title(), "能量共振池");
    EXPECT_FALSE(marks().empty());
    const std::string png = testing::TempDir() + "stockpool-sim-105.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    // A row opens its chart, walking the pool page.
    const std::string code = shared.code;
    pools().onClicked(pools().panelView, &pools().panelView->m_rows.front());
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), registry().view_array[screens::kStock]);
    EXPECT_EQ(engine().stk_curType, 7);
    EXPECT_EQ(engine().stk_code, code);
}


// The panel on the last page of pool 12 when the pool shrinks to six members under it (qel-sim's
// clock stepped to the minute it shrinks at): the refresh tick's answer finds the pool ending
// before the page shown. The panel turns to the pool's last page now, asks for it and shows its
// rows, those it showed on that page before, under "n / n"; a swipe back then shows the page
// before it. The list of pool 11 shows its six members left.
TEST_F(StockPoolsAgainstSim, ThePanelPastTheEndOfAPoolThatShrankTurnsToItsLastPage)
{
    ASSERT_TRUE(start()) << sim.errors();
    typeOnKeypad({ 5, 1, 20 });
    ASSERT_EQ(host.topViewController(), &pools());
    ASSERT_TRUE(until([&] { return !host.alerts().empty(); })) << "the risk notice";
    host.pressAlertButton("确定");
    ASSERT_TRUE(until([&] { return !pools().listView->m_rows.empty(); })) << sim.errors();
    ASSERT_GT(pools().listView->m_rows.size(), size_t(kShrunkSize)) << "pool 11 shrinks";
    tapPool(1);
    ASSERT_TRUE(until([&] { return panelShows(12) && pools().panelView->m_pos == 0; })) << sim.errors();
    StockPoolPanelView& panel = *pools().panelView;
    const int total = panel.m_totalnum;
    const int pages = (total + 2) / 3, shrunkPages = kShrunkSize / 3;
    ASSERT_GT(pages, shrunkPages) << "pool 12 loses pages";
    const int last = (pages - 1) * 3, shrunkLast = (shrunkPages - 1) * 3;
    const std::string name = "量价齐升池";
    auto title = [&](int page, int of) { return name + " " + std::to_string(page) + " / " + std::to_string(of); };

    // Back from the first page to the last, then page by page to the last page the pool will
    // keep, each page's codes kept; round again to the last page.
    std::map<int, std::vector<std::string>> codesAt;
    auto swipeBackTo = [&](int pos) {
        swipePanelDown();
        ASSERT_TRUE(until([&] { return panel.m_pos == pos && !panel.m_rows.empty(); })) << sim.errors();
        codesAt[pos] = panelCodes();
    };
    for (int pos = last; pos >= shrunkLast; pos -= 3)
        swipeBackTo(pos);
    for (int pos = shrunkLast - 3; pos >= 0; pos -= 3)
        swipeBackTo(pos);
    swipeBackTo(last);
    EXPECT_EQ(pools().titleC->titleStr(), title(pages, pages));

    // The pool shrinks; the tick, t1 seconds on (the refresh clock put back rather than waited on).
    ASSERT_TRUE(sim.stepMinute()) << sim.errors();
    ASSERT_TRUE(until([&] { return !engine().isbusy; }));
    pools().savDistance -= engine().t1 + 1;
    pools().responseUpdate(engine().updatetimer1.get());
    EXPECT_EQ(engine().splp_wPos, last);
    ASSERT_TRUE(until([&] { return panel.m_totalnum == kShrunkSize && panel.m_pos == shrunkLast && !panel.m_rows.empty(); }))
        << sim.errors();
    EXPECT_EQ(engine().splp_wPos, shrunkLast) << "the last page asked for";
    EXPECT_EQ(panelCodes(), codesAt[shrunkLast]);
    EXPECT_EQ(pools().titleC->titleStr(), title(shrunkPages, shrunkPages));

    swipePanelDown();
    ASSERT_TRUE(until([&] { return panel.m_pos == shrunkLast - 3 && !panel.m_rows.empty(); })) << sim.errors();
    EXPECT_EQ(pools().titleC->titleStr(), title(shrunkPages - 1, shrunkPages));
    EXPECT_EQ(panel.m_rows.size(), 3u);
    EXPECT_EQ(panelCodes(), codesAt[shrunkLast - 3]);
    EXPECT_NE(panelCodes(), codesAt[shrunkLast]);

    // The list of the group's first pool: its six members left.
    tapPool(0);
    ASSERT_TRUE(until([&] {
        return !pools().listView->isHidden() && pools().listView->m_rows.size() == size_t(kShrunkSize);
    })) << sim.errors();
    EXPECT_EQ(pools().listView->m_stockcount, kShrunkSize);
}

// The new-entry alert over a stock's K-lines turned sideways (screen 52, the window turned with
// the phone): "进入" opens the pool screen whole on an interface turned back upright, which the
// turned window draws turned as it draws every portrait screen; "返回" leads to a whole home
// screen; turning the phone back needs nothing more.
TEST_F(StockPoolsAgainstSim, TheNoticesEnterOverATurnedChartShowsThePoolScreenWhole)
{
    ASSERT_TRUE(start()) << sim.errors();
    ui::Application& application = ui::Application::Instance();
    // Upright on the portrait surface, inside the application frame under the status bar.
    auto whole = [](std::initializer_list<std::pair<const char*, const ui::View*>> parts) {
        return testing_support::shownWhole(ui::InterfaceOrientationPortrait, true, parts);
    };

    // The pool screen seen once, its risk notice confirmed: the new-entry polling may ask.
    typeOnKeypad({ 5, 1, 20 });
    ASSERT_EQ(host.topViewController(), &pools());
    ASSERT_TRUE(until([&] { return !host.alerts().empty(); })) << "the risk notice";
    host.pressAlertButton("确定");
    ASSERT_TRUE(until([&] { return !pools().listView->m_rows.empty(); })) << sim.errors();

    // A member's chart, swiped to its K-line page, the phone turned.
    pools().onClicked(pools().listView, &pools().listView->m_rows.front());
    host.finishAnimations();
    auto* chart = dynamic_cast<MinuteViewController*>(host.topViewController());
    ASSERT_NE(chart, nullptr);
    const double y = chart->mScrollView->convertRectTo(chart->mScrollView->bounds(), nullptr).minY() + 15;
    host.drag({ 300, y }, { 140, y }, 0.3);
    ASSERT_TRUE(until([&] { return chart->curPage == 1 && !chart->mScrollView->isDecelerating(); }));
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    host.finishAnimations();
    auto* sideways = dynamic_cast<KLineHorizontalViewControlller*>(host.topViewController());
    ASSERT_NE(sideways, nullptr);
    ASSERT_TRUE(until([&] { return !engine().stk_kline.empty(); }));
    ASSERT_EQ(application.statusBarOrientation(), ui::InterfaceOrientationLandscapeRight);

    // The polling's request; the alert comes over the chart.
    engine().requestSPoolNewer(engine().spNewerStatusId);
    ASSERT_TRUE(until([&] { return !host.alerts().empty(); })) << sim.errors();
    EXPECT_EQ(host.alerts()[0].title, "系统提示");
    EXPECT_NE(host.alerts()[0].message.find("新进入强势突破池"), std::string::npos) << host.alerts()[0].message;
    host.pressAlertButton("进入");
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), &pools());
    ASSERT_TRUE(until([&] { return !pools().listView->m_rows.empty(); })) << sim.errors();
    host.finishAnimations();
    ui::NavigationController* navigation = host.navigationController();
    EXPECT_TRUE(whole({ { "the navigation bar", navigation->navigationBar() },
                        { "the pool screen", pools().view() },
                        { "the group tabs", pools().mToolbar },
                        { "the pool list", pools().listView },
                        { "the pool bar", pools().scrollBar() },
                        { "the bottom toolbar", pools().toolbar2 } }));
    EXPECT_EQ(application.deviceOrientation(), ui::InterfaceOrientationLandscapeRight) << "the window stays turned";
    const std::string png = testing::TempDir() + "stockpool-entered-over-a-turned-chart.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    // Its rows still reach a finger.
    host.tap(pools().scrollBar()->items()[1]);
    host.finishAnimations();
    EXPECT_TRUE(until([&] { return panelShows(12); })) << "the second pool";

    host.tap(navigation->navigationBar()->backButton());
    host.finishAnimations();
    auto& home = dynamic_cast<ViewBaseController&>(*registry().view_array[screens::kHome]);
    ASSERT_EQ(host.topViewController(), &home);
    EXPECT_TRUE(whole({ { "the navigation bar", navigation->navigationBar() },
                        { "the home screen", home.view() },
                        { "the bottom toolbar", home.toolbar2 } }));

    // The phone turned back upright: the home screen stays as it is.
    host.rotate(ui::InterfaceOrientationPortrait);
    host.finishAnimations();
    EXPECT_EQ(host.topViewController(), &home);
    EXPECT_TRUE(whole({ { "the home screen", home.view() }, { "the bottom toolbar", home.toolbar2 } }));
}
