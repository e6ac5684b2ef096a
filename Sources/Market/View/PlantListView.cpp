/*
 * Turns the engine's records of one sector into table rows and keeps the shown page asked for. An
 * answer first renews the view's request state from the engine, then rebuilds and redraws the
 * rows; a timer tick asks again from the state the engine holds. User requests and refreshes meet
 * in sendRequest(), but a refresh also asks for the overview page and settles how an index request
 * goes out. One column table drives both the header and the cells, so their order cannot drift
 * apart.
 */
#include "Market/View/PlantListView.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/PlantList.h"
#include "Market/View/ThemeColour.h"

#include <cstdio>
#include <iterator>

namespace {

// The sort number is handed on to the header field, -1 where the column has none. The text getters
// are not const, which is why FillRows() works on modifiable records.
struct PlantColumn {
    const char* title;
    int sort;
    const std::string& (PlantList::*text)();
    const gfx::Color* (PlantList::*colour)() const;
};

// Columns 1 to 8; column 0 is the sector's name.
constexpr PlantColumn kPlantColumns[] = {
    { "最新", 4, &PlantList::getNewPriceString, &PlantList::getNewPriceColor },
    { "涨幅%", 1, &PlantList::getZFString, &PlantList::getZFColor },
    { "涨跌", -1, &PlantList::getZDString, &PlantList::getZDColor },
    { "昨收", -1, &PlantList::getLastClosePriceString, &PlantList::getLaseClosePriceColor },
    { "成交量", 2, &PlantList::getVolString, &PlantList::getVolColor },
    { "成交额", 3, &PlantList::getAmountString, &PlantList::getAmountColor },
    { "最高", -1, &PlantList::getHighPriceString, &PlantList::getHighColor },
    { "最低", -1, &PlantList::getLowPriceString, &PlantList::getLowPriceColor },
};
// Eight table columns and the name make nine cells a row.
constexpr size_t kPlantCells = std::size(kPlantColumns) + 1;

} // namespace

PlantListView::PlantListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
}

void PlantListView::buildListHeader()
{
    setcolcount();
    const gfx::Color* title = theme::colour("clrListTitleText");
    m_Fields.clear();
    m_Fields.reserve(kPlantCells);
    m_Fields.push_back({ getTitleName(), title, getonecolWidth(), -1, -1 });
    for (const PlantColumn& column : kPlantColumns)
        m_Fields.push_back({ column.title, title, getcolWidth(), -1, column.sort });
}

void PlantListView::FillRows()
{
    static const gfx::Color* const white = theme::colour("clrWhiteText");
    m_rows.clear();
    std::vector<PlantList>& records = DataEngine::Instance().planklist;
    if (records.empty())
        return;
    // Reached only with records: an empty list clears the rows but leaves the count as it was.
    m_stockcount = DataEngine::Instance().stocklistcountpk;
    m_rows.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        PlantList& record = records[i];
        ITEM_ROW& row = m_rows.emplace_back(int(kPlantCells));
        row.code = record.code;
        row.rowId = int(i);
        row.stk_type = record.nType;
        row.bInfoMine = record.bulletinNum > 0;
        row.m_items[0] = { record.getStockNameString(), row.bInfoMine ? white : record.getStockNameColor() };
        // Cell 0 is already filled, so the table's columns land in cells 1 to 8; a column added to
        // the table widens the row through kPlantCells.
        size_t cell = 1;
        for (const PlantColumn& column : kPlantColumns)
            row.m_items[cell++] = { (record.*column.text)(), (record.*column.colour)() };
    }
}

std::string PlantListView::getTitleName() const
{
    const std::string& name = DataEngine::Instance().planename;
    return name.empty() ? "股票名称" : name;
}

std::string PlantListView::getTitle() const
{
    const int s = pageSize();
    // Rounded up: 40 members at 19 a page make 3 pages.
    const int pages = m_stockcount / s + (m_stockcount % s != 0 ? 1 : 0);
    // A place inside a page counts as the page after it: at 19 a page, place 19 is page 2 and
    // place 20 is page 3.
    const int page = m_pos / s + 1 + (m_pos % s != 0 ? 1 : 0);
    const std::string& name = DataEngine::Instance().planename;
    if (pages < 2)
        return name;
    char counter[32];
    std::snprintf(counter, sizeof counter, " %d / %d", page, pages);
    return name + counter;
}

void PlantListView::setRequestParameters()
{
    const DataEngine& engine = DataEngine::Instance();
    setListParameters(engine.pk_wRow, engine.pk_wField, engine.pk_wTypeid, engine.pk_bDirect, engine.pk_wPos,
                      engine.pk_wNum, engine.stocklistcountpk);
}

void PlantListView::responsePlaneList(void*)
{
    // The place and the total must be this answer's before the check for a page past the end.
    setRequestParameters();
    turnBackWhenPastTheEnd();
    FillRows();
    reloadContents();
}

// ---- requests

void PlantListView::sendRequest(int row, int typeId, int direct, int pos, int num)
{
    // The type is cut to its low byte before it is widened, so -1 goes out as 255 and not 65535.
    // The property is the view's own, not a parameter.
    DataEngine::Instance().requestStockList(uint16_t(row), uint16_t(m_property), uint16_t(uint8_t(typeId)),
                                            uint8_t(direct), pos, uint16_t(num));
}

void PlantListView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    sendRequest(row, typeId, direct, pos, num);
}

bool PlantListView::askPageAgain(int pos)
{
    refresh(m_row, m_typeid, m_direct, pos, pageSize());
    return true;
}

void PlantListView::refresh(int row, int typeId, int direct, int pos, int num)
{
    DataEngine& engine = DataEngine::Instance();
    // The sector's own row is the overview's: the overview page is asked with the members, each
    // time, so that the copy is of the broker's moment the members are (a broker that turns its
    // day on the open connection tells it by nothing else).
    if (!engine.requestSectorOverview()) {
        // The member request has to sit between the two calls, and closeIndexRide() needs the
        // value openIndexRide() gave.
        const bool ride = openIndexRide();
        sendRequest(row, typeId, direct, pos, num);
        closeIndexRide(ride);
        return;
    }
    // Each on its own: a pack that starts with a list while another list is out would be dropped
    // whole.
    sendRequest(row, typeId, direct, pos, num);
    // The flag is lowered before the request, so one pending refresh is asked for once.
    if (engine.isRequestIndexInfo) {
        engine.isRequestIndexInfo = false;
        engine.requestIndex();
    }
}

void PlantListView::responseList(void*)
{
    // An overview answer renews the sector's own row.
    if (!m_rows.empty() && DataEngine::Instance().list_wRow == marketcmd::kSectorListRow) {
        FillRows();
        reloadContents();
    }
}

void PlantListView::responseUpdate(void* timer)
{
    if (isListRefreshDue(timer)) {
        const DataEngine& engine = DataEngine::Instance();
        // Everything but the count repeats the engine's last member request; the count is a full
        // page whatever was asked before.
        refresh(engine.pk_wRow, engine.pk_wTypeid, engine.pk_bDirect, engine.pk_wPos, pageSize());
        noteOwnerWholeAsk();
    }
    // Runs on every tick, also when the list is not due.
    refreshStockRelInfo(timer);
}
