/*
 * Opens market and trade screens by id on the real stack and checks which controller ends up on
 * top and what it shows. Market ids go through registry() and trade ids through the trade
 * registry, yet both land on the same navigation stack, so the tests count and compare that one
 * stack. The checks accept a finished screen as well as a placeholder, so they keep working as
 * placeholders are replaced. Each switch is followed by settle() before the stack is read.
 */
#include "ScreenFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/PlaceholderViewController.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/View/StockListView.h"
#include "Market/ViewController/StockListViewController.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTPlaceholderController.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationBar.h"
#include "UI/Window.h"
#include "Util/Gdip.h"

#include <cmath>

class PlaceholderTest : public ScreenTest {
protected:
    // The placeholder on top, checked to name its id and class.
    void expectTopNames(int id, const std::string& className)
    {
        // A screen that is built shows itself instead.
        if (!dynamic_cast<PlaceholderViewController*>(screen(id))) {
            // For a finished screen only its place on top is checked; the title and text checks
            // below are for placeholders.
            EXPECT_EQ(navigation().topViewController(), screen(id));
            return;
        }
        auto* top = dynamic_cast<PlaceholderViewController*>(navigation().topViewController());
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->screenId(), id);
        EXPECT_EQ(top->titleC->titleStr(), std::to_string(id) + " " + className);
        EXPECT_NE(host.findViewWithText("屏幕 " + std::to_string(id)), nullptr);
        EXPECT_NE(host.findViewWithText(className), nullptr);
    }
    // Screen 2 is the ranking screen, configured for the menu type it was opened with.
    void expectTopRankList(int listType, int menuType)
    {
        auto* top = dynamic_cast<StockListViewController*>(navigation().topViewController());
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->list(), nullptr);
        EXPECT_EQ(top->menuType, menuType);
        EXPECT_EQ(top->listType, listType);
        // The list view keeps its own copy of the menu type, so the controller and the view are
        // checked separately.
        EXPECT_EQ(top->list()->viewType, menuType);
    }
};

TEST_F(PlaceholderTest, EveryMarketIdAndListMenuOpensAPlaceholderNamingIt)
{
    expectTopNames(0, "QelMainScreenController");
    // Screen 61 has its own class (the logged-in-elsewhere screen).
    for (int id = 1; id < QelViewControllerMgr::kScreenCount - 1; ++id) {
        SCOPED_TRACE(id);
        // The ranking screen needs a value, because a switch to it without one does nothing. The 1
        // given here comes back as list type 1 with menu type 2, the screen's own id.
        registry().switchCurView(id, id == screens::kRank ? std::optional<int>(1) : std::nullopt);
        settle();
        if (id == screens::kRank)
            expectTopRankList(1, 2);
        else if (id == screens::kLevel2List)  // without the DDE right its introduction page shows in its place
            EXPECT_EQ(navigation().topViewController(), screen(screens::kBrowser));
        else
            expectTopNames(id, std::string(QelViewControllerMgr::screenClassName(id)));
        // The root and the one screen just opened. Going back to the root at the end of each round
        // keeps this count at 2 for the next id.
        EXPECT_EQ(registry().getControllerCount(), 2);
        registry().popToRootView();
        settle();
    }
    // List menu ids have no screen of their own: each opens the ranking screen, which takes list
    // type 3 from the value and its menu type from the id.
    for (int menu = QelViewControllerMgr::kFirstListMenu; menu <= QelViewControllerMgr::kLastListMenu; ++menu) {
        SCOPED_TRACE(menu);
        registry().switchCurView(menu, 3);
        settle();
        expectTopRankList(3, menu);
        registry().popToRootView();
        settle();
    }
}

TEST_F(PlaceholderTest, TradeIdsOpenTradeScreensOnTheSameStack)
{
    WTScreenRegistry* trade = TradeDataEngine::Instance().screenRegistry;
    ASSERT_NE(trade, nullptr);
    for (int id : { wtscreens::kMobileVerifed, wtscreens::kMobileLogin, wtscreens::kInitVerifed, wtscreens::kQJVerifed }) {
        SCOPED_TRACE(id);
        trade->switchCurView(id, nullptr);
        settle();
        ui::ViewController* top = navigation().topViewController();
        // view_array is indexed by trade screen id, so this proves the registered instance was
        // pushed and not a new one.
        EXPECT_EQ(top, WTViewControllerMgr::Instance().view_array()[size_t(id)]);
        // A screen not built yet names itself.
        if (dynamic_cast<WTPlaceholderController*>(top)) {
            EXPECT_NE(host.findViewWithText("交易屏幕 " + std::to_string(id)), nullptr);
            EXPECT_NE(host.findViewWithText(std::string(WTViewControllerMgr::screenClassName(id))), nullptr);
        }
    }
    // The market home page plus the four trade screens pushed by the loop.
    EXPECT_EQ(registry().getControllerCount(), 5);
    trade->switchCurView(wtscreens::kMobileLogin, nullptr);  // already stacked: never pushed twice
    settle();
    EXPECT_EQ(registry().getControllerCount(), 5);
    // kScreenCount is one past the last valid id, so the request is ignored and the count stays at
    // 5.
    trade->switchCurView(wtscreens::kScreenCount, nullptr);
    settle();
    EXPECT_EQ(registry().getControllerCount(), 5);
    trade->switchCurView(WTViewControllerMgr::kRoot, nullptr);  // back to the market home page
    settle();
    EXPECT_EQ(stackIds(), std::vector<int> { screens::kHome });
}

TEST_F(PlaceholderTest, ResigningOnATradeScreenReturnsToTheMarketHomePage)
{
    WTViewControllerMgr& trade = WTViewControllerMgr::Instance();
    registry().switchCurView(screens::kStock);
    settle();
    trade.switchCurView(wtscreens::kEntrustBuy);
    settle();
    // Home, the stock screen and the trade screen. Resigning and becoming active again must drop
    // both upper ones.
    EXPECT_EQ(registry().getControllerCount(), 3);
    host.resignActive();
    host.becomeActive();
    settle();
    EXPECT_EQ(stackIds(), std::vector<int> { screens::kHome });
    // The trade navigator's market home is screen 0 of the market registry.
    trade.switchCurView(WTViewControllerMgr::kPassword);
    host.step(0.31);
    settle();
    // The password request replaces the whole stack instead of pushing: the home page is gone and
    // the mobile check screen is the only controller. The market home request below swaps them
    // back the same way.
    EXPECT_EQ(navigation().viewControllers(), std::vector<ui::ViewController*> { trade.view_array()[wtscreens::kMobileVerifed] });
    trade.switchCurView(WTViewControllerMgr::kMarketHome);
    host.step(0.31);
    settle();
    EXPECT_EQ(stackIds(), std::vector<int> { screens::kHome });
}

TEST_F(PlaceholderTest, SearchButtonOpensTheKeypadOrPopsBackToIt)
{
    registry().switchCurView(screens::kStock);
    settle();
    ui::Button* search = navigation().navigationBar()->rightButton();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->title(), "查询");
    host.tap(search);
    settle();
    expectTopNames(8, "KeypadController");
    registry().switchCurView(screens::kIndex);
    settle();
    // The button is fetched again because the screen on top has changed since the first tap. The
    // stack is now home, stock, keypad, index, so the tap pops the index screen and adds no second
    // keypad.
    host.tap(navigation().navigationBar()->rightButton());
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock, screens::kKeypad }));
}

TEST_F(PlaceholderTest, RendersTitleSearchButtonAndBlackContent)
{
    // Any screen still waiting to be built.
    int id = 1;
    // The bound is tested before screen(id) is called, so the search stops at the end of the table
    // when no placeholder is left.
    while (id < QelViewControllerMgr::kScreenCount && !dynamic_cast<PlaceholderViewController*>(screen(id)))
        ++id;
    if (id == QelViewControllerMgr::kScreenCount)
        GTEST_SKIP() << "every screen is built";
    registry().switchCurView(id);
    settle();
    const std::string png = testing::TempDir() + "placeholder.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    const std::string title = std::to_string(id) + " " + std::string(QelViewControllerMgr::screenClassName(id));
    gfx::Recording recording = host.record();
    // Looks for the start of the title only: for a two-digit id the space is at 2, so ten
    // characters are taken, namely the id, the space and seven letters of the class name.
    const gfx::DrawOp* text = recording.findText(title.substr(0, title.find(' ') + 8), true);
    ASSERT_NE(text, nullptr);
    // The 190-point title view sits centred on the bar, the label x0 + 5 into it.
    const double w = Gdip::getDspStringSize(title, gfx::Font::systemFont(14)).width;
    // With a text width of 100 this is trunc(32.5) = 32, so the label is expected at 65 + 32 + 5 =
    // 102. A title wider than 165 gives a negative offset, cut towards zero.
    const double x0 = std::trunc((165 - w) * 0.5);
    EXPECT_NEAR(text->rect.x(), (320 - 190) / 2 + x0 + 5, 0.5);
    EXPECT_EQ(text->color, gfx::Color::whiteColor());
    const gfx::DrawOp* search = recording.findText("查询");
    ASSERT_NE(search, nullptr);
    EXPECT_GT(search->rect.x(), 250);
    EXPECT_LT(search->rect.maxY(), 20 + 44);

    // The content is black from under the bar down to the bottom toolbar (the last 40 points).
    auto snapshot = host.window().snapshot(1);
    for (gfx::Point p : { gfx::Point { 5, 70 }, gfx::Point { 315, 435 }, gfx::Point { 160, 120 } }) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // The snapshot is taken at scale 1, so points serve directly as pixel positions.
        EXPECT_EQ(snapshot->pixel(int(p.x), int(p.y)), gfx::Color::black());
    }
}
