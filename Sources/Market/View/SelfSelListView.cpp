/*
 * Runs a quote table for a list of codes and does the sorting and paging itself. requestWindow
 * asks for the first hundred codes, or from offsetpos on beyond them; responseList sorts the
 * engine's answer in place, and FillRows builds the shown rows from it. Page steps move offsetpos,
 * then refill from the held answer or ask again. m_typeid and m_direct carry the sort from the
 * header tap to the answer.
 */
#include "Market/View/SelfSelListView.h"

#include "Market/CustomClasses/PageTurn.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/StockList.h"
#include "Market/View/RowComparators.h"

#include <cstdio>

namespace {

const SelfSelListView::Kind kWatchList { StockListView::kSelfSelList, "我的自选", "sel", false };

} // namespace

SelfSelListView::SelfSelListView(const gfx::Rect& frame, ui::ViewController* controller)
    : SelfSelListView(frame, controller, kWatchList)
{
}

// The kind is kept by reference and must outlive the view, as the namespace constant kWatchList
// does.
SelfSelListView::SelfSelListView(const gfx::Rect& frame, ui::ViewController* controller, const Kind& kind)
    : StockListView(frame, controller), m_kind(kind)
{
    offsetpos = 0;
    m_typeid = 0;
    m_marksInfoMine = true;
}

std::vector<StockList>& SelfSelListView::answerRows() const
{
    return DataEngine::Instance().responseselfsellist;
}

int SelfSelListView::codeCount() const
{
    // Counts the codes, not the quotes answered; page steps and the title rest on this number.
    return int(DataEngine::Instance().selfselstocklist.size());
}

int SelfSelListView::fieldMask() const
{
    return DataEngine::Instance().nSelfSelField;
}

// ---- header and rows

void SelfSelListView::buildListHeader()
{
    setcolcount();
    std::vector<Column> columns = columnsFromSettings(m_kind.settingsKey, false);
    // Without columns FillRows makes no rows either, and the return keeps m_Fields[0] from being
    // read on an empty list.
    if (columns.empty()) {
        m_Fields.clear();
        return;
    }
    setColumns(std::move(columns), true);
    m_Fields[0].m_title = m_kind.caption;
}

void SelfSelListView::FillRows()
{
    m_rows.clear();
    std::vector<StockList>& answer = answerRows();
    if (answer.empty() || m_Fields.empty())
        return;
    // An answer for a window beyond the first hundred codes starts at offsetpos.
    const size_t first = size_t(offsetpos < kWindow ? offsetpos : 0);
    // At 20 rows a page, offset 40 shows answer rows 40 to 59, while offset 120 shows rows 0 to
    // 19. An answer that ends before first adds no rows.
    const size_t end = m_kind.fillsToTheEnd ? answer.size() : std::min(answer.size(), first + size_t(getCanShowRowCount()));
    for (size_t i = first; i < end; ++i)
        fillRow(m_rows.emplace_back(int(m_Fields.size())), answer[i], int(i));
    m_stockcount = codeCount();
}

// ---- requests

void SelfSelListView::requestWindow(int typeId, int direct)
{
    const bool first = offsetpos < kWindow;
    DataEngine::Instance().requestStockList(uint16_t(m_kind.row), uint16_t(fieldMask()), uint16_t(typeId),
                                            uint8_t(int8_t(direct)), first ? 0 : offsetpos,
                                            uint16_t(first ? kWindow : kRangePage));
}

void SelfSelListView::headerRequest(int, int)
{
    // Asks without a sort: the tapped column is already in m_typeid and m_direct, and responseList
    // applies it.
    requestWindow(0, 0);
    if (ViewBaseController* screen = owner())
        screen->saveCurDistance();
}

void SelfSelListView::requestListData(int row, int typeId, int direct, int, int)
{
    // The caller's pos and num are dropped; the window follows offsetpos, which a new sort leaves
    // as it is.
    ScrollTableListViewBase::requestListData(row, typeId, direct, 0, 0);
    m_row = row;
    m_typeid = typeId;
    m_direct = direct;
    m_pos = 0;
    m_num = 0;
    headerRequest(typeId, direct);
}

void SelfSelListView::responseList(void*)
{
    m_row = DataEngine::Instance().list_wRow;
    std::vector<StockList>& answer = answerRows();
    m_stockcount = int(answer.size());
    buildListHeader();
    setListHeaderState(m_typeid, m_direct);
    reloadTitle();
    // Must precede FillRows, which picks rows by position. The order stays in the engine's rows,
    // so showHeldPage need not sort again.
    sortStockRows(answer, m_typeid, m_direct);
    // With offset 60 and 45 codes left, offsetpos becomes 40; an answer of 45 rows reaches that
    // page, so nothing more is asked for.
    if (turnBackWhenPastTheCodes() && !(offsetpos < kWindow && int(answer.size()) > offsetpos))
        requestWindow(m_typeid, m_direct);
    FillRows();
    reloadContents();
}

bool SelfSelListView::turnBackWhenPastTheCodes()
{
    const int last = PageTurn::pastTheEnd(offsetpos, codeCount(), getCanShowRowCount());
    if (last < 0)
        return false;
    offsetpos = last;
    m_pos = last;
    return true;
}

void SelfSelListView::responseUpdate(void* timer)
{
    if (isListRefreshDue(timer)) {
        DataEngine& engine = DataEngine::Instance();
        // Read once so that both tests below agree and a pack that is begun is also ended.
        const bool withIndex = engine.isRequestIndexInfo;
        if (withIndex)
            engine.beginGroupPack();
        requestWindow(m_typeid, m_direct);
        if (withIndex) {
            engine.isRequestIndexInfo = false;
            engine.requestIndex();
            engine.endGroupPack();
        }
        noteOwnerWholeAsk();
    }
    refreshStockRelInfo(timer);
}

// ---- paging

void SelfSelListView::pageDown()
{
    m_rowidx = -1;
    // With 45 codes and 20 a page the offsets run 0, 20, 40 and back to 0.
    offsetpos += getCanShowRowCount();
    if (offsetpos >= codeCount())
        offsetpos = 0;
    m_pos = offsetpos;
    showPage(true);
}

void SelfSelListView::pageUp()
{
    m_rowidx = -1;
    const int page = getCanShowRowCount();
    const int n = codeCount();
    offsetpos -= page;
    if (offsetpos < 0) {
        // Stepping up from the first page wraps to the last: 45 codes give 45 - 5 = 40, 40 codes
        // give 40 - 20 = 20.
        const int rest = n % page;
        offsetpos = n <= 0 ? 0 : rest == 0 ? n - page : n - rest;
    }
    m_pos = offsetpos;
    showPage(false);
}

void SelfSelListView::showPage(bool down)
{
    if (offsetpos >= kWindow || (down && offsetpos == 0)) {
        requestWindow(0, 0);
        return;
    }
    // Inside the first window: the page is held unless the answer came short of it.
    const int n = codeCount();
    // A short answer is complete when the list itself is short. With 150 codes, fewer than 100
    // rows may be a page beyond the window, so stepping up from 100 to 80 then asks for the first
    // window again.
    const bool held = (down ? n <= kWindow : n < kWindow) || int(answerRows().size()) >= kWindow;
    if (held)
        showHeldPage();
    else
        requestWindow(0, 0);
}

void SelfSelListView::showHeldPage()
{
    FillRows();
    // No answer follows here to renew the page number, so the title is set directly.
    setViewTitle(getTitle());
    reloadContents();
}

void SelfSelListView::reset()
{
    offsetpos = 0;
    m_rowidx = -1;
    // m_direct may keep its value, as id 0 has no comparator and the answer's order stands.
    m_typeid = 0;
    m_FlipPageType = 0;
    ScrollTableListViewBase::reset();
    reloadTitle();
    reloadContents();
}

std::string SelfSelListView::getTitle() const
{
    const int page = getCanShowRowCount();
    const int n = codeCount();
    // Rounds up: 45 codes at 20 a page give 64 / 20 = 3 pages, and offset 40 reads 3 / 3. The page
    // size is a divisor and must not be 0.
    const int pages = (n + page - 1) / page;
    if (pages < 2)
        return m_kind.caption;
    char text[64];
    std::snprintf(text, sizeof text, "%s %d / %d", m_kind.caption, offsetpos / page + 1, pages);
    return text;
}
