/*
 * Orders stock rows by a column id and a direction. sortStockRows gets its function from
 * getRowComparator, sorts row indices with it and then moves the rows into that order; an id
 * without a comparator leaves the rows as they came. The numeric comparators come from one macro
 * as descending and ascending pairs, while the code pair is written out because it compares
 * strings. No state is kept between calls.
 */
#include "Market/View/RowComparators.h"

#include "Market/DataProvider/StockList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace {

// The larger value goes first: 3 against 5 gives 1, which puts b before a.
int descending(float a, float b)
{
    return a < b ? 1 : a > b ? -1 : 0;
}

// Keys are compared as single-precision floats, as the shared sort contract says.
float changeRate(const StockList& s)
{
    // Change since the last close as a fraction: 1050 after 1000 gives 0.05. A close of zero or
    // less gives 0, which avoids the division and ranks the row with the unchanged ones.
    const float close = float(s.lastcloseprice);
    return close > 0 ? (float(s.newprice) - close) / close : 0.0f;
}

int codeOrder(const StockList& a, const StockList& b)
{
    // compare promises only a sign, so the result is reduced to -1, 0 or 1, which RowCode_DecSort
    // can negate.
    const int c = a.code.compare(b.code);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// The key expression is pasted into a lambda whose parameter is s, so it must name the row s. The
// ascending member negates the descending result, which leaves ties at 0 both ways.
#define QEL_NUMERIC_PAIR(key, expr)                                               \
    int Row##key##_DecSort(const StockList& a, const StockList& b, void*)       \
    {                                                                            \
        auto k = [](const StockList& s) { return float(expr); };                \
        return descending(k(a), k(b));                                           \
    }                                                                            \
    int Row##key##_AscSort(const StockList& a, const StockList& b, void*)       \
    {                                                                            \
        auto k = [](const StockList& s) { return float(expr); };                \
        return -descending(k(a), k(b));                                          \
    }

QEL_NUMERIC_PAIR(DiffPer, changeRate(s))
QEL_NUMERIC_PAIR(Volume, s.vol)
QEL_NUMERIC_PAIR(Amount, s.amount)
QEL_NUMERIC_PAIR(New, s.newprice)
QEL_NUMERIC_PAIR(7DayDiffPer, s.zf7day)
QEL_NUMERIC_PAIR(7DayHS, s.hs7day)
QEL_NUMERIC_PAIR(30DayDiffPer, s.zf30day)
QEL_NUMERIC_PAIR(30DayHS, s.hs30day)
QEL_NUMERIC_PAIR(DayDDX, int(s.ddx))
QEL_NUMERIC_PAIR(DayDDY, int(s.ddy))
QEL_NUMERIC_PAIR(DayDDZ, s.ddz)
QEL_NUMERIC_PAIR(60DayDDX, s.ddx60)
QEL_NUMERIC_PAIR(60DayDDY, s.ddy60)
QEL_NUMERIC_PAIR(10DayDDX, int(s.ddxRedDayNum))
QEL_NUMERIC_PAIR(10DayContinueDDX, int(s.ddxRedNum))
#undef QEL_NUMERIC_PAIR

int RowCode_DecSort(const StockList& a, const StockList& b, void*)
{
    return -codeOrder(a, b);
}

int RowCode_AscSort(const StockList& a, const StockList& b, void*)
{
    return codeOrder(a, b);
}

RowComparator getRowComparator(int typeId, int direct)
{
    struct Pair {
        RowComparator dec, asc;
    };
    // The place is the id minus 1: id 9 reads entry 8, the code pair. A pair inserted in the
    // middle would shift the ids after it.
    static constexpr std::array<Pair, 16> kPairs { {
        { RowDiffPer_DecSort, RowDiffPer_AscSort },
        { RowVolume_DecSort, RowVolume_AscSort },
        { RowAmount_DecSort, RowAmount_AscSort },
        { RowNew_DecSort, RowNew_AscSort },
        { Row7DayDiffPer_DecSort, Row7DayDiffPer_AscSort },
        { Row7DayHS_DecSort, Row7DayHS_AscSort },
        { Row30DayDiffPer_DecSort, Row30DayDiffPer_AscSort },
        { Row30DayHS_DecSort, Row30DayHS_AscSort },
        { RowCode_DecSort, RowCode_AscSort },
        { RowDayDDX_DecSort, RowDayDDX_AscSort },
        { RowDayDDY_DecSort, RowDayDDY_AscSort },
        { RowDayDDZ_DecSort, RowDayDDZ_AscSort },
        { Row60DayDDX_DecSort, Row60DayDDX_AscSort },
        { Row60DayDDY_DecSort, Row60DayDDY_AscSort },
        { Row10DayDDX_DecSort, Row10DayDDX_AscSort },
        { Row10DayContinueDDX_DecSort, Row10DayContinueDDX_AscSort },
    } };
    if (typeId < 1 || typeId > int(kPairs.size()))
        return nullptr;
    const Pair& pair = kPairs[size_t(typeId - 1)];
    return direct == 0 ? pair.dec : pair.asc;
}

void sortStockRows(std::vector<StockList>& rows, int typeId, int direct)
{
    const RowComparator compare = getRowComparator(typeId, direct);
    if (!compare)
        return;
    // A row carries some thirty cached texts, so moving rows while sorting costs far more than
    // comparing them: the order is found on indices, then every row moves once along its cycle.
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    // Testing for below 0 gives stable_sort the strict "comes before" it needs. Afterwards
    // order[i] names the row that belongs at place i.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return compare(rows[a], rows[b], nullptr) < 0; });
    for (uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        // With order 2, 0, 1: row 0 is held, row 2 moves to place 0, row 1 to place 2, and the
        // held row fills place 1. A finished place gets its own index, so the outer loop skips it
        // later.
        StockList held = std::move(rows[start]);
        uint32_t to = start;
        for (uint32_t from = order[to]; from != start; from = order[to]) {
            rows[to] = std::move(rows[from]);
            order[to] = to;
            to = from;
        }
        rows[to] = std::move(held);
        order[to] = to;
    }
}
