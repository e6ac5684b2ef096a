/*
 * Checks how stock rows are ordered at three levels: the comparator functions called directly,
 * getRowComparator choosing one from a sort id and a direction, and sortStockRows applying that
 * choice to a vector. rowWith builds a row with one key set, and sortedCodes turns a sorted copy
 * into a list of codes, so an expected order reads as plain strings. Direction 0 means descending,
 * and the other values tried mean ascending. Rows with equal keys must stay in their incoming
 * order in both directions.
 */
#include "Market/DataProvider/StockList.h"
#include "Market/View/RowComparators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Setter = std::function<void(StockList&, int)>;

StockList rowWith(const std::string& code, const Setter& set, int key)
{
    StockList s;
    s.code = code;
    set(s, key);
    return s;
}

// Takes the rows by value: the caller's vector keeps its order, so a test can sort the same input
// again with another direction or id.
std::vector<std::string> sortedCodes(std::vector<StockList> rows, int typeId, int direct)
{
    sortStockRows(rows, typeId, direct);
    std::vector<std::string> codes;
    for (const StockList& s : rows)
        codes.push_back(s.code);
    return codes;
}

// Every sort column id picks its own pair and its own field: two rows whose key is -3 and 7 (the
// 16-bit fields negative after sign extension) come larger first descending, smaller first
// ascending, whatever non-zero value the direction has.
TEST(RowComparators, EachIdSortsByItsOwnFieldBothWays)
{
    struct Case {
        int id;
        RowComparator dec, asc;
        Setter set;
    };
    // For id 1 the key is a rate, not a stored field: with a previous close of 100, keys -3 and 7
    // become prices 97 and 107, or -3% and +7%. Id 9 has no entry because it orders by the code
    // text.
    const Case cases[] = {
        { 1, RowDiffPer_DecSort, RowDiffPer_AscSort, [](StockList& s, int v) { s.lastcloseprice = 100; s.newprice = 100 + v; } },
        { 2, RowVolume_DecSort, RowVolume_AscSort, [](StockList& s, int v) { s.vol = v; } },
        { 3, RowAmount_DecSort, RowAmount_AscSort, [](StockList& s, int v) { s.amount = v; } },
        { 4, RowNew_DecSort, RowNew_AscSort, [](StockList& s, int v) { s.newprice = v; } },
        { 5, Row7DayDiffPer_DecSort, Row7DayDiffPer_AscSort, [](StockList& s, int v) { s.zf7day = v; } },
        { 6, Row7DayHS_DecSort, Row7DayHS_AscSort, [](StockList& s, int v) { s.hs7day = v; } },
        { 7, Row30DayDiffPer_DecSort, Row30DayDiffPer_AscSort, [](StockList& s, int v) { s.zf30day = v; } },
        { 8, Row30DayHS_DecSort, Row30DayHS_AscSort, [](StockList& s, int v) { s.hs30day = v; } },
        { 10, RowDayDDX_DecSort, RowDayDDX_AscSort, [](StockList& s, int v) { s.ddx = int16_t(v); } },
        { 11, RowDayDDY_DecSort, RowDayDDY_AscSort, [](StockList& s, int v) { s.ddy = int16_t(v); } },
        { 12, RowDayDDZ_DecSort, RowDayDDZ_AscSort, [](StockList& s, int v) { s.ddz = v; } },
        { 13, Row60DayDDX_DecSort, Row60DayDDX_AscSort, [](StockList& s, int v) { s.ddx60 = v; } },
        { 14, Row60DayDDY_DecSort, Row60DayDDY_AscSort, [](StockList& s, int v) { s.ddy60 = v; } },
        { 15, Row10DayDDX_DecSort, Row10DayDDX_AscSort, [](StockList& s, int v) { s.ddxRedDayNum = int16_t(v); } },
        { 16, Row10DayContinueDDX_DecSort, Row10DayContinueDDX_AscSort, [](StockList& s, int v) { s.ddxRedNum = int16_t(v); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(getRowComparator(c.id, 0), c.dec);
        EXPECT_EQ(getRowComparator(c.id, 1), c.asc);
        EXPECT_EQ(getRowComparator(c.id, -1), c.asc);
        const StockList low = rowWith("SZ000001", c.set, -3), high = rowWith("SZ000002", c.set, 7);
        // 1 puts the first argument after the second, -1 before it, and 0 is a tie. Descending
        // wants 7 ahead of -3, so (low, high) gives 1.
        EXPECT_EQ(c.dec(low, high, nullptr), 1);
        EXPECT_EQ(c.dec(high, low, nullptr), -1);
        EXPECT_EQ(c.asc(low, high, nullptr), -1);
        EXPECT_EQ(c.asc(high, low, nullptr), 1);
        EXPECT_EQ(c.dec(low, low, nullptr), 0);
        EXPECT_EQ(c.asc(high, high, nullptr), 0);
        // Only this id's field orders the rows.
        for (int other = 1; other <= 16; ++other) {
            // Id 9 is skipped because the two codes differ and so do not tie. Ids 1 and 4 are
            // exempt from each other because both setters write newprice.
            if (other != c.id && other != 9 && !(c.id == 1 && other == 4) && !(c.id == 4 && other == 1)) {
                EXPECT_EQ(getRowComparator(other, 0)(low, high, nullptr), 0) << "id " << other;
            }
        }
        // The input starts in the wrong order for the direction, here and in the next check, so a
        // sort that did nothing would fail.
        EXPECT_EQ(sortedCodes({ low, high }, c.id, 0), (std::vector<std::string> { "SZ000002", "SZ000001" }));
        EXPECT_EQ(sortedCodes({ high, low }, c.id, 3), (std::vector<std::string> { "SZ000001", "SZ000002" }));
    }
}

TEST(RowComparators, ChangeRateIsComputedAndZeroWithoutAPreviousClose)
{
    auto row = [](const char* code, int close, int price) {
        StockList s;
        s.code = code;
        s.lastcloseprice = close;
        s.newprice = price;
        return s;
    };
    // The rates are -3%, 0, +5%, -100%, -50% and 0. A previous close of 0 or below must give 0
    // instead of a quotient: NEGCLOSE would otherwise be (10 + 5) / -5 = -300% and come last when
    // descending.
    const std::vector<StockList> rows {
        row("FALL3", 1000, 970), row("NOCLOSE", 0, 1234), row("RISE5", 1000, 1050),
        row("SUSPENDED", 1000, 0), row("FALL50", 1000, 500), row("NEGCLOSE", -5, 10),
    };
    EXPECT_EQ(sortedCodes(rows, 1, 0),
              (std::vector<std::string> { "RISE5", "NOCLOSE", "NEGCLOSE", "FALL3", "FALL50", "SUSPENDED" }));
    // Not the mirror image of the descending list: NOCLOSE stays ahead of NEGCLOSE, since both
    // rate 0 and ties keep the input order.
    EXPECT_EQ(sortedCodes(rows, 1, 1),
              (std::vector<std::string> { "SUSPENDED", "FALL50", "FALL3", "NOCLOSE", "NEGCLOSE", "RISE5" }));
}

TEST(RowComparators, CodesCompareAsPlainBytes)
{
    const Setter none = [](StockList&, int) {};
    const std::vector<StockList> rows { rowWith("SH000001", none, 0), rowWith("SZ000002", none, 0),
                                        rowWith("SH600000", none, 0), rowWith("sh000001", none, 0) };
    // Lower-case s is byte 115 and upper-case S is 83, so sh000001 leads when descending; after
    // that Z beats H, and 6 beats 0.
    EXPECT_EQ(sortedCodes(rows, 9, 0),
              (std::vector<std::string> { "sh000001", "SZ000002", "SH600000", "SH000001" }));
    EXPECT_EQ(sortedCodes(rows, 9, 1),
              (std::vector<std::string> { "SH000001", "SH600000", "SZ000002", "sh000001" }));
    EXPECT_EQ(RowCode_DecSort(rows[0], rows[0], nullptr), 0);
}

// Ties, keys beyond the float's resolution and ids outside 1..16 keep the answer's order.
TEST(RowComparators, EqualKeysAndOtherIdsKeepTheAnswerOrder)
{
    const Setter vol = [](StockList& s, int v) { s.vol = v; };
    const std::vector<StockList> ties { rowWith("A", vol, 5), rowWith("B", vol, 9), rowWith("C", vol, 5),
                                        rowWith("D", vol, 9) };
    EXPECT_EQ(RowVolume_DecSort(ties[0], ties[2], nullptr), 0);
    EXPECT_EQ(RowVolume_AscSort(ties[0], ties[2], nullptr), 0);
    EXPECT_EQ(sortedCodes(ties, 2, 0), (std::vector<std::string> { "B", "D", "A", "C" }));
    EXPECT_EQ(sortedCodes(ties, 2, 1), (std::vector<std::string> { "A", "C", "B", "D" }));

    // A float has 24 significant bits: 16777217 is 2^24 + 1 and rounds to 16777216, so the two
    // volumes tie although the integers differ.
    const StockList big = rowWith("BIG", vol, 16777217), less = rowWith("LESS", vol, 16777216);
    EXPECT_EQ(RowVolume_DecSort(big, less, nullptr), 0);

    // An id without a comparator yields null, and sortStockRows must then leave the rows as they
    // are. 20, 22 and 26 are also sort ids that the ranking header carries.
    for (int id : { -1, 0, 17, 20, 22, 26 }) {
        EXPECT_EQ(getRowComparator(id, 0), nullptr) << id;
        EXPECT_EQ(sortedCodes(ties, id, 0), (std::vector<std::string> { "A", "B", "C", "D" })) << id;
    }
}

// A full list in many cycles of the order: every row arrives whole (its other fields with it), in
// the stable order, and the vector keeps its storage.
TEST(RowComparators, AFullListMovesEveryRowWhole)
{
    std::vector<StockList> rows(100);
    for (int i = 0; i < 100; ++i) {
        rows[i].code = "SZ" + std::to_string(300000 + i);
        rows[i].name = "N" + std::to_string(i);
        // Thirteen possible volumes over 100 rows means each occurs 7 or 8 times, so stability
        // matters throughout. The largest, 12, first appears at i = 7 (259 % 13), then at 20, 33
        // and so on, and those rows must lead in that order.
        rows[i].vol = (i * 37) % 13;
    }
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i)
        expected[i] = i;
    // expected[k] becomes the original index of the row due at position k. It has to be computed
    // before sortStockRows runs, because the lambda reads the volumes from rows in their original
    // places.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return rows[a].vol > rows[b].vol; });

    const StockList* storage = rows.data();
    sortStockRows(rows, 2, 0);
    ASSERT_EQ(rows.data(), storage);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        // Code, name and volume are all derived from one original index, so a code paired with
        // another row's name shows up here.
        EXPECT_EQ(rows[i].code, "SZ" + std::to_string(300000 + expected[i]));
        EXPECT_EQ(rows[i].name, "N" + std::to_string(expected[i]));
        EXPECT_EQ(rows[i].vol, (expected[i] * 37) % 13);
    }
}

} // namespace
