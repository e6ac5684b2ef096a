#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/AccountList.h"
#include "Trade/View/TradeLogin.h"
#include "Trade/View/TradeMenu.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "tests/Support/FreedBytes/FreedBytes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <cstring>

namespace {

// The session start's answer to each key exchange result, fed as the engine hands it out.
TEST_F(TradeLoginRoad, SessionStartActsOnEachKeyExchangeResult)
{
    const struct {
        int judgekey;
        int dType;
        const char* alert; // "" for none beyond the waiting alert
        int accoMsgType;   // the tag of the 13008 sent; -7 when none is sent
    } cases[] = {
        { 2, 2, "服务器拒绝\n连接失败！\n 请您清除委托数据重新验证! ", -7 },
        { 0, 2, "  通信密码错误。", -7 },
        { 1, 2, "", 2 },
        { 1, 1, "", 4 },
        { 1, 0, "", -7 },
        // The mobile login's own exchange is told by that screen alone.
        { 2, 0, "", -7 },
        { 0, 0, "", -7 },
    };
    TradeDataEngine& engine = TradeDataEngine::Instance();
    HasMobileLogin::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        engine.AccoMsgType = -7;
        engine.Judgekey = c.judgekey;
        engine.DType = c.dType;
        engine.Str21009 = "服务器拒绝";
        engine.observer.fireD(0, nullptr);
        settle();
        EXPECT_EQ(c.accoMsgType, engine.AccoMsgType);
        auto alerts = host.alerts();
        ASSERT_EQ(*c.alert ? 1u : 0u, alerts.size());
        if (*c.alert) {
            EXPECT_EQ("提示信息", alerts[0].title);
            EXPECT_EQ(c.alert, alerts[0].message);
            ASSERT_TRUE(pressAlertButton("返回"));
        }
        engine.clearRequestQueue(true);
    }
}

TEST_F(TradeLoginRoad, WrongCommunicationPasswordStopsAtTheKeyExchange)
{
    useMobile("13800138000", "000000", "云岫证券");
    HasMobileLogin::Instance().SendD();
    settle();
    ASSERT_TRUE(runUntilReplied(kKeyExchange));
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("  通信密码错误。", alerts[0].message);
    EXPECT_EQ(0u, sentCount("13008"));
    settle(0.3);
    EXPECT_EQ("M0", stack());
}

TEST_F(TradeLoginRoad, BoundAccountsOfAnotherSenderAreIgnored)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    HasMobileLogin::Instance();
    for (int tag : { 0, 3, 2 }) {
        engine.AccoMsgType = tag;
        engine.observer.fireC(13009, nullptr);
        settle();
        EXPECT_EQ(tag == 2 ? 1u : 0u, WTViewControllerMgr::Instance().pendingCommands()) << tag;
    }
    // A failed 13008 is not the bound accounts.
    engine.observer.fireC(13008, nullptr);
    settle();
    EXPECT_EQ(1u, WTViewControllerMgr::Instance().pendingCommands());
}

TEST_F(TradeLoginRoad, RefusedNewLoginKeepsTheFieldsAndTheOtherLoginIgnoresIt)
{
    reachAccountList();
    ASSERT_TRUE(tapRow("增加新账户"));
    auto* screen = dynamic_cast<TradeLogin*>(login(wtscreens::kTradeLogin));

    // Empty fields: nothing is sent.
    replies.functions.clear();
    ASSERT_TRUE(tapRow("登录"));
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("  交易账号，交易密码都必须填写。", host.alerts()[0].message);
    ASSERT_TRUE(pressAlertButton("返回"));
    EXPECT_EQ(0u, sentCount("11100"));

    type(screen->accountField(), "10086003");
    ASSERT_TRUE(logInWith(4, "999999"));
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("交易密码错误", alerts[0].message);
    EXPECT_EQ("10086003", screen->accountField()->text());
    ASSERT_TRUE(pressAlertButton("返回"));
    EXPECT_FALSE(hasTradeSession());

    // The bound login's success is not the new login's: no binding, one way on.
    app.NavController()->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(0u, sentCount("13006"));
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());
    EXPECT_EQ(0u, WTViewControllerMgr::Instance().pendingCommands());
}

TEST_F(TradeLoginRoad, ValuesThatCannotBeSentAreRefusedBeforeSending)
{
    reachAccountList();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const struct {
        const char* name;
        const char* row;
        std::string account; // "" on the bound login
        std::string password;
        std::function<void()> before;
        const char* refusal;
        size_t typed; // what typing leaves of the value: typing stops where the field ends
    } cases[] = {
        { "a bound login's password has 49 bytes", "10****01", "", std::string(50, '7'), [] {}, TradeLoginBase::kTooLong, 49 },
        { "the binding's account field has 19 bytes", "增加新账户", std::string(20, '1'), "111111", [] {},
          TradeLoginBase::kTooLong, 19 },
        { "no type the broker supports", "增加新账户", "10086003", "333333", [&] { engine.NSMA12011 = { "77" }; },
          TradeLogin::kNoType, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ASSERT_TRUE(tapRow(c.row));
        TradeLoginBase* screen = login(c.account.empty() ? 39 : 4);
        ui::TextField* longest = c.account.empty() ? screen->passwordField() : screen->accountField();
        if (!c.account.empty())
            type(screen->accountField(), c.account);
        type(screen->passwordField(), c.password);
        EXPECT_EQ(longest->text().size(), c.typed);
        // A value longer than its field that did not come by typing is still refused, never cut.
        longest->setText(c.account.empty() ? c.password : c.account);
        ASSERT_TRUE(tapRow("登录"));
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ(c.refusal, host.alerts()[0].message);
        ASSERT_TRUE(pressAlertButton("返回"));
        app.NavController()->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ("", login(wtscreens::kTradeLogin)->typeField()->text());

    // No flags of a reply 13009.
    engine.JUDGE13008.clear();
    ASSERT_TRUE(tapRow("增加新账户"));
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ(AccountList::kNoFlags, host.alerts()[0].message);
    ASSERT_TRUE(pressAlertButton("返回"));
    EXPECT_EQ("M0 T11", stack());
    EXPECT_EQ(0u, sentCount("11100"));
}

// A refused login lets go of the password it had converted with nothing of it in the freed room,
// whichever value was refused. The passwords are longer than a text keeps inside itself, so that
// their copies live on the heap, and made at run time, so that no literal holds them.
TEST_F(TradeLoginRoad, ARefusedLoginFreesNoCopyOfThePassword)
{
    reachAccountList();
    const auto password = [](size_t length) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += char('a' + (i * 7) % 26);
        return text;
    };
    const struct {
        const char* name;
        const char* row;
        std::string account; // "" on the bound login
        std::string password;
    } cases[] = {
        { "the binding's account is too long", "增加新账户", std::string(20, '1'), password(30) },
        { "the bound login's password is too long", "10****01", "", password(50) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tapRow(c.row));
        TradeLoginBase* screen = login(c.account.empty() ? 39 : 4);
        if (!c.account.empty())
            screen->accountField()->setText(c.account);
        screen->passwordField()->setText(c.password);
        int found = 0;
        {
            // Past its first byte: emptying a text writes its terminator there and leaves the rest.
            testing_support::FreedBytesWatch freed(std::string_view(c.password).substr(1));
            ASSERT_TRUE(tapRow("登录"));
            found = freed.found();
        }
        EXPECT_EQ(0, found);
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ(TradeLoginBase::kTooLong, host.alerts()[0].message);
        ASSERT_TRUE(pressAlertButton("返回"));
        app.NavController()->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(0u, sentCount("11100"));
}

// A login that did not succeed leaves its trade password nowhere: not in TRADEPASS (held for the
// head of the session a success makes), not in a freed block, whether the broker refused it or the
// engine gave it up at its time-out; the success that comes after that makes no session and
// opens nothing.
TEST_F(TradeLoginRoad, ALoginThatDidNotSucceedLeavesNoCopyOfItsPassword)
{
    const auto tradePassEmpty = [] {
        return std::all_of(std::begin(TRADEPASS), std::end(TRADEPASS), [](char c) { return c == 0; });
    };
    reachAccountList();

    // Refused: made at run time, and longer than a text keeps inside itself, so that its copies
    // live on the heap.
    std::string wrong;
    for (int i = 0; i < 24; ++i)
        wrong += char('0' + (9 - i * 2 % 10 + 10) % 10);
    ASSERT_TRUE(tapRow("10****01"));
    login(39)->passwordField()->setText(wrong);
    replies.functions.clear();
    // Past its first byte: emptying a text writes its terminator there and leaves the rest.
    const std::string_view watched = std::string_view(wrong).substr(1);
    int freed = freedWhile(watched, [&] {
        EXPECT_TRUE(tapRow("登录"));
        EXPECT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
    });
    ASSERT_TRUE(runUntilReplied(11100));
    freed += freedWhile(watched, [&] {
        EXPECT_EQ(std::vector<std::string> { "交易密码错误" }, alertMessages());
        EXPECT_TRUE(tradePassEmpty());
        EXPECT_TRUE(pressAlertButton("返回"));
        app.NavController()->popViewControllerAnimated(false);
        settle();
    });
    EXPECT_EQ(0, freed);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_TRUE(tradePassEmpty());

    // Given up: the server answers only after the engine's time-out.
    ASSERT_TRUE(tapRow("10****01"));
    servers.pause();
    type(login(39)->passwordField(), "111111");
    replies.functions.clear();
    ASSERT_TRUE(tapRow("登录"));
    ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
    EXPECT_FALSE(tradePassEmpty()) << "held while its reply is awaited";
    settle(TradeDataEngine::kReplyTimeout + 1);
    EXPECT_TRUE(tradePassEmpty());
    closeAlerts();
    servers.resume();
    ASSERT_TRUE(runUntilReplied(11101));
    settle(0.4);
    EXPECT_FALSE(hasTradeSession());
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("M0 T11 T39", stack());
}

TEST_F(TradeLoginRoad, BrokerEntryDecision)
{
    const struct {
        const char* mobile;
        const char* password;
        const char* broker;
        const char* stack; // after the command's delay
    } cases[] = {
        { "", "", "岚汀证券", "M0 T5" },
        { "", "", "云岫证券", "M0 T44" },
        { "13800138000", "", "云岫证券", "M0 T6" },
        { "13800138000", "123456", "云岫证券", "M0 T11" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broker);
        useMobile(c.mobile, c.password, c.broker);
        HasMobileLogin::JudgeMethod(c.broker);
        settle();
        if (*c.password) {
            ASSERT_TRUE(runUntilReplied(13008));
            ASSERT_TRUE(runUntilReplied(12010));
        }
        settle(0.3);
        EXPECT_EQ(c.stack, stack());
        app.NavController()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TradeLoginRoad, MenuRowsOpenTheirScreensByTitle)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    pretendSession();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeMenu);
    settle();
    auto* menu = dynamic_cast<TradeMenu*>(host.topViewController());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("委托交易", menu->title());
    const struct {
        const char* title;
        int screen;
    } rows[] = {
        { "资产查询", wtscreens::kCapitalTable }, { "持股明细", wtscreens::kHoldingTable }, { "委托买入", wtscreens::kEntrustBuy },
        { "委托卖出", wtscreens::kEntrustSell }, { "交易撤单", wtscreens::kCancelTable }, { "当日成交", wtscreens::kBargainTable },
        { "当日委托", wtscreens::kEntrustTable }, { "历史查询", wtscreens::kHistoryMenu }, { "开放基金", wtscreens::kFundMenu },
        { "银证转账", wtscreens::kTransferMenu },
        { "权证行权", wtscreens::kWarrant }, { "股份报价转让", wtscreens::kStockTransfer }, { "委托设置", wtscreens::kOther },
    };
    ASSERT_EQ(14u, menu->array.size());
    EXPECT_EQ("退出委托", menu->array.back());
    for (bool holders : { false, true }) {
        engine.GDYD1019 = holders ? std::vector<std::string> { "A000000001" } : std::vector<std::string> {};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.title);
            ASSERT_TRUE(tapListRow(menu, row.title, menu->array));
            const bool order = row.screen == wtscreens::kEntrustBuy || row.screen == wtscreens::kEntrustSell;
            if (order && !holders) {
                ASSERT_EQ(1u, host.alerts().size());
                EXPECT_EQ("  没有股东账号不能交易。", host.alerts()[0].message);
                ASSERT_TRUE(pressAlertButton("返回"));
                EXPECT_EQ("M0 T0", stack());
                continue;
            }
            EXPECT_EQ("M0 T0 T" + std::to_string(row.screen), stack());
            app.NavController()->popToViewController(menu, false);
            settle();
        }
    }
    // Shown again from the top.
    settle(1);
    EXPECT_EQ(menu->tableView()->rectForRowAtIndexPath({ 0, 0 }).y(), menu->tableView()->contentOffset().y);
    engine.GDYD1019.clear();
}

TEST_F(TradeLoginRoad, NewAccountLoginRendersItsRowsAndMasksThePasswords)
{
    useMobile("13800138000", "123456", "曜石证券");
    TradeDataEngine::Instance().NSMA12011 = { "0", "1", "3" };
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeLogin);
    settle();
    TradeLoginBase* screen = login(wtscreens::kTradeLogin);
    ASSERT_FALSE(screen->commPasswordField()->isHidden());
    type(screen->accountField(), "10086003");
    type(screen->passwordField(), "333333");
    type(screen->commPasswordField(), "654321");
    for (ui::TextField* secret : { screen->passwordField(), screen->commPasswordField() }) {
        EXPECT_TRUE(secret->isSecureTextEntry());
        EXPECT_EQ(std::string::npos, secret->displayedText().find("3")) << secret->displayedText();
        EXPECT_EQ(std::string::npos, secret->displayedText().find("6")) << secret->displayedText();
    }
    const char* labels[] = { "账号类型", "交易账号", "交易密码", "通讯密码" };
    for (int row = 0; row < 4; ++row) {
        ui::View* label = host.findViewWithText(labels[row]);
        ASSERT_NE(nullptr, label) << labels[row];
        EXPECT_EQ((gfx::Rect { 0, 45.0 * row, 80, 40 }), label->frame()) << labels[row];
    }
    EXPECT_EQ((gfx::Rect { 0, 180, 320, 45 }), screen->loginButton()->frame());
    EXPECT_EQ((gfx::Rect { 80, 0, 200, 40 }), screen->typeField()->frame());
    screen->view()->endEditing(true);
    settle();
    EXPECT_TRUE(host.renderPNG(renderPath("trade-login@2x.png"), 2));

    // Another broker: no communication password row, "登录" one row up.
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    useMobile("13800138000", "123456", "云岫证券");
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeLogin);
    settle();
    EXPECT_TRUE(screen->commPasswordField()->isHidden());
    EXPECT_EQ(135, screen->loginButton()->frame().y());
}

TEST_F(TradeLoginRoad, MenuRenders)
{
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTradeMenu);
    settle();
    EXPECT_NE(nullptr, host.findViewWithText("资产查询"));
    EXPECT_TRUE(host.renderPNG(renderPath("trade-menu@2x.png"), 2));
}

} // namespace
