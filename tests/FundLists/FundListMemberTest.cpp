/*
 * Puts seven fund lists, described as rows of one table, through the same checks of titles,
 * paging, refusals and dictionary columns. Three tests walk the whole table, and the others pick
 * the lists whose behaviour differs. A test shows a list, reads the request waiting in the engine,
 * feeds a reply by hand and then looks at the title, rows or alert. The engine outlives a single
 * case, so the loops leave the list and clear queued requests or stored data before going on.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundLists/FundListsFixture.h"

namespace fund_lists_test {

namespace {

// One order record serves both the cancellation list and the order list, which share reply 11909.
// It carries the kind of order twice, as text in 1027 and as a code in 1283, and the two lists
// expect different ones: "申购" in the first, "1" in the second.
const char* const kFundOrder =
    "1091=澜屿成长|1043=已报|1111=0.00|1093=5000.00|1027=申购|1283=1|1038=10:31:00|1042=F100|1090=160001|";

} // namespace

// The order of the entries matters: later tests take holdings, deals and orders by the indexes 0,
// 1 and 3, so a new list belongs at the end. The table is built on the first call, and the
// reference stays valid from then on.
const std::vector<FundList>& fundLists()
{
    // The closing flags are positional. A single true means a downward swipe turns forward, while
    // false, true, true leaves that off and sets rowsAreTotal and fixedOnly. Captions and reply
    // numbers repeat among the entries, so the screen is what identifies a list.
    static const std::vector<FundList> all = {
        { wtscreens::kFundHoldingTable, 0, 11907, "基金份额明细", [](int s) { return "1090=|1206=" + std::to_string(s) + "|1277=10|"; },
          "1206=0|1277=10|",
          "1091=澜屿成长|1092=12000.00|1098=11000.00|1065=13560.00|1123=正常|1090=160001|",
          { "澜屿成长", "12000.00", "11000.00", "13560.00", "正常", "160001" } },
        { wtscreens::kFundBargainTable, wtscreens::kFundBargainForm, 11913, "历史成交", [](int s) { return kRange + "1206=" + std::to_string(s) + "|1277=10|"; }, "",
          "1091=澜屿成长|1045=20260302|1112=500.00|1027=申购|1287=20260303|1090=160001|",
          { "澜屿成长", "20260302", "500.00", "申购", "20260303", "160001" }, true },
        { wtscreens::kFundCancelTable, 0, 11909, "基金撤单", [](int s) { return kRange + "1206=" + std::to_string(s) + "|1277=10|"; }, "",
          kFundOrder, { "澜屿成长", "已报", "0.00", "5000.00", "申购", "10:31:00", "F100", "160001" } },
        { wtscreens::kFundEntrustTable, wtscreens::kFundEntrustForm, 11909, "委托查询", [](int s) { return kRange + "1206=" + std::to_string(s) + "|1277=10|"; }, "",
          kFundOrder, { "澜屿成长", "已报", "0.00", "5000.00", "1", "10:31:00", "F100", "160001" } },
        { wtscreens::kFundMessageTable, 0, 11917, "基金信息", [](int s) { return "1090=|1206=" + std::to_string(s) + "|1277=10|1321=1|"; }, "",
          "1091=澜屿成长|1094=1.1300|1089=澜屿基金|1115=07|1123=正常|1090=160001|",
          { "澜屿成长", "1.1300", "澜屿基金", "07", "正常", "160001" } },
        { wtscreens::kFundMarket, 0, 11925, "晴岬系列理财产品",
          [](int s) { return "1206=" + std::to_string(s) + "|1277=10|1011=|1207=|1205=|1203=|1005=|1016=|1030=|21010=|"; },
          "", "1115=007|1089=澜屿基金|", { "007", "澜屿基金" }, false, true, true },
        { wtscreens::kQJLC, 0, 11917, "晴岬系列理财产品",
          [](int s) {
              // The start row goes into 1206 and the page size stays 10 in 1277, so asked(10) is
              // the request for the second page.
              return "1090=QJLC|1115=|1206=" + std::to_string(s) + "|1277=10|1207=|1205=|1203=|1005=|1016=|1030=|21010=|";
          },
          "", "1091=稳盈1号|1094=1.0123|1414=1.0456|1043=存续期|1090=QJ0001|1336=低风险|",
          { "稳盈1号", "1.0123", "1.0456", "存续期", "QJ0001", "低风险" }, false, true, true },
    };
    return all;
}

namespace {

// The page count is the total divided by ten, rounded up: 0 gives 0 pages, 10 gives 1, 11 gives 2
// and 25 gives 3. The page number starts at 1 even for an empty list.
TEST_F(FundLists, TitleAndSwipesByTotal)
{
    // What a swipe each way sends from the first page (-1: nothing), and from the last one.
    const struct {
        const char* name;
        int total;
        const char* pages;
        int forward;
    } totals[] = {
        { "none", 0, " 1 / 0", -1 },
        { "exactly one page", 10, " 1 / 1", -1 },
        { "one row more", 11, " 1 / 2", 10 },
        { "several pages", 25, " 1 / 3", 10 },
    };
    for (const FundList& list : fundLists()) {
        for (const auto& t : totals) {
            SCOPED_TRACE(std::string(list.caption) + ", " + t.name);
            TradeQueryTable* screen = show(list);
            ASSERT_NE(nullptr, screen);
            EXPECT_EQ(firstAsked(list), sentFields());
            // For a list whose rows are its total, page() ignores the row count given here and
            // sends them all, so 25 rows in one reply still have to give "1 / 3".
            reply(list.reply, page(list, t.total, std::min(t.total, 10)));
            EXPECT_EQ(list.caption + std::string(t.pages), title(screen));
            back(list, screen);
            // The opening request must have left the queue by now, or sent() would still return
            // its text.
            EXPECT_EQ("", sent());
            forward(list, screen);
            EXPECT_EQ(t.forward < 0 ? "" : list.asked(t.forward), sentFields());
            // On to the last page, where a forward swipe sends nothing and a backward one the page
            // before. (A list whose total is the rows of the last reply has no last page to reach.)
            for (int start = 10; start < t.total && !list.rowsAreTotal; start += 10) {
                // The forward swipe before the loop has already asked for the second page, so the
                // first pass just answers it. With a total of 25, start 10 brings ten rows, then
                // start 20 swipes and brings the last five.
                if (start > 10)
                    forward(list, screen);
                reply(list.reply, page(list, t.total, std::min(t.total - start, 10)));
            }
            if (t.total > 10 && !list.rowsAreTotal) {
                // Start row of the last page: 25 gives 24 / 10 * 10 = 20, shown as page 3, and 11
                // gives 10, shown as page 2.
                const int last = (t.total - 1) / 10 * 10;
                EXPECT_EQ(list.caption + (" " + std::to_string(last / 10 + 1) + " / " + std::to_string((t.total + 9) / 10)),
                          title(screen));
                forward(list, screen);
                EXPECT_EQ("", sent());
                back(list, screen);
                // With a total of 11 this is asked(0), the ordinary page request. For holdings
                // that differs from the opening request, because it carries an empty 1090.
                EXPECT_EQ(list.asked(last - 10), sentFields());
            }
            leaveList(list);
            EXPECT_EQ(0, screen->query().total());
            // The last swipe's request was not answered and would otherwise still be waiting when
            // the next case reads the queue.
            engine().clearRequestQueue();
        }
    }
}

TEST_F(FundLists, ARefusedReadIsToldOnceAndTheListStopsLoading)
{
    for (const FundList& list : fundLists()) {
        SCOPED_TRACE(list.caption);
        TradeQueryTable* screen = show(list);
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        // A refusal comes under the number of the request, one below that of the page reply: 11906
        // for holdings, whose pages arrive as 11907.
        reply(list.reply - 1, "21008=-1|21009=查询失败|");
        EXPECT_EQ("提示信息 / 查询失败", shownAlert(host));
        host.pressAlertButton("返回");
        const auto texts = drawOnce(screen);
        EXPECT_TRUE(shows(texts, "读取失败"));
        EXPECT_FALSE(shows(texts, "读取中......"));
        // Another screen's reply changes the title only; the failure is not told again.
        reply(11105, "21000=0|");
        EXPECT_TRUE(host.alerts().empty());
        EXPECT_TRUE(shows(drawOnce(screen), "读取失败"));

        // The next showing asks again and waits for its page.
        leaveList(list);
        // The checks below go on through the pointer from the first showing, so they rely on the
        // registry keeping the same controller.
        show(list);
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        reply(list.reply, page(list, 1, 1));
        EXPECT_EQ(list.cells, rowTexts(screen, 0));
        leaveList(list);
    }
}

// With a dictionary the columns follow its titles and tags, and codes become words. Lists marked
// fixedOnly must keep their own cells even when their reply has been given one.
TEST_F(FundLists, DictionaryColumnsTranslateCodesAndMarkMissingTags)
{
    for (const FundList& list : fundLists()) {
        SCOPED_TRACE(list.caption);
        const auto& replies = TradeDataEngine::kDictionaryReplies;
        // The companies' reply has no dictionary at all.
        if (std::find(replies.begin(), replies.end(), list.reply) != replies.end())
            giveDictionary(list.reply, { "名称", "类别", "币种", "撤单", "转账", "账户", "缺少" },
                           { "1091", "1026", "1028", "1214", "1193", "1021", "9999" });
        TradeQueryTable* screen = show(list);
        if (list.fixedOnly) {
            reply(list.reply, page(list, 1, 1));
            EXPECT_EQ(list.cells, rowTexts(screen, 0));
            leaveList(list);
            clearEngineLists();
            continue;
        }
        // The meaning of a code depends on its tag: 1 reads "可撤" under 1214 but "资金转出" under 1193.
        // Tag 9999 is in neither record and the second record has just a name, so those cells must
        // read "--".
        reply(list.reply, "1289=2|21000=2|21002=0|1091=甲|1026=10|1028=0|1214=1|1193=1|1021=3|21003=|21002=1|1091=乙|21003=|");
        EXPECT_EQ((std::vector<std::string> { "甲", "申购", "人民币", "可撤", "资金转出", "上海A股", "--" }), rowTexts(screen, 0));
        EXPECT_EQ((std::vector<std::string> { "乙", "--", "--", "--", "--", "--", "--" }), rowTexts(screen, 1));
        const auto texts = drawOnce(screen);
        EXPECT_TRUE(shows(texts, "名称"));
        EXPECT_TRUE(shows(texts, "类别"));
        leaveList(list);
        clearEngineLists();
    }
}

// Several screens share a reply number, and a tag in the engine tells whose request is being
// answered. A reply under a foreign tag may move the total in the title but must leave the rows
// alone: 31 turns "1 / 2" into "1 / 4".
TEST_F(FundLists, RepliesAskedForByOthersChangeOnlyTheTitle)
{
    const struct {
        int screen;
        std::function<void()> others; // the request type tag another screen's request left
        int reply;
        const char* fields;
        const char* title;
    } cases[] = {
        { wtscreens::kFundCancelTable, [] { engine().TYPE11908 = 1; }, 11909, "1289=31|21000=1|21002=0|1091=另一列表|21003=|", "基金撤单 1 / 4" },
        { wtscreens::kFundEntrustTable, [] { engine().TYPE11908 = 0; }, 11909, "1289=31|21000=1|21002=0|1091=另一列表|21003=|", "委托查询 1 / 4" },
        { wtscreens::kFundHoldingTable, [] { engine().TYPE11906 = 1; }, 11907, "1289=1|21000=1|21002=0|1091=赎回表单|21003=|", "基金份额明细 1 / 1" },
        { wtscreens::kFundMessageTable, [] { engine().SFundCodeType = 1; }, 11917, "1289=1|21000=1|21002=0|1091=认购表单|21003=|", "基金信息 1 / 1" },
        { wtscreens::kQJLC, [] { engine().SFundCodeType = 3; }, 11917, "1289=44|21000=1|21002=0|1091=基金信息|21003=|",
          "晴岬系列理财产品 1 / 5" },
        // The account opening's companies fill its own lists, not this one's total.
        { wtscreens::kFundMarket, [] { engine().TYPE11924 = 0; }, 11925, "1289=40|21000=1|21002=0|1089=开户公司|1115=01|21003=|",
          "晴岬系列理财产品 1 / 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Each screen in the cases has an entry in fundLists(), so the result can be dereferenced.
        // A new case needs one too.
        const FundList& list = *std::find_if(fundLists().begin(), fundLists().end(),
                                              [&](const FundList& l) { return l.screen == c.screen; });
        TradeQueryTable* screen = show(list);
        reply(list.reply, page(list, 12, 10));
        const std::vector<std::string> first = rowTexts(screen, 0);
        const size_t rows = screen->listRowView()->m_rows.size();
        // The tag changes after the list's own page has arrived and before the foreign reply. Set
        // any earlier, it would make the list's own page look like another screen's.
        c.others();
        reply(c.reply, c.fields);
        EXPECT_EQ(c.title, title(screen));
        EXPECT_EQ(rows, screen->listRowView()->m_rows.size());
        EXPECT_EQ(first, rowTexts(screen, 0));
        leaveList(list);
        clearFundLists();
    }
}

TEST_F(FundLists, AnOrderOfTheOrderListShowsEightLines)
{
    const FundList& orders = fundLists()[3];
    TradeQueryTable* screen = show(orders);
    // The second order has just a contract number and a name. Its alert must still show eight
    // labelled lines, with nothing after the labels whose tags are absent.
    reply(11909, std::string("1289=2|21000=2|21002=0|") + orders.record + "21003=|21002=1|1042=F101|1091=澜屿价值|21003=|");
    tapRow(screen, 0);
    EXPECT_EQ("信息 / 合同号：F100\n基金名称：澜屿成长\n委托状态：已报\n委托份额：0.00\n委托金额：5000.00\n委托类别：1\n"
              "基金代码：160001\n申报时间：10:31:00",
              shownAlert(host));
    host.pressAlertButton("返回");
    tapRow(screen, 1);
    EXPECT_EQ("信息 / 合同号：F101\n基金名称：澜屿价值\n委托状态：\n委托份额：\n委托金额：\n委托类别：\n基金代码：\n申报时间：",
              shownAlert(host));
}

TEST_F(FundLists, HoldingsAskFirstWithoutAFundCodeAndKeepToTheirOwnTag)
{
    const FundList& holdings = fundLists()[0];
    TradeQueryTable* screen = show(holdings);
    EXPECT_EQ("1206=0|1277=10|", sentFields());
    reply(11907, page(holdings, 12, 10));
    // The redemption form's holdings (tag 1) arrive: the title follows the new total, the rows stay.
    engine().TYPE11906 = 1;
    reply(11907, "1289=1|21000=1|21002=0|1091=别的基金|21003=|");
    EXPECT_EQ("基金份额明细 1 / 1", title(screen));
    EXPECT_EQ("澜屿成长", rowTexts(screen, 0)[0]);
    // Ten rows remain although the title now counts a total of 1.
    EXPECT_EQ(10u, screen->listRowView()->m_rows.size());
}

TEST_F(FundLists, DealsKeepTheirTotalWhenAReplyDoesNotOpenWithIt)
{
    const FundList& deals = fundLists()[1];
    TradeQueryTable* screen = show(deals);
    reply(11913, page(deals, 25, 10));
    // Deals turn forward on a downward swipe, so this asks for the second page.
    swipeDown(screen);
    // The reply opens with 21000 instead of 1289, so the total stays 25 and the title reads page 2
    // of 3. Its record is not shown, and the list goes on waiting for its page.
    reply(11913, "21000=1|21002=0|1091=无总数|21003=|");
    EXPECT_EQ("历史成交 2 / 3", title(screen));
    EXPECT_TRUE(screen->listRowView()->m_rows.empty());
    EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
}

} // namespace
} // namespace fund_lists_test
