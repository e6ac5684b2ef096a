/*
 * Walks a fund through the trade forms against a simulated back office, then sends redemptions
 * straight through the trade engine. In the long test every form follows one path: type the code,
 * wait for the reply that fills the form, submit, check the confirmation, press 确定, then compare
 * the request sent with the values typed. The steps share one login, one fund and one screen
 * stack, so each part relies on the previous one having returned to its menu. The contract number
 * read from the final alert links the screen to the order kept in the books.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundForms/FundFormsFixture.h"

#include <cmath>
#include <string>

namespace {

// The contract number of the alert shown, empty when it is not the contract-number alert.
std::string contractOf(const std::vector<std::string>& alerts)
{
    // Exactly one alert must be showing and it must start with the accepted prefix; what follows
    // the prefix is the number. No alert, two alerts or a refusal text all give an empty string,
    // so callers need only test for empty.
    const std::string accepted = FundForm::kAccepted;
    if (alerts.size() != 1 || alerts[0].compare(0, accepted.size(), accepted) != 0)
        return {};
    return alerts[0].substr(accepted.size());
}

// Against the back office: a purchase, its redemption with 延期 read back from the books, and an
// exchange-listed purchase, each confirmed, answered with its contract number and back to its menu.
TEST_F(FundForms, PurchaseRedeemAndListedPurchaseAgainstTheBackOffice)
{
    logIn();
    const std::string fund = heldFund();
    ASSERT_EQ(6u, fund.size());

    FundForm* purchase = open(wtscreens::kFundEntrustSG);
    // Earlier replies are dropped before the code is typed, so a recorded 11104 can only answer
    // this entry. The same clearing comes before each later wait.
    replies.functions.clear();
    type(purchase->codeField(), fund);
    ASSERT_TRUE(runUntilReplied(11104));
    const std::string name = purchase->field(3)->text();
    const std::string cash = purchase->field(2)->text();
    ASSERT_FALSE(name.empty());
    ASSERT_FALSE(cash.empty());
    // The back office lists the customer's dollars and Hong Kong dollars before its renminbi: the
    // renminbi fund's form shows the renminbi line.
    const sim::trade::TradeAccount* customer = servers.office.directory().account("10086001");
    ASSERT_NE(nullptr, customer);
    // If both balances were equal, the next check would pass whichever currency line the form had
    // picked.
    ASSERT_NE(customer->available(sim::trade::kYuan), customer->available(sim::trade::kDollar));
    // The books are compared in hundredths: "1234.56" becomes 123456. Rounding matters because the
    // product of a double may fall just below the whole number. The text must be a plain number,
    // since stod stops at a thousands separator.
    EXPECT_EQ(customer->available(sim::trade::kYuan), std::llround(std::stod(cash) * 100)) << cash;
    EXPECT_EQ("正常", purchase->field(5)->text());
    type(purchase->field(1), "1000");
    submit(purchase);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("基金名称：" + name + "\n申购金额：1000\n可用资金：" + cash + "\n   是否交易？\n", host.alerts()[0].message);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(11900));
    // A purchase fills the amount in 1093 and leaves 1092 and 1097 empty; the redemption further
    // down does the reverse.
    EXPECT_EQ("|1088=1|1090=" + fund + "|1093=1000|1092=|1097=|", fieldsFrom(lastSent("11900"), "1088"));
    EXPECT_FALSE(contractOf(alertMessages()).empty()) << alertMessages().front();
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T1", stack());

    FundForm* redeem = open(wtscreens::kFundAtone);
    replies.functions.clear();
    type(redeem->codeField(), fund);
    ASSERT_TRUE(runUntilReplied(11906));
    const std::string redeemable = redeem->field(3)->text();
    ASSERT_FALSE(redeemable.empty());
    EXPECT_EQ(name, redeem->field(4)->text());
    type(redeem->field(1), "100");
    // Row 1 of the picker is 延期: it appears as the word in the confirmation and as 1097=1 in the
    // request.
    choose(1);
    submit(redeem);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("开放式基金赎回确认信息", host.alerts()[0].title);
    EXPECT_EQ("基金名称：" + name + "\n赎回份额：100\n巨额赎回：延期\n可赎份额：" + redeemable + "\n   是否交易？\n",
              host.alerts()[0].message);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(11900));
    EXPECT_EQ("|1088=2|1090=" + fund + "|1093=|1092=100|1097=1|", fieldsFrom(lastSent("11900"), "1088"));
    const std::string contract = contractOf(alertMessages());
    ASSERT_FALSE(contract.empty());
    // Looking the order up by the number shown to the customer proves that the choice reached the
    // books, not just the request.
    EXPECT_EQ("1", servers.office.largeRedemptionOf(contract));
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T1", stack());

    FundForm* listed = open(wtscreens::kIFundEntrustSG);
    EXPECT_EQ(kShanghai, listed->field(0)->text());
    replies.functions.clear();
    type(listed->codeField(), fund);
    ASSERT_TRUE(runUntilReplied(11104));
    EXPECT_EQ("|1003=0|1036=" + fund + "|", fieldsFrom(lastSent("11102"), "1003"));
    EXPECT_FALSE(listed->field(3)->text().empty());
    EXPECT_FALSE(listed->field(4)->text().empty());
    type(listed->field(2), "1000");
    submit(listed);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("场内基金申购确认信息", host.alerts()[0].title);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(12018));
    // The listed purchase goes out as 12018 with its own tags: the fund code travels in 1036 and
    // the amount in 1040, with 1041 left empty.
    EXPECT_EQ("|1026=0|1021=3|1019=A08600101|1003=1|1036=" + fund + "|1041=|1040=1000|",
              fieldsFrom(lastSent("12018"), "1026"));
    EXPECT_FALSE(contractOf(alertMessages()).empty()) << alertMessages().front();
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T1 T2", stack());
}

// The back office takes a redemption's 1097 as the picker's row and keeps it on the order.
TEST_F(FundForms, BackOfficeKeepsTheLargeRedemptionChoice)
{
    logIn();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const std::string fund = heldFund();
    const struct {
        const char* sent;
        const char* kept; // nullptr: refused
    } cases[] = { { "", "0" }, { "0", "0" }, { "1", "1" }, { "2", nullptr }, { "x", nullptr } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        replies.functions.clear();
        // These are the redemption's values without the form: kind 2, no amount, one share, then
        // the choice under test.
        ASSERT_TRUE(engine.request11900("2", fund.c_str(), "", "1", c.sent));
        ASSERT_TRUE(runUntilReplied(11900));
        // Waiting for 11900 ends on both outcomes. The last recorded function tells them apart:
        // 11901 for an accepted order, 11900 itself for a refusal, with the reason in Str21009.
        if (!c.kept) {
            EXPECT_EQ(11900, replies.functions.back());
            EXPECT_EQ("巨额赎回方式错误", engine.Str21009);
            continue;
        }
        ASSERT_EQ(11901, replies.functions.back()) << engine.Str21009;
        EXPECT_EQ(c.kept, servers.office.largeRedemptionOf(engine.KFJJ1042));
    }
}

} // namespace
