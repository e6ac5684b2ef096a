/*
 * Drives the trade login by taps and typed text against a back office that answers over loopback,
 * then checks the screens reached, the requests sent and the global session buffers. Screens are
 * compared as text from stack(), bottom first: "M0 T11 T4" is the market's first screen, the
 * account list and the login for a new account. Apart from the first test, which takes those steps
 * one by one, the tests begin with reachAccountList(), tap a row and mostly go on through
 * logInWith(). Replies and delayed screen changes arrive only while the host is stepped, so the
 * order of waiting, settle() and checking matters.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Core/Log.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Trade/View/AccountList.h"
#include "Trade/View/TradeLogin.h"
#include "Trade/View/TradeMenu.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/PickerView.h"

#include <algorithm>
#include <cstring>

namespace {

// Looks at the whole buffer, since a string comparison would stop at the first zero and miss an
// old account or password left behind it.
bool allZero(const char* buffer, size_t size)
{
    return std::all_of(buffer, buffer + size, [](char c) { return c == 0; });
}

// The shortest road: the account is already bound, so the login goes straight to the menu and no
// 13006 is sent.
TEST_F(TradeLoginRoad, BoundAccountReachesTheMenuAndItsFirstRow)
{
    HasMobileLogin::Instance().SendD();
    // Read before the loopback answers can be handed out.
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("提示信息", alerts[0].title);
    EXPECT_EQ("  正在验证，请稍后......", alerts[0].message);
    ASSERT_TRUE(runUntilReplied(13008));
    ASSERT_TRUE(runUntilReplied(12010));
    EXPECT_TRUE(host.alerts().empty());
    // The reply to 12010 closes the waiting alert at once, but the account list is pushed a little
    // later; hence the check on either side of settle(0.3).
    EXPECT_EQ("M0", stack());
    settle(0.3);
    EXPECT_EQ("M0 T11", stack());
    // Compared whole, so an added or reordered field fails here, while the other requests are only
    // searched for a run of fields. The "|" put in front gives the first field a separator like
    // the rest.
    EXPECT_EQ("|8=QEL1.0|21004=13008|1205=10|2002=13800138000|2007=123456|32003=-1|", "|" + lastSent("13008"));
    EXPECT_NE(std::string::npos, lastSent("12010").find("|1208=0|1205=10|")) << lastSent("12010");

    auto* accounts = dynamic_cast<AccountList*>(host.topViewController());
    ASSERT_NE(nullptr, accounts);
    // The middle of the number is masked: 10086001 is listed as 10****01. The last two rows are
    // commands in the same array, not accounts.
    EXPECT_EQ((std::vector<std::string> { "10****01", "10****02", "增加新账户", "删除旧账户" }), accounts->array);
    EXPECT_EQ("云岫证券", TradeUserData::Instance().entrustName.value_or(""));

    ASSERT_TRUE(tapRow("10****01"));
    EXPECT_EQ("M0 T11 T39", stack());
    // One buffer holds several strings at fixed offsets: the type at 0, the account number at 10,
    // the branch at 60. Tapping the row has to fill them, because the login screen shows only the
    // masked number while the 11100 below carries the full one.
    EXPECT_STREQ("0", TRADE_ACCOUNT);
    EXPECT_STREQ("10086001", TRADE_ACCOUNT + 10);
    EXPECT_STREQ("0101", TRADE_ACCOUNT + 60);
    TradeLoginBase* bound = login(wtscreens::kDTradeLogin);
    EXPECT_EQ("资金账户", bound->typeField()->text());
    EXPECT_EQ("10****01", bound->accountField()->text());
    EXPECT_FALSE(bound->accountField()->isEnabled());

    ASSERT_TRUE(logInWith(39, "111111"));
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_TRUE(hasTradeSession());
    EXPECT_EQ("10086001", headSlot(head::account));
    EXPECT_EQ("0101", headSlot(head::branch));
    const std::string sent = lastSent("11100");
    EXPECT_NE(std::string::npos, sent.find("|1030=111111|1005=0101|1016=10086001|1205=10|1203=13800138000|1021=0|1019=10086001|1325="))
        << sent;
    EXPECT_EQ(std::string::npos, sent.find("|1324="));
    EXPECT_EQ(0u, sentCount("13006"));
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());

    ASSERT_TRUE(tapRow("资产查询"));
    EXPECT_EQ("M0 T0 T14", stack());
}

// Here the branch is known before the login screen opens, so no picker comes between T11 and T4.
// The account is new, so a 13006 binds it between login and menu.
TEST_F(TradeLoginRoad, NewAccountWithTheNumbersBranchIsBoundOnceBeforeTheMenu)
{
    reachAccountList();
    ASSERT_TRUE(tapRow("增加新账户"));
    EXPECT_EQ("M0 T11 T4", stack());
    // Already set before anything is typed; the same 0103 returns as tag 1005 of the binding.
    EXPECT_STREQ("0103", PARAM12057);
    auto* screen = dynamic_cast<TradeLogin*>(login(wtscreens::kTradeLogin));
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ((std::vector<std::string> { "资金账户", "客户号", "上海A股", "深圳A股" }), screen->typeNames());
    EXPECT_EQ("资金账户", screen->typeField()->text());
    EXPECT_TRUE(screen->commPasswordField()->isHidden());

    type(screen->accountField(), "10086003");
    ASSERT_TRUE(logInWith(4, "333333"));
    // The back office reads in real time, not on the host's clock, so the count is polled. The
    // login must still be on top at this point: the binding goes out before the menu opens.
    EXPECT_EQ(1u, sentCountSettled("13006", 1));
    EXPECT_EQ("M0 T11 T4", stack());
    const std::string bind = lastSent("13006");
    EXPECT_NE(std::string::npos, bind.find("|2002=13800138000|2007=123456|1021=0|1016=10086003|1019=10086003|1005=0103|"))
        << bind;
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());
    // Counted again with the menu open, as a second binding sent on the way there would make it 2.
    EXPECT_EQ(1u, sentCountSettled("13006", 1));
}

TEST_F(TradeLoginRoad, NewAccountThroughRegionAndBranchPickers)
{
    // Has to precede reachAccountList(), which logs in with this saved account. With it, the row
    // for a new account asks for confirmation and then for region and branch.
    useMobile("13900139000", "654321", "临川证券");
    reachAccountList();
    ASSERT_TRUE(tapRow("增加新账户"));
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("确认信息", alerts[0].title);
    EXPECT_EQ("      中国临川证券提示您,如果您选择[确定],将视同开通手机网上交易功能,请认真阅读中国临川证券网站相关风险提示,若不能任同其条款,您可选择[放弃].",
              alerts[0].message);
    // "取消" leaves the list as it was; a later "确定" asks for the regions.
    ASSERT_TRUE(pressAlertButton("取消"));
    EXPECT_EQ(0u, sentCount("12058"));
    ASSERT_TRUE(tapRow("增加新账户"));
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(12058));
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("M0 T11 T12", stack());
    EXPECT_NE(std::string::npos, lastSent("12058").find("|1206=0|1277=50|1203=13900139000|"));

    replies.functions.clear();
    ASSERT_TRUE(tapRow("上海市"));
    ASSERT_TRUE(runUntilReplied(12056));
    // The region tapped is sent as its code, 02; the branch tapped next leaves its own code, 0201,
    // in PARAM12057, and the binding at the end carries it.
    EXPECT_NE(std::string::npos, lastSent("12056").find("|1295=02|"));
    EXPECT_EQ("M0 T11 T12 T13", stack());
    ASSERT_TRUE(tapRow("上海陆家嘴营业部"));
    EXPECT_EQ("M0 T11 T12 T13 T4", stack());
    EXPECT_STREQ("0201", PARAM12057);

    // The account bound under type 0 logs in as a customer number: a new binding.
    auto* screen = dynamic_cast<TradeLogin*>(login(wtscreens::kTradeLogin));
    ASSERT_TRUE(tapRow("选择"));
    auto sheets = ui::ActionSheet::shownSheets();
    ASSERT_EQ(1u, sheets.size());
    auto pickers = host.findViews<ui::PickerView>(sheets[0]);
    ASSERT_EQ(1u, pickers.size());
    ASSERT_EQ(4, pickers[0]->numberOfRowsInComponent(0));
    // Rows count from 0, so row 1 is "客户号". The binding below then carries 1021=1, where "资金账户"
    // gave 1021=0.
    screen->didSelectRow(*pickers[0], 1, 0);
    ASSERT_TRUE(host.pressActionSheetButton("确定"));
    settle();
    EXPECT_EQ("客户号", screen->typeField()->text());
    type(screen->accountField(), "20017001");
    ASSERT_TRUE(logInWith(4, "444444"));
    EXPECT_EQ(1u, sentCountSettled("13006", 1));
    EXPECT_NE(std::string::npos, lastSent("13006").find("|1021=1|1016=20017001|1019=20017001|1005=0201|"));
    settle(0.4);
    EXPECT_EQ("M0 T0", stack());
}

// A picker opens on the reply to its own request only while that request is awaited: the wait
// ends at the engine's time-out (a lost reply), on "返回" of the waiting alert or when the user
// goes back, and the reply that comes after that opens nothing. "取消" of the confirmation asks
// nothing and arms nothing.
TEST_F(TradeLoginRoad, APickerOpensOnlyForTheReplyStillAwaited)
{
    enum class End { TimeOut, WaitingAlertBack, WentBack };
    const struct {
        const char* name;
        int function; // 12058: the account list's regions; 12056: the region picker's branches
        End end;
        const char* stack; // once the late reply was read
    } cases[] = {
        { "regions, time-out", 12058, End::TimeOut, "M0 T11" },
        { "regions, 返回", 12058, End::WaitingAlertBack, "M0 T11" },
        { "branches, time-out", 12056, End::TimeOut, "M0 T11 T12" },
        { "branches, back", 12056, End::WentBack, "M0 T11" },
    };
    useMobile("13900139000", "654321", "临川证券");
    reachAccountList();
    // Starts each case from a fresh account list, whatever screens the case before left. A failed
    // ASSERT leaves only the lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test too.
    auto toAccountList = [&] {
        app.NavController()->popToRootViewControllerAnimated(false);
        settle();
        WTViewControllerMgr::Instance().switchCurView(WTViewControllerMgr::kAccountList);
        settle(0.3);
        ASSERT_EQ("M0 T11", stack());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(toAccountList());
        // The branches are asked for from the region picker, so that screen is opened first, while
        // the servers still answer.
        if (c.function == 12056) {
            ASSERT_TRUE(tapRow("增加新账户"));
            replies.functions.clear();
            ASSERT_TRUE(pressAlertButton("确定"));
            ASSERT_TRUE(runUntilReplied(12058));
            ASSERT_EQ("M0 T11 T12", stack());
        }
        // Holds the answer back, so that the wait can end before the reply arrives.
        servers.pause();
        replies.functions.clear();
        if (c.function == 12058) {
            ASSERT_TRUE(tapRow("增加新账户"));
            ASSERT_TRUE(pressAlertButton("确定"));
        } else {
            ASSERT_TRUE(tapRow("上海市"));
        }
        EXPECT_EQ(std::vector<std::string> { AccountList::kReading }, alertMessages());
        // The request out before the clock steps: one still queued at its time-out was not sent.
        ASSERT_TRUE(runUntil([] { return WT_getAskNum() == 0; }, 60));
        if (c.end == End::TimeOut) {
            // One second past the limit on the host's clock; the empty list then shows that the
            // engine itself stopped waiting.
            settle(TradeDataEngine::kReplyTimeout + 1);
            EXPECT_TRUE(TradeDataEngine::Instance().awaitedReplies().empty()) << "given up";
        } else if (c.end == End::WaitingAlertBack) {
            ASSERT_TRUE(pressAlertButton("返回"));
        } else {
            app.NavController()->popViewControllerAnimated(false);
            settle();
        }
        // Taken after the wait has ended and before the reply is let through, so any difference
        // later is the late reply's doing.
        const std::string before = stack();
        // A reply's number is its request's plus one: 12059 answers 12058, and 12057 answers
        // 12056.
        servers.resume();
        // The rows themselves, late: not a failure.
        ASSERT_TRUE(runUntil([&] { return std::ranges::count(replies.functions, c.function + 1) == 1; }));
        settle(0.3);
        EXPECT_EQ(c.stack, stack());
        EXPECT_EQ(before, stack());
        // The next case expects the waiting alert to be the only one shown.
        closeAlerts();
    }

    // "取消" arms nothing: a reply of the regions that comes after it opens no picker.
    ASSERT_NO_FATAL_FAILURE(toAccountList());
    ASSERT_TRUE(tapRow("增加新账户"));
    ASSERT_TRUE(pressAlertButton("取消"));
    // Fed straight to the engine's parser, because after "取消" no request is out that a server
    // could answer.
    reply(12059, "1295=01|1296=北京市|");
    settle(0.3);
    EXPECT_EQ("M0 T11", stack());
}

TEST_F(TradeLoginRoad, TypePickerPresetsTheAccount)
{
    reachAccountList();
    ASSERT_TRUE(tapRow("增加新账户"));
    auto* screen = dynamic_cast<TradeLogin*>(login(wtscreens::kTradeLogin));
    const struct {
        int row;
        const char* name;
        const char* preset;
    } cases[] = { { 2, "上海A股", "A" }, { 3, "深圳A股", "" }, { 1, "客户号", "" } };
    for (const auto& c : cases) {
        // Text that no preset contains: without it, the two cases expecting an empty field would
        // pass even if the picker left the field alone.
        screen->accountField()->setText("123");
        ASSERT_TRUE(tapRow("选择"));
        auto pickers = host.findViews<ui::PickerView>(ui::ActionSheet::shownSheets().at(0));
        screen->didSelectRow(*pickers.at(0), c.row, 0);
        ASSERT_TRUE(host.pressActionSheetButton("确定"));
        settle();
        EXPECT_EQ(c.name, screen->typeField()->text());
        EXPECT_EQ(c.preset, screen->accountField()->text()) << c.name;
    }
}

// This login succeeds, but an alert comes up with it. "确定" puts T52 over the menu, with the
// account list and login gone from the stack.
TEST_F(TradeLoginRoad, AccountAskedToChangeItsPasswordOffersTheChange)
{
    reachAccountList();
    ASSERT_TRUE(tapRow("10****02"));
    ASSERT_TRUE(logInWith(39, "222222"));
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("提示信息", alerts[0].title);
    EXPECT_EQ("您的交易密码已长期未修改，请及时修改。", alerts[0].message);
    EXPECT_EQ((std::vector<std::string> { "取消", "确定" }), alerts[0].buttons);
    ASSERT_TRUE(pressAlertButton("确定"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T52", stack());
}

TEST_F(TradeLoginRoad, ExitClearsTheSessionAndNoTimeOutFollows)
{
    std::strcpy(PROTECTOR.minutes, "1");
    reachAccountList();
    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    settle(0.4);
    ASSERT_EQ("M0 T0", stack());
    replies.functions.clear();
    ASSERT_TRUE(TradeDataEngine::Instance().request11104("0", "", 0));
    ASSERT_TRUE(runUntilReplied(11104));
    // Makes sure the protector runs before the exit; otherwise the quiet 65 seconds below would
    // prove nothing.
    ASSERT_TRUE(TradeDataEngine::Instance().isProtectorRunning());

    auto* menu = dynamic_cast<TradeMenu*>(host.topViewController());
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(tapListRow(menu, "退出委托", menu->array));
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("退出委托", alerts[0].title);
    EXPECT_EQ("　　确定退出委托？\n", alerts[0].message);
    ASSERT_TRUE(pressAlertButton("取消"));
    EXPECT_TRUE(hasTradeSession());
    ASSERT_TRUE(tapListRow(menu, "退出委托", menu->array));
    ASSERT_TRUE(pressAlertButton("确定"));
    // sizeof covers the full buffers only while these three are arrays; with a pointer, just the
    // first few bytes would be checked.
    EXPECT_TRUE(allZero(g_head, sizeof g_head));
    EXPECT_TRUE(allZero(TRADEPASS, sizeof TRADEPASS));
    EXPECT_TRUE(allZero(TRADE_ACCOUNT, sizeof TRADE_ACCOUNT));
    EXPECT_EQ("M0", stack());
    // Longer than the one minute set at the start, so a protector that survived the exit would
    // have had time to act.
    settle(65);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("M0", stack());
    EXPECT_FALSE(TradeDataEngine::Instance().isProtectorRunning());
    std::strcpy(PROTECTOR.minutes, "15");
}

TEST_F(TradeLoginRoad, RoadLogHoldsNoSecret)
{
    base::log::setSystemEnabled(true);
    testing::internal::CaptureStderr();
    reachAccountList();
    ASSERT_TRUE(tapRow("10****01"));
    ASSERT_TRUE(logInWith(39, "111111"));
    // Read while the session is live, as the token is issued at login and differs from the fixed
    // values searched for below.
    const std::string token(headSlot(head::token));
    settle(0.4);
    // Capture and logging both end before the checks, so a failure there leaves neither switched
    // on.
    const std::string log = testing::internal::GetCapturedStderr();
    base::log::setSystemEnabled(false);
    ASSERT_FALSE(token.empty());
    for (const std::string& secret : { std::string("111111"), std::string("123456"), token, std::string("10086001") })
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret << " in:\n" << log;
}

} // namespace
