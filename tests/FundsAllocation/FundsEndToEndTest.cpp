/*
 * Walks one customer through a login, a collection, an allocation and the two logs, against a back
 * office that answers each request. The steps share one session and build on each other: the rows
 * expected in the logs are the movements the two forms made just before. Replies are awaited by
 * function number, so the list of functions already answered is cleared before an action whose
 * answer is then waited for. The screens are reached through the view manager by their number, and
 * their fields, alerts and rows are read as the user would see them.
 */
#include "tests/BankForms/BankFormsFixture.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/FundsCollecting.h"
#include "Trade/View/FundsFlitting.h"
#include "Trade/View/TradeHelper.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"

#include <algorithm>

namespace {

// The back office's third customer keeps fourteen fund accounts (yuan and dollars) and twelve
// movements of earlier days; the demo's road: collect, allocate, find both in the two logs.
class FundsAgainstBackOffice : public BankForms {
protected:
    // The third customer's login as the login screens send it, asking for the column dictionaries.
    void logInWithColumns()
    {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        engine.requestD("云岫证券", 0, "13800138000", 2);
        // The login goes out only after the key exchange has been answered.
        ASSERT_TRUE(runUntilReplied(kKeyExchange));
        std::strcpy(TRADEPASS, "333333");
        // Forgets the key exchange's reply, so that the wait below is for the login's own.
        replies.functions.clear();
        ASSERT_TRUE(engine.request11100("333333", "0103", "10086003", "10", "13800138000", "0", "10086003", "-1", "", "1", 1));
        ASSERT_TRUE(runUntilReplied(11100));
        ASSERT_TRUE(hasTradeSession()) << engine.Str21009;
        // 12099 is the reply that fills today's log.
        ASSERT_TRUE(engine.hasDictionary(12099));
        replies.functions.clear();
    }
    void open(int screen, int function)
    {
        // Cleared before the switch, because showing the screen is what sends its request.
        replies.functions.clear();
        WTViewControllerMgr::Instance().switchCurView(screen);
        settle();
        ASSERT_TRUE(runUntilReplied(function));
        settle();
    }
    template <class Screen>
    Screen* screenAt(int id)
    {
        // Null when the screen under this number is of another class; the callers assert on that
        // before they use it.
        return dynamic_cast<Screen*>(WTViewControllerMgr::Instance().CatchUIViewControl(id));
    }
    // Every row of a list's page, cells joined by " ".
    static std::vector<std::string> rows(TradeQueryTable* list)
    {
        std::vector<std::string> out;
        // Cells "a", "", "c" give "a  c": an empty cell still adds its blank, so neighbouring
        // cells keep their places.
        for (const WT_ITEM_ROW& row : list->listRowView()->m_rows) {
            std::string line;
            for (const WT_ITEM& cell : row.m_items)
                line += (line.empty() ? "" : " ") + cell.m_title;
            out.push_back(line);
        }
        return out;
    }
    static bool hasRow(const std::vector<std::string>& shown, const std::string& part)
    {
        // A part of the row is enough, so a caller can give a run of neighbouring cells and leave
        // out the time, which changes from run to run.
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& r) { return r.find(part) != std::string::npos; });
    }
};

TEST_F(FundsAgainstBackOffice, CollectThenAllocateThenBothLogs)
{
    logInWithColumns();
    clockAtTradingDayNoon();

    openOverMenu(3);
    open(wtscreens::kFundsCollecting, 12092);
    auto* collect = screenAt<FundsCollecting>(72);
    ASSERT_NE(nullptr, collect);
    EXPECT_EQ(14u, collect->lists().size());
    // The main yuan account collects the six other yuan accounts, a million among them.
    EXPECT_EQ("青禾银行(10086003)", collect->field(0)->text());
    EXPECT_EQ("人民币", collect->field(1)->text());
    // The main account's own funds are not in this sum; the field writes three decimals, while the
    // outcome below writes the same sum with two.
    EXPECT_EQ("1363611.100", collect->field(2)->text());
    submit(collect);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(12100));
    // From 1406 on the request carries the collecting account and the currency code, with no
    // amount after them.
    EXPECT_EQ("|1406=10086003|1028=0|", fieldsFrom(lastSent("12100"), "1406"));
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("资金归集成功，共归集1363611.10元", host.alerts()[0].message);
    ASSERT_TRUE(pressAlertButton("返回"));
    // Closing the outcome takes the form away too: the stack then ends at the menu it was opened
    // over.
    settle(0.31);
    EXPECT_EQ("M0 T0 T3", stack());

    open(wtscreens::kFundsFlitting, 12092);
    auto* allocate = screenAt<FundsFlitting>(73);
    ASSERT_NE(nullptr, allocate);
    EXPECT_EQ("青禾银行(10086003)", allocate->field(1)->text());
    // Into the first secondary account, the fourth row.
    host.tap(allocate->chooseButton(1));
    settle();
    ui::PickerView* wheel = sheetPicker();
    ASSERT_NE(nullptr, wheel);
    // The wheel stands on the first row, so three steps reach the fourth.
    host.scrollWheel(wheel->convertPointTo(wheel->bounds().center(), nullptr), 3);
    ASSERT_TRUE(host.pressActionSheetButton("确定"));
    settle();
    EXPECT_EQ("青禾银行(1008600301)", allocate->field(2)->text());
    type(allocate->field(4), "100.00");
    submit(allocate);
    replies.functions.clear();
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(12094));
    EXPECT_EQ("|1405=10086003|1406=1008600301|1192=100.00|1028=0|", fieldsFrom(lastSent("12094"), "1405"));
    ASSERT_EQ(1u, host.alerts().size());
    // Only the beginning is compared; what follows it in the message is left open.
    EXPECT_EQ(0u, host.alerts()[0].message.find("资金调拨成功")) << host.alerts()[0].message;
    ASSERT_TRUE(pressAlertButton("返回"));
    settle(0.31);

    // Today: six collected accounts and the allocation.
    open(wtscreens::kFundsInquiry, 12098);
    auto* today = screenAt<TradeQueryTable>(74);
    ASSERT_NE(nullptr, today);
    EXPECT_EQ("当日调拨流水 1 / 1", today->titleC->titleStr());
    std::vector<std::string> shown = rows(today);
    // The main account is not collected into itself, so it adds no row: 6 + 1 = 7.
    EXPECT_EQ(7u, shown.size());
    EXPECT_TRUE(hasRow(shown, "1008600304 10086003 人民币 1234567.89 资金归集")) << testing::PrintToString(shown);
    EXPECT_TRUE(hasRow(shown, "10086003 1008600301 人民币 100.00 资金调拨")) << testing::PrintToString(shown);

    // The last 30 days: thirteen earlier movements, then today's seven on the second page.
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kFundsForm);
    settle();
    auto* form = screenAt<DateRangeForm>(75);
    ASSERT_NE(nullptr, form);
    replies.functions.clear();
    // The dates stay as the form proposes them.
    host.tap(form->queryButton());
    settle();
    ASSERT_TRUE(runUntilReplied(12096));
    auto* history = screenAt<TradeQueryTable>(76);
    ASSERT_NE(nullptr, history);
    EXPECT_EQ("历史调拨流水 1 / 2", history->titleC->titleStr());
    EXPECT_EQ(10u, rows(history).size());
    // 12096 has been answered once already for the first page; without this the wait after the
    // swipe would be met by that old reply.
    replies.functions.clear();
    // A swipe of 200 points upwards, given in the list's coordinates and converted before the host
    // gets them.
    const gfx::Point from = history->listRowView()->convertPointTo({ 160, 300 }, nullptr);
    const gfx::Point to = history->listRowView()->convertPointTo({ 160, 100 }, nullptr);
    host.touchDown(from);
    host.touchMove(to);
    host.touchUp(to);
    host.step();
    ASSERT_TRUE(runUntilReplied(12096));
    EXPECT_EQ("历史调拨流水 2 / 2", history->titleC->titleStr());
    // The texts are copies of the page shown earlier, so they are read again after the turn.
    shown = rows(history);
    EXPECT_EQ(10u, shown.size());
    EXPECT_TRUE(hasRow(shown, "10086003 1008600301 人民币 100.00 资金调拨")) << testing::PrintToString(shown);
}

} // namespace
