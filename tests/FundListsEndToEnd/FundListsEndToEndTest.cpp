#include "tests/FundForms/FundFormsFixture.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"

namespace {

// A logged-in customer against the back office: a fund purchase found in the order list and
// cancelled from the cancellation list.
class FundListsAgainstBackOffice : public FundForms {
protected:
    TradeQueryTable* shown() { return dynamic_cast<TradeQueryTable*>(host.topViewController()); }
    std::string caption() { return shown()->titleC->titleStr(); }
    // The row of the list on show whose cells hold `text`, -1 when none does.
    int rowWith(const std::string& text)
    {
        const auto& rows = shown()->listRowView()->m_rows;
        for (size_t i = 0; i < rows.size(); ++i)
            for (const WT_ITEM& cell : rows[i].m_items)
                if (cell.m_title == text)
                    return int(i);
        return -1;
    }
    std::string cell(int row, size_t column) { return shown()->listRowView()->m_rows.at(size_t(row)).m_items.at(column).m_title; }
    void tapGridRow(int row)
    {
        ui::View* list = shown()->listRowView();
        host.tap(list->convertPointTo({ 100, 35.0 * (row + 1) + 17 }, nullptr));
        settle();
    }
};

TEST_F(FundListsAgainstBackOffice, APurchaseIsListedCancelledAndTheListReadAgain)
{
    logIn();
    const std::string fund = heldFund();
    ASSERT_EQ(6u, fund.size());
    TradeDataEngine& engine = TradeDataEngine::Instance();
    replies.functions.clear();
    ASSERT_TRUE(engine.request11900("1", fund.c_str(), "1000", "", ""));
    ASSERT_TRUE(runUntilReplied(11900));
    const std::string contract = engine.KFJJ1042;
    ASSERT_FALSE(contract.empty()) << engine.Str21009;

    // 委托查询: the form, "查看", the order among the day's.
    openOverMenu(1);
    replies.functions.clear();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundEntrustForm);
    settle();
    auto* form = dynamic_cast<DateRangeForm*>(host.topViewController());
    ASSERT_NE(nullptr, form);
    host.tap(form->queryButton());
    ASSERT_TRUE(runUntilReplied(11908));
    EXPECT_EQ("M0 T0 T1 T48 T30", stack());
    int row = rowWith(contract);
    ASSERT_GE(row, 0);
    EXPECT_EQ("已报", cell(row, 1));
    // The newest first, on the first of the pages of the month.
    EXPECT_EQ(0u, caption().find("委托查询 1 / ")) << caption();
    tapGridRow(row);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ(0u, host.alerts()[0].message.find("合同号：" + contract + "\n"));
    ASSERT_TRUE(pressAlertButton("返回"));

    // 基金撤单: the same order, confirmed and cancelled; the page read again shows it cancelled.
    openOverMenu(1);
    replies.functions.clear();
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundCancelTable);
    ASSERT_TRUE(runUntilReplied(11908));
    row = rowWith(contract);
    ASSERT_GE(row, 0);
    tapGridRow(row);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("基金撤单确认信息", host.alerts()[0].title);
    EXPECT_NE(std::string::npos, host.alerts()[0].message.find("委托编号：" + contract + "\n"));
    replies.functions.clear();
    ASSERT_TRUE(pressAlertNow("确定"));
    EXPECT_EQ("  撤单请求提交中，请稍后......", alertMessages().back());
    ASSERT_TRUE(runUntilReplied(11902));
    EXPECT_EQ(std::vector<std::string> { "撤单成功" }, alertMessages());
    EXPECT_NE(std::string::npos, lastSent("11902").find("|1042=" + contract + "|"));
    // The page is read again as the answer comes (the reply heard since "确定").
    ASSERT_TRUE(runUntilReplied(11908));
    row = rowWith(contract);
    ASSERT_GE(row, 0);
    EXPECT_EQ("已撤单", cell(row, 1));
    ASSERT_TRUE(pressAlertButton("返回"));

    // A second cancellation of it is refused with the server's text; nothing is read again.
    tapGridRow(row);
    const size_t reads = sentCount("11908");
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(11902));
    settle();
    EXPECT_EQ(std::vector<std::string> { "该委托已确认或已撤单，不能撤单" }, alertMessages());
    EXPECT_EQ(reads, sentCount("11908"));
}

TEST_F(FundListsAgainstBackOffice, HoldingsInformationAndTheWealthProductsShowTheBackOfficesRows)
{
    logIn();
    const struct {
        int screen;
        int reply;
        const char* caption;
    } lists[] = {
        { wtscreens::kFundHoldingTable, 11906, "基金份额明细 1 / 1" },
        { wtscreens::kFundMessageTable, 11916, "基金信息 " },
        { wtscreens::kFundMarket, 11924, "晴岬系列理财产品 1 / " },
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.screen);
        openOverMenu(1);
        replies.functions.clear();
        WTViewControllerMgr::Instance().switchCurView(l.screen);
        ASSERT_TRUE(runUntilReplied(l.reply));
        EXPECT_EQ(0u, caption().find(l.caption)) << caption();
        EXPECT_FALSE(shown()->listRowView()->m_rows.empty());
    }
    // A company opens its products, asked for by its code.
    replies.functions.clear();
    tapGridRow(0);
    ASSERT_TRUE(runUntilReplied(11916));
    EXPECT_EQ("M0 T0 T1 T68 T67", stack());
    EXPECT_FALSE(shown()->listRowView()->m_rows.empty());
}

} // namespace
