/*
 * Supplies a fixed set of six columns to the base list, which is given them each time
 * buildListHeader() runs.
 */
#include "Market/View/StockListExView.h"

#include "Market/DataProvider/StockList.h"

#include <array>

namespace {

using S = StockList;
// Each entry pairs a heading with the StockList getters for its text and colour. The array size is
// written out, so adding a column means raising it too.
const std::array<StockListView::FixedColumnSpec, 6> kExColumns { {
    { "7日涨幅%", 5, &S::getZF7DayString, &S::getZF7DayColor },
    { "7日换手%", 6, &S::getHS7DayString, &S::getHS7DayColor },
    { "30日涨幅%", 7, &S::getZF30DayString, &S::getZF30DayColor },
    { "30日换手%", 8, &S::getHS30DayString, &S::getHS30DayColor },
    { "最新", 4, &S::getNewPriceString, &S::getNewPriceColor },
    { "涨幅%", 1, &S::getZFString, &S::getZFColor },
} };

} // namespace

StockListExView::StockListExView(const gfx::Rect& frame, ui::ViewController* controller)
    : StockListView(frame, controller)
{
    offsetpos = 0;
}

void StockListExView::buildListHeader()
{
    setcolcount();
    m_marksInfoMine = true;
    // The last argument is false for kIndexList alone.
    setFixedColumns(kExColumns.data(), kExColumns.size(), m_row != kIndexList);
}
