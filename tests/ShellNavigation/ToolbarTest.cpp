#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/View/SearBtn.h"
#include "tests/Support/KeypadLookup.h"
#include "tests/Support/ShellFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/HasMobileLogin.h"
#include "UI/Animator.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "UI/Toolbar.h"

#include <cstring>

namespace {

// A started program on the market root, as a user with a saved mobile number finds it.
class Toolbar : public ShellTest {
protected:
    void SetUp() override
    {
        startUpWithSavedAccount();
    }

    ui::Toolbar* toolbarOf(ui::ViewController* screen)
    {
        return static_cast<ViewBaseController*>(screen)->toolbar2;
    }

    // Taps the button of the toolbar on the top screen as a user does.
    void tapToolbar(int tag)
    {
        ui::Toolbar* bar = toolbarOf(top());
        ASSERT_NE(bar, nullptr);
        ui::BarButtonItem* item = bar->items()[size_t(tag)];
        host.tap(bar->buttonForItem(item));
        host.finishAnimations();
    }

    std::vector<int> listRows()
    {
        std::vector<int> rows;
        for (const Bytes& p : StubNet::sent)
            if (p.size() >= 9 && (p[1] | (p[2] << 8)) == 2955)
                rows.push_back(p[7] | (p[8] << 8));
        return rows;
    }

    void push(int id)
    {
        QelViewControllerMgr::Instance().switchCurView(id);
        host.finishAnimations();
    }
};

TEST_F(Toolbar, FiveButtonsEachASixthOfTheWidth)
{
    ui::Toolbar* bar = toolbarOf(top());
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    for (ui::BarButtonItem* item : bar->items()) {
        titles.push_back(item->title());
        EXPECT_EQ(item->width(), 53) << "320 / 6 in whole points";
        EXPECT_EQ(item->style(), ui::BarButtonItemStyle::Plain);
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "首页", "自选", "委托", "资讯", "设置" }));
    EXPECT_EQ(bar->frame(), (gfx::Rect { 0, 376, 320, 40 })) << "40 points above the content's bottom";
}

TEST_F(Toolbar, WatchListFromADeepStackLeavesRootAndWatchList)
{
    push(12);
    push(13);
    StubNet::sent.clear();
    tapToolbar(1);
    EXPECT_EQ(stack(), (std::vector<ui::ViewController*> { market(screens::kHome), market(screens::kWatchList) }));
    EXPECT_EQ(listRows(), std::vector<int> { 107 });
    const Bytes& p = StubNet::sent.back();
    // Row 107, the watch list's columns, sort 0, direction 0, then the stored codes by pages of 50.
    EXPECT_EQ(p[9] | (p[10] << 8), uint16_t(engine.nSelfSelField));
}

TEST_F(Toolbar, HomeSettingsAndNewsOpenTheirPlaces)
{
    struct Case {
        int tag;
        std::vector<int> stack;
    };
    for (const Case& c : { Case { 4, { screens::kHome, screens::kSettings } }, Case { 3, { screens::kHome, screens::kBrowser } }, Case { 0, { screens::kHome } } }) {
        SCOPED_TRACE(c.tag);
        push(12);
        engine.nMainScreenPageNumber = 1;
        tapToolbar(c.tag);
        std::vector<ui::ViewController*> expected;
        for (int id : c.stack)
            expected.push_back(market(id));
        EXPECT_EQ(stack(), expected);
        if (c.tag == 0) {
            EXPECT_EQ(engine.nMainScreenPageNumber, 0);
        }
    }
}

TEST_F(Toolbar, TradeButtonTakesTheRoadOfTheSession)
{
    struct Case {
        const char* name;
        bool session;
        std::string mobile;
        std::string password;
        int index;
    };
    const Case cases[] = {
        { "session open", true, "13800138000", "123456", 0 },
        { "complete account", false, "13800138000", "123456", 0 },
        { "no password", false, "13800138000", "", 0 },
        { "over-long password", false, "13800138000", std::string(100, 'x'), 0 },
        { "index past the list", false, "13800138000", "123456", 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push(13);
        if (c.session)
            std::strcpy(g_head, "token");
        else
            clearTradeSession();
        tradeEngine.MobileAccountArray[0].mobile = c.mobile;
        tradeEngine.MobileAccountArray[0].password = c.password;
        tradeEngine.entrustIndex = c.index;
        tapToolbar(2);
        if (c.name == std::string("complete account")) {
            // The session start waits for the key exchange on the market screen.
            EXPECT_EQ(top(), market(screens::kIndex));
            auto alerts = host.alerts();
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].message, HasMobileLogin::kWaiting);
            host.pressAlertButton("返回");
            QelViewControllerMgr::Instance().popToRootView();
            host.finishAnimations();
            continue;
        }
        EXPECT_EQ(top(), c.session ? trade(wtscreens::kTradeMenu) : trade(wtscreens::kMobileLogin));
        ASSERT_GE(stack().size(), 3u);
        EXPECT_EQ(stack()[1], market(screens::kIndex)) << "the market screens stay";
        QelViewControllerMgr::Instance().popToRootView();
        host.finishAnimations();
    }
    clearTradeSession();
}

TEST_F(Toolbar, TapsAreLostWhileALookupIsAwaited)
{
    push(12);
    QelViewControllerMgr::Instance().isneedautoswitch = true;
    engine.requestSecuritySData("600103");
    for (int tag = 0; tag < 5; ++tag)
        tapToolbar(tag);
    EXPECT_EQ(stack(), (std::vector<ui::ViewController*> { market(screens::kHome), market(screens::kStock) }));
    QelViewControllerMgr::Instance().isneedautoswitch = false;
}

// A lookup whose answer will not come (dropped with its connection, or past its lifetime) holds
// nothing: the toolbars work again at once, on the keypad's screen and on the next ones.
TEST_F(Toolbar, ALookupGivenUpHoldsNoToolbar)
{
    for (const bool connectionLost : { true, false }) {
        SCOPED_TRACE(connectionLost ? "dropped with its connection" : "past its lifetime");
        QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
        ASSERT_TRUE(testing_support::lookUpOnKeypad(host, *registry.NavController(), "600103"));
        ASSERT_TRUE(registry.isneedautoswitch) << "the lookup is out";
        host.step(1);
        ASSERT_TRUE(registry.isneedautoswitch) << "within its lifetime";
        if (connectionLost)
            DataEngine::recvDataFunc(nullptr, NET_NOTIFY_CONLOST);
        host.step(connectionLost ? 1 : 20);
        EXPECT_FALSE(registry.isneedautoswitch) << "given up";
        registry.popView(true);
        host.finishAnimations();
        ASSERT_EQ(top(), market(screens::kHome));
        tapToolbar(1);
        EXPECT_EQ(top(), market(screens::kWatchList)) << "自选 opens the watch list";
        tapToolbar(4);
        EXPECT_EQ(top(), market(screens::kSettings)) << "设置 opens the settings";
        registry.popToRootView();
        host.finishAnimations();
    }
}

// Leaving the keypad while its lookup is out ends the wait too.
TEST_F(Toolbar, LeavingTheKeypadEndsItsLookup)
{
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    ASSERT_TRUE(testing_support::lookUpOnKeypad(host, *registry.NavController(), "600103"));
    ASSERT_TRUE(registry.isneedautoswitch);
    registry.popView(true);
    host.finishAnimations();
    EXPECT_FALSE(registry.isneedautoswitch);
    tapToolbar(1);
    EXPECT_EQ(top(), market(screens::kWatchList));
}

TEST_F(Toolbar, TapsAreLostWhileTheScreenDisappears)
{
    push(12);
    ui::Toolbar* bar = toolbarOf(top());
    host.setInstantAnimations(false);
    QelViewControllerMgr::Instance().popView(true);
    host.step(0.05);
    ASSERT_TRUE(host.navigationController()->isTransitioning());
    EXPECT_FALSE(bar->isUserInteractionEnabled());
    host.finishAnimations();
    EXPECT_TRUE(bar->isUserInteractionEnabled());
}

// A screen over the fund screens that, as it leaves, opens the keypad over the one it uncovers:
// the keypad's push begins as its own pop ends.
class OpensTheKeypadAsItLeaves : public ui::ViewController {
public:
    void viewDidDisappear(bool) override
    {
        if (armed && !isOnNavigationStack()) {
            armed = false;
            QelViewControllerMgr::Instance().switchCurView(screens::kKeypad, 0);
        }
    }
    bool armed { true };
};

// The fund road's screens (the menu, the fund list, a fund's chart): each uncovered by a pop whose
// end opens the keypad over it just as the user's next tap opens the history, then shown again
// by going back to it. Its departure under the keypad must end, and a screen shown again must take
// its toolbar's taps: "设置" opens the settings from it.
TEST_F(Toolbar, AFundScreenShownAgainTakesTapsAfterAPushThatBeganAsAnotherEnded)
{
    for (int id : { screens::kOpenFund, screens::kFundStock, screens::kFundChart }) {
        SCOPED_TRACE(id);
        push(id);
        ASSERT_EQ(top(), market(id));
        OpensTheKeypadAsItLeaves over;
        ui::NavigationController* navigation = host.navigationController();
        navigation->pushViewController(&over, false);
        host.setInstantAnimations(false);
        navigation->popViewControllerAnimated(true);
        host.step(0.1);
        QelViewControllerMgr::Instance().switchCurView(screens::kHistory);
        host.finishAnimations();
        host.setInstantAnimations(true);
        EXPECT_FALSE(over.armed);

        ASSERT_TRUE(QelViewControllerMgr::Instance().popViewEx(false, id));
        host.finishAnimations();
        ASSERT_EQ(top(), market(id));
        tapToolbar(4);
        EXPECT_EQ(stack(), (std::vector<ui::ViewController*> { market(screens::kHome), market(screens::kSettings) }));
        QelViewControllerMgr::Instance().popToRootView();
        host.finishAnimations();
    }
}

// The grid menu hides at -(h + 64) and slides 0.6 s with ease-in; the title's tap toggles it only
// while the marker shows.
TEST_F(Toolbar, GridMenuSlidesFromItsHiddenPlace)
{
    push(20);
    auto* screen = static_cast<ViewBaseController*>(top());
    screen->customMenuV = screen->view()->addSubview(std::make_unique<CustomMenuView>(gfx::Rect { 0, 0, 320, 88 }, screen));
    screen->removeMenuView();
    EXPECT_EQ(screen->customMenuV->frame().y(), -152);
    screen->menuButtonClick();
    EXPECT_EQ(screen->customMenuV->frame().y(), -152) << "no marker: nothing";

    ui::View marker;
    screen->menuIconView = &marker;
    host.setInstantAnimations(false);
    screen->menuButtonClick();
    EXPECT_EQ(screen->customMenuV->frame().y(), 0);
    host.step(0.5);
    EXPECT_TRUE(ui::Animator::shared().isAnimating()) << "0.6 s long";
    host.step(0.2);
    EXPECT_FALSE(ui::Animator::shared().isAnimating());
    screen->menuButtonClick();
    EXPECT_EQ(screen->customMenuV->frame().y(), -152);
    screen->menuIconView = nullptr;
    host.finishAnimations();
}

} // namespace
