/*
 * Checks what the stock screen's grid menu, bottom toolbar and trade pop-up do when used. A test
 * opens the screen, acts through a menu handler or a simulated tap, lets the host settle, then
 * compares the requests sent, the navigation stack, the browser address or the frame of a view.
 * The security code, the saved accounts, the session token and the trade controllers are shared by
 * all screens, so the fixture clears the session and trade controllers around each test, and the
 * tests set or restore the rest themselves.
 */
#include "MinuteScreenFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/HasMobileLogin.h"
#include "Trade/View/WTPlaceholderController.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/Toolbar.h"

#include <cstring>
#include <functional>

namespace {

using Buffers = std::vector<std::vector<int>>;

} // namespace

class MinuteMenuTest : public MinuteScreenTest {
protected:
    void SetUp() override
    {
        MinuteScreenTest::SetUp();
        // A manager left from before goes first and the flag is set after it, so the trade
        // controllers fetched later are placeholders whose presets can be read.
        WTViewControllerMgr::releaseInstance();
        WTViewControllerMgr::setPlaceholdersOnly(true);
        clearTradeSession();
    }
    void TearDown() override
    {
        // The session and the trade controllers are dropped while the base fixture is still up;
        // its own teardown comes last.
        clearTradeSession();
        WTViewControllerMgr::releaseInstance();
        WTViewControllerMgr::setPlaceholdersOnly(false);
        MinuteScreenTest::TearDown();
    }

    // The menu makes its buttons when it is drawn, so a redraw is forced and one frame recorded
    // before they are read. Without that the list could be empty, or still be that of the page
    // shown before.
    std::vector<std::string> menuTitles(MinuteViewController* s)
    {
        s->customMenuV->setNeedsDisplay();
        host.step();
        host.record();
        std::vector<std::string> titles;
        for (ui::Button* b : s->customMenuV->buttons())
            titles.push_back(b->title());
        return titles;
    }
    // Calls menuTitles() only for the redraw it causes, then searches the fresh buttons. Gives
    // null when the current page has no item with this tag.
    ui::Button* menuItem(MinuteViewController* s, int tag)
    {
        menuTitles(s);
        for (ui::Button* b : s->customMenuV->buttons())
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
    // The tag serves as the position in the toolbar's item list, so it must be smaller than the
    // number of items. The tap goes to the button drawn for that item, which exercises the whole
    // touch path.
    void tapToolbar(MinuteViewController* s, int tag)
    {
        ui::BarButtonItem* item = s->toolbar2->items()[size_t(tag)];
        host.tap(s->toolbar2->buttonForItem(item));
        settle();
    }
    ui::ViewController* trade(int id) { return WTViewControllerMgr::Instance().view_array()[size_t(id)]; }

public:
    // These two are public because the check lambdas below are written inside a class derived from
    // this one, and C++ does not let them reach protected members through a plain MinuteMenuTest
    // reference.
    BroPageController* browser() { return dynamic_cast<BroPageController*>(screen(screens::kBrowser)); }
    std::string news(const std::string& path) { return BrowserSettings::Instance().newsAddress(path); }
};

TEST_F(MinuteMenuTest, TheGridMenuFollowsThePage)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(menuTitles(s), (std::vector<std::string> { "盘口信息", "F10信息", "专家直播", "加入自选", "信息地雷", "实时解盘", "我的自选" }));
    // Closed position: with y at -152 and a height of 88 the menu ends at -64, wholly above its
    // parent's top edge.
    EXPECT_EQ(s->customMenuV->frame(), (gfx::Rect { 0, -152, 320, 88 }));
    s->switchPage(1, false);
    // The order changes with the page, so a tag has no fixed meaning: tag 1 is the F10 item on
    // page 0 but the 信息地雷 item here.
    EXPECT_EQ(menuTitles(s), (std::vector<std::string> { "盘口信息", "信息地雷", "实时解盘", "专家直播", "我的自选" }));
    s->switchPage(2, false);
    EXPECT_EQ(menuTitles(s).size(), 5u);
    EXPECT_FALSE(s->menuIconView->isHidden());
}

TEST_F(MinuteMenuTest, EachItemActsOnTheOpenSecurityThenTheMenuCloses)
{
    // With the question switched off the F10 item goes straight to the browser. Index 0 goes with
    // the /wap/html/1 addresses expected below.
    engine().isShowF10Alert = false;
    engine().nF10InfoIndex = 0;
    struct Case {
        const char* item;
        int page;
        // Position of the item in the title order of the page given above.
        int tag;
        // One inner list per packet, holding its request types: { { 2955 }, { 2945 } } is two
        // packets of one request, { { 2939, 2203, 2941 } } a single packet of three.
        Buffers sent;
        std::vector<int> stack;
        // Null where the requests and the stack already tell the whole result.
        std::function<void(MinuteMenuTest&)> check;
    };
    const Case cases[] = {
        { "盘口信息", 0, 0, { { 2939, 2203, 2941 } }, { screens::kHome, screens::kStock, screens::kPanKou }, nullptr },
        { "F10信息", 0, 1, {}, { screens::kHome, screens::kStock, screens::kBrowser },
          [](MinuteMenuTest& t) {
              EXPECT_EQ(t.browser()->titleC->titleStr(), "F10");
              EXPECT_EQ(t.browser()->url(), t.news("/wap/html/1/stock/SH/600100/index.html"));
          } },
        { "专家直播", 0, 2, {}, { screens::kHome, screens::kStock, screens::kBrowser },
          [](MinuteMenuTest& t) { EXPECT_EQ(t.browser()->url(), t.news("/wap/html/1/market/zbxw/1.html")); } },
        { "加入自选", 0, 3, {}, { screens::kHome, screens::kStock },
          [](MinuteMenuTest&) { EXPECT_TRUE(engine().isExistSelStock(std::string(kCode))); } },
        { "信息地雷", 0, 4, {}, { screens::kHome, screens::kStock, screens::kBrowser },
          [](MinuteMenuTest& t) {
              EXPECT_EQ(t.browser()->titleC->titleStr(), "信息浏览");
              EXPECT_EQ(t.browser()->url(), t.news("/wap/html/1/stock/SH/600100/news/tide.html"));
          } },
        { "实时解盘", 0, 5, { { 2600 } }, { screens::kHome, screens::kStock, screens::kRelatedInfo }, nullptr },
        // Through the root, where the home screen asks for its notice.
        { "我的自选", 0, 6, { { 2955 }, { 2945 } }, { screens::kHome, screens::kWatchList }, nullptr },
        { "信息地雷 on the K-line page", 1, 1, {}, { screens::kHome, screens::kStock, screens::kBrowser }, nullptr },
        { "实时解盘 on the attention page", 2, 2, { { 2600 } }, { screens::kHome, screens::kStock, screens::kRelatedInfo }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Set again for each case, because the 加入自选 case leaves the security in the watch list.
        engine().stk_code = kCode;
        engine().selfselstocklist.clear();
        // Must come before open(), which brings the screen up on this page.
        engine().nMinViewPageNumber = c.page;
        MinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        s->showMenuView();
        settle();
        ui::Button* item = menuItem(s, c.tag);
        ASSERT_NE(item, nullptr);
        // Opening the screen and its menu may send requests too; from here on only those of the
        // item count.
        StubNet::reset();
        s->menuItemClick(item);
        settle();
        EXPECT_EQ(sentBuffers(), c.sent);
        EXPECT_EQ(stackIds(), c.stack);
        if (c.check)
            c.check(*this);
        EXPECT_EQ(s->customMenuV->frame().y(), -152) << "closed";
        // Back to the home screen, so that the next case's stack again starts from there.
        registry().popToRootView();
        settle();
    }
}

TEST_F(MinuteMenuTest, TheF10ItemAsksFirstWhenTheSettingSaysSo)
{
    engine().isShowF10Alert = true;
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The handler is called directly, without showing the menu first; menuItem() has drawn the
    // buttons already.
    s->menuItemClick(menuItem(s, 1));
    settle();
    ASSERT_EQ(host.alerts().size(), 1u);
    // Nothing is opened until the alert is answered.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock }));
    host.pressAlertButton(1);
    settle();
    EXPECT_EQ(browser()->url(), news("/wap/news/stock/SH/600100/trader-index.html"));
    engine().isShowF10Alert = false;
}

TEST_F(MinuteMenuTest, ATapWhileHiddenOnlyClosesAndABadCodeOpensNothing)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    ui::Button* item = menuItem(s, 5);
    s->showMenuView();
    settle();
    // With this flag down a click still closes the menu but must not carry out the item, which
    // would otherwise send request 2600.
    s->isviewupdate = false;
    s->menuItemClick(item);
    s->isviewupdate = true;
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(s->customMenuV->frame().y(), -152);

    // The code becomes part of the address, as in /stock/SH/600100/. One with a slash and dots
    // would lead to another path, so both the menu item and the info bar must refuse it.
    engine().stk_code = "SH60/../x";
    s->menuItemClick(menuItem(s, 4));
    s->InfoBarClick(s->minInfoBar->BTN1, MinuteViewController::kNewsIndex, 3);
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock })) << "no page for a code that is no path segment";
}

TEST_F(MinuteMenuTest, TheToolbarOpensTheNewsPageAndIgnoresTapsWhileALookupIsAwaited)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    registry().isneedautoswitch = true;
    // A lookup out: the flag alone is let go as soon as nothing answers it.
    engine().requestSecuritySData("600103");
    // Every one of the five buttons is tried, the trade button among them.
    for (int tag = 0; tag < 5; ++tag)
        tapToolbar(s, tag);
    registry().isneedautoswitch = false;
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock }));
    engine().nF10InfoIndex = 1;
    tapToolbar(s, 3);
    // The stock screen is gone from the stack: the toolbar's news page takes its place, whereas
    // the grid menu's browser pages lie on top of it.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kBrowser }));
    EXPECT_EQ(browser()->url(), news("/wap/news/news/gaoduan/index.html"));
    EXPECT_EQ(browser()->titleC->titleStr(), "资讯");
}

TEST_F(MinuteMenuTest, TheTradeButtonDecidesByTypeCodeSessionAndSavedAccount)
{
    struct Case {
        const char* name;
        const char* code;
        int type;
        bool session;
        std::string password;
        std::vector<int> marketStack;
        int tradeTop;  // -1: no trade screen opened
        bool slidUp;
    };
    // Negative like -1, so the check of the top controller still expects the stock screen, yet
    // distinct from it, so that the alert is checked for this case alone.
    constexpr int kSessionStart = -2;  // no trade screen: the saved account's session start waits here
    const Case cases[] = {
        { "stock with a session: the pop-up", "SH600100", 1, true, "", { 0, 12 }, -1, true },
        { "Hong Kong code with a session: the trade menu", "HK00005", 1, true, "", { 0, 12 }, 0, false },
        { "fund with a session: the trade menu", "SH510050", 16, true, "", { 0, 12 }, 0, false },
        { "no session, no saved password: mobile login", "SH600100", 1, false, "", { 0, 12 }, 6, false },
        { "no session, a saved account: its session starts", "SH600100", 1, false, "123456", { 0, 12 }, kSessionStart, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().stk_code = c.code;
        MinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        // A filled g_head is what counts as a running session.
        if (c.session)
            std::strcpy(g_head, "token");
        else
            clearTradeSession();
        TradeDataEngine::Instance().MobileAccountArray[0].mobile = "13800138000";
        TradeDataEngine::Instance().MobileAccountArray[0].password = c.password;
        TradeDataEngine::Instance().entrustIndex = 0;
        // Creates the static record that the next lines overwrite with the case's code and type,
        // so it has to run before them.
        holdMinutes(0);
        engine().securitystaticlist->code = c.code;
        engine().securitystaticlist->type = c.type;
        // Puts the pop-up in its lowered place by hand. Raised by its height it stands at 377 - 44
        // = 333; in the other cases it must not move.
        s->wtcustommenu->setFrame({ 0, 377, 320, 44 });
        tapToolbar(s, 2);
        EXPECT_EQ(s->wtcustommenu->frame().y(), c.slidUp ? 333 : 377);
        ui::ViewController* top = navigation().topViewController();
        if (c.tradeTop < 0)
            EXPECT_EQ(top, s);
        else
            EXPECT_EQ(top, trade(c.tradeTop));
        if (c.tradeTop == kSessionStart) {
            const auto alerts = host.alerts();
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].message, HasMobileLogin::kWaiting);
            // Dismisses the waiting alert, so that it does not stay over the next case.
            host.pressAlertButton("返回");
        }
        registry().popToRootView();
        settle();
        clearTradeSession();
    }
    // The account array outlives the test and the last case stored a password in it.
    TradeDataEngine::Instance().MobileAccountArray[0].password.clear();
}

TEST_F(MinuteMenuTest, NothingBeforeTheStaticRecordThenThePopupSlidesAndAChoicePutsItBack)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The session is there from the start, so the missing static record alone holds back the first
    // tap.
    std::strcpy(g_head, "token");
    tapToolbar(s, 2);
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kStock }));
    EXPECT_EQ(s->wtcustommenu->frame().y(), 377) << "no static record: nothing";
    // Down, it would reach past the window's foot behind the toolbar: hidden there.
    EXPECT_TRUE(s->wtcustommenu->isHidden());

    holdMinutes(0);
    tapToolbar(s, 2);
    EXPECT_EQ(s->wtcustommenu->frame().y(), 333) << "slid up by its height";
    EXPECT_FALSE(s->wtcustommenu->isHidden());
    tapToolbar(s, 2);
    EXPECT_EQ(s->wtcustommenu->frame().y(), 377) << "and down again";
    EXPECT_TRUE(s->wtcustommenu->isHidden()) << "once the slide has ended";
    tapToolbar(s, 2);
    ASSERT_EQ(s->wtcustommenu->frame().y(), 333);

    // Both menus make their buttons on drawing, so a frame is recorded before the buy button is
    // looked up by its title.
    s->customMenuV->setNeedsDisplay();
    s->wtcustommenu->setNeedsDisplay();
    host.step();
    host.record();
    ui::Button* buy = nullptr;
    for (ui::Button* b : s->wtcustommenu->buttons())
        if (b->title() == "买入")
            buy = b;
    ASSERT_NE(buy, nullptr);
    s->WTmenuItemClick(buy);
    settle();
    // A choice leaves the pop-up at 380, not at the 377 where the toolbar's slide ends.
    EXPECT_EQ(s->wtcustommenu->frame().y(), 380) << "put back at once";
    EXPECT_TRUE(s->wtcustommenu->isHidden());
    EXPECT_EQ(navigation().topViewController(), trade(wtscreens::kEntrustBuy));
    auto* form = dynamic_cast<WTPlaceholderController*>(trade(wtscreens::kEntrustBuy));
    ASSERT_NE(form, nullptr);
    // The form gets the bare number, without the market letters in front.
    EXPECT_EQ(form->presets(), std::vector<std::string> { "setCode 600100" });
}
