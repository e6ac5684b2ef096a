/*
 * Shows one query member's records as a table and turns its pages. The header is built first,
 * because its field count sets how many cells FillRows makes for each record. A swipe moves m_pos,
 * the start row, and then either asks the server for the page or refills from the reply already
 * held, as the member's paging says. When there are no rows, the drawing shows a text chosen from
 * the reply flags, and choosing it can change those flags.
 */
#include "Trade/View/TradeQueryList.h"

#include "Graphics/Color.h"
#include "Trade/View/TradeQuery.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

#include <algorithm>
#include <cstdio>

namespace {

// Cells keep pointers to these colours, so they must live as long as any row does.
const gfx::Color kYellow = gfx::Color::yellow();
const gfx::Color kWhite = gfx::Color::whiteColor();

} // namespace

TradeQueryList::TradeQueryList(const gfx::Rect& frame, ui::ViewController* controller, const TradeQuery& query)
    : WTListViewBase(frame, controller)
    , m_query(query)
{
}

void TradeQueryList::setcolcount()
{
    LISTVIEW_COLCOUNT = m_query.visibleColumns;
}

void TradeQueryList::buildListHeader()
{
    m_Fields.clear();
    const gfx::Color* colour = ColorConstant::Instance().getColorWith("clrListTitleText");
    if (m_query.hasDictionary()) {
        // Fields follow the dictionary's order, which lets FillRows pair field k with tag k.
        for (const std::string& title : m_query.dictionaryTitles())
            m_Fields.push_back({ title, colour, 0, -1, -1 });
        return;
    }
    for (const TradeQuery::Column& column : m_query.columns)
        m_Fields.push_back({ column.title, colour, 0, -1, -1 });
}

void TradeQueryList::FillRows()
{
    m_rows.clear();
    const size_t count = m_query.count();
    // An empty reply leaves m_stockcount as it was, since only the code below sets it.
    if (count == 0)
        return;
    const bool dictionary = m_query.hasDictionary();
    const std::vector<std::string>& tags = m_query.dictionaryTags();
    const size_t columns = m_Fields.size();
    // A page shown from the whole reply: its ten records from the start row.
    size_t first = 0, end = count;
    if (m_query.paging == TradeQuery::Paging::Local) {
        // The start is raised to 0 before the cast, as a negative int would become a huge size_t.
        // With 25 records and m_pos 20, first is 20 and end is 25, so five rows are shown.
        first = std::min(size_t(std::max(m_pos, 0)), count);
        end = std::min(first + size_t(kPageRows), count);
        // Set outside the loop too, because a start row at or past the end gives the loop no pass.
        m_stockcount = m_query.total();
    }
    m_rows.reserve(end - first);
    for (size_t i = first; i < end; ++i) {
        const TradeQueryRecord record = m_query.record(i);
        WT_ITEM_ROW& row = m_rows.emplace_back(int(columns));
        m_stockcount = m_query.total();
        for (size_t k = 0; k < columns; ++k) {
            WT_ITEM& cell = row.m_items[k];
            if (dictionary) {
                // A title without a matching tag still gets a cell, so the columns stay aligned.
                cell.m_title = k < tags.size() ? query_text::dictionaryCell(record, tags[k], m_query.dictionaryOthers,
                                                                            m_query.kindAsSent)
                                               : "--";
                cell.m_cr = k == 0 ? &kYellow : &kWhite;
            } else if (k < m_query.columns.size()) {
                const TradeQuery::Column& column = m_query.columns[k];
                cell.m_title = column.text(record.get(column.tag));
                cell.m_cr = column.yellow ? &kYellow : &kWhite;
            }
        }
    }
}

// Not a plain getter: reading the text uses up m_replied. With ShownOnce the next drawing is back
// to the loading text; otherwise m_emptyShown takes over and keeps "no records" until
// clearReplyFlags.
const char* TradeQueryList::emptyText()
{
    if (m_failed)
        return m_query.failedText;
    if (m_query.empty == TradeQuery::EmptyText::ShownOnce) {
        if (!m_replied)
            return kLoading;
        m_replied = false;
        return kNoRecords;
    }
    // A total other than 0 means the server has rows, so an empty list is still waiting for them.
    if (m_query.total() != 0)
        return kLoading;
    if (m_replied) {
        m_replied = false;
        m_emptyShown = true;
        return kNoRecords;
    }
    if (m_emptyShown)
        return kNoRecords;
    return kLoading;
}

void TradeQueryList::drawList(gfx::Context*, const gfx::Rect& rt)
{
    if (!m_rows.empty() && !m_Fields.empty()) {
        drawRows(rt, kCellFontSize, getCanShowRowCount());
        return;
    }
    const double first = getonecolWidth();
    const double rowHeight = getRowHeight();
    // emptyText is called once per drawing, since a second call could give a different answer.
    Gdip::drawStringInRect2(true, kCellFontSize, true, emptyText(),
                            { rt.x() + first + 40, rt.y() + rowHeight - 30, first + 10, rowHeight },
                            gfx::TextAlignment::Left, &kWhite);
}

// With forwardOnDownSwipe set, pageDown and pageUp trade directions.
void TradeQueryList::pageDown()
{
    if (m_query.forwardOnDownSwipe)
        previousPage();
    else
        nextPage();
}

void TradeQueryList::pageUp()
{
    if (m_query.forwardOnDownSwipe)
        nextPage();
    else
        previousPage();
}

void TradeQueryList::nextPage()
{
    if (m_query.paging == TradeQuery::Paging::SinglePage || m_stockcount <= kPageRows)
        return;
    m_pos += kPageRows;
    // On the last page the step is undone and nothing is requested: with 25 rows in pages of ten,
    // m_pos 20 goes to 30 and back to 20.
    if (m_pos >= m_stockcount)
        m_pos -= kPageRows;
    else if (m_query.paging == TradeQuery::Paging::Local)
        showLocalPage();
    else
        requestListData(m_row, m_typeid, m_direct, m_pos, getCanShowRowCount());
}

void TradeQueryList::previousPage()
{
    if (m_query.paging == TradeQuery::Paging::SinglePage || m_stockcount <= kPageRows)
        return;
    m_pos -= kPageRows;
    // From the first page m_pos would be -10; it is put back to 0 without a request.
    if (m_pos < 0)
        m_pos = 0;
    else if (m_query.paging == TradeQuery::Paging::Local)
        showLocalPage();
    else
        requestListData(m_row, m_typeid, m_direct, m_pos, getCanShowRowCount());
}

void TradeQueryList::showLocalPage()
{
    // The old index would point at a different record once the rows are refilled.
    m_rowidx = -1;
    FillRows();
    setNeedsDisplay();
}

void TradeQueryList::requestListData(int row, int typeId, int direction, int pos, int num)
{
    if (m_query.paging != TradeQuery::Paging::TenRows)
        return;
    WTListViewBase::requestListData(row, typeId, direction, pos, num);
    // Clears an earlier refusal, so an empty list reads as loading while this page is awaited.
    m_failed = false;
    // Always ten rows, whatever fits.
    m_query.request(pos);
}

std::string TradeQueryList::getTitle()
{
    if (m_query.paging != TradeQuery::Paging::SinglePage)
        return getTitle(m_query.total(), m_query.caption);
    const int fit = getCanShowRowCount();
    // Rounds up: 25 rows with 8 fitting give (25 + 7) / 8 = 4 pages. No rows, or a height that
    // fits none, still reads as one page, and the test on fit avoids a division by zero.
    const int pages = fit > 0 ? std::max(1, (m_stockcount + fit - 1) / fit) : 1;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " 1 / %d", pages);
    return std::string(m_query.caption) + numbers;
}

void TradeQueryList::clearReplyFlags()
{
    m_replied = false;
    m_emptyShown = false;
    m_failed = false;
}

void TradeQueryList::rewind()
{
    m_pos = 0;
    // A count of 0 also blocks page turns until FillRows sets it from a new reply.
    m_stockcount = 0;
}
