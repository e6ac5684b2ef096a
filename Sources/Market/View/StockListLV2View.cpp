/*
 * Supplies nine fixed columns to the base list, the DDX, DDY and DDZ figures first and then price
 * and change rate.
 */
#include "Market/View/StockListLV2View.h"

#include "Market/DataProvider/StockList.h"

#include <array>

namespace {

using S = StockList;
// The text and colour getters of an entry must belong to the same quantity, as nothing checks that
// they match.
const std::array<StockListView::FixedColumnSpec, 9> kLevel2Columns { {
    { "当日DDX", 10, &S::getDDXString, &S::getDDXColor },
    { "当日DDY", 11, &S::getDDYString, &S::getDDYColor },
    { "当日DDZ", 12, &S::getDDZString, &S::getDDZColor },
    { "60日DDX", 13, &S::getDDX60String, &S::getDDX60Color },
    { "60日DDY", 14, &S::getDDY60String, &S::getDDY60Color },
    { "10日飘红", 15, &S::getDDXRedDayNum, &S::getDDXRedDayNumColor },
    { "连续飘红", 16, &S::getDDXRedNum, &S::getDDXRedNumColor },
    { "最新", 4, &S::getNewPriceString, &S::getNewPriceColor },
    { "涨幅%", 1, &S::getZFString, &S::getZFColor },
} };

} // namespace

StockListLV2View::StockListLV2View(const gfx::Rect& frame, ui::ViewController* controller)
    : StockListView(frame, controller)
{
    m_stampOnRefresh = true;
}

void StockListLV2View::buildListHeader()
{
    setcolcount();
    m_marksInfoMine = true;
    // The last argument is true for every list here, where StockListExView makes it depend on
    // m_row.
    setFixedColumns(kLevel2Columns.data(), kLevel2Columns.size(), true);
}
