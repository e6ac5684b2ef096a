// The K-line chart's figures panel, ex-rights adjustment and answers.
#include "Market/View/KLineView.h"

#include "Market/CustomClasses/FloatPanel.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/Tech/KLineIndicators.h"
#include "Util/Gdip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The security types whose chart shows the figures panel.
bool hasFloatPanel(int type)
{
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 16: case 17: return true;
    default: return false;
    }
}

// The integer part of an adjusted price; a record that throws it out of range keeps it at the limit.
int truncated(float v)
{
    // NaN fails both range tests below, and converting it to int is undefined, so it is caught
    // first and becomes 0.
    if (std::isnan(v))
        return 0;
    // 2147483648 is 2^31, which float holds exactly although INT_MAX does not fit one. Hence >=
    // here and a strict < below, where -2^31 itself is still a valid int.
    if (v >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (v < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(v);
}

// A title's place is its row number in modifyFloatPanelValue, 0 for the date up to 8 for the last,
// so the two must be reordered together.
const char* const kExRightRowTitles[] = { "时", "开", "高", "低", "收", "量", "额", "幅", "换" };

} // namespace

std::string KLineView::getTitle()
{
    const SecurityStatic* s = DataEngine::Instance().securitystaticlist.get();
    return s ? s->getNameString() : std::string();
}

gfx::Rect KLineView::floatPanelFrame() const
{
    return { rtLeftText.x(), rtLeftText.y(), rtLeftText.width(), rtKLine.height() + 1 };
}

void KLineView::buiderFloatPanel(int type)
{
    if (hasFloatPanel(type))
        showOrBuildFloatPanel(kExRightRowTitles);
}

// The frame and titles count only on the first call; a later call just unhides the existing panel,
// whatever titles it passes.
void KLineView::showOrBuildFloatPanel(std::span<const char* const> rowTitles)
{
    if (m_floatpanel) {
        m_floatpanel->setHidden(false);
        return;
    }
    rtfloatpanel = floatPanelFrame();
    auto panel = std::make_unique<FloatPanelEx>(rtfloatpanel);
    for (const char* title : rowTitles)
        panel->addFLoatItem(std::make_unique<FloatItem>(title));
    // The view tree takes ownership; m_floatpanel is a plain pointer to the subview and must not
    // be deleted through this class.
    m_floatpanel = addSubview(std::move(panel));
}

void KLineView::modifyFloatPanelValue(int type)
{
    DataEngine& e = DataEngine::Instance();
    KLineSeries& bars = e.stk_kline;
    // Without bars there is nothing to clamp to.
    if (!hasFloatPanel(type) || !m_floatpanel || bars.empty())
        return;
    const int count = int(bars.size());
    // m_selpos counts from the leftmost drawn bar: with firstDrawnIndex() 140 and m_selpos 10 the
    // figures are those of bar 150. The clamp keeps a position that no longer fits the series
    // inside it.
    const int index = std::clamp(firstDrawnIndex() + m_selpos, 0, count - 1);
    KLineItem& bar = bars[size_t(index)];
    const bool er = isExRightInForce();
    if (er && index == count - 1) {
        // The newest bar may have changed since the last pass.
        int open = bar.open, close = bar.close, high = bar.high, low = bar.low;
        // getERKlineVal goes on from m_curERIndex, which still stands where the last run ended, so
        // the lookup is first set to this bar's date.
        setERIndex(bar.date, e.stockERType);
        getERKlineVal(bar.date, &open, &close, &high, &low, e.stockERType);
        bar.eropen = open;
        bar.erclose = close;
        bar.erhigh = high;
        bar.erlow = low;
    }
    FloatPanel& panel = *m_floatpanel;
    panel.modifyitem(0, bar.getDateString(), bar.getDateColor());
    if (er) {
        panel.modifyitem(1, bar.getEROpenString(), bar.getEROpenColor());
        panel.modifyitem(2, bar.getERHighString(), bar.getERHighColor());
        panel.modifyitem(3, bar.getERLowString(), bar.getERLowColor());
        panel.modifyitem(4, bar.getERCloseString(), bar.getERCloseColor());
    } else {
        panel.modifyitem(1, bar.getOpenString(), bar.getOpenColor());
        panel.modifyitem(2, bar.getHighString(), bar.getHighColor());
        panel.modifyitem(3, bar.getLowString(), bar.getLowColor());
        panel.modifyitem(4, bar.getCloseString(), bar.getCloseColor());
    }
    panel.modifyitem(5, bar.getVolString(), bar.getVolColor());
    panel.modifyitem(6, bar.getAmountString(), bar.getAmountColor());
    if (er)
        panel.modifyitem(7, bar.getERZFString(), bar.getERZFColor());
    else
        panel.modifyitem(7, bar.getZFString(), bar.getZFColor());
    // Type 0 and a bar whose getHSString returns null both show "--".
    const std::string* turnover = type == 0 ? nullptr : bar.getHSString();
    panel.modifyitem(8, turnover ? *turnover : std::string("--"), bar.getHSColor());
    panel.setNeedsDisplay();
}

// Relies on records in ascending date order. Type 0 takes the first record on or after the date,
// type 1 the last on or before it: with records dated 100, 200 and 300 and date 250 these are
// index 2 and index 1. No match, or another type, leaves -1.
void KLineView::setERIndex(int date, int type)
{
    const std::vector<stockERListItem>& records = DataEngine::Instance().stockERList;
    const int n = int(records.size());
    m_curERIndex = -1;
    if (type == 0) {
        for (int i = 0; i < n; ++i)
            if (records[size_t(i)].date >= date) {
                m_curERIndex = i;
                return;
            }
    } else if (type == 1) {
        for (int i = n - 1; i >= 0; --i)
            if (records[size_t(i)].date <= date) {
                m_curERIndex = i;
                return;
            }
    }
}

// Adjusts one bar with the record m_curERIndex moves to, and leaves the index there for the next
// bar. A type 0 run must therefore begin with setERIndex and pass its bars in ascending date
// order.
void KLineView::getERKlineVal(int date, int* open, int* close, int* high, int* low, int type)
{
    const std::vector<stockERListItem>& records = DataEngine::Instance().stockERList;
    const int n = int(records.size());
    if (type == 1) {
        // Bars come oldest first, so the record in force moves on to the later ones as their
        // dates pass; a run that starts before the first record takes it up on its date.
        int i = m_curERIndex >= 0 && m_curERIndex < n && records[size_t(m_curERIndex)].date <= date ? m_curERIndex : -1;
        while (i + 1 < n && records[size_t(i + 1)].date <= date)
            ++i;
        m_curERIndex = i;
    } else if (m_curERIndex < 0 || m_curERIndex >= n) {
        // Once type 0 has run past its last record the index is -1, and prices stay as given until
        // setERIndex searches again.
        return;
    } else if (type == 0) {
        // Type 0 adjusts bars dated before a record, not on its day: with records dated 200 and
        // 300, a bar dated 200 leaves the first and takes the second.
        if (records[size_t(m_curERIndex)].date <= date) {
            int found = -1;
            for (int i = m_curERIndex + 1; i < n; ++i)
                if (records[size_t(i)].date >= date) {
                    found = i;
                    break;
                }
            m_curERIndex = found;
        }
    } else if (records[size_t(m_curERIndex)].date > date) {
        int found = -1;
        for (int i = n - 1; i > m_curERIndex; --i)
            if (records[size_t(i)].date <= date) {
                found = i;
                break;
            }
        m_curERIndex = found;
    }
    float factor = 1, addend = 0;
    if (m_curERIndex >= 0) {
        const stockERListItem& record = records[size_t(m_curERIndex)];
        // One record serves all four prices. With mutiplier 5000 and addnumber -20, a price of
        // 1050 becomes 1050 * 0.5 - 0.2 = 524.8, cut to 524.
        factor = float(record.mutiplier) / 10000.0f;
        addend = float(record.addnumber) / 100.0f;
    }
    for (int* price : { open, close, high, low })
        *price = truncated(float(*price) * factor + addend);
}

void KLineView::adjustERRun(KLineSeries& bars, int first, int n)
{
    // A run that does not lie wholly within the bars is refused, not shortened.
    if (n <= 0 || first < 0 || first + n > int(bars.size()))
        return;
    const int mode = DataEngine::Instance().stockERType;
    const KLineItem& start = bars[size_t(first)];
    // The bar before the run is adjusted by the record of its own day, as in any run that holds
    // it: a change across an event day must not depend on where the drawn run begins.
    const KLineItem& before = first > 0 ? bars[size_t(first - 1)] : start;
    int open = before.open, high = before.high, low = before.low;
    int close = first > 0 ? before.close : start.open;
    setERIndex(before.date, mode);
    getERKlineVal(before.date, &open, &close, &high, &low, mode);
    int previousClose = close;
    // The lookup starts afresh at the run's first bar; from there each getERKlineVal call
    // continues where the one before stopped. A mode other than 0 and 1 finds no record, so the er
    // prices become copies of the raw ones.
    setERIndex(start.date, mode);
    for (int i = first; i < first + n; ++i) {
        KLineItem& bar = bars[size_t(i)];
        open = bar.open, close = bar.close, high = bar.high, low = bar.low;
        getERKlineVal(bar.date, &open, &close, &high, &low, mode);
        bar.eropen = open;
        bar.erclose = close;
        bar.erhigh = high;
        bar.erlow = low;
        // This matters on the first pass, where it gives the bar before the run its adjusted
        // close; later passes write the value that bar already received.
        if (i > 0)
            bars[size_t(i - 1)].erclose = previousClose;
        previousClose = close;
    }
}

void KLineView::clearExRightMode()
{
    DataEngine& e = DataEngine::Instance();
    if (e.stockERType == kExRightNone)
        return;
    e.stockERType = kExRightNone;
    KLineIndicators::of(e).recompute(0);
    // The observer list may hold other kinds of object, for which the cast gives null.
    for (size_t i = 0; i < e.observer.count(); ++i)
        if (auto* chart = dynamic_cast<KLineView*>(e.observer.observerAt(i)))
            chart->setNeedsDisplay();
}

// The first point of each case is the tip. Any type but 0, 1 and 2 draws nothing.
void KLineView::drawExRightTag(gfx::Context* context, const gfx::Rect& r, int type, const gfx::Color* clr)
{
    gfx::Point pts[3];
    switch (type) {
    case 0: pts[0] = { r.minX(), r.midY() }, pts[1] = { r.maxX(), r.maxY() }, pts[2] = { r.maxX(), r.minY() }; break;
    case 1: pts[0] = { r.maxX(), r.midY() }, pts[1] = { r.minX(), r.maxY() }, pts[2] = { r.minX(), r.minY() }; break;
    case 2: pts[0] = { r.midX(), r.minY() }, pts[1] = { r.minX(), r.maxY() }, pts[2] = { r.maxX(), r.maxY() }; break;
    default: return;
    }
    Gdip::fillPolygon(context, pts, 3, clr);
}

void KLineView::responseKline(void*)
{
    DataEngine& e = DataEngine::Instance();
    const int count = int(e.stk_kline.size());
    if (count == 0)
        return;
    // Must come first, as it may change m_offset, which sets the length of the pass below: 300
    // bars with 20 hidden adjusts indexes 0 to 279.
    followSeries();
    if (isExRightInForce()) {
        // The hidden newest bars are adjusted when they come into view.
        adjustERRun(e.stk_kline, 0, count - m_offset);
        KLineIndicators::of(e).recompute(m_selcycle);
    }
    // Comes after the adjustment, because the panel reads the er prices stored in the bars.
    if (isshowfloatinfo && m_selpos != -1)
        modifyFloatPanelValue(e.stk_type);
    setNeedsDisplay();
}

void KLineView::responseStockEXRight(void*)
{
    DataEngine& e = DataEngine::Instance();
    if (!isExRightInForce() || e.stk_kline.empty())
        return;
    // Takes the whole series, the hidden newest bars included, unlike responseKline.
    adjustERRun(e.stk_kline, 0, int(e.stk_kline.size()));
    KLineIndicators::of(e).recompute(m_selcycle);
}

// The four answers below call this virtual method, so a subclass that overrides it changes their
// handling too.
void KLineView::responseBSPoint(void*)
{
    if (!DataEngine::Instance().stk_kline.empty())
        setNeedsDisplay();
}

void KLineView::responseLevel2DDX(void* data) { responseBSPoint(data); }
void KLineView::responseLevel2DDY(void* data) { responseBSPoint(data); }
void KLineView::responseLevel2DDZ(void* data) { responseBSPoint(data); }
void KLineView::responseCapitalLine(void* data) { responseBSPoint(data); }
