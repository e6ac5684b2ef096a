/*
 * Taps rows of the trade sub-menus and checks what follows: the screens on the navigation stack,
 * the alerts shown and the requests sent. The stack is compared as one text, bottom screen first,
 * in which T and a number stand for a trade screen, so "M0 T0 T1 T55" is screen 55 opened from
 * menu 1. A test opens a menu through the fixture, taps a row by its title, lets the application
 * settle and reads the stack again. The tests work on the one TradeDataEngine instance, so a value
 * set there, such as the shareholder accounts or the selected index, stays in force until
 * something sets it again.
 */
#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/QJLCController.h"
#include "Trade/View/TradeSubMenus.h"
#include "Trade/View/TransferEntrust.h"
#include "Trade/View/TransferInquiry.h"
#include "Trade/View/WTPlaceholderController.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "UI/TableView.h"
#include "tests/Support/Patience.h"

#include <functional>

namespace {

class TradeSubMenus : public TradeLoginRoad {
protected:
    // Pretends a session before opening the menu, so no login has to run first. The stack is built
    // anew for the call: after menu 1 has been used, opening menu 2 gives "M0 T0 T2". The result
    // is null when the screen opened is not a table screen.
    ui::TableViewController* openMenu(int screen)
    {
        pretendSession();
        return dynamic_cast<ui::TableViewController*>(openOverMenu(screen));
    }
    WTPlaceholderController* placeholder(int id)
    {
        return dynamic_cast<WTPlaceholderController*>(WTViewControllerMgr::Instance().CatchUIViewControl(id));
    }
    // Counts occurrences that do not overlap, as the search goes on behind the match: "aa" is
    // found once in "aaa". The part must not be empty, since the search would then find the same
    // position without end.
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
};

TEST_F(TradeSubMenus, RowsOpenTheirScreens)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // One shareholder account is enough for "场内基金" to open; the end of the test clears the list to
    // see that row refused.
    engine.GDYD1019 = { "A000000001" };
    const struct {
        int menu;
        const char* title;
        const char* rows;  // the menu's titles, in order, '/' between
        // Rows that do not simply push a screen are left out here: "基金开户" first shows an agreement
        // and "切换账号" ends the session, and both have tests of their own below.
        std::vector<std::pair<const char*, int>> opens;
    } menus[] = {
        { 1, "开放基金", "基金信息/基金认购/基金申购/基金赎回/场内基金/分红方式/基金转换/基金撤单/委托查询/历史成交/份额明细/基金开户/基金账户",
          { { "基金信息", 55 }, { "基金认购", 25 }, { "基金申购", 26 }, { "基金赎回", 10 }, { "场内基金", 2 }, { "分红方式", 56 },
            { "基金转换", 57 }, { "基金撤单", 29 }, { "委托查询", 48 }, { "历史成交", 9 }, { "份额明细", 32 }, { "基金账户", 33 } } },
        { 2, "场内基金", "场内认购/场内申购/场内赎回", { { "场内认购", 27 }, { "场内申购", 28 }, { "场内赎回", 8 } } },
        { 3, "银证转账", "银行转证券/证券转银行/转账查询/银行余额",
          { { "银行转证券", 36 }, { "证券转银行", 37 }, { "转账查询", 45 }, { "银行余额", 58 } } },
        { 66, "澜屿理财", "澜屿系列理财产品/基金行情", { { "澜屿系列理财产品", 67 }, { "基金行情", 68 } } },
        { 78, "历史查询", "历史成交查询/历史委托查询/资金流水查询/新股配号查询",
          { { "历史成交查询", 7 }, { "历史委托查询", 53 }, { "资金流水查询", 49 }, { "新股配号查询", 23 } } },
        { 79, "委托设置", "超时保护/修改交易密码/切换账号", { { "超时保护", 40 }, { "修改交易密码", 52 } } },
        { 69, "修改密码", "修改交易密码/修改资金密码", { { "修改交易密码", 52 }, { "修改资金密码", 70 } } },
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.title);
        auto* menu = dynamic_cast<WTTextListController*>(openMenu(m.menu));
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(m.title, menu->title());
        std::string rows;
        // Joining the titles lets one comparison catch a missing, an additional or a moved row.
        for (const std::string& row : menu->array)
            rows += (rows.empty() ? "" : "/") + row;
        EXPECT_EQ(m.rows, rows);
        for (const auto& [title, screen] : m.opens) {
            SCOPED_TRACE(title);
            ASSERT_TRUE(tapListRow(menu, title, menu->array));
            EXPECT_EQ("M0 T0 T" + std::to_string(m.menu) + " T" + std::to_string(screen), stack());
            // Back to the same menu, without animation, so the next title is tapped from the place
            // the expected stack assumes.
            app.NavController()->popToViewController(menu, false);
            settle();
        }
    }
    // The wealth products open with list type -1.
    auto* products = dynamic_cast<QJLCController*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kQJLC));
    ASSERT_NE(nullptr, products);
    EXPECT_EQ(QJLCController::kSeries, products->listType);

    // Without shareholder accounts the exchange-listed funds are refused; the others still open.
    engine.GDYD1019.clear();
    // The list is emptied before the menu is opened again, and the refusal must leave the stack at
    // the menu itself.
    auto* funds = dynamic_cast<WTTextListController*>(openMenu(wtscreens::kFundMenu));
    ASSERT_TRUE(tapListRow(funds, "场内基金", funds->array));
    EXPECT_EQ(std::vector<std::string> { "  没有股东账号不能交易。" }, alertMessages());
    closeAlerts();
    EXPECT_EQ("M0 T0 T1", stack());
    ASSERT_TRUE(tapListRow(funds, "基金认购", funds->array));
    EXPECT_EQ("M0 T0 T1 T25", stack());
}

// Opens the last row's screen, which needs the list scrolled down, and comes back to find the list
// at its first row.
TEST_F(TradeSubMenus, FundMenuReturnsToItsTopOnEachAppearance)
{
    auto* funds = dynamic_cast<WTTextListController*>(openMenu(wtscreens::kFundMenu));
    ASSERT_TRUE(tapListRow(funds, "基金账户", funds->array));
    ASSERT_EQ("M0 T0 T1 T33", stack());
    // Without this the test could pass on a list that had not scrolled at all.
    ASSERT_GT(funds->tableView()->contentOffset().y, 0);
    app.NavController()->popViewControllerAnimated(false);
    settle(1);
    // Compared with the first row's own position and not with 0, so the check holds wherever that
    // row begins.
    EXPECT_EQ(funds->tableView()->rectForRowAtIndexPath({ 0, 0 }).y(), funds->tableView()->contentOffset().y);
}

// First cancels the agreement twice, which must send nothing, then agrees once per case and varies
// what happens while the company list is awaited.
TEST_F(TradeSubMenus, FundAccountOpeningShowsTheAgreementThenTheCompanies)
{
    // The broker name given here is the one the agreement's text is filled with.
    useMobile("13800138000", "123456", "云岫");
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    auto* funds = dynamic_cast<WTTextListController*>(openMenu(wtscreens::kFundMenu));
    // The second round shows that cancelling is not remembered: the same agreement comes up again.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(tapListRow(funds, "基金开户", funds->array));
        auto alerts = host.alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("风险提示协议", alerts[0].title);
        EXPECT_EQ((std::vector<std::string> { "取消", "同意" }), alerts[0].buttons);
        EXPECT_EQ(FundMenu::agreement("云岫"), alerts[0].message);
        EXPECT_EQ(6u, count(alerts[0].message, "云岫"));
        // A find result of 0 means the text begins with this part; the checks below pin the line
        // breaks and indents inside it.
        EXPECT_EQ(0u, alerts[0].message.find("\u3000\u3000选“同意”"));
        EXPECT_NE(std::string::npos, alerts[0].message.find("\n    云岫是您申请"));
        EXPECT_NE(std::string::npos, alerts[0].message.find("。\n\u3000  本协议为云岫与您签署"));
        ASSERT_TRUE(pressAlertButton("取消"));
    }
    EXPECT_EQ(0u, sentCountSettled("11924", 1, 0.3));

    // The back office answers with the company list; the tag in force when it comes decides.
    struct Case {
        const char* name;
        std::function<void()> after;  // what happens once "读取中" shows
        bool opens;
        // Alerts still showing after the answer. With 0 the waiting alert has gone as well, with 1
        // something is left for closeAlerts() to remove.
        size_t alertsLeft;
    } cases[] = {
        { "the companies", [&] { ASSERT_TRUE(runUntilReplied(11924)); }, true, 0 },
        { "the wealth products' companies", [&] {
              // Set while the request is under way, so the very same reply now belongs to the
              // wealth products: the fund menu must open nothing.
              engine.TYPE11924 = 1;
              ASSERT_TRUE(runUntilReplied(11924));
          }, false, 1 },
        { "a refusal", [&] {
              // The server's real answer is let past under the other tag first. Then the tag goes
              // back to 0 and a refusal is fed by hand, so the refusal is what the menu has to
              // deal with under its own tag.
              engine.TYPE11924 = 1;
              ASSERT_TRUE(runUntilReplied(11924));
              engine.TYPE11924 = 0;
              reply(11924, "21008=-1|21009=拒绝|");
          }, false, 1 },
        { "the companies after 返回", [&] {
              // Closing the waiting alert does not call the request off: the reply that comes
              // later still opens the companies.
              pressAtOnce(ui::AlertView::shownAlerts().back()->buttonAtIndex(0), ui::ControlEventTouchUpInside);
              ASSERT_TRUE(host.alerts().empty());
              ASSERT_TRUE(runUntilReplied(11924));
          }, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openMenu(wtscreens::kFundMenu);
        // Taken anew per case because earlier cases have sent the same request; the check at the
        // end wants exactly one more.
        const size_t sent = sentCount("11924");
        ASSERT_TRUE(tapListRow(funds, "基金开户", funds->array));
        // Replies noted so far are dropped, so waiting for 11924 is met by this case's reply and
        // not by one from the case before.
        replies.functions.clear();
        host.step();
        // Index 1 is "同意", the second of the two titles checked above.
        pressAtOnce(ui::AlertView::shownAlerts().back()->buttonAtIndex(1), ui::ControlEventTouchUpInside);
        // Still one alert: the waiting alert has taken the agreement's place and does not lie on
        // top of it.
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ("选择基金公司", host.alerts()[0].title);
        EXPECT_EQ("  读取中......", host.alerts()[0].message);
        c.after();
        settle();
        EXPECT_EQ(c.opens ? "M0 T0 T1 T34" : "M0 T0 T1", stack());
        EXPECT_EQ(c.alertsLeft, host.alerts().size());
        closeAlerts();
        ASSERT_EQ(sent + 1, sentCount("11924"));
        const std::string text = lastSent("11924");
        EXPECT_EQ(0u, text.find("8=QEL1.0|21004=11924|")) << text;
        EXPECT_NE(std::string::npos, text.find("|1011=|1206=0|1277=40|")) << text;
    }
}

TEST_F(TradeSubMenus, AgreementAndAccountChangeWithoutASavedAccountSendNothing)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // An index for which no saved account exists, so that both rows below find no account
    // selected.
    engine.entrustIndex = 5;
    auto* funds = dynamic_cast<WTTextListController*>(openMenu(wtscreens::kFundMenu));
    ASSERT_TRUE(tapListRow(funds, "基金开户", funds->array));
    EXPECT_EQ(std::vector<std::string> { "  没有选中的手机账户。" }, alertMessages());
    closeAlerts();
    auto* other = dynamic_cast<WTTextListController*>(openMenu(wtscreens::kOther));
    ASSERT_TRUE(tapListRow(other, "切换账号", other->array));
    EXPECT_EQ(std::vector<std::string> { "  没有选中的手机账户。" }, alertMessages());
    closeAlerts();
    // Leaves time for a delayed change of screen to show itself before the stack is read.
    settle(0.5);
    EXPECT_EQ("M0 T0 T79", stack());
    // The engine outlives this test, so the index is put back for the tests that follow.
    engine.entrustIndex = 0;
}

TEST_F(TradeSubMenus, AccountChangeEndsTheSessionAndShowsTheSavedAccounts)
{
    logIn();
    auto* other = dynamic_cast<WTTextListController*>(openMenu(wtscreens::kOther));
    // Drops the replies of the login above, so the wait for 12010 below ends with the new one.
    replies.functions.clear();
    ASSERT_TRUE(tapListRow(other, "切换账号", other->array));
    // Checked before the new exchange is waited for: the session and its account go at the tap,
    // not with the reply.
    EXPECT_FALSE(hasTradeSession());
    EXPECT_EQ("", headSlot(head::account));
    // A new key exchange on a new connection first.
    ASSERT_TRUE(runUntilReplied(12010, testing_support::kPatienceSeconds));
    settle(0.3);
    // The saved accounts replace both menus, so going back from them cannot lead into the ended
    // session's screens.
    EXPECT_EQ("M0 T11", stack());
    EXPECT_FALSE(hasTradeSession());
}

TEST_F(TradeSubMenus, DealOnAQuoteOpensTheShareTransferFormWithItsKind)
{
    WTViewControllerMgr& registry = WTViewControllerMgr::Instance();
    using Text = std::optional<std::string>;
    const struct {
        // Handed to switchCurView in this order. A missing text and an empty one are told apart by
        // the type, yet an empty seat and promise do not count as given: the first case keeps T61
        // and T62 on the stack, while the case with three filled texts drops them.
        Text code, seat, promise, type, type2;
        // The kind the form must report. Without an operable type, 66 gives 6, 64 and 67 give 5,
        // and 68 gives -1; with one, 66 gives -1 too.
        int listType;
        const char* stack;
    } cases[] = {
        // Without an operable type the kind code decides.
        { "430001", "", "", std::nullopt, "66", 6, "M0 T0 T61 T62 T60" },
        { std::nullopt, std::nullopt, std::nullopt, std::nullopt, "64", 5, "M0 T0 T61 T62 T60" },
        { std::nullopt, std::nullopt, std::nullopt, std::nullopt, "68", -1, "M0 T0 T61 T62 T60" },
        // All three texts: the quote list and this menu leave the stack.
        { "430001", "S01", "P09", std::nullopt, "67", 5, "M0 T0 T60" },
        // With an operable type, always -1.
        { std::nullopt, std::nullopt, std::nullopt, "1", "66", -1, "M0 T0 T60" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stack);
        openMenu(wtscreens::kTradeMenu);
        registry.switchCurView(wtscreens::kMarketInquiry);
        settle();
        // With the quote's texts this does not go back to the trade menu T0 but puts the menu T62
        // over the quote list T61.
        registry.switchCurView(wtscreens::kTradeMenu, c.code, c.seat, c.promise, c.type, c.type2);
        settle();
        ASSERT_EQ("M0 T0 T61 T62", stack());
        ASSERT_TRUE(tapRow("成交"));
        EXPECT_EQ(c.stack, stack());
        auto* form = dynamic_cast<TransferEntrust*>(registry.CatchUIViewControl(wtscreens::kTransferEntrust));
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(c.listType, form->kindNumber());
        // A kind the form cannot order says so.
        EXPECT_EQ(c.listType < 0 ? 1u : 0u, host.alerts().size());
        closeAlerts();
    }
    // "查询" hands the code over, also an empty one.
    openMenu(wtscreens::kTradeMenu);
    registry.switchCurView(wtscreens::kMarketInquiry);
    settle();
    // The code is an empty text here, not a missing one, as the check at the end depends on a
    // value being handed over.
    registry.switchCurView(wtscreens::kTradeMenu, std::string(""), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    settle();
    auto* query = dynamic_cast<TransferInquiry*>(registry.CatchUIViewControl(wtscreens::kTransferInquiry));
    ASSERT_NE(nullptr, query);
    // An old code is planted first. Otherwise the empty code found afterwards could just be what
    // the form started with.
    query->code = "430001";
    ASSERT_TRUE(tapRow("查询"));
    EXPECT_EQ("M0 T0 T61 T62 T63", stack());
    EXPECT_EQ("", query->code);
}

} // namespace
