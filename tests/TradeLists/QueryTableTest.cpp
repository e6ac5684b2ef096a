/*
 * Checks the shared list behaviour on today's deals, the assets list and, for one case, today's
 * orders: loading and empty texts, captions, paging, sideways sliding, dictionaries and detail
 * alerts. A test opens a screen, reads the request it queued, feeds in a literal reply and then
 * looks at the rows, the recorded drawing or the alert. Deals are paged by the server's total,
 * while the assets list counts the records it received. Its caption also lags a reply behind its
 * rows, so several tests send a second reply before reading it.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeLists/QueryScreenFixture.h"
#include "tests/TradeLists/ShownAlert.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/View/BargainTableController.h"
#include "Trade/View/CapitalTableController.h"

namespace {

constexpr int kDeals = wtscreens::kBargainTable;
constexpr int kAssets = wtscreens::kCapitalTable;
constexpr int kOrders = wtscreens::kEntrustTable;

TEST_F(QueryScreens, DealsShowLoadingThenAPageWithItsCaptionAndTheTappedDeal)
{
    TradeQueryTable* deals = open(kDeals);
    ASSERT_NE(nullptr, dynamic_cast<BargainTableController*>(deals));
    EXPECT_EQ("1206=0|1277=10|1217=1|1036=|1026=|", pendingFields("1206"));
    EXPECT_NE(std::string::npos, pending().find("|21004=11140|"));
    // There is no caption until the first reply arrives.
    EXPECT_EQ("", title(deals));
    gfx::Recording recording;
    auto texts = drawOnce(deals, &recording);
    // Of the six columns just three fit at once: the fixed first one and two scrolling ones.
    EXPECT_EQ((std::vector<std::string> { "股票名称", "成交类型", "成交数量", "读取中......" }), texts);
    const gfx::DrawOp* loading = recording.findText("读取中......");
    ASSERT_NE(nullptr, loading);
    EXPECT_EQ(75 + 40, loading->rect.x());
    EXPECT_EQ(85, loading->rect.width());

    reply(11141, dealsPage(23, 0, 10));
    EXPECT_EQ("当日成交 1 / 3", title(deals));
    ASSERT_EQ(10u, deals->listRowView()->m_rows.size());
    EXPECT_EQ((std::vector<std::string> { "股票3", "普通成交", "400", "10.3", "卖出", "09:33:00" }), rowTexts(deals, 3));
    // This replaces the contents of `recording`, so `loading` and other pointers into the earlier
    // drawing must not be used from here on.
    texts = drawOnce(deals, &recording);
    EXPECT_FALSE(shows(texts, "读取中......"));
    const gfx::DrawOp* name = recording.findText("股票9");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(gfx::Color::yellow(), name->color);
    EXPECT_EQ(16, name->fontSize);
    const gfx::DrawOp* kind = recording.findText("普通成交");
    ASSERT_NE(nullptr, kind);
    EXPECT_EQ(gfx::Color::whiteColor(), kind->color);
    EXPECT_EQ(gfx::TextAlignment::Right, kind->alignment);

    tapRow(deals, 3);
    auto alerts = host.alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("信息", alerts[0].title);
    EXPECT_EQ("股票名称：股票3\n成交类型：普通成交\n成交数量：400\n成交价格：10.3\n买卖类别：卖出\n成交时间：09:33:00",
              alerts[0].message);
    EXPECT_EQ(std::vector<std::string> { "返回" }, alerts[0].buttons);
    host.pressAlertButton("返回");

    // A touch that begins on row 2 and slides to row 4 shows row 2.
    touch(onList(deals, 100, 35 * 3 + 10), onList(deals, 102, 35 * 5 + 10));
    // The touch began at y 115, in the fourth 35-point band. The first band is the header, so this
    // is row 2. Ending at y 185, over row 4, doesn't change which deal is shown.
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ(0u, host.alerts()[0].message.find("股票名称：股票2\n"));
}

TEST_F(QueryScreens, DealsPageByTenWithoutWrapping)
{
    TradeQueryTable* deals = open(kDeals);
    reply(11141, dealsPage(23, 0, 10));
    engine().clearRequestQueue();

    enum Swipe { Up, Down };
    const struct {
        Swipe swipe;
        // With 23 deals the pages start at 0, 10 and 20.
        int start; // the page asked for, -1 for no request
        const char* caption;
    } steps[] = {
        { Down, -1, "当日成交 1 / 3" }, { Up, 10, "当日成交 2 / 3" }, { Up, 20, "当日成交 3 / 3" },
        { Up, -1, "当日成交 3 / 3" },   { Down, 10, "当日成交 2 / 3" }, { Down, 0, "当日成交 1 / 3" },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.caption);
        // A marker in the market engine's queue: turning a page must clear it, and a swipe that
        // turns nothing must leave it there.
        DataEngine::Instance().outbox().requestQueue().emplace_back();
        if (s.swipe == Up)
            swipeUp(deals);
        else
            swipeDown(deals);
        if (s.start < 0) {
            EXPECT_EQ("", pending());
            EXPECT_FALSE(deals->listRowView()->m_rows.empty());
            EXPECT_FALSE(DataEngine::Instance().outbox().requestQueue().empty());
            // Takes the marker away by hand, since no page turn did, so that the next step starts
            // with one entry.
            DataEngine::Instance().outbox().requestQueue().clear();
        } else {
            EXPECT_EQ("1206=" + std::to_string(s.start) + "|1277=10|1217=1|1036=|1026=|", pendingFields("1206"));
            // The rows go at once and the market engine's queue with them.
            EXPECT_TRUE(deals->listRowView()->m_rows.empty());
            EXPECT_TRUE(DataEngine::Instance().outbox().requestQueue().empty());
            EXPECT_TRUE(shows(drawOnce(deals), "读取中......"));
            engine().clearRequestQueue();
            // The last page holds the remaining 3 of the 23 deals.
            reply(11141, dealsPage(23, s.start, s.start == 20 ? 3 : 10));
        }
        EXPECT_EQ(s.caption, title(deals));
    }

    // Exactly one page does not page at all.
    reply(11141, dealsPage(10, 0, 10));
    // Ten deals fill one page exactly, so neither direction has anywhere to go. The reply above
    // emptied the queue, which makes the check below cover both swipes.
    swipeUp(deals);
    swipeDown(deals);
    EXPECT_EQ("", pending());
    EXPECT_EQ("当日成交 1 / 1", title(deals));
}

TEST_F(QueryScreens, LoadingAndEmptyTextsAcrossDrawings)
{
    const struct {
        int screen;
        int reply;
        const char* empty;
        // The two lists differ here. Deals keep "-无记录-" through later drawings, while assets show
        // it for one drawing and then return to the loading text.
        const char* laterDrawing; // after the empty text has been drawn once
    } cases[] = {
        { kDeals, 11141, "1289=0|21000=0|", "-无记录-" },
        { kAssets, 11105, "21000=0|", "读取中......" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        TradeQueryTable* screen = open(c.screen);
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        reply(c.reply, c.empty);
        EXPECT_TRUE(shows(drawOnce(screen), "-无记录-"));
        EXPECT_TRUE(shows(drawOnce(screen), c.laterDrawing));
        EXPECT_TRUE(shows(drawOnce(screen), c.laterDrawing));
        // Another reply number changes nothing but the caption.
        reply(11117, "21000=1|21002=0|1042=1|21003=|");
        EXPECT_TRUE(shows(drawOnce(screen), c.laterDrawing));
        leave();
        open(c.screen);
        EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
        leave();
    }
}

TEST_F(QueryScreens, LeavingResetsThePageAndALateReplyStillFillsTheHiddenList)
{
    TradeQueryTable* deals = open(kDeals);
    reply(11141, dealsPage(23, 0, 10));
    swipeUp(deals);
    reply(11141, dealsPage(23, 10, 10));
    EXPECT_EQ(10, deals->listRowView()->m_pos);
    leave();
    // Leaving from page 2 puts the start back to 0, and with it the list's and the engine's
    // counts.
    EXPECT_EQ(0, deals->listRowView()->m_pos);
    EXPECT_EQ(0, deals->listRowView()->m_stockcount);
    EXPECT_EQ(0, engine().DRCJCOUNT);
    EXPECT_TRUE(deals->listRowView()->m_rows.empty());

    reply(11141, dealsPage(23, 10, 10));
    EXPECT_EQ(10u, deals->listRowView()->m_rows.size());
    // Empties the queue so that the request read next is the one made by showing the list again.
    engine().clearRequestQueue();
    open(kDeals);
    EXPECT_EQ("1206=0|1277=10|1217=1|1036=|1026=|", pendingFields("1206"));
    // The late page is still on show while the new request waits. Its rows give way only when page
    // 1 arrives.
    EXPECT_EQ("股票10", rowTexts(deals, 0)[0]);
    reply(11141, dealsPage(23, 0, 10));
    EXPECT_EQ("股票0", rowTexts(deals, 0)[0]);
    EXPECT_EQ("当日成交 1 / 3", title(deals));
}

// The engine says a read was replaced before it went out; the list then waits for the newer
// request. The same words from the server are its refusal, and shown.
TEST_F(QueryScreens, AReadReplacedBeforeItWentOutIsNoRefusal)
{
    TradeQueryTable* orders = open(kOrders);
    ASSERT_NE(std::string::npos, pending().find("|21004=11134|"));
    // Asking for 11146 while the read 11134 still waits in the queue is what replaces that read.
    ASSERT_TRUE(engine().requestCBase(trade_engine_test::soh("8=QEL1.0|21004=11146|").c_str()));
    settle(0.01);
    EXPECT_EQ(trade_failures::Kind::NotSent, engine().failureKind);
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_TRUE(shows(drawOnce(orders), "读取中......"));

    reply(11134, "21008=-1|21009=" + std::string(trade_failures::kNotSent) + "|");
    // The wording is the same in both halves of the test, so `failureKind` is what separates a
    // replaced read from a refusal.
    EXPECT_EQ(trade_failures::Kind::Server, engine().failureKind);
    EXPECT_EQ("提示信息 / " + std::string(trade_failures::kNotSent), shownAlert(host));
}

TEST_F(QueryScreens, DictionaryColumnsSlideIntoViewAndConvertTheirCodes)
{
    // Given before the list opens, because the headings come from the dictionary already while the
    // list is loading.
    giveDictionary(11141, { "证券名称", "买卖说明", "币种", "撤单标志", "转账方向", "账号类别", "成交金额", "成交时间" },
                   { "1037", "1026", "1028", "1214", "1193", "1021", "1049", "1046" });
    TradeQueryTable* deals = open(kDeals);
    EXPECT_EQ((std::vector<std::string> { "证券名称", "买卖说明", "币种", "读取中......" }), drawOnce(deals));
    reply(11141, "1289=2|21000=2|21002=0|1037=浦发银行|1026=1|1028=2|1214=1|1193=0|1021=3|1049=5000.00|1046=10:01:02|"
                 "21003=|21002=1|1037=宝钢股份|1026=99|1046=10:05:00|21003=|");
    // Each tag has its own code table: 1 is 卖出 under 1026 but 可撤 under 1214. Tags 1049 and 1046
    // are shown as received.
    EXPECT_EQ((std::vector<std::string> { "浦发银行", "卖出", "港币", "可撤", "资金转入", "上海A股", "5000.00", "10:01:02" }),
              rowTexts(deals, 0));
    // A code outside its table shows as it came; a tag the record lacks shows "--".
    EXPECT_EQ((std::vector<std::string> { "宝钢股份", "99", "--", "--", "--", "--", "--", "10:05:00" }), rowTexts(deals, 1));

    // Seven scrolling columns, two at a time: 320 / 8 columns = 40 points a step.
    for (int step = 0; step < 6; ++step)
        touch(onList(deals, 300, 200), onList(deals, 259, 200));
    // Each slide covers 41 points, just over one step, so six of them reach index 6, the last
    // scrolling column. 成交金额 at index 5 has then moved out of view.
    EXPECT_EQ(6, deals->listRowView()->m_colindex);
    auto texts = drawOnce(deals);
    EXPECT_TRUE(shows(texts, "成交时间"));
    EXPECT_TRUE(shows(texts, "10:05:00"));
    EXPECT_FALSE(shows(texts, "成交金额"));

    // The detail takes each value by its column's title; titles it does not know are left out.
    touch(onList(deals, 100, 35 + 17), onList(deals, 100, 35 + 17));
    ASSERT_EQ(1u, host.alerts().size());
    // The six detail lines are fixed. Type, quantity and price have no column in this dictionary
    // and stay blank, while the currency and account columns add no line.
    EXPECT_EQ("股票名称：浦发银行\n成交类型：\n成交数量：\n成交价格：\n买卖类别：卖出\n成交时间：10:01:02",
              host.alerts()[0].message);
}

std::string assetsReply()
{
    // The records are chosen for their edges: amounts above and below ten thousand, 0 beside 0.00,
    // and a last one with an empty 1077, no 1065 or 1087, and a currency code 3 that has no name.
    return "21000=3|21002=0|1028=0|1077=12345.67|1078=900.50|1065=0|1087=13246.17|21003=|"
           "21002=1|1028=1|1077=100.00|1078=100.00|1065=0.00|1087=100.00|21003=|"
           "21002=2|1028=3|1077=|1078=1.5|21003=|";
}

TEST_F(QueryScreens, AssetsShowEachCurrencyWithAmountsAndTheReceivedFiguresInTheDetail)
{
    TradeQueryTable* assets = open(kAssets);
    ASSERT_NE(nullptr, dynamic_cast<CapitalTableController*>(assets));
    EXPECT_EQ("1028=|1234=1|", pendingFields("1028"));
    EXPECT_NE(std::string::npos, pending().find("|21004=11104|"));
    EXPECT_EQ(0, engine().TYPE11104);

    reply(11105, assetsReply());
    // The caption is taken before the rows are rebuilt: the list had none yet.
    EXPECT_EQ("资产查询 1 / 1", title(assets));
    // From ten thousand up an amount is shown in 万: 12345.67 becomes 1.23万. Smaller ones get two
    // decimals, so 1.5 becomes 1.50, but a plain 0 stays 0.
    EXPECT_EQ((std::vector<std::string> { "人民币", "1.23万", "900.50", "0", "1.32万" }), rowTexts(assets, 0));
    EXPECT_EQ((std::vector<std::string> { "美元", "100.00", "100.00", "0.00", "100.00" }), rowTexts(assets, 1));
    EXPECT_EQ((std::vector<std::string> { "", "", "1.50", "", "" }), rowTexts(assets, 2));
    // The reply carries no 1289 total; the count equals the number of records.
    EXPECT_EQ(3, assets->listRowView()->m_stockcount);

    tapRow(assets, 0);
    ASSERT_EQ(1u, host.alerts().size());
    EXPECT_EQ("信息", host.alerts()[0].title);
    EXPECT_EQ("币种名称：人民币\n资金余额：12345.67\n可用资金：900.50\n股票市值：0\n资产总值：13246.17", host.alerts()[0].message);
    host.pressAlertButton("返回");
    tapRow(assets, 2);
    ASSERT_EQ(1u, host.alerts().size());
    // The detail uses the received values, so the unnamed currency appears as 3 here although its
    // cell is blank, and 1.5 isn't padded.
    EXPECT_EQ("币种名称：3\n资金余额：\n可用资金：1.5\n股票市值：\n资产总值：", host.alerts()[0].message);
    host.pressAlertButton("返回");

    // A single page: swipes neither move nor ask.
    engine().clearRequestQueue();
    swipeUp(assets);
    swipeDown(assets);
    EXPECT_EQ("", pending());
    EXPECT_EQ(3u, assets->listRowView()->m_rows.size());
}

TEST_F(QueryScreens, AssetsActOnlyOnTheirOwnRequestTypeTag)
{
    TradeQueryTable* assets = open(kAssets);
    reply(11105, assetsReply());
    // The request type is a shared engine field and not part of the reply, so changing it makes
    // the next 11105 someone else's. The list must keep both its rows and its caption.
    engine().TYPE11104 = 2; // a fund form asked
    reply(11105, "21000=1|21002=0|1028=2|1077=5.00|21003=|");
    EXPECT_EQ(3u, assets->listRowView()->m_rows.size());
    EXPECT_EQ("人民币", rowTexts(assets, 0)[0]);
    EXPECT_EQ("资产查询 1 / 1", title(assets));
}

TEST_F(QueryScreens, AssetsDictionaryFormatsOtherTagsAsAmounts)
{
    giveDictionary(11105, { "币种", "资金余额", "冻结资金", "总资产" }, { "1028", "1077", "1079", "1087" });
    TradeQueryTable* assets = open(kAssets);
    reply(11105, "21000=1|21002=0|1028=1|1077=250000|1079=12.5|21003=|");
    // 1079 is not among the list's usual columns but is still formatted as an amount, 12.5
    // becoming 12.50. The missing 1087 reads "--" here, where the list without a dictionary leaves
    // the cell blank.
    EXPECT_EQ((std::vector<std::string> { "美元", "25.00万", "12.50", "--" }), rowTexts(assets, 0));
    tapRow(assets, 0);
    ASSERT_EQ(1u, host.alerts().size());
    // A value missing from the record is blank in the detail, not "--", and 冻结资金 gets no line of
    // its own.
    EXPECT_EQ("币种名称：美元\n资金余额：250000\n可用资金：\n股票市值：\n资产总值：", host.alerts()[0].message);
}

TEST_F(QueryScreens, AFullPageOfAssetsIsStillOnePage)
{
    TradeQueryTable* assets = open(kAssets);
    auto rows = [](int n) {
        std::string text = "21000=" + std::to_string(n) + "|";
        for (int i = 0; i < n; ++i)
            text += "21002=" + std::to_string(i) + "|1028=0|1077=1|21003=|";
        return text;
    };
    // Sent twice because the caption counts the rows held before a reply: the first time there are
    // none, the second time ten, which must still make one page.
    reply(11105, rows(10));
    reply(11105, rows(10));
    EXPECT_EQ("资产查询 1 / 1", title(assets));
    reply(11105, rows(11));
    // A reply of another kind leaves the eleven rows alone but renews the caption, which now
    // counts them and gives two pages.
    reply(11117, "21000=0|");
    EXPECT_EQ("资产查询 1 / 2", title(assets));
}

} // namespace
