/*
 * Turns the engine's last list answer into a paged table and sends the requests behind it. An
 * answer enters through responseList, which copies the engine's request record into the view,
 * rebuilds the columns, fills the rows and reloads; the columns must come first, because each row
 * takes its cell count from m_Fields. Page turns, sorts and timed refreshes all leave through
 * sendListRequest. Two offsets carry the local paging, offsetpos for the index list and
 * selfStk_offsetpos for the two lists fetched by code, and FillRows applies them when the rows
 * arrive. For other lists the server's answer is already the page.
 */
#include "Market/View/StockListView.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/ListColumns.h"
#include "Market/DataProvider/StockList.h"
#include "Market/View/RowComparators.h"
#include "Market/View/ThemeColour.h"
#include "Util/SavedFiles.h"
#include "Util/Util.h"
#include "Util/SecurityCode.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kFieldSettingsFile = SavedFiles::row(SavedFileId::FieldSettings).name;
constexpr const char* kNoFigure = "--";

// The fixed layouts: the index list's columns, none sortable; the quote lists take the first eight
// with their sorts.
constexpr const ListColumn* kIndexLayout[] = {
    &listColumn("最新"), &listColumn("涨幅"), &listColumn("涨跌"), &listColumn("昨收"),
    &listColumn("成交量"), &listColumn("成交额"), &listColumn("最高"), &listColumn("最低"),
    &listColumn("振幅"), &listColumn("涨速"), &listColumn("量比"), &listColumn("委比"),
};
// Must not exceed the length of kIndexLayout, which buildListHeader indexes up to this count.
constexpr size_t kQuoteColumns = 8;

std::string headerTitle(const ListColumn& column)
{
    return column.percent ? std::string(column.name) + "%" : std::string(column.name);
}

// Hong Kong lists 30 to 35, the global index list and the foreign-exchange list come unsorted.
bool isUnsortableQuoteList(int row)
{
    return (row >= 30 && row <= 35) || row == 102 || row == 104;
}

// Rounds up: 41 rows at 20 a page give 3. No rows give 0, which getTitle raises to 1.
int pageCount(int rows, int page)
{
    return page > 0 ? (rows + page - 1) / page : 1;
}

// One step back over a locally paged list: before the first page comes the start of the last.
int stepBack(int offset, int count, int page)
{
    offset -= page;
    if (offset < 0) {
        // The last page starts at the last multiple of the page size below the count: 45 rows by
        // 20 leave a rest of 5 and start at 40, while 40 rows leave none and start at 20.
        const int rest = count % page;
        offset = rest == 0 ? count - page : count - rest;
    }
    // With an empty list the wrap gives minus one page, which this brings back to 0.
    return std::max(offset, 0);
}

int stepForward(int offset, int count, int page)
{
    offset += page;
    // Reaching or passing the end wraps to the first page: 45 rows by 20 go 0, 20, 40, 0.
    return offset >= count ? 0 : offset;
}

} // namespace

StockListView::StockListView(const gfx::Rect& frame, ui::ViewController* controller)
    : ScrollTableListViewBase(frame, controller)
{
}

// ---- header

std::vector<StockListView::Column> StockListView::columnsFromSettings(const char* prefix, bool fallback) const
{
    const std::string key(prefix);
    fnd::plist::Value settings = fnd::plist::readFile(SavedFiles::path(SavedFileId::FieldSettings));
    // The test is for the list's own name array, so a file that lacks just these keys also takes
    // the defaults, and then all three arrays come from the defaults together.
    if (!settings.get(key + "Name").array()) {
        if (!fallback) {
            base::log::system("--%s unreadable: no %s columns--", kFieldSettingsFile, prefix);
            return {};
        }
        base::log::system("--%s unreadable: default %s columns--", kFieldSettingsFile, prefix);
        settings = DataEngine::defaultFieldSettings();
    }
    const fnd::plist::Value& names = settings.get(key + "Name");
    const fnd::plist::Value& shown = settings.get(key + "DspType");
    const fnd::plist::Value& sorts = settings.get(key + "Sort");
    std::vector<Column> columns;
    columns.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // A hidden column is dropped here, so positions in the result differ from those in the
        // settings; title, sort id and formatters therefore travel together in one Column.
        if (shown.at(i).toInt() == 0)
            continue;
        const std::string name = names.at(i).toString();
        Column& column = columns.emplace_back();
        column.title = name;
        column.sort = int(sorts.at(i).toInt(-1));
        // A name without a known column keeps its title and sort id but has no formatter, and
        // fillRow shows kNoFigure in its cells.
        if (const ListColumn* known = findListColumn(name)) {
            column.title = headerTitle(*known);
            column.text = known->text;
            column.colour = known->colour;
            column.code = known->code;
        }
    }
    return columns;
}

void StockListView::setColumns(std::vector<Column> columns, bool sortable)
{
    // m_Fields ends up one longer than m_columns, since field 0 is the list's title. Cell c of a
    // row therefore belongs to m_columns[c - 1], and the two must be rebuilt together.
    m_columns = std::move(columns);
    const gfx::Color* title = theme::colour("clrListTitleText");
    m_Fields.clear();
    m_Fields.reserve(m_columns.size() + 1);
    m_Fields.push_back({ getTitleName(), title, getonecolWidth(), -1, -1 });
    for (const Column& column : m_columns)
        m_Fields.push_back({ column.title, title, getcolWidth(), -1, sortable ? column.sort : -1 });
}

void StockListView::setFixedColumns(const FixedColumnSpec* columns, size_t count, bool sortable)
{
    std::vector<Column> fixed(count);
    // The code flag stays false, so cells come from the formatter pair alone. fillRow tests only
    // the text pointer, so a spec that gives a text must give a colour too.
    for (size_t i = 0; i < count; ++i)
        fixed[i] = { columns[i].title, columns[i].sort, columns[i].text, columns[i].colour, false };
    setColumns(std::move(fixed), sortable);
}

void StockListView::buildListHeader()
{
    setcolcount();
    m_marksInfoMine = viewType == kRankViewType;
    if (viewType == kRankViewType) {
        setColumns(columnsFromSettings("rank", true), true);
        return;
    }
    // The index list takes the whole layout with every sort id -1. The others take the first
    // kQuoteColumns with their ids, which setColumns then clears for the unsortable rows: row 31
    // shows the same eight columns as a sortable list, but none reacts to a sort.
    const bool index = m_row == kIndexList;
    std::vector<Column> columns(index ? std::size(kIndexLayout) : kQuoteColumns);
    for (size_t i = 0; i < columns.size(); ++i) {
        const ListColumn& column = *kIndexLayout[i];
        columns[i] = { headerTitle(column), index ? -1 : column.sort, column.text, column.colour, false };
    }
    setColumns(std::move(columns), !index && !isUnsortableQuoteList(m_row));
}

// ---- rows

void StockListView::FillRows()
{
    m_rows.clear();
    DataEngine& engine = DataEngine::Instance();
    std::vector<StockList>* source = &engine.stocklistlist;
    int first = m_row == kIndexList ? offsetpos : 0;
    int count = engine.stocklistcount;
    if (showsByCodeLists() && isByCodeList(m_row)) {
        const bool history = m_row == kHistoryList;
        source = history ? &engine.responsehistorylist : &engine.responseselfsellist;
        // While the offset is below kByCodeRows the answer holds the first hundred codes, so the
        // offset indexes into it; beyond that the request itself started at the offset. Offset 40
        // skips 40 rows, offset 120 skips none. This must agree with byCodeWindow and
        // requestByCodePage.
        first = selfStk_offsetpos > kByCodeRows - 1 ? 0 : selfStk_offsetpos;
        // The total is the number of codes in the list, not of rows answered, so the title counts
        // pages that have not been fetched.
        count = int(history ? engine.historystocklist.size() : engine.selfselstocklist.size());
    }
    if (source->empty())
        return;
    m_stockcount = count;
    if (first < 0 || size_t(first) >= source->size())
        return;
    m_rows.reserve(source->size() - size_t(first));
    // Rows run to the end of the source, not just one page, and rowId is the record's position in
    // the engine's vector, not the line on screen.
    for (size_t i = size_t(first); i < source->size(); ++i)
        fillRow(m_rows.emplace_back(int(m_Fields.size())), (*source)[i], int(i));
}

void StockListView::fillRow(ITEM_ROW& row, StockList& record, int index)
{
    static const gfx::Color* const white = theme::colour("clrWhiteText");
    static const gfx::Color* const plain = theme::colour("clrPlane");
    row.code = record.code;
    row.pid = record.pid;
    row.stk_type = record.nType;
    row.rowId = index;
    row.bInfoMine = m_marksInfoMine && record.bulletinNum > 0;
    // The white name depends on the bulletin count alone, whereas bInfoMine also needs the layout
    // to mark such rows.
    row.m_items[0] = { record.getStockNameString(),
                       record.bulletinNum > 0 ? white : record.getStockNameColor() };
    const size_t cells = std::min(row.m_items.size(), m_columns.size() + 1);
    for (size_t c = 1; c < cells; ++c) {
        const Column& column = m_columns[c - 1];
        ITEM& item = row.m_items[c];
        if (column.code) {
            item = { std::string(SecurityCode::shown(record.getStockCodeString())), record.getStockCodeColor() };
        } else if (column.text) {
            item = { (record.*column.text)(), (record.*column.colour)() };
        } else {
            item = { kNoFigure, plain };
        }
    }
}

// ---- answers

void StockListView::setRequestParameters()
{
    const DataEngine& engine = DataEngine::Instance();
    m_row = engine.list_wRow;
    m_property = engine.list_wField;
    // For the lists fetched by code the engine's sort and position are not copied; the view sorts
    // the rows by the m_typeid and m_direct it kept from its request.
    if (m_row == kHistoryList) {
        m_stockcount = int(engine.historystocklist.size());
        historyListSort();
    } else if (m_row == kSelfSelList) {
        m_stockcount = int(engine.selfselstocklist.size());
        selfStkListSort();
    } else {
        m_typeid = engine.list_wTypeid;
        m_direct = engine.list_bDirect;
        m_pos = engine.list_wPos;
        m_num = engine.list_wNum;
        m_stockcount = engine.stocklistcount;
    }
    // The header layout depends on m_row and the title on m_stockcount, so both must be set by
    // now. The sort state is applied after the build because that replaces m_Fields.
    buildListHeader();
    setListHeaderState(m_typeid, m_direct);
    reloadTitle();
}

void StockListView::historyListSort()
{
    // Sorts the engine's own vector in place, so other readers of it see the new order too.
    sortStockRows(DataEngine::Instance().responsehistorylist, m_typeid, m_direct);
}

void StockListView::selfStkListSort()
{
    sortStockRows(DataEngine::Instance().responseselfsellist, m_typeid, m_direct);
}

bool StockListView::takesByCodeAnswer() const
{
    const ViewBaseController* screen = owner();
    return showsByCodeLists() && screen && screen->isviewupdate;
}

void StockListView::responseList(void*)
{
    // Leaves before any field changes, so a refused answer keeps the current rows, sort and
    // offsets.
    if (isByCodeList(DataEngine::Instance().list_wRow) && !takesByCodeAnswer())
        return;
    setRequestParameters();
    turnBackWhenPastTheEnd();
    FillRows();
    // An answer for another list puts a local offset back to the first page. An answer for the
    // same list keeps it, so a refresh stays on the page shown.
    if (m_row != kIndexList)
        offsetpos = 0;
    if (!isByCodeList(m_row))
        selfStk_offsetpos = 0;
    reloadContents();
}

// ---- requests

void StockListView::byCodeWindow(int& pos, int& num) const
{
    // Beyond the first hundred only the position is replaced and the caller's count stands: offset
    // 80 asks for 0 and 100, offset 120 for 120 and the count passed in.
    if (selfStk_offsetpos < kByCodeRows) {
        pos = 0;
        num = kByCodeRows;
    } else {
        pos = selfStk_offsetpos;
    }
}

void StockListView::sendListRequest(int row, int typeId, int direct, int pos, int num)
{
    // The direction passes through a signed byte, so -1 goes out as 255. The field id is the one
    // m_property kept from the last answer.
    DataEngine::Instance().requestStockList(uint16_t(row), uint16_t(m_property), uint16_t(typeId),
                                            uint8_t(int8_t(direct)), pos, uint16_t(num));
}

void StockListView::requestListData(int row, int typeId, int direct, int pos, int num)
{
    ScrollTableListViewBase::requestListData(row, typeId, direct, pos, num);
    if (showsByCodeLists() && isByCodeList(m_row)) {
        // These answers do not carry the sort back: the view keeps it from the request.
        m_typeid = typeId;
        m_direct = direct;
        byCodeWindow(pos, num);
    }
    sendListRequest(row, typeId, direct, pos, num);
    // m_stampOnRefresh decides whether this method or refresh calls saveCurDistance, so one list
    // never does it in both.
    if (ViewBaseController* screen = owner(); screen && !m_stampOnRefresh)
        screen->saveCurDistance();
}

void StockListView::sendRefresh(int row, int typeId, int direct, int pos, int num)
{
    const bool ride = openIndexRide();
    sendListRequest(row, typeId, direct, pos, num);
    closeIndexRide(ride);
}

bool StockListView::askPageAgain(int pos)
{
    // The by-code lists and the index list are paged here, not by the server.
    if (isByCodeList(m_row) || m_row == kIndexList)
        return false;
    sendRefresh(m_row, m_typeid, m_direct, pos, getCanShowRowCount());
    return true;
}

void StockListView::refresh(int row, int typeId, int direct, int pos, int num)
{
    // Uses the same window as a request, or FillRows would apply the offset to rows that start
    // elsewhere.
    if (showsByCodeLists() && isByCodeList(m_row))
        byCodeWindow(pos, num);
    sendRefresh(row, typeId, direct, pos, num);
    if (ViewBaseController* screen = owner(); screen && m_stampOnRefresh)
        screen->saveCurDistance();
}

void StockListView::responseUpdate(void* timer)
{
    if (isListRefreshDue(timer)) {
        const DataEngine& engine = DataEngine::Instance();
        // Repeats the engine's recorded request, not the view's own fields, with the row count
        // that fits now.
        refresh(engine.list_wRow, engine.list_wTypeid, engine.list_bDirect, engine.list_wPos, getCanShowRowCount());
        noteOwnerWholeAsk();
    }
    refreshStockRelInfo(timer);
}

// ---- paging

int StockListView::localCount() const
{
    const DataEngine& engine = DataEngine::Instance();
    if (m_row == kIndexList)
        return int(engine.stocklistlist.size());
    return int(m_row == kHistoryList ? engine.historystocklist.size() : engine.selfselstocklist.size());
}

void StockListView::pageDown()
{
    turnPage(true);
}

void StockListView::pageUp()
{
    turnPage(false);
}

void StockListView::turnPage(bool down)
{
    const int page = getCanShowRowCount();
    const auto step = down ? stepForward : stepBack;
    if (m_row == kIndexList) {
        offsetpos = step(offsetpos, localCount(), page);
        // Only the offset moves here; m_pos is sent unchanged, and the new page shows once
        // FillRows runs on the answer.
        requestListData(m_row, m_typeid, m_direct, m_pos, page);
    } else if (isByCodeList(m_row)) {
        selfStk_offsetpos = step(selfStk_offsetpos, localCount(), page);
        requestByCodePage();
    } else if (down) {
        ScrollTableListViewBase::pageDown();
    } else {
        ScrollTableListViewBase::pageUp();
    }
}

void StockListView::requestByCodePage()
{
    // Calls the base directly, past this class's requestListData, so saveCurDistance is not called
    // and a page beyond the first hundred asks for kRangePage rows.
    ScrollTableListViewBase::requestListData(m_row, m_typeid, m_direct, 0, 0);
    const bool whole = selfStk_offsetpos < kByCodeRows;
    sendListRequest(m_row, m_typeid, m_direct, whole ? 0 : selfStk_offsetpos, whole ? kByCodeRows : kRangePage);
}

// ---- title

std::string StockListView::getTitle() const
{
    const std::string text = titleName.empty() ? getTitleName() : titleName;
    const int page = getCanShowRowCount();
    const int pages = std::max(pageCount(m_stockcount, page), 1);
    int current = 0;
    // Local offsets are rounded down and server positions up. With 20 rows a page, 40 is page 3
    // either way, but 45 is page 3 locally and page 4 from m_pos.
    if (m_row == kIndexList || isByCodeList(m_row))
        current = std::max((m_row == kIndexList ? offsetpos : selfStk_offsetpos) / page + 1, 1);
    else
        current = pageCount(m_pos, page) + 1;
    if (pages == 1)
        return text;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " %d / %d", current, pages);
    return text + numbers;
}
