/*
 * Drives the past-deals list and the cancel list with taps, swipes and literal server replies,
 * then compares captions, alerts and the request left in the engine's queue. The cancel tests
 * share a fixture that opens their list first; each feeds in a page of orders, and most then tap a
 * row to raise the confirmation and press one of its buttons. `reply` empties the queue before
 * handing its text over, so a request read later was caused by a step after that reply.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeLists/QueryScreenFixture.h"
#include "tests/TradeLists/ShownAlert.h"

#include "Trade/View/CancelTableController.h"
#include "Trade/View/DateRangeForm.h"

namespace {

// A page of cancellable orders: `count` from `first`, of `total`.
std::string ordersPage(int total, int first, int count)
{
    // The row tag 21002 restarts at 0 on each page, while names and contract numbers follow the
    // running index. `ordersPage(25, 10, 10)` therefore begins with 21002=0, 股票10, 600000 and C10.
    // Odd indexes carry 1026=1 and even ones 1026=0.
    std::string fields = "1289=" + std::to_string(total) + "|21000=" + std::to_string(count) + "|";
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        fields += "21002=" + std::to_string(i - first) + "|1037=股票" + n + "|1040=100|1041=10.00|1026=" + std::to_string(i % 2)
                  + "|1039=09:30:00|1036=60000" + std::to_string(i % 10) + "|1042=C" + n + "|1019=A00" + n
                  + "|1003=1|21003=|";
    }
    return fields;
}

TEST_F(QueryScreens, HistoryReadsTheFormsDatesForEveryPage)
{
    auto* form = dynamic_cast<DateRangeForm*>(registry->view_array()[wtscreens::kBargainForm]);
    ASSERT_NE(nullptr, form);
    registry->switchCurView(wtscreens::kBargainForm);
    settle(0.01);
    form->strbegin = "20260101";
    form->strend = "20260131";
    TradeQueryTable* history = open(wtscreens::kBargainTableH);
    EXPECT_EQ("M 7 18", stack());
    EXPECT_EQ("1022=20260101|1023=20260131|1206=0|1277=10|1217=1|1036=|1026=|", pendingFields("1022"));
    reply(11143, "1289=0|21000=0|");
    EXPECT_EQ("历史成交 1 / 0", title(history));
    EXPECT_TRUE(shows(drawOnce(history), "-无记录-"));

    std::string page = "1289=12|21000=10|";
    // `i % 9 + 1` keeps the day to one digit so the date stays eight characters long: row 1 gives
    // 20260102 and row 9 wraps round to 20260101.
    for (int i = 0; i < 10; ++i)
        page += "21002=" + std::to_string(i) + "|1037=股票" + std::to_string(i) + "|1047=100|1048=9.99|1026=1|1045=2026010"
                + std::to_string(i % 9 + 1) + "|1046=10:00:00|21003=|";
    reply(11143, page);
    EXPECT_EQ("历史成交 1 / 2", title(history));
    // The form's dates are read again for the next page.
    form->strend = "20260115";
    swipeUp(history);
    EXPECT_EQ("1022=20260101|1023=20260115|1206=10|1277=10|1217=1|1036=|1026=|", pendingFields("1022"));

    reply(11143, page);
    tapRow(history, 1);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("股票名称：股票1\n成交数量：100\n成交价格：9.99\n买卖类别：卖出\n成交日期：20260102\n成交时间：10:00:00",
              host.alerts()[0].message);
    host.pressAlertButton("返回");
    leave();
    EXPECT_EQ(0, engine().LSCJCOUNT);
}

class Cancelling : public QueryScreens {
protected:
    TradeQueryTable* list { nullptr };
    void SetUp() override
    {
        // The base must run first: it empties the engine's queue and prepares the registry that
        // `open` switches screens on.
        QueryScreens::SetUp();
        list = open(wtscreens::kCancelTable);
        ASSERT_NE(nullptr, dynamic_cast<CancelTableController*>(list));
    }
    // Taps a row, counted from 0 on the page on show, and returns the confirmation's text. The
    // alert stays up, so the caller has to press one of its buttons before asking for another.
    std::string confirmation(int row)
    {
        tapRow(list, row);
        auto alerts = host.alerts();
        if (alerts.size() != 1)
            return "<no confirmation>";
        EXPECT_EQ("撤单确认信息", alerts[0].title);
        EXPECT_EQ((std::vector<std::string> { "取消", "确定" }), alerts[0].buttons);
        return alerts[0].message;
    }
};

TEST_F(Cancelling, ConfirmationShowsTheKindAsTextAndTheRequestCarriesTheRawCode)
{
    EXPECT_EQ("1206=0|1277=10|1036=|1026=|", pendingFields("1206"));
    reply(11133, ordersPage(3, 0, 3));
    EXPECT_EQ("交易撤单 1 / 1", title(list));
    EXPECT_EQ((std::vector<std::string> { "股票1", "100", "10.00", "卖出", "09:30:00", "600001", "C1" }), rowTexts(list, 1));
    EXPECT_EQ("股票名称：股票1\n股票代码：600001\n买卖类别：卖出\n委托编号：C1\n  确认撤单请选择[确定]，取消撤单请选择[取消]。",
              confirmation(1));
    host.pressAlertButton("取消");
    // The reply emptied the queue, so a request found here could only have come from the tap or
    // from "取消".
    EXPECT_EQ("", pending());

    confirmation(1);
    host.pressAlertButton("确定");
    EXPECT_EQ("信息 /   撤单请求提交中，请稍候......", shownAlert(host));
    // Order 1 is odd, so its 1026 is 1: the alert words it as 卖出, the request sends the plain 1.
    EXPECT_EQ("1212=1|1036=600001|1037=股票1|1026=1|1042=C1|1019=A001|1003=1|", pendingFields("1212"));
}

TEST_F(Cancelling, ConfirmationInDictionaryModeFindsValuesByTag)
{
    const struct {
        std::vector<std::string> titles, tags;
        const char* message;
    } cases[] = {
        { { "证券代码", "证券名称", "买卖标志", "委托价格", "合同号" }, { "1036", "1037", "1026", "1041", "1042" },
          "股票名称：股票0\n股票代码：600000\n买卖类别：买入\n委托编号：C0\n" },
        // No contract column at all: shown empty, still sent.
        { { "证券名称", "买卖标志" }, { "1037", "1026" }, "股票名称：股票0\n股票代码：\n买卖类别：买入\n委托编号：\n" },
    };
    for (const auto& c : cases) {
        giveDictionary(11133, c.titles, c.tags);
        reply(11133, ordersPage(1, 0, 1));
        EXPECT_EQ(std::string(c.message) + CancelTableController::kConfirmClosing, confirmation(0));
        // The dictionary decides what the alert can show, but the request is filled from the
        // record. The second case has no 1036 or 1042 column and still sends 600000 and C0.
        host.pressAlertButton("确定");
        EXPECT_EQ("1212=1|1036=600000|1037=股票0|1026=0|1042=C0|1019=A000|1003=1|", pendingFields("1212"));
        // Closes the alert that "确定" put up; `confirmation` accepts exactly one alert, so a
        // leftover would fail the next case.
        host.pressAlertButton("返回");
    }
}

TEST_F(Cancelling, TheOrderConfirmedIsTheOrderCancelledWhateverArrivesMeanwhile)
{
    reply(11133, ordersPage(3, 0, 3));
    confirmation(2);
    // Another read of the list comes back while the confirmation is up.
    reply(11133, ordersPage(3, 5, 3));
    host.pressAlertButton("确定");
    // Row 2 now holds order 7 (600007, C7), so a request built from the row at this point would
    // cancel the wrong order.
    EXPECT_EQ("1212=1|1036=600002|1037=股票2|1026=0|1042=C2|1019=A002|1003=1|", pendingFields("1212"));
}

TEST_F(Cancelling, ClosingTheAnswerReadsThePageOnShowAgain)
{
    reply(11133, ordersPage(25, 0, 10));
    swipeUp(list);
    reply(11133, ordersPage(25, 10, 10));
    swipeUp(list);
    reply(11133, ordersPage(25, 20, 5));
    EXPECT_EQ("交易撤单 3 / 3", title(list));
    confirmation(0);
    host.pressAlertButton("确定");
    reply(11115, "21000=1|21002=0|1208=撤单成功|21003=|");
    EXPECT_EQ("信息 / 撤单成功", shownAlert(host));
    host.pressAlertButton("返回");
    // The third page of 25 orders starts at 20, and that start is asked for again rather than 0.
    EXPECT_EQ("1206=20|1277=10|1036=|1026=|", pendingFields("1206"));
    // One less than the 25 the last page announced, although no new page has arrived yet.
    EXPECT_EQ(24, engine().JYCDCOUNT);
}

TEST_F(Cancelling, ARefusalShowsTheServersTextAndReadsNothing)
{
    reply(11133, ordersPage(3, 0, 3));
    confirmation(0);
    host.pressAlertButton("确定");
    reply(11114, "21008=-1|21009=该委托已成交，不能撤单|");
    EXPECT_EQ("提示信息 / 该委托已成交，不能撤单", shownAlert(host));
    host.pressAlertButton("返回");
    EXPECT_EQ("", pending());
    // The refusal leaves the three rows in place, so the user can go on from the same list.
    EXPECT_EQ(3u, list->listRowView()->m_rows.size());
}

TEST_F(Cancelling, AValueTooLongForItsFieldIsRefusedNotCut)
{
    reply(11133, "1289=1|21000=1|21002=0|1037=一个名字长得放不下|1036=600000|1026=0|1042=C1|1019=A1|1003=1|21003=|");
    confirmation(0);
    host.pressAlertButton("确定");
    EXPECT_EQ(std::string("提示信息") + " / " + CancelTableController::kTooLong, shownAlert(host));
    // Looks for the cancel request's own number. The refusal comes after "确定", so the confirmation
    // itself still opens for such a row.
    EXPECT_EQ(std::string::npos, pending().find("21004=11114"));
}

TEST_F(Cancelling, AnEmptyListKeepsItsTextUntilShownAgain)
{
    reply(11133, "1289=0|21000=0|");
    EXPECT_TRUE(shows(drawOnce(list), "-无记录-"));
    EXPECT_TRUE(shows(drawOnce(list), "-无记录-"));
    tapRow(list, 0);
    EXPECT_TRUE(host.alerts().empty());
}

} // namespace
