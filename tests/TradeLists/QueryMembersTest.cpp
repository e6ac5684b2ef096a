/*
 * Runs the same checks over five query lists described by one table: where each is opened from,
 * what it asks, and how a sample record looks as a row and as a detail alert. A test loops over
 * the table, shows a list (through its date form where it has one), feeds it replies and backs out
 * to the main screen before the next entry. The clock is fixed for each test because the date
 * forms work out their default range from today. Further tests cover the hand-over from holdings
 * to the sell form and the date forms themselves.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeLists/QueryScreenFixture.h"

#include "Foundation/Dates.h"
#include "Graphics/Context.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeHelper.h"
#include "tests/TradeLists/ShownAlert.h"

#include <cstdlib>
#include <functional>

namespace {

// One member of the query family as the user meets it: its screen, its form, its reply and one
// record of it, and how its request reads.
struct Member {
    // Index into the registry's view array, as `form` is too when it isn't 0.
    int screen;
    int form;          // the date form it reads, 0 for none
    // Number of the answer. The matching request, and a refusal of it, use the number one below:
    // 11135 answers 11134.
    int reply;
    const char* caption;
    const char* firstTag; // where its own fields start in the request
    // Builds the expected request for a page starting at `start`, which is 0, 10 or 20 in these
    // tests.
    std::function<std::string(int start)> asked;
    const char* record;   // one row's fields
    std::vector<std::string> cells; // what that row shows without a dictionary
    const char* detail;   // the detail alert of that row, "" for no action
};

// The thirty days up to the fixed clock's 15 March 2026: 15 days from 13 to 28 February, then 15
// more. It has to change together with the date in `SetUp`.
const std::string kRange = "1022=20260213|1023=20260315|";

const std::vector<Member>& members()
{
    // The order counts, since the holdings test takes entry 1 by index. In the holdings row,
    // figures are cut to three decimals and not rounded: 12.3456 shows as 12.345 and -0.1234 as
    // -0.123. Without a dictionary the 历史委托 row shows 1026 as the bare 0, while 当日委托 turns 1 into
    // 卖出.
    static const std::vector<Member> all = {
        { wtscreens::kEntrustTable, 0, 11135, "当日委托", "1206", [](int s) { return "1206=" + std::to_string(s) + "|1277=10|1036=|1026=|"; },
          "1037=浦发银行|1043=已报|1040=100|1041=10.50|1026=1|1039=09:31:00|1047=0|1048=0.00|1036=600000|1042=C7|",
          { "浦发银行", "已报", "100", "10.50", "卖出", "09:31:00", "0", "0.00", "600000", "C7" },
          "合同号：C7\n股票名称：浦发银行\n委托状态：已报\n委托数量：100\n委托价格：10.50\n买卖类别：卖出\n申报时间：09:31:00\n"
          "成交数量：0\n成交价格：0.00\n股票代码：600000" },
        { wtscreens::kHoldingTable, 0, 11147, "持股明细", "1019", [](int s) { return "1019=|1036=|1206=" + std::to_string(s) + "|1277=10|"; },
          "1037=宝钢股份|1060=500|1061=300|1181=12.3456|1062=15|1064=-3.5|1320=-0.1234|1036=600019|1091=A1|",
          { "宝钢股份", "500", "300", "12.345", "15", "-3.5", "-0.123", "600019" }, "" },
        { wtscreens::kHistoryBargainTableH, 53, 11137, "历史委托", "1022", [](int s) { return kRange + "1206=" + std::to_string(s) + "|1277=10|"; },
          "1037=万科A|1043=已成|1040=200|1041=8.00|1026=0|1039=10:00:00|1047=200|1048=8.00|1036=000002|1042=H1|1038=20260301|",
          { "万科A", "已成", "200", "8.00", "0", "10:00:00", "200", "8.00", "000002", "H1", "20260301" }, "" },
        { wtscreens::kLuckyTable, 23, 11149, "新股配号", "1022", [](int s) { return kRange + "1206=" + std::to_string(s) + "|1277=10|"; },
          "1037=新股一号|1057=100001|1058=2|1056=20260302|1036=732001|",
          { "新股一号", "100001", "2", "20260302", "732001" }, "" },
        { wtscreens::kCheckingTable, 49, 11151, "资金流水", "1022", [](int s) { return kRange + "1028=0|1206=" + std::to_string(s) + "|1277=10|"; },
          "1045=20260303|1047=100|1083=证券买入|1080=-1050.00|1081=98950.00|",
          { "20260303", "100", "证券买入", "-1050.00", "98950.00" },
          "成交日期：20260303\n成交数量：100\n业务名称：证券买入\n发生金额：-1050.00\n剩余余额：98950.00" },
    };
    return all;
}

// Repeats the member's one record `rows` times under a separate `total`, so a page can announce
// more than it carries: `page(m, 21, 10)` is a full page out of three.
std::string page(const Member& m, int total, int rows)
{
    std::string fields = "1289=" + std::to_string(total) + "|21000=" + std::to_string(rows) + "|";
    for (int i = 0; i < rows; ++i)
        fields += "21002=" + std::to_string(i) + "|" + m.record + "21003=|";
    return fields;
}

class QueryMembers : public QueryScreens {
protected:
    void SetUp() override
    {
        QueryScreens::SetUp();
        TradeHelper::Instance().setNow([] { return fnd::Dates::fromComponents({ 2026, 3, 15, 12, 0, 0, 0 }); });
    }
    void TearDown() override
    {
        // `TradeHelper` is a shared instance that outlives the test, so the fixed clock is taken
        // out again before the base tears down.
        TradeHelper::Instance().setNow({});
        QueryScreens::TearDown();
    }
    // The member's screen as the user reaches it: through its date form's "查看" where it has one.
    TradeQueryTable* show(const Member& m)
    {
        // With a form the stack ends up two screens deep, form and list. That is why the tests
        // call `leave` a second time when `m.form` is set.
        if (m.form) {
            registry->switchCurView(m.form);
            settle(0.01);
            auto* form = dynamic_cast<DateRangeForm*>(registry->view_array()[size_t(m.form)]);
            EXPECT_NE(nullptr, form);
            if (form)
                host.tap(form->queryButton());
            settle(0.01);
            return dynamic_cast<TradeQueryTable*>(registry->view_array()[size_t(m.screen)]);
        }
        return open(m.screen);
    }
    // The holdings list ignores a reply to 11146 unless this shared tag is 2. Opening the list
    // sets it as well.
    void setHoldingsTag() { engine().TYPE11146 = 2; }
};

TEST_F(QueryMembers, RequestCaptionAndPagingOfEachMember)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.caption);
        TradeQueryTable* screen = show(m);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(m.asked(0), pendingFields(m.firstTag));
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        // Pages are the total divided by ten, rounded up: 10 gives 1 and 21 gives 3. An empty list
        // still counts itself as page 1, of 0.
        const struct {
            int total, rows;
            const char* pages;
        } totals[] = { { 0, 0, " 1 / 0" }, { 7, 7, " 1 / 1" }, { 10, 10, " 1 / 1" }, { 21, 10, " 1 / 3" } };
        for (const auto& t : totals) {
            reply(m.reply, page(m, t.total, t.rows));
            EXPECT_EQ(std::string(m.caption) + t.pages, title(screen));
        }
        // The last reply of the loop left ten rows and a total of 21, which the swipes below rely
        // on.
        EXPECT_EQ(m.cells, rowTexts(screen, 0));
        engine().clearRequestQueue();
        swipeUp(screen);
        EXPECT_EQ(m.asked(10), pendingFields(m.firstTag));
        reply(m.reply, page(m, 21, 10));
        swipeUp(screen);
        EXPECT_EQ(m.asked(20), pendingFields(m.firstTag));
        reply(m.reply, page(m, 21, 1));
        EXPECT_EQ(std::string(m.caption) + " 3 / 3", title(screen));
        engine().clearRequestQueue();
        swipeUp(screen);
        // Page 3 is the last, so a further swipe asks for nothing.
        EXPECT_EQ("", pending());

        // Empty: "-无记录-" through later drawings, "读取中......" again on the next showing.
        reply(m.reply, page(m, 0, 0));
        EXPECT_TRUE(shows(drawOnce(screen), "-无记录-"));
        EXPECT_TRUE(shows(drawOnce(screen), "-无记录-"));
        leave();
        if (m.form)
            leave();
        EXPECT_EQ("M", stack());
        // The result is dropped and the earlier `screen` is drawn again; this relies on the
        // registry keeping the same screen object between showings.
        show(m);
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        leave();
        if (m.form)
            leave();
    }
}

TEST_F(QueryMembers, DetailAlertsOrNoActionAndFailuresShownWithoutTheLoadingText)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.caption);
        TradeQueryTable* screen = show(m);
        if (m.screen == wtscreens::kHoldingTable)
            setHoldingsTag();
        reply(m.reply, page(m, 1, 1));
        // Holdings are left out because tapping one opens the sell form instead of an alert; they
        // have their own test.
        if (m.screen != wtscreens::kHoldingTable) {
            tapRow(screen, 0);
            auto alerts = host.alerts();
            ASSERT_EQ(*m.detail ? 1u : 0u, alerts.size());
            if (*m.detail) {
                EXPECT_EQ("信息", alerts[0].title);
                EXPECT_EQ(m.detail, alerts[0].message);
                host.pressAlertButton("返回");
            }
        }
        // The server refuses the next read: its text, and no endless "读取中......".
        reply(m.reply - 1, "21008=-1|21009=查询失败|");
        EXPECT_EQ("提示信息 / 查询失败", shownAlert(host));
        host.pressAlertButton("返回");
        // With rows present the loading text would be missing anyway. Dropping them makes the next
        // check prove that the refusal itself ended the loading state.
        screen->listRowView()->clearViewData();
        EXPECT_FALSE(shows(drawOnce(screen), "读取中......"));
        leave();
        if (m.form)
            leave();
        show(m);
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        leave();
        if (m.form)
            leave();
    }
}

TEST_F(QueryMembers, DictionaryCellsConvertCodesAndMarkMissingTags)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.caption);
        // Tag 9999 is in no record, so its cell must read "--". The codes 1026=0 and 1028=1 become
        // 买入 and 美元 in every member, even in lists that show 1026 bare without a dictionary.
        giveDictionary(m.reply, { "名称", "买卖", "币种", "缺少" }, { "1037", "1026", "1028", "9999" });
        TradeQueryTable* screen = show(m);
        if (m.screen == wtscreens::kHoldingTable)
            setHoldingsTag();
        reply(m.reply, "1289=1|21000=1|21002=0|1037=甲|1026=0|1028=1|21003=|");
        EXPECT_EQ((std::vector<std::string> { "甲", "买入", "美元", "--" }), rowTexts(screen, 0));
        leave();
        if (m.form)
            leave();
        // Empties the dictionaries again, so the next member starts with its own alone.
        clearEngineLists();
    }
}

TEST_F(QueryMembers, DetailsFindTheirValuesByTitleWhenTagsDiffer)
{
    // Name and code sit under unfamiliar tags and can be found only by title. The status is the
    // reverse: its title differs from the detail's 委托状态, but its tag 1043 matches. Detail lines
    // with no column stay blank.
    giveDictionary(11135, { "股票名称", "股票代码", "状态" }, { "5001", "5002", "1043" });
    TradeQueryTable* orders = open(wtscreens::kEntrustTable);
    reply(11135, "1289=1|21000=1|21002=0|5001=浦发银行|5002=600000|1043=已报|21003=|");
    tapRow(orders, 0);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("合同号：\n股票名称：浦发银行\n委托状态：已报\n委托数量：\n委托价格：\n买卖类别：\n申报时间：\n成交数量：\n成交价格：\n"
              "股票代码：600000",
              host.alerts()[0].message);
}

TEST_F(QueryMembers, HoldingsActOnlyOnTheirOwnTagAndHandTheTappedHoldingToTheSellForm)
{
    const Member& holdings = members()[1];
    setStack("M 0");
    TradeQueryTable* screen = open(wtscreens::kHoldingTable);
    EXPECT_EQ(2, engine().TYPE11146);
    reply(11147, page(holdings, 1, 1));
    // The tag lives in the engine and not in the reply, so the reply that follows belongs to the
    // other asker. Rows and caption must both stay as they were.
    engine().TYPE11146 = 1; // the sell form asked meanwhile
    reply(11147, "1289=5|21000=1|21002=0|1037=别的|1036=600001|21003=|");
    EXPECT_EQ("宝钢股份", rowTexts(screen, 0)[0]);
    EXPECT_EQ("持股明细 1 / 1", title(screen));

    // A row without a code does nothing.
    engine().TYPE11146 = 2;
    reply(11147, "1289=2|21000=2|21002=0|1037=无代码|1091=A9|21003=|21002=1|" + std::string(holdings.record) + "21003=|");
    tapRow(screen, 0);
    // Gives a wrongly started move to the sell form time to finish, so that the unchanged stack
    // means something.
    settle(0.3);
    EXPECT_EQ("M 0 19", stack());
    tapRow(screen, 1);
    // A1 is the second record's 1091. The first record's A9 must not have been kept from the tap
    // that did nothing.
    EXPECT_EQ(std::vector<std::string> { "A1" }, engine().CGMX1091);
    settle(0.3);
    // The sell form takes the place of the holdings list, 19, instead of going on top of it.
    EXPECT_EQ("M 0 43", stack());
    EXPECT_STREQ("600019", HOLDTABLECODES);
}

TEST_F(QueryMembers, DateFormsOpenTheirListsAndStartAgainOnTheLastThirtyDays)
{
    const struct {
        int form, list;
        const char* title;
    } forms[] = { { 23, 24, "新股配号查询" }, { 49, 50, "资金流水查询" }, { 53, 54, "历史委托查询" }, { 7, 18, "历史成交查询" } };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.title);
        registry->switchCurView(f.form);
        settle(0.01);
        auto* form = dynamic_cast<DateRangeForm*>(registry->view_array()[size_t(f.form)]);
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(f.title, form->title());
        // This end date differs from the default 20260315, so the request below shows that the
        // chosen range was used and not the default one.
        form->strend = "20260301";
        form->datearray = { "20260213", "20260301" };
        host.tap(form->queryButton());
        settle(0.01);
        EXPECT_EQ("M " + std::to_string(f.form) + " " + std::to_string(f.list), stack());
        EXPECT_NE(std::string::npos, pending().find("|1022=20260213|1023=20260301|"));
        leave();
        // Back on the form, the end date is today's by the fixed clock again, no longer the
        // 20260301 set above.
        EXPECT_EQ("20260315", form->getEnd());
        leave();
    }
}

TEST_F(QueryMembers, EachListRendersItsYellowFirstColumnInBandsOfAnEleventh)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(m.caption);
        TradeQueryTable* screen = show(m);
        gfx::Recording recording;
        drawOnce(screen, &recording);
        const gfx::DrawOp* loading = recording.findText("读取中......");
        ASSERT_NE(nullptr, loading);
        EXPECT_EQ(75 + 40, loading->rect.x());
        reply(m.reply, page(m, 3, 3));
        auto shot = host.window().snapshot(2);
        if (const char* dir = std::getenv("QEL_RENDER_DIR"))
            shot->writePNG(std::string(dir) + "/trade-list-" + std::to_string(m.screen) + "@2x.png");
        const gfx::Point origin = onList(screen, 0, 0);
        // The list's height shared by one header and ten rows, about 35.6 points each. Row 0 is
        // therefore looked for from about y 43.6 to 63.3, with 8 points left off at each edge.
        const double band = 392.0 / 11;
        for (int row = 0; row < 3; ++row) {
            int yellow = 0;
            // Half-point steps match the snapshot's two pixels per point, so each pixel of the
            // 75-point first column is looked at once.
            for (double x = 0; x < 75; x += 0.5)
                for (double y = band * (row + 1) + 8; y < band * (row + 2) - 8; y += 0.5) {
                    const gfx::Color c = shot->pixel(int((origin.x + x) * 2), int((origin.y + y) * 2));
                    yellow += c.r > 0.8 && c.g > 0.8 && c.b < 0.3;
                }
            EXPECT_GT(yellow, 10) << row;
        }
        leave();
        if (m.form)
            leave();
    }
}

} // namespace
