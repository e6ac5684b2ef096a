/*
 * Draws two attention series as paired bars with a price curve over them, reading both from the
 * shared DataEngine on each pass. The constructor lays out the rectangles once from the frame and
 * the font sizes. An answer for the stock recomputes the scale fields and asks for a repaint, and
 * drawRect() then paints grid, captions, legend, bars and labels. Bars and labels each derive
 * their scale from the same fields, so a change to how the extremes are combined has to be made in
 * both places.
 */
#include "Market/View/StockAttentionHistogramView.h"

#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ThemeColour.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/FormatText.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double kTitleHeight = 38;
constexpr int kHistogramFontSize = 13;
constexpr int kLegendFontSize = 14;
constexpr int kTitleFontSize = 15;

using Series = StockAttentionHistogramView::Series;

// One quantity's extremes as the scales store them.
template <class Value>
void scan(const Series& list, Value value, int& maxval, int& minval)
{
    // The list must not be empty; both callers check. For 100, 0, 200 the zero is skipped, hi is
    // 200 and lo 100, and 220 and 90 are stored.
    int hi = value(list.front());
    // The first value is taken unfiltered, so a series that starts at 0 keeps its minimum at 0, as
    // a lone point does.
    int lo = list.size() >= 2 ? value(list.front()) : 0;
    for (const AttentionTrendListItem& p : list) {
        const int v = value(p);
        if (v <= 0)
            continue;
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    maxval = int(std::trunc(1.1 * hi));
    minval = int(std::trunc(0.9 * lo));
}

// "%d" into a caller's buffer, so axis labels cost no allocation.
std::string_view integerText(char (&buffer)[16], int value)
{
    // An int needs at most 11 characters, so 15 are enough; to_chars() writes no terminator, and
    // the last byte is kept for it.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr;
    *end = '\0';
    return { buffer, size_t(end - buffer) };
}

// The day part of a "MM/DD" date text: from its fourth character on.
std::string_view dayPart(const std::string& date)
{
    // "03/15" gives "15"; a text of three characters or fewer gives an empty view.
    return date.size() > 3 ? std::string_view(date).substr(3) : std::string_view();
}

} // namespace

StockAttentionHistogramView::StockAttentionHistogramView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    fontsize = kHistogramFontSize;
    const double W = frame.width(), H = frame.height();
    const double cw = Util::GetSysFontWidth(), lh = Util::GetSysFontHeight(), lh15 = Util::GetSysFontHeight2(15);
    const double plotTop = kTitleHeight + 1.5 * lh;
    // The plot ends lh15 above the bottom edge, which leaves room for the days. With H = 300, lh =
    // 20 and lh15 = 22 it starts at 68, is 210 high and ends at 278.
    const double plotHeight = H - kTitleHeight - 1.5 * lh - lh15;
    rtTitleName = { 0, 0, W, kTitleHeight };
    rtTitleNote = { 0, kTitleHeight, W, 1.5 * lh };
    rtLeftText = { 0, plotTop, 3.1 * cw, plotHeight };
    rtRightText = { W - 2.5 * cw, plotTop, 2.8 * cw, plotHeight };
    rtTagNote = { 3.1 * cw, 43, W - 3.1 * cw, 1.5 * lh - 10 };
    rtBottomText = { 3.1 * cw, H - lh, W - 3.1 * cw - 2.8 * cw, plotHeight };
    // Takes its width from rtBottomText, which must be set first; the days then line up with the
    // slots.
    rtHistogram = { 3.1 * cw, plotTop, rtBottomText.width(), plotHeight };

    auto background = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    background->setFrame(rtTitleName);
    imgTitleBG = addSubview(std::move(background));
    auto title = std::make_unique<ui::Label>(gfx::Rect { 3, 0, 0.55 * W - 3, 36 });
    title->setBackgroundColor(gfx::Color::clear());
    title->setTextAlignment(gfx::TextAlignment::Left);
    lTitleName = addSubview(std::move(title));
    // Writes through lTitleName, so it can only run once the label has been added.
    drawTitleName();
    setBackgroundColor(gfx::Color::clear());
}

void StockAttentionHistogramView::responseAttentionTrendStock(void*)
{
    DataEngine& e = DataEngine::Instance();
    // An empty series leaves its former scale in place.
    if (!e.plantAttentionTrendList.empty())
        getMaxMinAttenPlateValue(e.plantAttentionTrendList, plateattentionmaxval, plateattentionminval);
    if (!e.stockAttentionTrendList.empty())
        getMaxMinPriceValue(e.stockAttentionTrendList, pricemaxvalue, priceminvalue, attentionmaxval, attentionminval);
    setNeedsDisplay();
}

void StockAttentionHistogramView::responseNoData()
{
    // The series are not touched, so the repaint shows what the engine still holds.
    setNeedsDisplay();
}

void StockAttentionHistogramView::clearViewData()
{
    DataEngine& e = DataEngine::Instance();
    e.stockAttentionTrendList.clear();
    e.plantAttentionTrendList.clear();
    // The next pass still draws the grid, the legend and the old scale labels, but no bars.
    setNeedsDisplay();
}

bool StockAttentionHistogramView::isStockReference(const Series& stock, const Series& plate)
{
    if (stock.size() != plate.size())
        return stock.size() > plate.size();
    // Both lists are empty here, and back() and front() below need at least one point.
    if (stock.empty())
        return true;
    if (stock.back().date != plate.back().date)
        return stock.back().date > plate.back().date;
    // Reached with equal counts and equal last dates: the series that starts later is the
    // reference.
    return stock.front().date >= plate.front().date;
}

void StockAttentionHistogramView::getMaxMinPriceValue(const Series& list, int& maxprice, int& minprice, int& maxatten,
                                                      int& minatten)
{
    if (list.empty())
        return;
    scan(list, [](const AttentionTrendListItem& p) { return p.price; }, maxprice, minprice);
    scan(list, [](const AttentionTrendListItem& p) { return p.attention; }, maxatten, minatten);
}

void StockAttentionHistogramView::getMaxMinAttenPlateValue(const Series& list, int& maxatten, int& minatten)
{
    if (!list.empty())
        scan(list, [](const AttentionTrendListItem& p) { return p.attention; }, maxatten, minatten);
}

void StockAttentionHistogramView::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    // The grid goes down first, so bars and curve lie over it.
    drawAsix(context, rtHistogram);
    drawTitleName();
    drawTitleNote(rtTitleNote);
    drawTagNote(context, rtTagNote);
    drawHistogram2(context, rtHistogram);
    drawLeftText(rtLeftText);
    drawRightText(rtRightText);
}

void StockAttentionHistogramView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const double x = rt.x() + 1, y = rt.y() + 1, w = rt.width() - 2, h = rt.height() - 2;
    Gdip::drawRect(context, { x, y, w, h }, &theme::kGrey);
    for (int k = 1; k <= 3; ++k) {
        // With h = 200 the dashes lie 50, 100 and 150 below the top; with the frame's two edges
        // they make the five levels that the side labels name.
        const double row = y + k * h / 4;
        const gfx::Point line[] = { { x, row }, { x + w, row } };
        Gdip::drawDashLine(context, line, 2, &theme::kGrey, 1);
    }
}

void StockAttentionHistogramView::drawTitleName()
{
    lTitleName->setTextColor(theme::kWhite);
    lTitleName->setFont(gfx::Font::boldSystemFont(kTitleFontSize));
    lTitleName->setText("个股关注度趋势图");
}

void StockAttentionHistogramView::drawTitleNote(const gfx::Rect& rt)
{
    const gfx::Rect box { rt.x() + 1, rt.y(), rt.width() - 2, rt.height() };
    // Both captions share one box, and only the alignment keeps them apart.
    Gdip::drawStringInRect2(false, kHistogramFontSize, true, "关注度", box, gfx::TextAlignment::Left, &theme::kWhite);
    Gdip::drawStringInRect2(false, kHistogramFontSize, true, "股价(元)", box, gfx::TextAlignment::Right, &theme::kWhite);
}

void StockAttentionHistogramView::drawTagNote(gfx::Context* context, const gfx::Rect& rt)
{
    const double cw = Util::GetSysFontWidth(), side = Util::GetSysFontHeight() - 6;
    const double y = rt.y(), h = rt.height(), w = rt.width();
    // Entries are placed from the right, each 3 * cw wide with 10 between. With w = 300 and cw =
    // 10 they start at 180, 220 and 260.
    const gfx::Rect price { w - 9 * cw - 30, y, 3 * cw, h };
    const gfx::Rect stock { w - 6 * cw - 20, y, 3 * cw, h };
    const gfx::Rect plate { w - 3 * cw - 10, y, 3 * cw, h };
    auto square = [&](const gfx::Rect& box) { return gfx::Rect { box.x() + 3, y + 3, side, side }; };
    // Uses drawBar() as the histogram does, so the swatches show the same gradient as the bars.
    drawBar(context, square(stock), yclr, true);
    drawBar(context, square(plate), bclr, true);
    Gdip::fillRect(context, square(price), &rclr);
    Gdip::drawStringInRect2(false, kLegendFontSize, true, "板块", plate, gfx::TextAlignment::Right, &bclr);
    Gdip::drawStringInRect2(false, kLegendFontSize, true, "个股", stock, gfx::TextAlignment::Right, &yclr);
    Gdip::drawStringInRect2(false, kLegendFontSize, true, "价格", price, gfx::TextAlignment::Right, &rclr);
}

void StockAttentionHistogramView::drawHistogram2(gfx::Context* context, const gfx::Rect& rt)
{
    DataEngine& e = DataEngine::Instance();
    // Past this check the longer series has at least one point, which drawData() relies on when it
    // reads R.front().
    if (e.stockAttentionTrendList.empty() && e.plantAttentionTrendList.empty())
        return;
    drawData(context, rt, isStockReference(e.stockAttentionTrendList, e.plantAttentionTrendList));
}

void StockAttentionHistogramView::drawBar(gfx::Context* context, const gfx::Rect& bar, const gfx::Color& top, bool gradient)
{
    if (!gradient) {
        Gdip::fillRect(context, bar, &top);
        return;
    }
    const gfx::Color* colours[] = { &top, &bgclr };
    // bar() gives a negative height when a value's row lies below the foot of the plot, hence the
    // standardizing.
    Gdip::fillGradientRect(context, bar.standardized(), colours, 2);
}

void StockAttentionHistogramView::drawData(gfx::Context* context, const gfx::Rect& rt, bool stockRef)
{
    DataEngine& e = DataEngine::Instance();
    Series& R = stockRef ? e.stockAttentionTrendList : e.plantAttentionTrendList;
    Series& O = stockRef ? e.plantAttentionTrendList : e.stockAttentionTrendList;
    const gfx::Color& rColour = stockRef ? yclr : bclr;
    const gfx::Color& oColour = stockRef ? bclr : yclr;
    // The first point of R gets no slot unless it is the only one: 11 points make 10 slots, filled
    // from index 1.
    const int n = int(R.size()) - 1;
    // An empty O counts as one point, so m is 0 rather than negative and the matching loop never
    // runs.
    const int m = int(std::max<size_t>(O.size(), 1)) - 1;
    // At least five slots, so two or three days do not stretch into very wide bars.
    const int slots = std::max(n, 5);

    const gfx::Rect r { rt.x() + 2, rt.y() + 1, rt.width() - 4, rt.height() - 3 };
    // A bar takes a third of a slot. With a width of 300 and 10 slots, step is 30 and b is 10: the
    // stock's bar covers 5..15 of its slot, the sector's 16..26, and the price point sits at 15.
    const double step = r.width() / slots, b = r.width() / (3 * slots);
    // One scale for both series. The fields start at 0, so a series not yet scanned pulls the
    // joint minimum down to 0.
    const int amax = std::max(attentionmaxval, plateattentionmaxval);
    const int amin = std::min(attentionminval, plateattentionminval);
    auto attentionRow = [&](int a) { return Util::mappingAsixYValue(float(amax), float(amin), float(a), 0.5f, float(rt.height() - 2)); };
    auto priceRow = [&](int price) {
        return Util::mappingAsixYValue(float(pricemaxvalue), float(priceminvalue), float(price), 0.5f, float(rt.height() - 1));
    };
    // The stock's bar stands left in its slot, the sector's right of it.
    auto bar = [&](int slot, int attention, bool stock) {
        // Rows count down from the top, so the bar's height is what remains below its row.
        const double row = attentionRow(attention);
        const double x = stock ? r.x() + 0.5 * b + slot * step : r.x() + 1.5 * b + slot * step + 1;
        return gfx::Rect { x, r.y() + row, b, r.height() - row };
    };
    auto pricePoint = [&](int slot, int price) { return gfx::Point { r.x() + slot * step + 1.5 * b, r.y() + priceRow(price) }; };
    const double labelY = rtBottomText.y() + 2, labelH = rtBottomText.height();

    // A single point is drawn as one flat bar with its date, without a price curve and without
    // looking at the other series.
    if (n == 0) {
        drawBar(context, bar(0, R.front().attention, stockRef), rColour, false);
        Gdip::drawStringInRect2(false, kHistogramFontSize, false, R.front().getDateString(), { r.x(), labelY, step, labelH },
                                gfx::TextAlignment::Center, &theme::kWhite);
        return;
    }

    // Spacing of the day numbers, used when n is above 6: every slot up to 12, every second from
    // 13 to 19, every third from 20 on.
    const int k = n >= 20 ? 3 : (n >= 6 && n <= 12 ? 1 : 2);
    // Without this the curve would run on from the previous pass's points.
    m_pricePoints.clear();
    // j only moves forward over all slots, so both series must be sorted by rising date. The other
    // series' first point is left out too.
    int j = 1;
    for (int i = 0; i < n; ++i) {
        AttentionTrendListItem& p = R[size_t(i) + 1];
        drawBar(context, bar(i, p.attention, stockRef), rColour, true);
        if (stockRef)
            m_pricePoints.push_back(pricePoint(i, p.price));
        // With slots for days 4 and 6 and days 3, 4, 5, 6 in the other series, 3 is passed over, 4
        // is drawn, 5 is passed over and 6 is drawn. A later day stops the loop without moving j,
        // so the next slot tries it again.
        for (; j <= m; ++j) {
            const AttentionTrendListItem& o = O[size_t(j)];
            if (o.date > p.date)
                break;
            if (o.date == p.date) {
                drawBar(context, bar(i, o.attention, !stockRef), oColour, true);
                // Only the stock has a price to plot, so when the sector fixes the slots the point
                // comes from the matching stock day. A day without a match adds no point, and the
                // curve joins its neighbours.
                if (!stockRef)
                    m_pricePoints.push_back(pricePoint(i, o.price));
                ++j;
                break;
            }
        }
        if (n <= 6) {
            Gdip::drawStringInRect2(false, kHistogramFontSize, false, p.getDateString(), { r.x() + i * step, labelY, step, labelH },
                                    gfx::TextAlignment::Center, &theme::kWhite);
        } else if (i % k == 0 && i != 0 && i < n - k) {
            // Day numbers keep clear of both ends, where drawBottomText() puts full dates: n = 15
            // and k = 2 label slots 2, 4 and so on up to 12.
            const std::string_view day = dayPart(p.getDateString());
            char text[8] {};
            // The buffer starts zeroed and at most 7 characters are copied, so the text stays
            // terminated.
            day.copy(text, std::min(day.size(), sizeof text - 1));
            Gdip::drawStringInRect2(false, kHistogramFontSize, false, text, { r.x() + i * step, labelY, 2 * Util::GetSysFontWidth() - 5.0, labelH },
                                    gfx::TextAlignment::Left, &theme::kWhite);
        }
    }
    if (n > 6)
        drawBottomText({ rtBottomText.x() - 13, labelY, rtBottomText.width() + 26, rtBottomText.height() - 2 }, R);
    Gdip::drawCurveLine(context, m_pricePoints.data(), int(m_pricePoints.size()), &rclr, 1.1f, true);
}

void StockAttentionHistogramView::drawBottomText(const gfx::Rect& rt, Series& list)
{
    if (list.size() < 2)
        return;
    // The second point is the first one with a slot, so its date stands at the left end.
    Gdip::drawStringInRect2(false, kHistogramFontSize, false, list[1].getDateString(), rt, gfx::TextAlignment::Left, &theme::kWhite);
    Gdip::drawStringInRect2(false, kHistogramFontSize, false, list.back().getDateString(), rt, gfx::TextAlignment::Right, &theme::kWhite);
}

void StockAttentionHistogramView::drawLeftText(const gfx::Rect& rt)
{
    // Must combine the extremes as drawData() does, or the labels no longer match the bars.
    const int amax = std::max(attentionmaxval, plateattentionmaxval);
    const int amin = std::min(attentionminval, plateattentionminval);
    // Whole-number division leaves its remainder in the top gap: 110 and 9 give q = 25 and the
    // labels 110, 84, 59, 34 and 9.
    const int q = (amax - amin) / 4;
    const double x = rt.x(), y = rt.y(), w = rt.width(), h = rt.height(), lh = Util::GetSysFontHeight();
    // The three middle labels are centred on the dashed lines; the top one hangs below the upper
    // edge and the bottom one stands on the lower edge, so both stay inside the plot's height.
    const struct {
        int value;
        double row;
        bool centred;
    } labels[] = { { amax, y, false }, { amin + 3 * q, y + h / 4 - lh / 2, true }, { amin + 2 * q, y + h / 2 - lh / 2, true },
                   { amin + q, y + 3 * h / 4 - lh / 2, true }, { amin, y + h - lh, true } };
    char text[16];
    for (const auto& label : labels) {
        integerText(text, label.value);
        Gdip::drawStringInRect2(false, kHistogramFontSize, label.centred, text, { x, label.row, w - 2, lh }, gfx::TextAlignment::Right,
                                &theme::kWhite);
    }
}

void StockAttentionHistogramView::drawRightText(const gfx::Rect& rt)
{
    const int bit = DataEngine::Instance().attenBitStock;
    const int q = (pricemaxvalue - priceminvalue) / 4;
    const double x = rt.x(), y = rt.y(), w = rt.width(), h = rt.height(), lh = Util::GetSysFontHeight();
    const struct {
        int value;
        double row;
        bool centred;
    } labels[] = { { pricemaxvalue, y, false }, { priceminvalue + 3 * q, y + h / 4 - lh / 2, true },
                   { priceminvalue + 2 * q, y + h / 2 - lh / 2, true }, { priceminvalue + q, y + 3 * h / 4 - lh / 2, true },
                   { priceminvalue, y + h - lh, true } };
    for (const auto& label : labels) {
        const gfx::Rect box { x - 2, label.row, w + 1, lh };
        // Holds only for the bottom label. With both extremes at 0 it goes through FormatPrice()
        // like the others.
        if (&label == &labels[4] && priceminvalue == 0 && pricemaxvalue != 0) {
            // A scale from nothing reads "0" with the price's decimals rather than "--".
            FormatText zero(bit > 0 ? "0." : "0");
            // A bit of 2 gives "0.00"; with 0 the text stays "0".
            for (int d = 0; d < bit; ++d)
                zero.append("0");
            Gdip::drawStringInRect2(false, kHistogramFontSize, label.centred, zero.c_str(), box, gfx::TextAlignment::Left, &theme::kWhite);
            continue;
        }
        Gdip::drawStringInRect2(false, kHistogramFontSize, label.centred, Util::FormatPrice(label.value, 8, bit).c_str(), box,
                                gfx::TextAlignment::Left, &theme::kWhite);
    }
}
