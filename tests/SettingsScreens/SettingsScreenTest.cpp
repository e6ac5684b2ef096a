/*
 * Drives the settings screen by tapping its table rows, toolbar and alert buttons, and checks what
 * follows: another screen, a browser page, an alert, a sent request or changed stored data. A test
 * opens a segment with open(), taps with tapRow() and then reads topId(), alerts() or browser().
 * The engine is a singleton, so values set in it outlive a test; resetState() empties those the
 * row table depends on. Requests land in StubNet, where tests count them by type. The version
 * comparison is tested by itself, without a screen.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Foundation/ByteReader.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/SystemSetTableViewC.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/SystemSettingsController.h"
#include "Trade/View/WTViewControllerMgr.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/Label.h"
#include "UI/Toolbar.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/DocumentsFolder.h"
#include "CloseAlerts.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

using fnd::plist::Value;

// The fallback topId() hands to topIdOr(); the "sync" row is the case that expects it.
constexpr int kTradeScreen = -2;

class SettingsScreen : public ScreenTest {
protected:
    // Stores a user whose values all differ from the cleared ones, so the re-login test can tell
    // emptied keys (Name, Pwd, userid, ChargeTag) from the kept Phone.
    void SetUp() override
    {
        Value info = Value::makeDictionary();
        info.set("Phone", "13900139000");
        info.set("Name", "zhang");
        info.set("Pwd", "sealed");
        info.set("userid", 77);
        info.set("ChargeTag", true);
        fnd::plist::writeFile(documents.file("user.plist"), info);
        // Tests count requests over the whole of StubNet::sent and expect exactly one, so the
        // count has to start afresh here.
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().isbusy = false;
        // Counts the request to end instead of ending the test process: data clearing expects 1
        // after a confirmed clearing and 0 after a cancelled or failed one.
        app.endProgram = [this] { ++ends; };
    }
    void TearDown() override
    {
        resetState();
    }
    // Returns the engine to what the row table assumes: no user name, password, phone, newer
    // version or pools, and no alert on show. Without it the phone set for "bind, phone", for
    // instance, would still be there for later cases.
    void resetState()
    {
        std::memset(engine().reg_username, 0, sizeof engine().reg_username);
        std::memset(engine().reg_userpws, 0, sizeof engine().reg_userpws);
        std::memset(engine().reg_mobilephone, 0, sizeof engine().reg_mobilephone);
        engine().newverno.clear();
        engine().downloadaddrs.clear();
        engine().dicStockPoolList.clear();
        closeAlerts();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }
    // The cast is to a reference, so a screen of another type throws std::bad_cast rather than
    // giving null.
    SystemSettingsController& settings() { return dynamic_cast<SystemSettingsController&>(*screen(screens::kSettings)); }

    // The segment is also the index into the table array: 0 function settings, 1 account
    // management, 2 help. Nothing checks the range, so callers must pass 0 to 2. The tables are
    // read after settling, once the switch has been carried out.
    SystemSetTableViewC& open(int segment)
    {
        registry().switchCurView(screens::kSettings, segment);
        settle();
        SystemSetTableViewC* tables[] = { settings().functionSettings(), settings().accountManagement(), settings().helpSpec() };
        return *tables[segment];
    }
    // Scrolls without animation before asking for the cell, so that rows near the end of a long
    // segment can be tapped too. The ASSERT leaves just this helper; the calling test carries on
    // with its own checks.
    void tapRow(SystemSetTableViewC& table, int row)
    {
        table.uitable()->scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::None, false);
        settle();
        ui::TableViewCell* cell = table.uitable()->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr) << row;
        host.tap(cell);
        settle();
    }
    int topId() { return topIdOr(kTradeScreen); }
    std::vector<ui::AlertView*> alerts() { return ui::AlertView::shownAlerts(); }
    BroPageController& browser() { return dynamic_cast<BroPageController&>(*screen(screens::kBrowser)); }

    testing_support::DocumentsFolder documents;
    int ends { 0 };
};

TEST_F(SettingsScreen, EachSegmentShowsItsRowsAndTheOpenerDecides)
{
    struct Case {
        int segment;
        int rows;
        const char* first;
    };
    // The order 1, 2, 0 makes each case after the first change the segment its predecessor left.
    // The 9 rows of segment 0 hold while no pool is configured; with one there are 11.
    for (const Case& c : { Case { 1, 6, "1.帐户信息" }, Case { 2, 4, "1.功能简介" }, Case { 0, 9, "1.委托数据清除" } }) {
        SCOPED_TRACE(c.segment);
        SystemSetTableViewC& table = open(c.segment);
        EXPECT_FALSE(table.view()->isHidden());
        // The other two tables are told apart by address; both must be hidden, so a switch cannot
        // leave two tables on top of each other.
        for (SystemSetTableViewC* other : { settings().functionSettings(), settings().accountManagement(), settings().helpSpec() })
            if (other != &table) {
                EXPECT_TRUE(other->view()->isHidden());
            }
        EXPECT_EQ(int(table.items().size()), c.rows);
        EXPECT_EQ(table.getitemTitle(0), c.first);
        registry().popToRootView();
        settle();
    }
    // A link opened the account segment: the toolbar's "设置" still opens the function settings.
    open(1);
    ui::Toolbar* bar = settings().toolbar2;
    ASSERT_NE(bar, nullptr);
    // Index 4 is the fifth toolbar item. It is tapped while the settings screen is already on top,
    // so the same screen has to change its segment from 1 to 0.
    host.tap(bar->buttonForItem(bar->items()[4]));
    settle();
    EXPECT_EQ(topId(), screens::kSettings);
    EXPECT_EQ(settings().getNType(), 0);
    EXPECT_FALSE(settings().functionSettings()->view()->isHidden());
    EXPECT_TRUE(settings().accountManagement()->view()->isHidden());
    // An opener that names no segment (a screen returning here) keeps the last one.
    open(1);
    registry().popToRootView();
    settle();
    // No segment is passed here, so the 1 from open(1) must survive both the pop to the root and
    // the return.
    registry().switchCurView(screens::kSettings);
    settle();
    EXPECT_EQ(settings().getNType(), 1);
    EXPECT_FALSE(settings().accountManagement()->view()->isHidden());
}

TEST_F(SettingsScreen, RowsOpenTheirPlaces)
{
    struct Case {
        const char* name;
        int segment;
        int row;
        // Runs before the screen is opened, on fields that resetState() has emptied; null where a
        // row needs no preparation.
        std::function<void(DataEngine&)> state;
        int top;
        const char* path;   // of the page opened in the browser
        const char* title;  // of that page, or of the alert shown
    };
    // Top-up, re-login and binding appear twice because their target depends on stored data:
    // without a user name top-up leads to the login, with one to the browser. The name "li si&x"
    // must arrive as "li%20si%26x"; a bare & would end the parameter after "li si".
    const Case cases[] = {
        { "sync", 0, 1, nullptr, kTradeScreen, nullptr, nullptr },
        { "refresh rates", 0, 2, nullptr, screens::kRefreshRate, nullptr, nullptr },
        { "home page list", 0, 3, nullptr, screens::kHomePageSettings, nullptr, nullptr },
        { "information list", 0, 4, nullptr, screens::kF10PageSettings, nullptr, nullptr },
        { "comment list", 0, 5, nullptr, screens::kRealInfoSettings, nullptr, nullptr },
        { "auto-lock list", 0, 6, nullptr, screens::kAutoLockScreen, nullptr, nullptr },
        { "use help", 0, 7, nullptr, screens::kBrowser, "/iphon/index.html", "功能简介" },
        { "version newest", 0, 8, nullptr, screens::kSettings, nullptr, "系统提示" },
        { "clearing", 0, 0, nullptr, screens::kSettings, nullptr, "数据清除" },
        { "account", 1, 0, nullptr, screens::kAccountInfo, nullptr, nullptr },
        { "top-up, no user", 1, 1, nullptr, screens::kSubscriberLogin, nullptr, nullptr },
        { "top-up", 1, 1, [](DataEngine& e) { std::strcpy(e.reg_username, "li si&x"); }, screens::kBrowser, "/mpayx.jsp?a=li%20si%26x", "充值" },
        { "re-login, nothing stored", 1, 2, nullptr, screens::kSubscriberLogin, nullptr, nullptr },
        { "re-login, password stored", 1, 2, [](DataEngine& e) { std::strcpy(e.reg_userpws, "pw"); }, screens::kSettings, nullptr, "提示" },
        { "register", 1, 3, nullptr, screens::kBrowser, "/market/register/from/213", "注册" },
        { "bind, no phone", 1, 4, nullptr, screens::kBind, nullptr, nullptr },
        { "bind, phone", 1, 4, [](DataEngine& e) { std::strcpy(e.reg_mobilephone, "13900139000"); }, screens::kBindOK, nullptr, nullptr },
        { "password change", 1, 5, nullptr, screens::kBrowser, "/market/changepwd", "修改密码" },
        { "introduction", 2, 0, nullptr, screens::kBrowser, "/wap/news/ztjk/gnjj.html", "功能简介" },
        { "about", 2, 3, nullptr, screens::kAbout, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A std::function made from nullptr is empty and tests false, so those cases skip the
        // call.
        if (c.state)
            c.state(engine());
        SystemSetTableViewC& table = open(c.segment);
        tapRow(table, c.row);
        EXPECT_EQ(topId(), c.top);
        // Path and title together select the check: a path means a browser page whose address
        // contains it and whose title matches, a title alone means exactly one alert, and neither
        // means that no alert may be shown.
        if (c.path) {
            EXPECT_NE(browser().url().find(c.path), std::string::npos) << browser().url();
            EXPECT_EQ(browser().titleC->titleStr(), c.title);
        } else if (c.title) {
            // An ASSERT, because the next line indexes the first alert.
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_EQ(alerts()[0]->title(), c.title);
        } else {
            EXPECT_TRUE(alerts().empty());
        }
        resetState();
        registry().popToRootView();
        settle();
    }
}

TEST_F(SettingsScreen, PoolRowsOnlyWithTheConfigurationAtBuildTime)
{
    // The pool has to be set before open(), since the test is about rows decided when the table is
    // built. It adds indexes 9 and 10 to the usual 9 rows. The title at index 9 starts with 12, so
    // the printed number can't be derived from the index.
    engine().dicStockPoolList["poolName"] = { "穹跃1号" };
    SystemSetTableViewC& table = open(0);
    ASSERT_EQ(table.items().size(), 11u);
    EXPECT_EQ(table.getitemTitle(9), "12.穹跃短信预警设置");
    tapRow(table, 10);
    EXPECT_EQ(topId(), screens::kPoolAlert);
}

TEST_F(SettingsScreen, RiskPromptRowAsksForTheText)
{
    tapRow(open(2), 2);
    int asks = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a second request of this type would
    // fail the test as surely as a missing one.
    for (const auto& r : testing_support::sentRequests(StubNet::sent))
        asks += r.type == 2954;
    EXPECT_EQ(asks, 1);
}

TEST(VersionCompare, DotSeparatedNumbers)
{
    struct Case {
        const char* newest;
        const char* running;
        bool newer;
    };
    // Parts compare as numbers, not text: 1.10 beats 1.9 because 10 > 9, and 01.2 equals 1.2. A
    // missing part counts as 0, so 1.0.0 is no newer than 1.0, while 1.0.1 is. An empty newest
    // version is not newer. Parts with letters still give an answer: 1.0b is newer than 1.0a, and
    // 1.2.x newer than 1.2.
    const Case cases[] = {
        { "1.10", "1.9", true }, { "1.9", "1.10", false }, { "1.0.0", "1.0", false }, { "1.0.1", "1.0", true },
        { "2", "1.99.99", true }, { "1.0", "1.0", false }, { "", "1.0", false }, { "1.0b", "1.0a", true },
        { "01.2", "1.2", false }, { "1.2.x", "1.2", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemSettingsController::isNewerVersion(c.newest, c.running), c.newer) << c.newest << " vs " << c.running;
}

TEST_F(SettingsScreen, UpgradeOpensOnlyWebAddresses)
{
    struct Case {
        const char* address;
        bool opened;
    };
    for (const Case& c : { Case { "http://127.0.0.1/qel.ipa", true }, Case { "https://127.0.0.1/qel", true },
                           Case { "file:///etc/passwd", false }, Case { "javascript:alert(1)", false }, Case { "", false } }) {
        SCOPED_TRACE(c.address);
        // Both values are set on each pass before the row is tapped; the version makes the row
        // offer the upgrade button pressed below.
        engine().newverno = "9.10";
        engine().downloadaddrs = c.address;
        tapRow(open(2), 1);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_NE(alerts()[0]->message().find("最新版本：9.10"), std::string::npos);
        EXPECT_NE(alerts()[0]->message().find(c.address), std::string::npos) << "the address is shown";
        // The list of opened addresses grows across the loop, so the check is on the increase: 1
        // for http and https, 0 for the rest.
        const size_t before = host.openedURLs().size();
        host.pressAlertButton("升级");
        settle();
        EXPECT_EQ(host.openedURLs().size(), before + (c.opened ? 1 : 0));
        // Pressing the button dismisses the upgrade alert, so the one alert left after a refusal
        // is a new one.
        EXPECT_EQ(alerts().size(), c.opened ? 0u : 1u) << "a refused address says so";
        closeAlerts();
        registry().popToRootView();
        settle();
    }
}

TEST_F(SettingsScreen, DataClearingEmptiesTheTradeFilesAndEnds)
{
    TradeUserData& trade = *engine().tradeUserData;
    MobileAccountList account;
    account.mobile = "13800138000";
    // The seeded values differ from those expected after clearing ("YES" against "NO", "30"
    // against "15"), so a reset that did nothing would show.
    trade.MobileAccountArray = { account };
    trade.MineQSArray = std::vector<std::string> { "云岫证券" };
    trade.entrustName = "云岫证券";
    trade.bRiskTip = "YES";
    std::strcpy(trade.PROTECTOR.minutes, "30");

    // First pass: cancelling must keep the account and must not end the program. The second pass
    // then confirms on the same data.
    tapRow(open(0), 0);
    host.pressAlertButton("取消");
    settle();
    EXPECT_EQ(trade.MobileAccountArray.size(), 1u);
    EXPECT_EQ(ends, 0);

    tapRow(open(0), 0);
    host.pressAlertButton("确定");
    settle();
    EXPECT_TRUE(trade.MobileAccountArray.empty());
    EXPECT_EQ(trade.MineQSArray, std::vector<std::string> {});
    EXPECT_EQ(trade.entrustName, std::string());
    EXPECT_EQ(trade.bRiskTip, "NO");
    EXPECT_STREQ(trade.PROTECTOR.minutes, "15");
    EXPECT_STREQ(trade.PROTECTOR.row, "9");
    EXPECT_EQ(ends, 1);
    // Reads the file back, since the values in memory could be reset without having been saved.
    // The "?" default keeps a missing text from passing as a stored one.
    EXPECT_EQ(fnd::plist::readFile(documents.file(engine().QSSX + "ristkTip.qel")).at(0).toString("?"), "NO");
    EXPECT_EQ(fnd::plist::readFile(documents.file("user.plist")).getString("Name"), "zhang") << "user.plist stays";
    trade.MobileAccountArray.clear();
}

TEST_F(SettingsScreen, DataClearingThatCannotSaveSaysSoAndStays)
{
    // A plain file stands where the path needs a folder, so nothing can be written below it. The
    // temporary stream closes at the end of its statement, so the file is there before the folder
    // is switched.
    const std::string blocker = documents.file("not-a-folder");
    std::ofstream(blocker) << "x";
    fnd::Paths::setDocumentsFolder(blocker + "/documents");
    MobileAccountList account;
    account.mobile = "13800138000";
    engine().tradeUserData->MobileAccountArray = { account };
    tapRow(open(0), 0);
    host.pressAlertButton("确定");
    settle();
    // A failed save must not end the program: the user stays on the screen and sees one alert
    // containing "失败".
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0]->message().find("失败"), std::string::npos);
    // resetState() leaves the trade data alone, so the account is taken out of the shared engine
    // here.
    engine().tradeUserData->MobileAccountArray.clear();
}

TEST_F(SettingsScreen, ReloginClearsTheStoredUserAndLogsInAgain)
{
    std::strcpy(engine().reg_username, "zhang");
    std::strcpy(engine().reg_userpws, "secret");
    std::strcpy(engine().reg_mobilephone, "13900139000");
    // The user id, session and login status start at values other than the expected 0, 0 and 2, so
    // the changes can be seen.
    engine().vaild_userid = 77;
    engine().cur_sessionid = 12345;
    engine().nLoginStatus = 0;
    tapRow(open(1), 2);
    host.pressAlertButton("放弃");
    settle();
    EXPECT_STREQ(engine().reg_username, "zhang");

    tapRow(open(1), 2);
    host.pressAlertButton("确定");
    settle();
    EXPECT_EQ(engine().vaild_userid, 0);
    EXPECT_STREQ(engine().reg_username, "");
    EXPECT_STREQ(engine().reg_userpws, "");
    EXPECT_EQ(engine().cur_sessionid, 0u);
    EXPECT_EQ(engine().nLoginStatus, 2);
    // Read from disk again, to show that the clearing reached the file. The "?" and -1 defaults
    // tell a missing key from one that was emptied.
    const Value info = fnd::plist::readFile(documents.file("user.plist"));
    EXPECT_EQ(info.getString("Name", "?"), "");
    EXPECT_EQ(info.getString("Pwd", "?"), "");
    EXPECT_EQ(info.getInt("userid", -1), 0);
    EXPECT_EQ(info.get("ChargeTag"), Value(false));
    EXPECT_EQ(info.getString("Phone"), "13900139000") << "other keys stay";
    int logins = 0;
    for (const auto& r : testing_support::sentRequests(StubNet::sent))
        if (r.type == 2936) {
            ++logins;
            // The payload begins with the user id. Reading 0 instead of 77 shows that the id was
            // cleared before the login request was built.
            fnd::ByteReader in(r.payload.data(), r.payload.size());
            EXPECT_EQ(in.i32(), 0) << "user id 0";
        }
    // Counts over both passes, so it also shows that giving up sent no login.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(topId(), screens::kSubscriberLogin);
}

TEST_F(SettingsScreen, RendersEachSegment)
{
    for (int segment : { 0, 1, 2 }) {
        SCOPED_TRACE(segment);
        SystemSetTableViewC& table = open(segment);
        const std::string png = testing::TempDir() + "settings-" + std::to_string(segment) + ".png";
        ASSERT_TRUE(host.renderPNG(png, 2));
        // Prints the path so that the picture can be found and looked at after the run.
        std::printf("rendered %s\n", png.c_str());
        EXPECT_EQ(table.uitable()->rowHeight(), 45);
        auto* cell = dynamic_cast<hasDetailLabelCell*>(table.uitable()->cellForRowAtIndexPath({ 0, 0 }));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell->subjectLabel()->textColor(), gfx::Color::whiteColor());
        // Colour channels run from 0 to 1: 0.514 is about 131/255, and the tolerance of 0.01
        // allows between two and three of those steps.
        EXPECT_NEAR(cell->detailLabel()->textColor().r, 1, 0.01) << "clrPriceFill";
        EXPECT_NEAR(cell->detailLabel()->textColor().g, 0.514, 0.01);
        registry().popToRootView();
        settle();
    }
}

} // namespace
