/*
 * Lays out, draws and steers a paged grid; drawing and touch handling share the rectangles that
 * layout sets and drawRect renews. loadList and drawPaint fill m_Fields through buildListHeader,
 * drawPaint also fills m_rows through FillRows, and m_colindex decides which columns follow the
 * fixed first one. A touch moves the highlight when it starts and slides columns while it moves;
 * its end may turn the page, hand a row to m_operation or ask for another sort order. Paging and
 * sorting both go through requestListData, which empties the grid, so rows come back with the next
 * drawPaint.
 */
#include "Trade/View/WTListViewBase.h"

#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/View/WTViewOperation.h"
#include "UI/Touch.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const gfx::Color* named(const char* key)
{
    return ColorConstant::Instance().getColorWith(key);
}

// Only the first finger counts; an empty touch set gives a default point.
gfx::Point firstLocation(const ui::Touches& touches, const ui::View* view)
{
    return touches.empty() ? gfx::Point {} : touches.front()->locationInView(view);
}

// The first column's texts keep off the glass's edge.
constexpr int kFirstColumnInset = 2;

// The fixed first column holds names and titles of any length: one too long for it loses its end
// to "…", as a list cell does, instead of running into the next column.
std::string firstColumnText(const std::string& text, int fontSize, int width)
{
    const gfx::Font font = Util::GetBoldSysFont2(fontSize > 0 ? fontSize : 16);
    if (font.widthOf(text) <= width)
        return text;
    // The cut gets the column less the width of "…", rounded up: a column of 73 and a mark of 13.4
    // wide leave 59 for the text.
    return Gdip::getDspStringEX(text, font, width - int(std::ceil(font.widthOf("…"))));
}

} // namespace

// No columns are built here: a virtual call in a constructor would reach this class's empty
// buildListHeader, not the list's, so loadList must follow construction. Laying out the bounds
// makes the geometry usable before the first drawing.
WTListViewBase::WTListViewBase(const gfx::Rect& frame, ui::ViewController* controller) : WTViewBase(frame, controller)
{
    fontsize = 18;
    layout(bounds());
}

void WTListViewBase::loadList()
{
    buildListHeader();
    setListHeaderState(1, 0);
}

void WTListViewBase::layout(const gfx::Rect& rect)
{
    // rtCliect must be set first, because getRowHeight divides its height. At 330 high with 11
    // rows a row is 30, the header takes one and rtList keeps 300.
    rtCliect = rect;
    const int rowHeight = getRowHeight();
    rtHeader = { rect.x(), rect.y(), rect.width(), double(rowHeight) };
    rtList = { rect.x(), rect.y() + rowHeight, rect.width(), rect.height() - rowHeight };
}

// Drops the highlight and slides back to the first columns; rows and page position stay as they
// are.
void WTListViewBase::reset()
{
    m_rowidx = -1;
    m_colindex = 0;
    setNeedsDisplay();
}

void WTListViewBase::clearViewData()
{
    m_rows.clear();
    setNeedsDisplay();
}

void WTListViewBase::setListHeaderState(int column, int direct)
{
    // Columns are matched by their index value, not by their place in m_Fields; every other column
    // goes to -1, which draws no sort mark.
    for (WT_FIELD& field : m_Fields)
        field.m_direct = field.index == column ? direct : -1;
}

void WTListViewBase::drawPaint()
{
    // The columns are rebuilt before the header state is set, since that state is kept in the
    // fields themselves.
    buildListHeader();
    setListHeaderState(0, 0);
    FillRows();
    setNeedsDisplay();
}

void WTListViewBase::setcolcount()
{
    LISTVIEW_COLCOUNT = m_row == 102 ? 2 : 3;
}

int WTListViewBase::getonecolWidth() const
{
    const int f = Util::GetSysFontWidth(fontsize);
    return m_row == 102 ? 6 * f : 5 * f - 15;
}

int WTListViewBase::getcolWidth() const
{
    if (LISTVIEW_COLCOUNT <= 0)
        return 0;
    // Uses rtList and LISTVIEW_COLCOUNT as last set, so layout and setcolcount come first. For
    // example, 320 wide with a first column of 75 and the 15 arrow margin leaves 230, or 76 for
    // each of three columns.
    return (int(rtList.width()) - getonecolWidth() - kArrowMargin) / LISTVIEW_COLCOUNT;
}

int WTListViewBase::getRowHeight() const
{
    return LISTVIEW_ROWCOUNT > 0 ? int(rtCliect.height()) / LISTVIEW_ROWCOUNT : 0;
}

int WTListViewBase::getCanShowRowCount() const
{
    const int rowHeight = getRowHeight();
    return rowHeight > 0 ? int(rtList.height()) / rowHeight : 0;
}

std::string WTListViewBase::getTitle(int total, const std::string& title)
{
    // Paging depends on this side effect: pageUp and pageDown compare with m_stockcount, so a list
    // has to pass its total through here.
    m_stockcount = total;
    // Both numbers count pages of ten: position 20 of 25 entries gives " 3 / 3", the total being
    // rounded up.
    const int page = m_pos / kCaptionPageRows + 1;
    const int pages = total > 0 ? (total + kCaptionPageRows - 1) / kCaptionPageRows : 0;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " %d / %d", page, pages);
    return title + numbers;
}

// The pointer leads into m_rows and is good only until the rows are cleared or refilled; a row out
// of range gives null.
const WT_ITEM_ROW* WTListViewBase::getCurSelRow(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    return &m_rows[size_t(row)];
}

int WTListViewBase::calcCurSel(gfx::Point point) const
{
    const int rowHeight = getRowHeight();
    if (rowHeight <= 0)
        return -1;
    // The header band maps to row 0: the division is cut toward zero after the subtraction.
    const int r = int(point.y / rowHeight - 1);
    // Taking off 1 stands for the header band, so y counts from the top of the view: with rows of
    // 30, y 65 gives 1.17 and thus row 1. A spot below the last filled row gives -1.
    return r >= 0 && size_t(r) < m_rows.size() ? r : -1;
}

int WTListViewBase::visibleColumnEnd() const
{
    // With m_colindex 1, three columns and six fields the end is 5, so columns 2, 3 and 4 show.
    // The field count caps it near the right end.
    return std::min(m_colindex + LISTVIEW_COLCOUNT + 1, int(m_Fields.size()));
}

int WTListViewBase::ptInHeader(gfx::Point point) const
{
    const int first = getonecolWidth();
    if (m_Fields.empty() || point.x < rtHeader.x() + first)
        return -1;
    const int width = getcolWidth();
    double x = rtHeader.x() + first;
    // Walks the same cells as drawHeader, so a change of column placement must be made in both.
    // The result is a place in m_Fields; the fixed first column gives -1 and cannot be sorted by a
    // tap.
    for (int c = m_colindex + 1; c < visibleColumnEnd(); ++c, x += width) {
        const gfx::Rect cell { x, rtHeader.y(), double(width), rtHeader.height() };
        if (cell.contains(point) && cell.maxX() < rtHeader.maxX())
            return c;
    }
    return -1;
}

void WTListViewBase::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    // Layout and column count come before any drawing because all widths derive from them. The
    // cursor is painted before the rows so that its bar lies under their text.
    layout(rect);
    setcolcount();
    drawHeader(context, rtHeader);
    drawCursor(context, rtList);
    drawList(context, rtList);
}

void WTListViewBase::drawHeader(gfx::Context* context, const gfx::Rect& rt)
{
    const gfx::Point line[] = { { rt.x(), rt.maxY() - 1 }, { rt.maxX(), rt.maxY() - 1 } };
    Gdip::drawLine(context, line, 2, named("clrListTitle"), 2);
    if (m_Fields.empty())
        return;
    const int first = getonecolWidth();
    const int width = getcolWidth();
    const double rowHeight = getRowHeight();
    const double middle = rt.y() + double(int(rowHeight) / 2);
    const WT_FIELD& fixed = m_Fields.front();
    Gdip::drawStringInRect2(true, fontsize, true, firstColumnText(fixed.m_title, fontsize, first - kFirstColumnInset),
                            { rt.x() + kFirstColumnInset, rt.y(), double(first - kFirstColumnInset), rowHeight },
                            gfx::TextAlignment::Left, fixed.m_cr);
    // The left arrow shows once columns have slid away; the right one further down shows while
    // fields remain beyond the last visible column.
    if (m_colindex > 0) {
        const double tip = rt.x() + first;
        const gfx::Point left[] = { { tip, middle }, { tip + 6, middle - 4 }, { tip + 6, middle + 4 } };
        Gdip::fillPolygon(context, left, 3, fixed.m_cr);
    }
    const gfx::Color* lastColour = fixed.m_cr;
    double x = rt.x() + first;
    for (int c = m_colindex + 1; c < visibleColumnEnd(); ++c, x += width) {
        const WT_FIELD& field = m_Fields[size_t(c)];
        const char* mark = field.m_direct == 0 ? "↓" : field.m_direct == 1 ? "↑" : "";
        Gdip::drawStringInRect2(true, fontsize, true, field.m_title + mark, { x, rt.y(), double(width), rowHeight },
                                gfx::TextAlignment::Right, field.m_cr);
        lastColour = field.m_cr;
    }
    if (m_colindex + LISTVIEW_COLCOUNT + 1 < int(m_Fields.size())) {
        const double mid = rt.y() + rt.height() / 2;
        const gfx::Point right[] = { { rt.maxX() - 2, mid }, { rt.maxX() - 10, mid - 4 }, { rt.maxX() - 10, mid + 4 } };
        Gdip::fillPolygon(context, right, 3, lastColour);
    }
}

void WTListViewBase::drawCursor(gfx::Context* context, const gfx::Rect& rt)
{
    if (m_rowidx == -1)
        return;
    const int rowHeight = getRowHeight();
    Gdip::fillRect(context, { rt.x(), rt.y() + m_rowidx * rowHeight + 2, rt.width(), double(rowHeight - 4) },
                   named("clrBkSel"));
}

void WTListViewBase::drawList(gfx::Context*, const gfx::Rect& rt)
{
    drawRows(rt, fontsize, LISTVIEW_ROWCOUNT);
}

void WTListViewBase::drawRows(const gfx::Rect& rt, int fontSize, int maxRows)
{
    if (m_rows.empty() || m_Fields.empty())
        return;
    const int first = getonecolWidth();
    const int width = getcolWidth();
    const double rowHeight = getRowHeight();
    const int count = std::min(int(m_rows.size()), maxRows);
    const int end = visibleColumnEnd();
    for (int i = 0; i < count; ++i) {
        const double y = rt.y() + i * rowHeight;
        const std::vector<WT_ITEM>& cells = m_rows[size_t(i)].m_items;
        if (!cells.empty())
            Gdip::drawStringInRect2(true, fontSize, true, firstColumnText(cells[0].m_title, fontSize, first - kFirstColumnInset),
                                    { rt.x() + kFirstColumnInset, y, double(first - kFirstColumnInset), rowHeight },
                                    gfx::TextAlignment::Left, cells[0].m_cr);
        double x = rt.x() + first;
        // A row may hold fewer cells than there are columns; the loop then stops early and the
        // rest stays blank.
        for (int c = m_colindex + 1; c < end && size_t(c) < cells.size(); ++c, x += width)
            Gdip::drawStringInRect2(false, fontSize, true, cells[size_t(c)].m_title, { x, y, double(width), rowHeight },
                                    gfx::TextAlignment::Right, cells[size_t(c)].m_cr);
    }
}

// The arguments are unused here: this only empties the grid, so sending the request is left to the
// list's override.
void WTListViewBase::requestListData(int, int, int, int, int)
{
    clearViewData();
    DataEngine::Instance().clearRequestQueue(1);
    m_rowidx = -1;
}

void WTListViewBase::pageUp()
{
    const int rows = getCanShowRowCount();
    int start = m_pos - rows;
    if (start < 0)
        start = rows > 0 ? m_stockcount - m_stockcount % rows : 0;
    requestListData(m_row, m_typeid, m_direct, start, rows);
}

// Steps by the rows that fit and returns to the start past the total: with 25 entries and 10 rows
// the starts run 0, 10, 20, then 0. m_pos is not changed here, so the list has to store the new
// start when it takes the request.
void WTListViewBase::pageDown()
{
    const int rows = getCanShowRowCount();
    int start = m_pos + rows;
    if (start >= m_stockcount)
        start = 0;
    requestListData(m_row, m_typeid, m_direct, start, rows);
}

void WTListViewBase::touchesBegan(const ui::Touches& touches, const ui::Event&)
{
    const gfx::Point point = firstLocation(touches, this);
    startTouchPosition = point;
    // Two copies of the start: sliding columns moves this one along, while startTouchPosition
    // stays put for the page swipe and tap checks at the end.
    movebeginTouchPosition = point;
    if (!rtHeader.contains(point)) {
        m_rowidx = calcCurSel(point);
        setNeedsDisplay();
    }
}

void WTListViewBase::touchesMoved(const ui::Touches& touches, const ui::Event&)
{
    moveendTouchPosition = firstLocation(touches, this);
    judgeTouchMoveLeftRightOperation();
    setNeedsDisplay();
}

void WTListViewBase::judgeTouchMoveLeftRightOperation()
{
    if (m_Fields.empty())
        return;
    // One step of travel is the list width shared among all fields: 320 wide with 8 fields needs
    // more than 40 points.
    const int threshold = int(rtList.width() / double(m_Fields.size()));
    const int movement = int(moveendTouchPosition.x - movebeginTouchPosition.x);
    if (std::abs(movement) <= threshold)
        return;
    // Measuring restarts from here, so a long drag slides one further column for each new step.
    movebeginTouchPosition = moveendTouchPosition;
    if (movement > 0)
        m_colindex = std::max(m_colindex - 1, 0);
    else if (m_colindex + 1 <= int(m_Fields.size()) - 2)
        ++m_colindex;
}

bool WTListViewBase::judgeTouchPageUpDownOperation()
{
    // The swipe must exceed a third of the list height: at 300 high, 100 points do nothing and 101
    // turn the page. Moving the finger up goes forward.
    const int threshold = int(rtList.height() / 3);
    const int movement = int(endTouchPosition.y - startTouchPosition.y);
    if (std::abs(movement) <= threshold)
        return false;
    if (movement < 0)
        pageDown();
    else
        pageUp();
    return true;
}

void WTListViewBase::touchesEnded(const ui::Touches& touches, const ui::Event&)
{
    const gfx::Point point = firstLocation(touches, this);
    endTouchPosition = point;
    moveendTouchPosition = point;
    const double dx = point.x - startTouchPosition.x;
    const double dy = point.y - startTouchPosition.y;
    const bool sideways = dx < -kTapSlop || dx > kTapSlop;
    // The page swipe is tried first, so a long vertical move never counts as a tap, even when it
    // also drifts sideways.
    if ((sideways || dy < -kTapSlop || dy > kTapSlop) && judgeTouchPageUpDownOperation())
        return;
    if (sideways)
        return;
    if (rtList.contains(point)) {
        if (m_operation && (std::abs(dx) < kTapSlop || std::abs(dy) < kTapSlop)) {
            m_rowidx = calcCurSel(startTouchPosition);
            if (const WT_ITEM_ROW* row = getCurSelRow(calcCurSel(point))) {
                // The plan name is stored before onClicked, so the receiver can already read it;
                // rows with pid 0 leave the former name in place.
                if (row->pid != 0 && !row->m_items.empty())
                    DataEngine::Instance().planename = row->m_items.front().m_title;
                m_operation->onClicked(this, const_cast<WT_ITEM_ROW*>(row));
            }
        }
    } else if (rtHeader.contains(point)) {
        const int c = ptInHeader(point);
        if (c != -1 && !m_Fields.empty()) {
            const WT_FIELD& field = m_Fields[size_t(c)];
            // A tap on the sorted column flips its direction between 0 and 1; another column
            // becomes the sort key with direction 0, unless its index is -1, which marks it as not
            // sortable. The page position is kept.
            if (field.m_direct != -1)
                requestListData(m_row, m_typeid, field.m_direct == 0 ? 1 : 0, m_pos, m_num);
            else if (field.index != -1)
                requestListData(m_row, field.index, 0, m_pos, m_num);
        }
    }
    setNeedsDisplay();
}
