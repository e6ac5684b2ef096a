/*
 * Turns the engine's current pool page into rows of finished texts and colours, draws up to three
 * of them with their charts, and reads touches as paging, selection or a click. FillRows copies
 * what is needed into m_rows, and both the drawing and the hit testing work from those rows.
 * drawRect also sets rtListView, from which the row height, the tap areas and the swipe threshold
 * are derived. pageUp and pageDown ask for another page through requestListData, which leaves
 * m_pos alone; of the methods here only turnBackWhenPastTheEnd moves it.
 */
#include "Market/View/StockPoolPanelView.h"

#include "Market/CustomClasses/PageTurn.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StockPoolConfig.h"
#include "UI/Touch.h"
#include "Market/View/ThemeColour.h"
#include "Util/Gdip.h"
#include "Util/TradingSession.h"
#include "Util/Util.h"
#include "Util/SecurityCode.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPageMove = 5;       // points a finger may move and still tap
constexpr int kNoPaging = 999;
constexpr int kComboPool = 105;    // shown through its entry in pool 104
constexpr int kComboSource = 104;
const gfx::Color kCursor = gfx::Color::rgba(0.38, 0.65, 0.98, 0.4);

constexpr gfx::TextAlignment kLeft = gfx::TextAlignment::Left;
constexpr gfx::TextAlignment kCentre = gfx::TextAlignment::Center;

// "0.00%" for a price level with its reference, else the change with one percent sign ("--%"
// without a price or a reference).
std::string percentText(int32_t price, int32_t base)
{
    float change = 0;
    if (price != 0 && base >= 1)
        change = float(price - base) / float(base);
    // An unchanged price also yields a change of 0, the value that stands for "no figure" when it
    // reaches the formatter, so it has to be answered before that. 1050 against 1000 goes on as
    // 0.05.
    if (price != 0 && price == base)
        return "0.00%";
    return Util::FormatPer(change).str() + "%";
}

ViewBaseController* ownerScreen(ui::ViewController* controller)
{
    // Null when there is no controller or it is of another type, so callers test the result before
    // using it.
    return dynamic_cast<ViewBaseController*>(controller);
}

} // namespace

StockPoolPanelView::StockPoolPanelView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = 14;
    m_linePoints.reserve(size_t(TradingSession::exchange().minutesOfDay()));
}

void StockPoolPanelView::clearViewData()
{
    // The page position, the total and the selection are left as they are.
    m_rows.clear();
    setNeedsDisplay();
}

// ---- rows

void StockPoolPanelView::FillRows()
{
    // Emptied before the engine's page is tested, so a missing or empty page leaves no rows
    // behind. m_totalnum then keeps its earlier value.
    m_rows.clear();
    DataEngine& engine = DataEngine::Instance();
    if (!engine.spPoolList || engine.spPoolList->listItems.empty())
        return;
    SPoolPoolInfo& page = *engine.spPoolList;
    m_totalnum = page.totalNum;
    for (size_t i = 0; i < page.listItems.size(); ++i) {
        SPoolPoolInfoItem& item = page.listItems[i];
        // The reference holds for this pass only, since the next emplace_back may move the rows.
        VITEM_ROW& row = m_rows.emplace_back();
        row.code = item.code;
        row.lastclose = item.lastclose;
        row.median = item.median;
        row.stk_type = item.nType;
        row.attachType = item.attachType;
        row.rowId = int(i);

        // An item without entries still gets its row, without entry texts.
        SPoolPoolInfoSubItem* entry = item.subItems.empty() ? nullptr : &item.subItems.front();
        // A first entry in pool 105 changes the row: its texts turn white, the entry from pool 104
        // is preferred, the start of the entry time is shown, and the return is measured from
        // highprice. The flag is settled before entry is replaced below, so it keeps describing
        // the first entry.
        const bool comboFirst = entry && entry->poolId == kComboPool;
        const gfx::Color* c = item.attachType == StockPoolConfig::kMinuteChart && !comboFirst ? item.getNameColor() : theme::colour("clrWhiteText");
        row.name = item.getNameString();
        row.crname = c;
        row.strcode = std::string(SecurityCode::shown(item.getCodeString()));
        row.crcode = c;
        row.strcurprice = item.getNewPriceString();
        row.crcurprice = item.getNewPriceColor();
        // The first entry of pool 104 wins; if there is none, the entry of pool 105 stays in use.
        if (comboFirst)
            for (SPoolPoolInfoSubItem& sub : item.subItems)
                if (sub.poolId == kComboSource) {
                    entry = &sub;
                    break;
                }
        if (entry) {
            const std::string& entered = entry->getInPoolTimeString();
            const bool timeOfDay = item.attachType == StockPoolConfig::kMinuteChart && !comboFirst;
            // Minute rows drop the first six characters, the others keep the first five: a text
            // laid out as "MM-DD hh:mm" would give "hh:mm" or "MM-DD". substr throws when its
            // start lies past the end, hence the limit on the start; a count that is too long is
            // simply cut.
            row.strInTime = timeOfDay ? entered.substr(std::min<size_t>(6, entered.size())) : entered.substr(0, 5);
            row.strInPrice = Util::FormatPrice(entry->in_price, Util::GetLenCount(item.nType), item.median).str();
        }
        row.crintime = c;
        row.crinprice = c;
        row.strZF = percentText(item.newprice, item.lastclose);
        row.crzf = row.crcurprice;
        const int32_t gained = comboFirst ? item.highprice : item.newprice;
        // The return counts from the entry price, or from the last close when there is no entry or
        // its price is not positive. Entered at 1000 and now at 1100, the change is 0.10.
        const int32_t base = entry && entry->in_price > 0 ? entry->in_price : item.lastclose;
        row.strSY = percentText(gained, base);
        row.crsy = Util::getColorFromPrice(gained, base);
        // Chart points and entries are copied, so the rows do not depend on the engine keeping
        // this page.
        row.data = item.klineOrmin;
        row.poolInfo = item.subItems;
    }
}

std::string StockPoolPanelView::getTitle()
{
    return StockPoolConfig::pageTitle(m_pos, m_totalnum, VIEW_ROWCOUNT);
}

void StockPoolPanelView::responseNoData()
{
    // The answer is ignored unless the owning screen exists and has isviewupdate set. The flag set
    // below shows only while m_rows is empty, because drawRect looks at the rows first.
    const ViewBaseController* screen = ownerScreen(ownerController);
    if (!screen || !screen->isviewupdate)
        return;
    bNoData = true;
    setNeedsDisplay();
}

// Divides y by the row height and does not look at x. With rows 150 high, y = 320 gives row 2, or
// -1 if the page holds only two rows.
int StockPoolPanelView::calcCurSel(gfx::Point point) const
{
    const int height = getRowHeight();
    // The height is 0 while rtListView is empty, and must not be divided by. A negative y is
    // refused because truncation towards zero would turn a point just above the view into row 0.
    if (height <= 0 || point.y < 0)
        return -1;
    const int index = int(point.y / height);
    return index < int(m_rows.size()) ? index : -1;
}

// The pointer leads into m_rows and is good only until the rows are refilled or cleared. An index
// of -1 from calcCurSel gives null.
VITEM_ROW* StockPoolPanelView::getCurSelRow(int index)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return nullptr;
    return &m_rows[size_t(index)];
}

// ---- paging

void StockPoolPanelView::requestListData(int poolId, int pos, int num, int minOrKline, int klineCount)
{
    DataEngine& engine = DataEngine::Instance();
    // The queue is emptied before the new request is made; clearing it afterwards could drop that
    // request as well.
    engine.clearRequestQueue(true);
    // The selection is an index within the page and means nothing on the next one.
    m_rowidx = -1;
    // The casts cut pool, position and count to 16 bits and the last two values to 8, so callers
    // must stay within 0 to 65535 and 0 to 255.
    engine.requestSPoolList(int(uint16_t(poolId)), int(uint16_t(pos)), int(uint16_t(num)), uint8_t(minOrKline),
                            uint8_t(klineCount));
    if (ViewBaseController* screen = ownerScreen(ownerController))
        screen->saveCurDistance();
}

void StockPoolPanelView::turnBackWhenPastTheEnd()
{
    const int last = PageTurn::pastTheEnd(m_pos, m_totalnum, VIEW_ROWCOUNT);
    if (last < 0)
        return;
    // Set before the answer comes, so that the title and further paging already count from the
    // page being asked for.
    m_pos = last;
    m_rowidx = -1;
    DataEngine::Instance().requestSPoolList(int(uint16_t(m_poolId)), last, VIEW_ROWCOUNT, m_minOrKline, kKlineDays);
}

void StockPoolPanelView::pageDown()
{
    // With 7 stocks, position 3 leads to 6, and from 6 the next start of 9 is past the end and
    // wraps to 0.
    int start = m_pos + VIEW_ROWCOUNT;
    if (start >= m_totalnum)
        start = 0;
    requestListData(m_poolId, start, VIEW_ROWCOUNT, 1, kKlineDays);
}

void StockPoolPanelView::pageUp()
{
    // An empty pool has no last page to wrap to.
    if (m_totalnum <= 0)
        return;
    // Position 3 leads to 0; from 0 the start would be -3, so paging wraps to the last page.
    int start = m_pos - VIEW_ROWCOUNT;
    if (start < 0)
        start = PageTurn::lastPageStart(m_totalnum, VIEW_ROWCOUNT);
    requestListData(m_poolId, start, VIEW_ROWCOUNT, 1, kKlineDays);
}

int StockPoolPanelView::judgeTouchPageUpDownOperation(double dy) const
{
    // The fraction is dropped before comparing. In a list 450 high the threshold is 150: a move of
    // 150 does nothing, 151 downwards turns back a page and 151 upwards turns forward.
    const int move = int(dy);
    const int third = int(rtListView.height() / VIEW_ROWCOUNT);
    if (std::abs(move) <= third)
        return kNoPaging;
    return move > third ? 1 : 0;
}

// ---- touches

void StockPoolPanelView::touchesBegan(const ui::Touches& touches, const ui::Event&)
{
    if (touches.empty())
        return;
    // Recorded even outside the list, because touchesEnded measures the move from here.
    startTouchPosition = touches.front()->locationInView(this);
    if (rtListView.contains(startTouchPosition)) {
        // A touch below the last row gives -1, which removes the cursor.
        m_rowidx = calcCurSel(startTouchPosition);
        setNeedsDisplay();
    }
}

void StockPoolPanelView::touchesEnded(const ui::Touches& touches, const ui::Event&)
{
    if (touches.empty())
        return;
    endTouchPosition = touches.front()->locationInView(this);
    moveendTouchPosition = endTouchPosition;
    const double dx = endTouchPosition.x - startTouchPosition.x;
    const double dy = endTouchPosition.y - startTouchPosition.y;
    // Paging is tried before the tap, and a page turn returns at once so that the same touch
    // cannot also open a row.
    if (std::fabs(dx) > kPageMove || std::fabs(dy) > kPageMove) {
        const int paging = judgeTouchPageUpDownOperation(dy);
        if (paging == 1) {
            pageUp();
            return;
        }
        if (paging == 0) {
            pageDown();
            return;
        }
    }
    // A sideways move ends here without a click.
    if (std::fabs(dx) > kPageMove)
        return;
    if (rtListView.contains(endTouchPosition) && m_operation
        && (std::fabs(dx) < kPageMove || std::fabs(dy) < kPageMove)) {
        // The row is handed over as a pointer into m_rows, so the receiver must not keep it beyond
        // the next refill. A touch that ends below the last row finds no row and opens nothing.
        m_rowidx = calcCurSel(startTouchPosition);
        if (VITEM_ROW* row = getCurSelRow(calcCurSel(endTouchPosition)))
            m_operation->onClicked(this, row);
    }
    setNeedsDisplay();
}

// ---- drawing

void StockPoolPanelView::drawRect(const gfx::Rect& rect)
{
    const gfx::Rect r = bounds();
    (void)rect;
    // Set before the early returns below, so touches have a geometry even when no rows are drawn.
    // A view of 322 by 452 gives a list of 319 by 450, with rows 150 high.
    rtListView = { r.x() + 1, r.y() + 1, r.width() - 3, r.height() - 2 };
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    // Without rows the view stays blank until an empty answer has set bNoData; only then does the
    // text appear.
    if (m_rows.empty()) {
        if (bNoData)
            Gdip::drawStringInRect2(true, 18, false, "-无记录-",
                                    { r.x(), double(Util::GetSysFontHeight2(18)), r.width(), r.height() }, kCentre,
                                    theme::colour("CLRINFOTEXT"));
        return;
    }
    // The order matters: the cursor goes over the frames but under the texts and charts, which
    // would otherwise be covered by its colour.
    Gdip::drawRect(context, rtListView, theme::colour("clrListTitle"));
    drawAsix(context, rtListView);
    drawCursor(context, rtListView.x(), rtListView.y(), rtListView.width(), getRowHeight());
    drawList(context, rtListView);
}

void StockPoolPanelView::drawAsix(gfx::Context* context, const gfx::Rect& box)
{
    const double x = box.x(), y = box.y(), w = box.width();
    const int r = int(box.height() / VIEW_ROWCOUNT);
    // Height of one of the four figure bands: a row of 150 gives 147 / 4 = 36. drawList repeats
    // this calculation, and the two must agree or the texts leave their bands.
    const int q = (r - 3) / 4;
    const gfx::Color* frame = theme::colour("clrListTitle");
    const gfx::Color* divider = theme::colour("clrWhiteBorder");
    // The chart takes the left 40 % of the width, name, code and price the next 27 %, and the
    // figures the rest.
    const double block = x + 0.4 * w;
    const double values = x + 0.67 * w;
    for (int i = 1; i <= VIEW_ROWCOUNT; ++i) {
        Gdip::drawRect2(context, { block, y + (i - 1) * r + 2, 0.6 * w - 1, double(r - 3) }, frame, 2);
        const gfx::Point separator[] = { { x, y + i * r }, { w, y + i * r } };
        Gdip::drawLine(context, separator, 2, frame, 1);
    }
    for (int j = 0; j < VIEW_ROWCOUNT; ++j) {
        const gfx::Point upright[] = { { values, y + 2 + j * r }, { values, y + (j + 1) * r - 2 } };
        Gdip::drawLine(context, upright, 2, divider, 1);
        // Three lines make four bands, one for each entry of kLines in drawList. With q = 36 they
        // lie 40, 76 and 112 below the row's top.
        for (int k = 1; k <= 3; ++k) {
            const double at = y + 4 + k * q + j * r;
            const gfx::Point across[] = { { values, at }, { x + w - 2, at } };
            Gdip::drawLine(context, across, 2, divider, 1);
        }
    }
}

void StockPoolPanelView::drawCursor(gfx::Context* context, double x, double y, double w, int rowHeight)
{
    if (m_rowidx == -1)
        return;
    // Two points are left free above and below: with rows 150 high, row 1 is marked from 152 to
    // 298 below the list's top.
    Gdip::drawRect2(context, { x, y + m_rowidx * rowHeight + 2, w, double(rowHeight - 4) }, &kCursor, 3);
}

void StockPoolPanelView::drawList(gfx::Context* context, const gfx::Rect& box)
{
    // Describes one figure by pointers to members, so a single loop can draw the same four figures
    // for whichever row it is given.
    struct Line {
        const char* label;
        std::string VITEM_ROW::*value;
        const gfx::Color* VITEM_ROW::*labelColour;
        const gfx::Color* VITEM_ROW::*valueColour;
    };
    static constexpr Line kLines[] = {
        { "时   间", &VITEM_ROW::strInTime, &VITEM_ROW::crintime, &VITEM_ROW::crintime },
        { "进入价", &VITEM_ROW::strInPrice, &VITEM_ROW::crinprice, &VITEM_ROW::crinprice },
        { "涨   幅", &VITEM_ROW::strZF, &VITEM_ROW::crintime, &VITEM_ROW::crzf },
        { "收   益", &VITEM_ROW::strSY, &VITEM_ROW::crintime, &VITEM_ROW::crsy },
    };
    const double x = box.x(), y = box.y(), w = box.width();
    const int r = int(box.height() / VIEW_ROWCOUNT);
    const int q = (r - 3) / 4;
    const int fh8 = Util::GetSysFontHeight2(8), fh14 = Util::GetSysFontHeight2(14);
    const int fh18 = Util::GetSysFontHeight2(18), fh28 = Util::GetSysFontHeight2(28);
    const double labelWidth = 3 * Util::GetSysFontWidth(14) + 2;
    const double block = x + 0.4 * w, blockWidth = 0.27 * w;
    const double labelX = x + 0.67 * w + 2;
    for (size_t n = 0; n < m_rows.size() && n < size_t(VIEW_ROWCOUNT); ++n) {
        VITEM_ROW& row = m_rows[n];
        const int i = int(n);
        const gfx::Rect name { block, y + i * r + fh8, blockWidth, double(fh18) };
        Gdip::drawStringInRect2(true, 18, true, row.name, name, kCentre, row.crname);
        Gdip::drawStringInRect2(true, 18, true, row.strcode, name.offsetBy(0, fh18), kCentre, row.crcode);
        Gdip::drawStringInRect2(true, 25, true, row.strcurprice,
                                { block, double((i + 1) * r - fh28), blockWidth, double(fh28) }, kCentre,
                                row.crcurprice);
        // Centres the text in its band: with q = 36 and a font height of 20, the first row's
        // figures start at 11, 47, 83 and 119.
        int top = i * r + 3 + (q - fh14) / 2;
        for (const Line& line : kLines) {
            const gfx::Rect label { labelX, double(top), labelWidth, double(fh14) };
            Gdip::drawStringInRect2(false, 14, false, line.label, label, kLeft, row.*line.labelColour);
            Gdip::drawStringInRect2(false, 14, false, row.*line.value,
                                    { label.maxX() + 1, double(top), 0.6 * w * 0.55 - labelWidth, double(fh14) },
                                    kLeft, row.*line.valueColour);
            top += q;
        }

        const gfx::Rect chart { x, y + i * r, 0.4 * w, double(r) };
        // The two price limits are members shared by the rows. A row without points leaves the
        // previous row's limits in them, so drawLeftText is told whether points exist.
        const bool points = !row.data.empty();
        if (points)
            getMaxMinPriceValue(row.data, pricemaxvalue, priceminvalue, row.lastclose, row.attachType);
        drawLeftText(context, chart, row.attachType, row.median, points);
        // Minutes use the whole chart area, K-lines its right two thirds: of a width of 120, the
        // left 40 stay free of candles.
        if (row.attachType == StockPoolConfig::kMinuteChart)
            drawMinuteLine(context, chart, row.data, row.poolInfo);
        else
            drawKLine(context, { chart.x() + chart.width() / 3, chart.y(), 2 * chart.width() / 3, chart.height() },
                      row.data, row.poolInfo);
    }
}
