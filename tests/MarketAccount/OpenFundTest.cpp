/*
 * Feeds hand-built byte payloads to the engine and compares the fields it fills, the requests it
 * queues and the names its observers hear. The first test goes outward, from engine call to
 * message number and payload; the others go inward, where deliver passes a payload under a message
 * number and the parsed lists and totals are read back. Engine and listener live for a whole test,
 * so each delivery meets the state left by the one before, and listener.heard gathers the
 * broadcasts in order until the closing comparison.
 */
#include "AccountFixture.h"

namespace {

using OpenFund = AccountTest;

TEST_F(OpenFund, RequestsCarryTheirPayloads)
{
    // A string travels as a 16-bit length, low byte first, then its characters: 8, 0 announces the
    // eight of OF161005. The seven requests that take only a code share this payload.
    const Bytes code { 8, 0, 'O', 'F', '1', '6', '1', '0', '0', '5' };
    const RequestCase cases[] = {
        { "stock funds", [](DataEngine& e) { e.requestOpenFundList(9, 0, 0, 20); }, 2300, { 9, 0, 0, 0, 20, 0 } },
        { "money funds", [](DataEngine& e) { e.requestOpenFundMoneyList(2, 1, 0x0102, 20); }, 2301,
          { 2, 1, 2, 1, 20, 0 } },
        { "info", [](DataEngine& e) { e.requestOpenFundInfo("OF161005"); }, 2310, code },
        { "trend", [](DataEngine& e) { e.requestOpenFundTrend("OF161005"); }, 2311, code },
        { "hold", [](DataEngine& e) { e.requestOpenFundHolderStock("OF161005"); }, 2312, code },
        { "shares", [](DataEngine& e) { e.requestOpenFundShares("OF161005"); }, 2313, code },
        { "struct", [](DataEngine& e) { e.requestOpenFundStruct("OF161005"); }, 2314, code },
        { "detail", [](DataEngine& e) { e.requestOpenFundDetail("OF161005"); }, 2315, code },
        { "news list", [](DataEngine& e) { e.requestOpenNewsList("OF161005"); }, 2320, code },
        { "news", [](DataEngine& e) { e.requestOpenNewsCentent(7); }, 2321, { 7, 0, 0, 0 } },
        { "rates", [](DataEngine& e) { e.requestRMBRate(); }, 2500, { 0 } },
    };
    expectRequests(cases);
    // The engine also remembers the parameters of the list requests, apart from sending them.
    // Position 0x0102 goes out as the bytes 2, 1 and is kept here as the whole number.
    EXPECT_EQ(engine->moneyfund_wTypeid, 2);
    EXPECT_EQ(engine->moneyfund_bDirect, 1);
    EXPECT_EQ(engine->moneyfund_wPos, 0x0102);
    EXPECT_EQ(engine->stockfund_wNum, 20);
}

// Appends one row: code, name, an 8-bit field of 3, then 32-bit values counting up from 1. Each
// value equals its place in the row, so an expected 4 means the fourth value, and a parser that
// skips or swaps a field shows at once.
void fundRow(Bytes& b, const std::string& code, int values)
{
    putString(b, code);
    putString(b, "基金");
    put8(b, 3);
    for (int v = 1; v <= values; ++v)
        put32(b, v);
}

TEST_F(OpenFund, ListsKeepTheirRowsAndTotals)
{
    Bytes stock;
    put16(stock, 2);
    fundRow(stock, "SZ160105", 4);
    fundRow(stock, "OF000001", 4);
    // The total follows the rows and is independent of their count: two rows here, 57 funds in
    // all. It is read correctly only if both rows were consumed to their last byte.
    put16(stock, 57);
    deliver(2300, stock);
    ASSERT_EQ(engine->openfundstocklist.size(), 2u);
    // The market number comes from the prefix of the code, as the row has no field for it: SZ
    // gives 2 and OF gives 7.
    EXPECT_EQ(engine->openfundstocklist[0].market, 2);
    EXPECT_EQ(engine->openfundstocklist[1].market, 7);
    EXPECT_EQ(engine->openfundstocklist[0].bit, 3);
    EXPECT_EQ(engine->openfundstocklist[0].numvalue, 3);
    EXPECT_EQ(engine->openfundstocklist[0].date, 4);
    EXPECT_EQ(engine->stockfundlistcount, 57);

    // The money-fund row has one value more, before the date.
    Bytes money;
    put16(money, 1);
    fundRow(money, "OF000002", 5);
    put16(money, 3);
    deliver(2301, money);
    ASSERT_EQ(engine->openfundmoneylist.size(), 1u);
    EXPECT_EQ(engine->openfundmoneylist[0].vvalue, 4);
    EXPECT_EQ(engine->openfundmoneylist[0].date, 5);
    EXPECT_EQ(engine->moneyfundlistcount, 3);

    // Zero rows with a total of 57 is a valid answer: it empties the list, keeps the total and is
    // broadcast.
    deliver(2300, { 0, 0, 57, 0 });
    EXPECT_TRUE(engine->openfundstocklist.empty());
    EXPECT_EQ(engine->stockfundlistcount, 57);
    // An empty payload is no answer at all: it adds no fourth name to the broadcasts.
    deliver(2300, {});
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "fundstocklist", "fundmemlist", "fundstocklist" }));
}

TEST_F(OpenFund, FundPages)
{
    Bytes info;
    putString(info, "SH510050");
    putString(info, "50ETF");
    // The type is a signed byte, so 0xFF on the wire must come back as -1, not 255.
    put8(info, -1);
    put8(info, 3);
    deliver(2310, info);
    ASSERT_TRUE(engine->openfund_static);
    EXPECT_EQ(engine->openfund_static->market, 1);
    EXPECT_EQ(engine->openfund_static->type, -1);
    EXPECT_EQ(engine->openfund_static->bit, 3);

    Bytes trend;
    put16(trend, 2);
    for (int v = 1; v <= 6; ++v)
        put32(trend, v);
    deliver(2311, trend);
    ASSERT_EQ(engine->openfundtrendlist.size(), 2u);
    // Each row has three values, so the second holds 4, 5 and 6, and its last is 6.
    EXPECT_EQ(engine->openfundtrendlist[1].lastvalue, 6);

    Bytes hold;
    put16(hold, 1);
    putString(hold, "SZ000001");
    putString(hold, "平安");
    for (int v = 1; v <= 4; ++v)
        put32(hold, v);
    deliver(2312, hold);
    ASSERT_EQ(engine->openfundholdlist.size(), 1u);
    EXPECT_EQ(engine->openfundholdlist[0].market, 2);
    EXPECT_EQ(engine->openfundholdlist[0].fundstock, 4);
    // Empty holdings: the old ones stay and the observers hear it.
    deliver(2312, {});
    EXPECT_EQ(engine->openfundholdlist.size(), 1u);

    Bytes shares;
    put16(shares, 1);
    for (int v = 1; v <= 4; ++v)
        put32(shares, v);
    deliver(2313, shares);
    EXPECT_EQ(engine->openfundshareslist.at(0).fundstock, 4);

    Bytes structure;
    put16(structure, 1);
    for (int v = 1; v <= 5; ++v)
        put32(structure, v);
    deliver(2314, structure);
    EXPECT_EQ(engine->openfundstructlist.at(0).prvitestock, 5);

    Bytes detail;
    // The detail text is cut on arrival: of 6000 bytes the engine keeps 5127.
    putString(detail, std::string(6000, 'd'));
    deliver(2315, detail);
    EXPECT_EQ(engine->openfunddetail.size(), 5127u);

    Bytes news;
    put16(news, 1);
    put32(news, 77);
    putString(news, "标题");
    deliver(2320, news);
    EXPECT_EQ(engine->openfundnewslist.at(0).newsid, 77);
    EXPECT_EQ(engine->openfundnewslist.at(0).title, "标题");

    Bytes text;
    putString(text, "t");
    putString(text, "c");
    deliver(2321, text);
    EXPECT_EQ(engine->news_title, "t");
    EXPECT_EQ(engine->news_content, "c");

    // The second fundhold belongs to the empty holdings answer, which is broadcast, unlike an
    // empty fund list.
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "fundinfo", "fundtrend", "fundhold", "fundhold", "fundshares",
                                                          "fundstruct", "funddetail", "fundnewslist", "fundnews" }));
}

TEST_F(OpenFund, ExchangeRatesAndShortAnswers)
{
    Bytes rates;
    put32(rates, 20261211);
    put16(rates, 2);
    putString(rates, "美元");
    put8(rates, 4);
    put32(rates, 71234);
    putString(rates, "欧元");
    put8(rates, 4);
    put32(rates, 82000);
    deliver(2500, rates);
    EXPECT_EQ(engine->rmbratedate, 20261211);
    ASSERT_EQ(engine->rmbratelist.size(), 2u);
    EXPECT_EQ(engine->rmbratelist[1].name, "欧元");
    EXPECT_EQ(engine->rmbratelist[1].value, 82000);

    // Every cut of the answer is dropped whole.
    for (size_t cut = 1; cut < rates.size(); ++cut) {
        // A cut just behind the first rate leaves one complete row, but the count still announces
        // two, so the answer must not be taken in part. A partial parse would leave a list of
        // another size.
        deliver(2500, Bytes(rates.begin(), rates.begin() + long(cut)));
        ASSERT_EQ(engine->rmbratelist.size(), 2u) << cut;
    }
}

} // namespace
