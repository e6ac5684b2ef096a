#include "tests/FundAccounts/FundAccountsFixture.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"

#include <algorithm>

namespace {

// 红利再投 chosen on the form is what the back office keeps for the fund; 现金分红 back again.
TEST_F(FundAccounts, DividendMethodIsKeptByTheBackOffice)
{
    logIn();
    const std::string fund = heldFund();
    ASSERT_EQ(6u, fund.size());
    const struct {
        int steps;
        const char* answer;
        const char* kept;
    } cases[] = { { 1, "分红方式已设为红利再投资", "1" }, { 0, "分红方式已设为现金分红", "0" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        FundForm* f = open(56);
        replies.functions.clear();
        type(f->codeField(), fund);
        ASSERT_TRUE(runUntilReplied(11916));
        ASSERT_FALSE(f->field(1)->text().empty());
        if (c.steps)
            choose(c.steps);
        replies.functions.clear();
        submit(f);
        ASSERT_TRUE(runUntilReplied(11914));
        EXPECT_EQ(std::vector<std::string> { c.answer }, alertMessages());
        EXPECT_EQ(c.kept, customer().funds.at(fund).dividendMode);
        ASSERT_TRUE(pressAlertButton("返回"));
        settle(0.3);
        EXPECT_EQ("M0 T0 T1", stack());
    }
}

// Shares of a held fund converted into another fund of its company: the convertible shares
// shown, the conversion accepted and the shares taken off what can still be converted.
TEST_F(FundAccounts, ConversionBetweenFundsOfOneCompany)
{
    logIn();
    const auto [out, in] = convertiblePair();
    ASSERT_EQ(6u, out.size());
    const int64_t before = customer().funds.at(out).available;
    FundForm* f = open(57);
    replies.functions.clear();
    type(f->codeField(), out);
    ASSERT_TRUE(runUntilReplied(11906));
    const std::string convertible = f->field(5)->text();
    EXPECT_NE("", convertible);
    EXPECT_NE("0", convertible);
    replies.functions.clear();
    type(f->secondCodeField(), in);
    ASSERT_TRUE(runUntilReplied(11916));
    EXPECT_NE("", f->field(4)->text());
    // Both funds carry the name of the company shown.
    const std::string company = f->field(1)->text();
    ASSERT_TRUE(company.ends_with("基金")) << company;
    const std::string house = company.substr(0, company.size() - std::string("基金").size());
    EXPECT_TRUE(f->field(2)->text().starts_with(house)) << f->field(2)->text() << " of " << company;
    EXPECT_TRUE(f->field(4)->text().starts_with(house)) << f->field(4)->text() << " of " << company;
    type(f->field(6), "100");
    replies.functions.clear();
    submit(f);
    ASSERT_TRUE(runUntilReplied(11904));
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ(0u, host.alerts()[0].message.find("转换申请已受理")) << host.alerts()[0].message;
    EXPECT_EQ(before - 10000, customer().funds.at(out).available);
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.3);
    EXPECT_EQ("M0 T0 T1", stack());
    EXPECT_EQ("", f->codeField()->text());
}

// The company without an account: opened through the agreement, the list and the form, the
// contract number shown, and the account on the customer's books.
TEST_F(FundAccounts, OpeningAnAccountAtTheCompanyWithoutOne)
{
    logIn();
    const auto& accounts = customer().fundAccounts;
    const auto at = [&](const char* company) {
        return std::any_of(accounts.begin(), accounts.end(), [&](const auto& a) { return a.company == company; });
    };
    ASSERT_FALSE(at("05"));
    FundForm* f = openForm(openCompanies(), "汇通基金");
    ASSERT_NE(nullptr, f);
    replies.functions.clear();
    submit(f);
    ASSERT_TRUE(runUntilReplied(11918));
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ(0u, host.alerts()[0].message.find(FundOpenForm::kAccepted));
    EXPECT_TRUE(at("05"));
    closeAlerts();

    // The new account is listed under 基金账户, on the page after the first ten.
    replies.functions.clear();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundOpenTable);
    settle();
    ASSERT_TRUE(runUntilReplied(11927));
    auto* list = dynamic_cast<TradeQueryTable*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kFundOpenTable));
    ASSERT_NE(nullptr, list);
    const size_t held = accounts.size();
    ASSERT_GT(held, 10u);
    EXPECT_EQ("基金账户 1 / " + std::to_string((held + 9) / 10), list->titleC->titleStr());
    replies.functions.clear();
    list->listRowView()->pageDown();
    ASSERT_TRUE(runUntilReplied(11927));
    bool listed = false;
    for (const WT_ITEM_ROW& row : list->listRowView()->m_rows)
        listed = listed || (row.m_items.size() > 1 && row.m_items[0].m_title == "汇通基金");
    EXPECT_TRUE(listed);
}

} // namespace
