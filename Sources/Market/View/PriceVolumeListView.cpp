/*
 * Shows the engine's trade ticks as a fixed table and works out for each trade what the tick does
 * not carry: the change in open interest and the nature of the trade. Both come from comparing a
 * trade with the one before it, so FillRows() walks the trades in order and carries the previous
 * open interest along in prevposition. Answers go to the base class through applyListAnswer(), and
 * a due timer tick asks for the trades again.
 */
#include "Market/View/PriceVolumeListView.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityMinDataItem.h"
#include "Market/View/ThemeColour.h"
#include "Util/Util.h"

#include <cstdlib>
#include <string_view>

namespace {

// Natures 1 to 8.
constexpr const char* stockType[] = { "多开仓", "多平仓", "空开仓", "空平仓", "双开仓", "双平仓", "多换手", "空换手" };

constexpr const char* kPriceVolumeHeader[] = { "时间", "价格", "量", "增仓", "性质" };

// Hours and minutes of a time with seconds; a colon and the seconds alone when the minute is the
// one shown last; bare digits for a time of five characters or fewer.
std::string timeText(const std::string& digits, std::string& previous)
{
    if (digits.size() <= 5)
        return digits;
    // Split from the right, so the hours may have any length: "093005" gives "09:30", and "093012"
    // right after it gives ":12".
    const size_t hours = digits.size() - 4;
    std::string minute = digits.substr(0, hours) + ":" + digits.substr(hours, 2);
    if (minute == previous) {
        std::string seconds(1, ':');  // appended, not prefixed: GCC 12 misreads the prefix as overlapping
        seconds.append(digits, hours + 2);
        return seconds;
    }
    previous = minute;
    return minute;
}

} // namespace

PriceVolumeListView::PriceVolumeListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
    isDetailIfotype = false;
    fontsize = 14;
    // Called from a constructor, so this class's own override runs, never one of a class derived
    // from it.
    setOneColAlignment();
}

void PriceVolumeListView::buildListHeader()
{
    setcolcount();
    m_Fields.clear();
    for (const char* title : kPriceVolumeHeader) {
        FIELD field;
        field.m_title = title;
        field.m_cr = theme::colour("clrListTitleText");
        field.index = -1;
        m_Fields.push_back(field);
    }
}

const char* PriceVolumeListView::getStockType(int32_t price, int32_t volume, int32_t position, int32_t prevposition)
{
    const int32_t d = position - prevposition;
    // A change larger than the volume cannot be split into opened and closed lots; such a trade
    // gets the first nature.
    if (std::abs(d) > volume)
        return stockType[0];
    // Opened and closed add up to the volume and differ by d: volume 10 with d 4 gives 7 opened
    // and 3 closed, so nature 3 for a positive price and 1 otherwise.
    const int32_t opened = (volume + d) / 2;
    const int32_t closed = volume - opened;
    int nature;
    // One-sided trades are settled before the direction counts: volume 10 with d -10 gives 0
    // opened, 10 closed and nature 6 at either direction.
    if (opened == 0 && closed > 0)
        nature = 6;
    else if (opened > 0 && closed == 0)
        nature = 5;
    else if (price > 0)  // direction bit clear: a trade at the bid
        nature = opened > closed ? 3 : opened < closed ? 2 : 8;
    else
        nature = opened > closed ? 1 : opened < closed ? 4 : 7;
    return stockType[nature - 1];
}

std::string PriceVolumeListView::getIncStock(int32_t prevposition, int32_t position)
{
    return std::to_string(position - prevposition);
}

void PriceVolumeListView::FillRows()
{
    m_rows.clear();
    DataEngine& engine = DataEngine::Instance();
    std::vector<SecurityMinDataItem>& trades = engine.pricevolumeList;
    const int n = int(trades.size());
    if (n == 0)
        return;
    // With scrollPos 0 this is 20. Then 21 trades start at index 1, with trade 0 only the
    // reference for the first change; 20 or fewer start at index 0 and take their reference from
    // Util.
    const int page = kRows * (scrollPos / kRows + 1);
    int first;
    if (n > kRows) {
        prevposition = trades.front().position;
        first = kRows + 1 - page;
    } else {
        prevposition = Util::getSecurityYPosition();
        first = kRows - page;
    }
    // No text with a colon equals "0", so the first row's time is not shortened to seconds.
    std::string previousTime = "0";
    for (int j = 0, t = first; j < kRows && t < n; ++j, ++t) {
        SecurityMinDataItem& trade = trades[size_t(t)];
        ITEM_ROW row(5);
        row.rowId = j;
        row.m_items[0] = { timeText(trade.getTimeString(), previousTime), trade.getTimeColor() };
        row.m_items[1] = { trade.getPriceString(), trade.getPriceColor() };
        row.m_items[2] = { trade.getVolumeString(), trade.getVolumeExColor() };
        row.m_items[3] = { getIncStock(prevposition, trade.position), trade.getIncStockColor() };
        row.m_items[4] = { getStockType(trade.price, trade.volume, trade.position, prevposition), theme::colour("clrVol") };
        // Moved on only after cells 3 and 4, which both compare with the trade before.
        prevposition = trade.position;
        m_rows.push_back(std::move(row));
    }
}

std::string PriceVolumeListView::shownList() const
{
    return DataEngine::Instance().productCode;
}

void PriceVolumeListView::responseSecurityMin(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // Type, property and direction are passed as 0, as this list has no sorting.
    applyListAnswer(engine.pvl_wRow, 0, 0, 0, engine.pvl_wPos, engine.pvl_wNum, engine.pricevolumelistcount);
}

void PriceVolumeListView::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    // Without an open contract there is nothing to ask for, even when the refresh is due.
    if (isListRefreshDue(timer, true) && !engine.productCode.empty())
        engine.requestSecurityMinTrade(engine.productCode.c_str(), -1, -kTradesAsked);
    refreshStockRelInfo(timer);
}

std::string PriceVolumeListView::getTitle()
{
    return DataEngine::Instance().securityMinuteTitle;
}
