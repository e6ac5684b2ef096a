/*
 * Checks the three fund lists: today's log (74), the history log (76) and the account list (77).
 * The two logs ask the server for each page of ten, so a swipe is judged by the request it queues,
 * and a reply has to follow before the next swipe. The account list gets all its rows in one reply
 * and turns pages without asking. Columns come from dictionaries handed over in SetUp, together
 * with a fixed clock that the history form's default dates depend on.
 */
#include "tests/FundsAllocation/FundsScreensFixture.h"

#include "Foundation/Dates.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeHelper.h"
#include "Util/ColorConstant.h"

#include <cmath>
#include <cstdlib>

namespace {

// Titles and tags go together by position: the value of 1046 stands under the first title, that of
// 1192 under the last.
const std::vector<std::string> kMoveTitles { "时间", "转出账户", "转入账户", "币种", "金额" };
const std::vector<std::string> kMoveTags { "1046", "1405", "1406", "1028", "1192" };

// A page of movements: `rows` records of a log of `total`; the n-th moves n yuan.
std::string moves(int total, int rows, int first = 0)
{
    // 1289 is the length of the whole log and 21000 the records in this reply. moves(25, 10, 10)
    // is the second page of 25: amounts 11.00 to 20.00, with the currency codes going round 0, 1,
    // 2.
    std::string text = "1289=" + std::to_string(total) + "|21000=" + std::to_string(rows) + "|";
    for (int i = 0; i < rows; ++i)
        text += "21002=" + std::to_string(i) + "|1046=09:3" + std::to_string(i % 10) + ":00|1405=A1|1406=B2|1028=" +
                std::to_string(i % 3) + "|1192=" + std::to_string(first + i + 1) + ".00|21003=|";
    return text + "21001=|";
}

class FundsLists : public FundsScreens {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, around everything added here.
        FundsScreens::SetUp();
        // With the day fixed, the date form's default range can be compared as literal text.
        TradeHelper::Instance().setNow([] { return fnd::Dates::fromComponents({ 2026, 3, 15, 12, 0, 0, 0 }); });
        giveDictionary(12099, kMoveTitles, kMoveTags);
        giveDictionary(12097, kMoveTitles, kMoveTags);
        giveDictionary(12093, { "资金账号", "币种", "可转金额", "银行名称" }, { "1017", "1028", "1078", "1187" });
    }
    void TearDown() override
    {
        // TradeHelper is one instance for the whole program, so the fixed clock must not stay in
        // it for later tests.
        TradeHelper::Instance().setNow({});
        FundsScreens::TearDown();
    }
    // Screen 76 as the user reaches it: form 75, then "查看".
    TradeQueryTable* showHistory()
    {
        registry->switchCurView(wtscreens::kFundsForm);
        settle(0.01);
        auto* form = dynamic_cast<DateRangeForm*>(registry->view_array()[wtscreens::kFundsForm]);
        // ASSERT cannot be used in a function that returns a value, hence the check followed by a
        // guard around the tap.
        EXPECT_NE(nullptr, form);
        if (form)
            host.tap(form->queryButton());
        settle(0.01);
        return dynamic_cast<TradeQueryTable*>(registry->view_array()[wtscreens::kHistoryFundsInquiry]);
    }
};

// Today's log pages through the server ten rows at a time.
TEST_F(FundsLists, TodaysLogAsksForEachPageOfTen)
{
    TradeQueryTable* log = open(74);
    ASSERT_NE(nullptr, log);
    // 1206 is the row to start from, 0, 10, 20 and so on, and 1277 the number of rows wanted.
    EXPECT_EQ("1028=9|1206=0|1277=10|", pendingFields("1028"));
    EXPECT_TRUE(shows(drawOnce(log), "读取中......"));
    // The page count is the total over ten, rounded up: 0 gives 0, 10 gives 1, 11 gives 2 and 25
    // gives 3. Only a total above ten leaves a next page to ask for.
    const struct {
        int total, rows;
        const char* title;
        const char* afterUp;   // what an upward swipe asks for; "" nothing
        const char* afterDown; // what a downward swipe asks for from the first page
    } cases[] = {
        { 0, 0, "当日调拨流水 1 / 0", "", "" },
        { 10, 10, "当日调拨流水 1 / 1", "", "" },
        { 11, 10, "当日调拨流水 1 / 2", "1028=9|1206=10|1277=10|", "" },
        { 25, 10, "当日调拨流水 1 / 3", "1028=9|1206=10|1277=10|", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        reply(12099, moves(c.total, c.rows));
        EXPECT_EQ(c.title, title(log));
        engine().clearRequestQueue();
        // On the first page there is nothing before, so this swipe must queue no request.
        swipeDown(log);
        EXPECT_EQ(c.afterDown, pending());
        swipeUp(log);
        EXPECT_EQ(c.afterUp, pendingFields("1028"));
        if (*c.afterUp) {
            // The second page has what is left, at most ten: one row of 11, ten of 25.
            reply(12099, moves(c.total, std::min(10, c.total - 10), 10));
            engine().clearRequestQueue();
            swipeDown(log);
            EXPECT_EQ("1028=9|1206=0|1277=10|", pendingFields("1028"));
            // Puts the log back on its first page, where the next case expects it.
            reply(12099, moves(c.total, c.rows));
        }
    }
    reply(12099, moves(25, 10));
    // Currency codes are shown by name: the first record has code 0, the second code 1.
    EXPECT_EQ((std::vector<std::string> { "09:30:00", "A1", "B2", "人民币", "1.00" }), rowTexts(log, 0));
    EXPECT_EQ("美元", rowTexts(log, 1)[3]);
    // The last page stays put.
    swipeUp(log);
    // Each page has to arrive before the next swipe; the third holds the last five rows, 21 to 25.
    reply(12099, moves(25, 10, 10));
    swipeUp(log);
    reply(12099, moves(25, 5, 20));
    EXPECT_EQ("当日调拨流水 3 / 3", title(log));
    engine().clearRequestQueue();
    swipeUp(log);
    EXPECT_EQ("", pending());
}

// The account list holds every account of one reply and turns its pages itself.
TEST_F(FundsLists, AccountListPagesLocallyThroughTheWholeReply)
{
    std::vector<Account> many;
    static const char* const numbers[] = { "F01", "F02", "F03", "F04", "F05", "F06", "F07", "F08", "F09", "F10",
                                           "F11", "F12", "F13" };
    // The last digit chooses the currency: odd numbers are yuan, even ones dollars, so F12 below
    // is a dollar account.
    for (const char* number : numbers)
        many.push_back({ number, number[2] % 2 ? "0" : "1", "10.00", "户" });
    TradeQueryTable* list = open(77);
    ASSERT_NE(nullptr, list);
    EXPECT_NE(std::string::npos, pending().find("21004=12092|"));
    reply(12093, accounts(many));
    EXPECT_EQ("资金帐号明细 1 / 2", title(list));
    EXPECT_EQ(10u, list->listRowView()->m_rows.size());
    EXPECT_EQ((std::vector<std::string> { "F01", "人民币", "10.00", "户" }), rowTexts(list, 0));
    engine().clearRequestQueue();
    swipeUp(list);
    // The page has turned to the last three of the thirteen accounts with nothing asked of the
    // server.
    EXPECT_EQ("", pending());
    ASSERT_EQ(3u, list->listRowView()->m_rows.size());
    EXPECT_EQ("F11", rowTexts(list, 0)[0]);
    EXPECT_EQ("F13", rowTexts(list, 2)[0]);
    EXPECT_FALSE(shows(drawOnce(list), "读取中......"));
    // A tap on the second page names its own account.
    tapRow(list, 1);
    // Row 1 of the second page is the twelfth account, not the second: the page's start has to be
    // added to the row tapped.
    EXPECT_EQ("信息 / 资金账号: F12\n币种: 美元\n可转金额: 10.00\n银行名称: 户\n", shownAlert(host));
    closeAlerts();
    // Swipes beyond either end change nothing: the list stays on F11 and later on F01.
    swipeUp(list);
    EXPECT_EQ("F11", rowTexts(list, 0)[0]);
    swipeDown(list);
    EXPECT_EQ("F01", rowTexts(list, 0)[0]);
    swipeDown(list);
    EXPECT_EQ("F01", rowTexts(list, 0)[0]);
    EXPECT_EQ("", pending());
}

// 76 reads form 75's dates for its first page and every other.
TEST_F(FundsLists, HistoryLogCarriesTheFormsDates)
{
    TradeQueryTable* history = showHistory();
    ASSERT_NE(nullptr, history);
    EXPECT_EQ("M 75 76", stack());
    // Thirty days back from the fixed day up to that day itself; the later pages must repeat both
    // dates while only 1206 moves on.
    EXPECT_EQ("1028=9|1022=20260213|1023=20260315|1206=0|1277=10|", pendingFields("1028"));
    reply(12097, moves(25, 10));
    EXPECT_EQ("历史调拨流水 1 / 3", title(history));
    swipeUp(history);
    EXPECT_EQ("1028=9|1022=20260213|1023=20260315|1206=10|1277=10|", pendingFields("1028"));
    reply(12097, moves(25, 10, 10));
    swipeUp(history);
    EXPECT_EQ("1028=9|1022=20260213|1023=20260315|1206=20|1277=10|", pendingFields("1028"));
    // Back to the form: the default range again.
    leave();
    // Its dates are checked again on return, as the form sets its range anew.
    auto* form = dynamic_cast<DateRangeForm*>(registry->view_array()[wtscreens::kFundsForm]);
    EXPECT_EQ("20260213", form->getStart());
    EXPECT_EQ("20260315", form->getEnd());
}

// Rows without a tag show "--"; a tap lists every dictionary column present, the currency by
// name; a failure says so once and stops the loading text.
TEST_F(FundsLists, DetailsMissingTagsAndFailures)
{
    // Each record leaves out one tag. The table keeps the column and shows "--", while the detail
    // skips it: without 1406 it has four lines and not five.
    const struct {
        int screen, reply;
        const char* record;
        std::vector<std::string> cells;
        const char* detail;
    } cases[] = {
        { 74, 12099, "1046=10:00:00|1405=A1|1028=2|1192=3.00|", { "10:00:00", "A1", "--", "港币", "3.00" },
          "信息 / 时间: 10:00:00\n转出账户: A1\n币种: 港币\n金额: 3.00\n" },
        { 77, 12093, "1017=F01|1028=1|1187=青禾|", { "F01", "美元", "--", "青禾" }, "信息 / 资金账号: F01\n币种: 美元\n银行名称: 青禾\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        TradeQueryTable* list = open(c.screen);
        // The log needs the total in 1289 for its pages; the account list counts the records
        // themselves.
        reply(c.reply, std::string(c.screen == wtscreens::kFundsInquiry ? "1289=1|" : "") + "21000=1|21002=0|" + c.record + "21003=|21001=|");
        EXPECT_EQ(c.cells, rowTexts(list, 0));
        gfx::Recording recording;
        drawOnce(list, &recording);
        // The cell's colour is read from the recorded drawing, found there by its text.
        const gfx::DrawOp* first = recording.findText(c.cells[0]);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(gfx::Color::yellow(), first->color);
        tapRow(list, 0);
        EXPECT_EQ(c.detail, shownAlert(host));
        closeAlerts();
        // A refusal comes under the request's number, one below the result's: 12098 for 12099,
        // 12092 for 12093.
        reply(c.reply - 1, "21008=-1|21009=查询失败|");
        EXPECT_EQ("提示信息 / 查询失败", shownAlert(host));
        closeAlerts();
        // With rows present the list draws those; it has to be empty for the text in their place
        // to show.
        list->listRowView()->clearViewData();
        const std::vector<std::string> drawn = drawOnce(list);
        EXPECT_FALSE(shows(drawn, "读取中......"));
        EXPECT_TRUE(shows(drawn, "读取失败"));
        leave();
    }
    // The history list refuses the same way.
    TradeQueryTable* history = showHistory();
    reply(12096, "21008=-1|21009=日期错误|");
    EXPECT_EQ("提示信息 / 日期错误", shownAlert(host));
    closeAlerts();
    EXPECT_TRUE(shows(drawOnce(history), "读取失败"));
}

// The account list, not shown, takes no reply; shown, it takes only its own.
TEST_F(FundsLists, AccountListIgnoresRepliesWhileNotShown)
{
    TradeQueryTable* list = open(77);
    reply(12093, accounts({ { "F01", "0", "1", "甲" } }));
    EXPECT_EQ("资金帐号明细 1 / 1", title(list));
    leave();
    reply(12093, accounts({ { "F02", "0", "1", "乙" }, { "F03", "0", "1", "丙" } }));
    // Neither the old row nor the two new ones: leaving empties the list, and the reply that comes
    // later is not taken.
    EXPECT_TRUE(list->listRowView()->m_rows.empty());
    EXPECT_EQ("资金帐号明细 1 / 1", title(list));
}

TEST_F(FundsLists, TodaysLogRendersItsDictionaryColumns)
{
    TradeQueryTable* log = open(74);
    reply(12099, moves(12, 10));
    // Taken before the picture, as the check of the drawn names starts from this point of the
    // list.
    const gfx::Point origin = onList(log, 0, 0);
    constexpr double kScale = 2;
    auto shot = host.window().snapshot(kScale);
    ASSERT_TRUE(shot->writePNG(renderPath("todays-allocations@2x.png")));
    expectRuleAndNames(*shot, origin, kScale);
    // The titles come from the dictionary given in SetUp, so finding them drawn shows that the
    // list used it.
    const std::vector<std::string> drawn = drawOnce(log);
    for (const char* header : { "时间", "转出账户", "转入账户" })
        EXPECT_TRUE(shows(drawn, header)) << header;
}

} // namespace
