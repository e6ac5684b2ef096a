/*
 * Tests the two wealth lists: the companies, and the products opened from a company's row or
 * directly as a series. Their requests go out unencrypted, so the first test can compare a whole
 * packet with the expected text. The others follow a choice from the tapped row or the list type
 * into fields 1090 and 1115, through paging, and on to the details of a product. The screen keeps
 * its last list type between showings, which the paging test relies on at its end.
 */
#include "tests/FundLists/FundListsFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/FundMarketController.h"
#include "Trade/View/QJLCController.h"

namespace fund_lists_test {
namespace {

class WealthProducts : public FundLists {
protected:
    // The packet waiting last in the engine's queue, as it goes on the wire.
    std::vector<uint8_t> lastPacket() const
    {
        // The bytes are copied, so the result stays usable after the queue is cleared.
        if (engine().requestQueue.empty())
            return {};
        const auto& last = engine().requestQueue.back().data;
        return { last.begin(), last.end() };
    }
    static std::string companies(std::initializer_list<const char*> codes)
    {
        // There is no 1289 here: these replies give just their row count, which the lists take as
        // the total.
        std::string fields = "21000=" + std::to_string(codes.size()) + "|";
        int i = 0;
        for (const char* code : codes)
            fields += "21002=" + std::to_string(i++) + "|1115=" + code + "|1089=公司" + code + "|21003=|";
        return fields;
    }
};

TEST_F(WealthProducts, PublicRequestsGoInTheClearWithoutTheSessionHead)
{
    const struct {
        int screen;
        std::string text;
    } cases[] = {
        { wtscreens::kFundMarket, "8=QEL1.0|21004=11924|1206=0|1277=10|1011=|1207=|1205=|1203=|1005=|1016=|1030=|21010=|" },
        { wtscreens::kQJLC, "8=QEL1.0|21004=11916|1090=QJLC|1115=|1206=0|1277=10|1207=|1205=|1203=|1005=|1016=|1030=|21010=|" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen);
        const std::vector<uint8_t> packet = lastPacket();
        CommPackHeader header;
        ASSERT_TRUE(readCommPackHeader(packet.data(), packet.size(), header));
        EXPECT_EQ(TRADE_PACK_PLAIN, header.type);
        EXPECT_EQ(0, header.compressed);
        // The length in the header counts the body alone, without the header itself.
        EXPECT_EQ(packet.size() - kCommPackHeaderSize, header.bodyLength);
        EXPECT_EQ(commPackCrc(packet.data(), header.bodyLength), header.crc);
        std::string text = c.text;
        // The expected text is written with '|' to be readable, while fields on the wire end with
        // SOH.
        std::replace(text.begin(), text.end(), '|', '\x01');
        EXPECT_EQ(text, std::string(packet.begin() + kCommPackHeaderSize, packet.end()));
        leave();
        engine().clearRequestQueue();
    }
    // Opening the screens leaves these tags in the engine, by which later replies are matched to
    // the screen that asked.
    EXPECT_EQ(1, engine().TYPE11924);
    EXPECT_EQ(7, engine().SFundCodeType);
}

// The code is read like a C integer: leading blanks and zeros go, reading stops at the first
// character that is not a digit, and text without a number gives 0. "12ab" is sent as 12, and a
// value too large for an int as 2147483647.
TEST_F(WealthProducts, ACompanyRowOpensItsProductsByItsCodeReadAsANumber)
{
    const struct {
        const char* code;
        const char* sent; // 1115 of the product request
    } codes[] = { { "007", "7" }, { "  42", "42" }, { "12ab", "12" }, { "abc", "0" }, { "", "0" }, { "-3", "-3" },
                  { "99999999999", "2147483647" } };
    for (const auto& c : codes) {
        SCOPED_TRACE(std::string("\"") + c.code + "\"");
        TradeQueryTable* market = open(wtscreens::kFundMarket);
        // The code under test is in the second row, so a screen that used the first row regardless
        // would send 1 and fail.
        reply(11925, companies({ "001", c.code }));
        tapRow(market, 1);
        settle(0.01);
        EXPECT_EQ("M 68 67", stack());
        const std::string expected = std::string("1090=|1115=") + c.sent + "|1206=0|1277=10|";
        // Just the start is compared: the choice, the start row and the page size. The paging test
        // checks the remaining fields.
        EXPECT_EQ(expected, sentFields().substr(0, expected.size()));
        // Two screens were opened, so both the products and the companies have to be left.
        leave();
        leave();
        engine().clearRequestQueue();
    }
}

TEST_F(WealthProducts, TheProductListKeepsItsSeriesOrCompanyWhilePaging)
{
    const struct {
        int listType;
        const char* choice; // 1090 and 1115 as sent
    } cases[] = { { QJLCController::kSeries, "1090=QJLC|1115=|" }, { 7, "1090=|1115=7|" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listType);
        registry->switchCurView(wtscreens::kQJLC, c.listType);
        settle(0.01);
        auto* products = dynamic_cast<TradeQueryTable*>(registry->view_array()[wtscreens::kQJLC]);
        ASSERT_NE(nullptr, products);
        const std::string tail = "|1277=10|1207=|1205=|1203=|1005=|1016=|1030=|21010=|";
        EXPECT_EQ(c.choice + std::string("1206=0") + tail, sentFields());
        std::string many = "21000=12|";
        for (int i = 0; i < 12; ++i)
            many += "21002=" + std::to_string(i) + "|1091=产品" + std::to_string(i) + "|21003=|";
        // Twelve rows make two pages, so the swipe below has a second page to ask for.
        reply(11917, many);
        EXPECT_EQ("晴岬系列理财产品 1 / 2", title(products));
        // The wealth menu is not the one to ask: a user object given later waits for the next showing.
        static_cast<QJLCController*>(products)->setListType(99);
        // The list type is already 99 here, yet the request must carry the choice made at the
        // showing. For company 7 that is still 1115=7, now with start row 10.
        swipeUp(products);
        EXPECT_EQ(c.choice + std::string("1206=10") + tail, sentFields());
        leave();
        engine().clearRequestQueue();
    }
    // Without a user object the last list type stays.
    registry->switchCurView(wtscreens::kQJLC);
    settle(0.01);
    // The first 14 characters are exactly the two choice fields. The 99 set during the last
    // showing takes effect now.
    EXPECT_EQ("1090=|1115=99|", sentFields().substr(0, 14));
}

TEST_F(WealthProducts, AProductRowShowsFiveLinesOfDetails)
{
    TradeQueryTable* products = open(wtscreens::kQJLC);
    reply(11917, "21000=2|21002=0|1090=QJ0001|1091=稳盈1号|1043=存续期|1336=低风险|1094=1.0123|21003=|"
                 "21002=1|1090=QJ0002|1091=稳盈2号|1094=1.0246|21003=|");
    // The first product has no 1414, so its third cell is empty. These fixed columns do not use
    // the "--" that dictionary columns show for a missing tag.
    EXPECT_EQ((std::vector<std::string> { "稳盈1号", "1.0123", "", "存续期", "QJ0001", "低风险" }), rowTexts(products, 0));
    tapRow(products, 0);
    EXPECT_EQ("信息 / 基金代码：QJ0001\n基金名称：稳盈1号\n基金状态：存续期\n风险名称：低风险\n基金净值：1.0123\n", shownAlert(host));
    host.pressAlertButton("返回");
    tapRow(products, 1);
    // The labels stay when a product lacks its state and risk, so the alert has the same five
    // lines for both products.
    EXPECT_EQ("信息 / 基金代码：QJ0002\n基金名称：稳盈2号\n基金状态：\n风险名称：\n基金净值：1.0246\n", shownAlert(host));
    host.pressAlertButton("返回");
    // The list has two rows, so a tap where a sixth would be must open nothing.
    tapRow(products, 5);
    EXPECT_TRUE(host.alerts().empty());
}

} // namespace
} // namespace fund_lists_test
