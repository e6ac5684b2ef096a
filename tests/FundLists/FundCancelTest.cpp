/*
 * Checks cancelling a fund order from the order list: tapping a row opens a confirmation, 确定 sends
 * 11902, and the answer either reloads the page or shows the server's text. Replies are fed in by
 * hand, so a test can place a list reload between the confirmation and the answer. The expected
 * requests show that the order is fixed when its confirmation opens, not when it is confirmed.
 * Every test opens the screen first, which also checks the initial list request.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundLists/FundListsFixture.h"

#include "Trade/View/FundCancelTableController.h"

namespace fund_lists_test {
namespace {

// Neither record has a 1092 field, so cancellations built from them send 1092 empty. The share
// count in the confirmation comes from 1111, as the 300.00 of the second order shows.
const char* const kOrderA = "1091=澜屿成长|1043=已报|1111=0.00|1093=5000.00|1027=申购|1038=10:31:00|1042=F100|1090=160001|";
const char* const kOrderB = "1091=澜屿价值|1043=已报|1111=300.00|1093=0.00|1027=赎回|1038=10:45:00|1042=F200|1090=160002|";

// Builds a list reply: 1289 is the total over all pages, 21000 the number of records in this one.
// A negative total means the two are equal; passing 25 with two records makes a page of a longer
// list, and no records gives "1289=0|21000=0|".
std::string orders(std::initializer_list<const char*> records, int total = -1)
{
    std::string fields = "1289=" + std::to_string(total < 0 ? int(records.size()) : total) + "|21000=" +
                         std::to_string(records.size()) + "|";
    int i = 0;
    for (const char* record : records)
        fields += "21002=" + std::to_string(i++) + "|" + record + "21003=|";
    return fields;
}

class FundCancel : public FundLists {
protected:
    TradeQueryTable* openCancel()
    {
        TradeQueryTable* screen = open(wtscreens::kFundCancelTable);
        EXPECT_EQ(kRange + "1206=0|1277=10|", pendingFields("1022"));
        EXPECT_EQ(0, engine().TYPE11908);
        return screen;
    }
    std::string confirmation(const std::string& name, const std::string& code, const std::string& kind,
                             const std::string& contract, const std::string& shares)
    {
        return "基金撤单确认信息 / 基金名称：" + name + "\n基金代码：" + code + "\n委托类别：" + kind + "\n委托编号：" +
               contract + "\n委托份额：" + shares + "\n  确认撤单请选择[确定]，取消撤单请选择[取消]。";
    }
};

TEST_F(FundCancel, TheConfirmedOrderIsTheOneSentWhateverArrivesBeforeTheAnswer)
{
    TradeQueryTable* screen = openCancel();
    reply(11909, orders({ kOrderA, kOrderB }));
    tapRow(screen, 1);
    EXPECT_EQ(confirmation("澜屿价值", "160002", "赎回", "F200", "300.00"), shownAlert(host));
    // A reload of the page lands first, with the orders in another order.
    reply(11909, orders({ kOrderB, kOrderA }));
    // After the reload row 1 holds the first order, so looking the row up again now would cancel
    // F100. The request must still name F200.
    host.pressAlertButton("确定");
    EXPECT_EQ("基金信息 /   撤单请求提交中，请稍后......", shownAlert(host));
    EXPECT_EQ("1090=160002|1042=F200|1038=10:45:00|1092=|", pendingFields("1090"));
    EXPECT_NE(std::string::npos, pending().find("21004=11902|"));
}

TEST_F(FundCancel, ConfirmingWhenTheListHasEmptiedStillSendsTheOrderShown)
{
    TradeQueryTable* screen = openCancel();
    reply(11909, orders({ kOrderA }));
    tapRow(screen, 0);
    reply(11909, orders({}));
    // The row tapped no longer exists here, so the request cannot be read back from the list.
    EXPECT_TRUE(screen->listRowView()->m_rows.empty());
    host.pressAlertButton("确定");
    EXPECT_EQ("基金信息 /   撤单请求提交中，请稍后......", shownAlert(host));
    EXPECT_EQ("1090=160001|1042=F100|1038=10:31:00|1092=|", pendingFields("1090"));
}

TEST_F(FundCancel, NoRecordUnderTheFingerOrCancelSendsNothing)
{
    TradeQueryTable* screen = openCancel();
    reply(11909, orders({ kOrderA }));
    // Row 3 lies beyond the single record, so the tap finds no order and opens no alert.
    tapRow(screen, 3);
    EXPECT_TRUE(host.alerts().empty());
    tapRow(screen, 0);
    host.pressAlertButton("取消");
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ("", pending());
}

TEST_F(FundCancel, AnAcceptedCancellationReloadsTheSamePageKeepingRowsAndSelection)
{
    TradeQueryTable* screen = openCancel();
    reply(11909, orders({ kOrderA, kOrderB }, 25));
    // With 25 orders and ten to a page there are three pages. The swipe moves to the second, which
    // starts at offset 10.
    swipeUp(screen);
    reply(11909, orders({ kOrderA, kOrderB }, 25));
    tapRow(screen, 1);
    host.pressAlertButton("确定");
    reply(11903, "21000=1|21002=0|1208=撤单成功|21003=|");
    EXPECT_EQ("基金信息 / 撤单成功", shownAlert(host));
    // The reload asks for offset 10 again, not 0, so the user stays on page 2.
    EXPECT_EQ(kRange + "1206=10|1277=10|", pendingFields("1022"));
    EXPECT_EQ(0, engine().TYPE11908);
    // The reload has not been answered yet: the old rows and the selected index stay in place
    // meanwhile.
    EXPECT_EQ(2u, screen->listRowView()->m_rows.size());
    EXPECT_EQ(1, screen->listRowView()->m_rowidx);
    EXPECT_EQ("基金撤单 2 / 3", title(screen));
}

TEST_F(FundCancel, ARefusalShowsTheServersTextAndReloadsNothing)
{
    TradeQueryTable* screen = openCancel();
    reply(11909, orders({ kOrderA }));
    tapRow(screen, 0);
    host.pressAlertButton("确定");
    reply(11902, "21008=-1|21009=该委托已确认或已撤单，不能撤单|");
    EXPECT_EQ("基金信息 / 该委托已确认或已撤单，不能撤单", shownAlert(host));
    // Nothing was cancelled, so the list on screen still holds and no new request is waiting.
    EXPECT_EQ("", pending());
    EXPECT_EQ(1u, screen->listRowView()->m_rows.size());
}

TEST_F(FundCancel, WithADictionaryTheValuesFollowTheirTagsOrTitles)
{
    // Titles and tags pair up by position, so 委托编号 is carried by 5002 and 基金份额 by 1092. The record
    // below has no 1038, which is why its last cell reads "--".
    giveDictionary(11909, { "基金名称", "代码", "委托编号", "基金份额", "时间" }, { "5001", "1090", "5002", "1092", "1038" });
    TradeQueryTable* screen = openCancel();
    reply(11909, "1289=1|21000=1|21002=0|5001=澜屿成长|1090=160001|5002=F300|1092=800.00|21003=|");
    EXPECT_EQ((std::vector<std::string> { "澜屿成长", "160001", "F300", "800.00", "--" }), rowTexts(screen, 0));
    tapRow(screen, 0);
    // The contract is found by its title "委托编号" only in the confirmation; the request needs 1042
    // or "合同号", which this dictionary lacks.
    EXPECT_EQ(confirmation("澜屿成长", "160001", "", "F300", ""), shownAlert(host));
    host.pressAlertButton("确定");
    // The missing time is sent as an empty 1038, not as the "--" drawn in the row, and 1092 takes
    // the 800.00 of the record.
    EXPECT_EQ("1090=160001|1042=|1038=|1092=800.00|", pendingFields("1090"));
}

} // namespace
} // namespace fund_lists_test
