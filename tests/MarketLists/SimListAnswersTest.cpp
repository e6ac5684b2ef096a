#include "ListsFixture.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/MarketData.h"

namespace {

using SimLists = ListsTest;

// Every sort column of the quote-list model, both directions, read back through the engine.
TEST_F(SimLists, RankingSortedByAnyColumnAndPaged)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 150);
    const int columns[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26 };
    const size_t stocks = lists.members(0).size();
    for (int column : columns) {
        for (int direction : { 0, 1 }) {
            const auto page = lists.stockList(0, 4095, column, direction, 0, 100);
            engine->parseStockList(page.data(), int(page.size()), 0);
            ASSERT_EQ(engine->stocklistlist.size(), stocks) << column;
            for (size_t i = 1; i < stocks; ++i) {
                const auto a = lists.row(size_t(market.indexOf(engine->stocklistlist[i - 1].code)));
                const auto b = lists.row(size_t(market.indexOf(engine->stocklistlist[i].code)));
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
    const auto whole = engine->stocklistlist;
    const auto second = lists.stockList(0, 509, 2, 0, 20, 20);
    engine->parseStockList(second.data(), int(second.size()), 0);
    ASSERT_EQ(engine->stocklistlist.size(), std::min<size_t>(20, stocks - 20));
    EXPECT_EQ(engine->stocklistlist[0].code, whole[20].code);
    EXPECT_EQ(engine->stocklistcount, int(stocks));
}

TEST_F(SimLists, SectorsMembersAndCodes)
{
    const sim::MarketData market(1);
    const sim::ListPayloads lists(market, 150);
    const auto sectors = lists.stockList(105, 129, 1, 0, 0, 20);
    engine->parseStockList(sectors.data(), int(sectors.size()), 0);
    ASSERT_EQ(engine->stocklistlist.size(), 4u);
    for (const StockList& sector : engine->stocklistlist) {
        EXPECT_GT(sector.pid, 200);
        EXPECT_FALSE(lists.members(sector.pid).empty()) << sector.name;
    }
    const auto codes = lists.codeList(107, 509, 3, { "SH600103", "XX000000", "IF2612" });
    engine->selfselstocklist = { "SH600103", "XX000000", "IF2612" };
    engine->parseStockList(codes.data(), int(codes.size()), 0);
    ASSERT_EQ(engine->responseselfsellist.size(), 3u);
    EXPECT_EQ(engine->responseselfsellist[1].code, "XX000000");
    EXPECT_EQ(engine->responseselfsellist[1].newprice, 0);
    EXPECT_EQ(engine->responseselfsellist[2].unit, 1);
}

} // namespace
