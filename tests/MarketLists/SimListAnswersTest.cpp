/*
 * Runs the simulator's list, static and minute answers through the client engine's own parsers, so
 * that both sides must agree on the wire format. A test builds MarketData, wraps it in
 * ListPayloads for some minute of the day, asks for a payload and hands its bytes to the engine.
 * The checks then read the engine's lists, or go back to the simulator's rows by code to compare
 * the source values. A parse replaces what the engine held, so a result needed later must be
 * copied before the next one.
 */
#include "ListsFixture.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/MarketData.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Util/Util.h"

namespace {

using SimLists = ListsTest;

// Every sort column of the quote-list model, both directions, read back through the engine.
TEST_F(SimLists, RankingSortedByAnyColumnAndPaged)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 150);
    const int columns[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26 };
    // The simulator's own member count of list 0 is the yardstick. The page below asks for 100
    // rows and must hold them all, so the list may not grow past 100 without a larger page.
    const size_t stocks = lists.members(0).size();
    for (int column : columns) {
        for (int direction : { 0, 1 }) {
            const auto page = lists.stockList(0, 4095, column, direction, 0, 100);
            engine->parseStockList(page.data(), int(page.size()), 0);
            ASSERT_EQ(engine->stocklistlist.size(), stocks) << column;
            for (size_t i = 1; i < stocks; ++i) {
                // The order is checked on the simulator's source rows, found again by code,
                // because the sort key belongs to them and not to the decoded StockList.
                const auto a = lists.row(size_t(market.indexOf(engine->stocklistlist[i - 1].code)));
                const auto b = lists.row(size_t(market.indexOf(engine->stocklistlist[i].code)));
                // Direction 0 is descending and 1 ascending. Neighbours may be equal, since stocks
                // can share a key.
                if (direction == 0)
                    EXPECT_GE(a.key(column), b.key(column)) << column << " " << i;
                else
                    EXPECT_LE(a.key(column), b.key(column)) << column << " " << i;
            }
        }
    }
    // Pages follow each other; the total is the whole list.
    const auto all = lists.stockList(0, 509, 2, 0, 0, 100);
    engine->parseStockList(all.data(), int(all.size()), 0);
    // A copy, because parsing the second page replaces stocklistlist.
    const auto whole = engine->stocklistlist;
    const auto second = lists.stockList(0, 509, 2, 0, 20, 20);
    engine->parseStockList(second.data(), int(second.size()), 0);
    // The last page may be short: with 34 stocks, 14 rows would follow the first 20. The
    // subtraction is unsigned, so the list must hold more than 20 stocks for this and for
    // whole[20].
    ASSERT_EQ(engine->stocklistlist.size(), std::min<size_t>(20, stocks - 20));
    EXPECT_EQ(engine->stocklistlist[0].code, whole[20].code);
    EXPECT_EQ(engine->stocklistcount, int(stocks));
}

// The futures of every trading day the client knows, read through the engine: a whole day holds
// 241, 202 or 271 minutes, the minutes open at 11:29 are those of each day's own morning, and one
// contract comes without a settlement price.
TEST_F(SimLists, FuturesCoverEveryDayLengthAndOneHasNoSettlement)
{
    const sim::MarketData market(1);
    // One simulator stands at the end of the clock and the other at minute 120, so the same
    // contract can be read as a finished day and as a running morning.
    const sim::ListPayloads whole(market, sim::TradingSession::kClockMinutes);
    const sim::ListPayloads morning(market, 120);
    const struct {
        const char* code;
        int day;
        int morning;
        bool settled;
    } cases[] = { { "IF2612", 241, 120, true }, { "IXAG2612", 202, 120, false }, { "SFTF2612", 271, 135, true } };
    // The long day has 135 minutes at the clock minute where the other two have 120, so a
    // contract's minute count cannot be taken from the clock alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // This must come before the cast below, which would turn a negative index into a huge one.
        ASSERT_GE(market.indexOf(c.code), 0);
        const size_t index = size_t(market.indexOf(c.code));
        const auto record = whole.staticData(index);
        engine->parseSecuritySData(record.data(), int(record.size()));
        ASSERT_TRUE(engine->securitystaticlist);
        const SecurityStatic& s = *engine->securitystaticlist;
        // The client's day length, worked out from the decoded market and type, is held to the
        // same number as the simulator's minute count below.
        EXPECT_EQ(Util::getMinLenEX(s.market, s.type), c.day);
        // For a contract totalequity holds the settlement price, and zero stands for none.
        EXPECT_EQ(s.totalequity != 0, c.settled);
        EXPECT_GT(s.lastclose, 0);
        for (const auto& [lists, minutes] : { std::pair { &whole, c.day }, std::pair { &morning, c.morning } }) {
            // Asking from position 0 gives the series from its first minute. It replaces the one
            // held, so the morning's minutes are not added to the whole day's.
            const auto answer = lists->minuteValues(index, 0);
            engine->parseSecurityMinValue(answer.data(), int(answer.size()), 0);
            ASSERT_TRUE(engine->securityminvallist);
            const auto& values = engine->securityminvallist->minvallist;
            ASSERT_EQ(int(values.size()), minutes);
            for (size_t i = 1; i < values.size(); ++i)
                EXPECT_LT(values[i - 1].dtime, values[i].dtime) << i;
        }
    }
}

TEST_F(SimLists, SectorsMembersAndCodes)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 150);
    const auto sectors = lists.stockList(105, 129, 1, 0, 0, 20);
    engine->parseStockList(sectors.data(), int(sectors.size()), 0);
    ASSERT_EQ(engine->stocklistlist.size(), 4u);
    for (const StockList& sector : engine->stocklistlist) {
        // A sector's pid is the list id of its members, which is why it can be passed straight to
        // members().
        EXPECT_GT(sector.pid, 200);
        EXPECT_FALSE(lists.members(sector.pid).empty()) << sector.name;
    }
    const auto codes = lists.codeList(107, 509, 3, { "SH600103", "XX000000", "IF2612" });
    // The engine checks a by-code answer against its own watch list before announcing it, so that
    // list is set to the codes asked for.
    engine->selfselstocklist = { "SH600103", "XX000000", "IF2612" };
    engine->parseStockList(codes.data(), int(codes.size()), 0);
    ASSERT_EQ(engine->responseselfsellist.size(), 3u);
    // An unknown code keeps its place with a zero price. Dropping it would shift the rows after
    // it.
    EXPECT_EQ(engine->responseselfsellist[1].code, "XX000000");
    EXPECT_EQ(engine->responseselfsellist[1].newprice, 0);
    EXPECT_EQ(engine->responseselfsellist[2].unit, 300) << "a contract's size";
}

// The lists beyond the A shares hold what their names say, each row with static data, a quote
// and minutes behind it so that it opens a chart.
TEST_F(SimLists, EachBoardListHoldsItsOwnSecurities)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 150);
    struct Board {
        int row;
        std::vector<std::string> prefixes;
        int type;  // security type on the wire
    };
    // Row 2 joins what rows 12 and 22 hold separately, so its prefixes are the two of theirs.
    const std::vector<Board> boards { { 2, { "SH900", "SZ200" }, 3 }, { 12, { "SH900" }, 3 }, { 22, { "SZ200" }, 3 },
                                      { 13, { "SH01" }, 1 },          { 23, { "SZ10" }, 1 },  { 26, { "SH60", "SZ00" }, 3 },
                                      { 102, { "KH", "GB" }, 0 },     { 104, { "FX" }, 0 },   { 101, { "SH", "SZ" }, 0 } };
    for (const Board& board : boards) {
        SCOPED_TRACE(board.row);
        const auto page = lists.stockList(board.row, 509, 1, 0, 0, 100);
        engine->parseStockList(page.data(), int(page.size()), 0);
        ASSERT_GE(engine->stocklistlist.size(), 2u);
        for (const StockList& row : engine->stocklistlist) {
            EXPECT_TRUE(std::any_of(board.prefixes.begin(), board.prefixes.end(),
                                    [&](const std::string& p) { return row.code.starts_with(p); }))
                << row.code;
            EXPECT_EQ(row.nType, board.type) << row.code;
            EXPECT_GT(row.newprice, 0) << row.code;
            EXPECT_FALSE(lists.staticData(size_t(market.indexOf(row.code))).empty());
        }
    }
    // The A-share and fund lists stay as they were.
    for (size_t i : lists.members(0))
        EXPECT_FALSE(sim::isBShare(market.security(i).code));
    // Fund and bond codes sit in the same market data, so a loose code test in the simulator would
    // let bonds into list 14.
    for (size_t i : lists.members(14))
        EXPECT_FALSE(sim::isBond(market.security(i).code));
}

TEST_F(SimLists, DdeFiguresOnlyWithTheRight)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 150);
    for (bool right : { true, false }) {
        SCOPED_TRACE(right);
        // Mask 2177 is 2048 + 128 + 1, and 2048 is the group with the DDE figures. The mask stays
        // the same without the right: the group is still sent, but filled with zeros, so the row
        // length does not change.
        const auto page = lists.stockList(0, 2177, 10, 0, 0, 20, right);
        engine->parseStockList(page.data(), int(page.size()), 0);
        ASSERT_EQ(engine->stocklistlist.size(), 20u) << "the same rows and wire format";
        const bool any = std::any_of(engine->stocklistlist.begin(), engine->stocklistlist.end(), [](const StockList& r) {
            return r.ddx || r.ddy || r.ddz || r.ddx60 || r.ddy60 || r.ddxRedDayNum || r.ddxRedNum;
        });
        // Without the right a single non-zero figure in any of the 20 rows fails the test; with
        // it, one is enough.
        EXPECT_EQ(any, right);
        // The by-code answer is built by another call, so the right has to be checked there as
        // well.
        const auto codes = lists.codeList(107, 2177, 1, { "SH600103" }, right);
        engine->selfselstocklist = { "SH600103" };
        engine->parseStockList(codes.data(), int(codes.size()), 0);
        ASSERT_EQ(engine->responseselfsellist.size(), 1u);
        EXPECT_EQ(engine->responseselfsellist[0].ddy != 0 || engine->responseselfsellist[0].ddy60 != 0, right);
    }
}

} // namespace
