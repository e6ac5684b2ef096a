/*
 * Draws a security's small chart from its price points and pool entries. The range found by
 * getMaxMinPriceValue must be in pricemaxvalue and priceminvalue before anything is drawn, as the
 * labels, the line and the candles all read the scale there. drawMinuteLine and drawKLine each
 * fill the shared m_marks while walking the points, then let drawMarks write them on top of the
 * finished chart. Without points or entries neither draws anything.
 */
#include "Market/View/StockPoolPanelView.h"

#include "Market/View/ChartLines.h"
#include "Market/View/StockPoolConfig.h"
#include "Util/TradingSession.h"
#include "Util/Util.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The mini charts of the stock pool panel: the scale, the frame with its grid and price labels,
// the minute line or the candles, and the marks of the security's pool entries.

namespace {

constexpr int kCandleWidth = 8;
constexpr int kLeftHalfDays = 4;  // marks of later candles point back to them from the left

using chartlines::colour;

// Maps a price to a whole pixel row. Equal prices give equal rows, and close ones may too, which
// drawK relies on to tell a flat candle.
int place(int max, int min, int value, int top, int bottom)
{
    return int(Util::mappingAsixYValue(float(max), float(min), float(value), float(top), float(bottom)));
}

// The "%d" text of a chart point's date or time, as the entries' texts are compared with it.
bool sameText(int32_t number, const std::string& text)
{
    // Sixteen characters hold any 32-bit number. The match is on the exact text, so "0930" does
    // not equal 930.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", number);
    return n > 0 && text == std::string_view(digits, size_t(n));
}

} // namespace

void StockPoolPanelView::getMaxMinPriceValue(const std::vector<SPoolPoolKlineInfo>& points, int& max, int& min,
                                             int lastclose, int kind) const
{
    // Leaves max and min as the caller passed them.
    if (points.empty())
        return;
    max = min = lastclose;
    if (kind == StockPoolConfig::kMinuteChart) {
        for (const SPoolPoolKlineInfo& p : points) {
            max = std::max(max, p.price);
            min = std::min(min, p.price);
        }
        // Makes the scale symmetrical, which puts the last close at mid-height: a close of 1000
        // with prices from 990 to 1030 gives d = 30 and a scale of 970 to 1030. The differences
        // are taken in 64 bits so that they cannot overflow.
        const int64_t d = std::max(std::llabs(int64_t(max) - lastclose), std::llabs(int64_t(min) - lastclose));
        max = int(lastclose + d);
        min = int(lastclose - d);
        return;
    }
    for (const SPoolPoolKlineInfo& p : points) {
        // Highs and lows below 1 are skipped, or a day without figures would pull the scale down
        // to zero.
        if (p.highprice >= 1)
            max = std::max(max, p.highprice);
        if (p.lowprice >= 1)
            min = std::min(min, p.lowprice);
    }
    // Spreads a flat range so that the mapping has a height to work with: 1000 becomes 1010 and
    // 990. For small prices the cut to int still separates them, 50 giving 50 and 49.
    if (max == min) {
        max = int(max + max * 0.01);
        min = int(min - min * 0.01);
    }
}

void StockPoolPanelView::drawLeftText(gfx::Context* context, const gfx::Rect& area, int kind, int decimals, bool labels)
{
    const double x = area.x() + 2, y = area.y() + 2, w = area.width() - 5, h = area.height() - 3;
    const int q = int(h / 4);
    const gfx::Color* border = colour("clrBorder");
    Gdip::drawRect(context, { x, y, w, h }, border);
    if (kind == StockPoolConfig::kMinuteChart) {
        chartlines::dashRow(context, x, y + q, x + w);
        // The middle line is solid because it stands for the last close in the symmetrical minute
        // scale.
        chartlines::line(context, x, y + 2 * q, x + w, y + 2 * q, border);
        chartlines::dashRow(context, x, y + 3 * q, x + w);
        const gfx::Point midday[] = { { x + w / 2, y }, { x + w / 2, y + h } };
        Gdip::drawDashLine(context, midday, 2, border, 1);
    } else {
        // The left third is kept for the price labels, which end just short of this divider at 0.3
        // of the width; the grid rows start to its right.
        const double split = x + w / 3;
        chartlines::line(context, split, y, split, y + h, border);
        for (int k = 1; k <= 3; ++k)
            chartlines::dashRow(context, split, y + k * q, x + w);
    }
    // A row without points has no scale of its own: no labels rather than another row's.
    if (!labels)
        return;
    // The division drops the remainder, so the lowest label takes priceminvalue itself. From 1030
    // to 971 the step is 14, and four steps down would read 974.
    const int step = (pricemaxvalue - priceminvalue) / 4;
    const double fh = Util::GetSysFontHeight2(12);
    const bool minute = kind == StockPoolConfig::kMinuteChart;
    const double boxWidth = minute ? w : 0.3 * w;
    const gfx::TextAlignment align = minute ? gfx::TextAlignment::Left : gfx::TextAlignment::Right;
    const gfx::Color* rise = colour("clrRise");
    // One label of the scale with its place in either chart. The minute offsets keep the first
    // label below the top edge and the last above the bottom edge; a klineTop of 0 belongs to
    // labels the candles leave out.
    struct Label {
        int steps;        // below the top of the scale
        double minuteTop, klineTop;
        const gfx::Color* minuteColour;
        bool onKline;
    };
    const Label table[] = {
        { 0, y, 0, rise, false },
        { 1, y + 0.25 * h - 0.5 * fh, y + 0.25 * h - 0.5 * fh, rise, true },
        { 2, y + 0.5 * h - 0.75 * fh, y + 0.5 * h - 0.5 * fh, colour("clrPlane"), true },
        { 3, y + 0.75 * h - fh, y + 0.75 * h - 0.5 * fh, colour("clrFall"), true },
        { 4, y + h - fh, 0, colour("clrFall"), false },
    };
    for (const Label& l : table) {
        // The candles show just the three inner labels, all in the rise colour.
        if (!minute && !l.onKline)
            continue;
        const int value = l.steps == 4 ? priceminvalue : pricemaxvalue - l.steps * step;
        Gdip::drawStringInRect2(false, 12, true, Util::FormatPrice(value, 6, decimals).c_str(),
                                { x, minute ? l.minuteTop : l.klineTop, boxWidth, fh }, align,
                                minute ? l.minuteColour : rise);
    }
}

void StockPoolPanelView::drawMinuteLine(gfx::Context* context, const gfx::Rect& area,
                                        const std::vector<SPoolPoolKlineInfo>& points,
                                        std::vector<SPoolPoolInfoSubItem>& entries)
{
    if (points.empty() || entries.empty())
        return;
    // A pool's minute chart spans the exchange's day.
    const int dayMinutes = TradingSession::exchange().minutesOfDay();
    const double left = area.x() + 3;
    // The width is shared among all minutes of the day, not among the points, so an unfinished day
    // fills only the left part: at 240 minutes and a width of 246, 100 points end 99 pixels from
    // the start.
    const double step = (area.width() - 6) / dayMinutes;
    const int top = int(area.y() + 7), bottom = int(area.y() + area.height() - 6);
    const int n = std::min<int>(dayMinutes, int(points.size()));
    const std::string& entered = entries.front().getTimeString();
    const double fh = Util::GetSysFontHeight2(12);
    const double boxWidth = 4.5 * Util::GetSysFontWidth(12);
    size_t marks = 0;
    m_linePoints.clear();
    for (int i = 0; i < n; ++i) {
        const SPoolPoolKlineInfo& p = points[size_t(i)];
        const gfx::Point at { left + i * step, double(place(pricemaxvalue, priceminvalue, p.price, top, bottom)) };
        m_linePoints.push_back(at);
        // Only the first point that matches the first entry's time is marked; the point's date
        // field is what holds the minute here.
        if (marks > 0 || !sameText(p.date, entered))
            continue;
        markTag& mark = m_marks[marks++];
        const std::string& desc = StockPoolConfig::getDescByPoolId(entries.front().poolId);
        // In the first half of the day the text runs right from its star, in the second half it
        // runs left and ends with the star, so it stays inside the chart. The 4 pixels bring the
        // star over the point. Alignments 0 and 2 are the left and right that drawMarks expects.
        if (i < dayMinutes / 2) {
            mark.strText.assign("★-").append(desc);
            mark.rt = { at.x - 4, at.y - fh / 2, boxWidth, fh };
            mark.alignment = 0;
        } else {
            mark.strText.assign(desc).append("-★");
            mark.rt = { at.x + 4 - boxWidth, at.y - fh / 2, boxWidth, fh };
            mark.alignment = 2;
        }
    }
    Gdip::drawLine(context, m_linePoints.data(), int(m_linePoints.size()), colour("clrPriceLine"), 1);
    drawMarks(marks);
}

void StockPoolPanelView::drawKLine(gfx::Context* context, const gfx::Rect& area,
                                   const std::vector<SPoolPoolKlineInfo>& points,
                                   std::vector<SPoolPoolInfoSubItem>& entries)
{
    if (points.empty() || entries.empty())
        return;
    const double x = area.x() + 3, y = area.y() + 4, h = area.height() - 6;
    const int top = int(y), bottom = int(y + h);
    const int n = std::min<int>(kKlineDays, int(points.size()));
    const double fh = Util::GetSysFontHeight2(12);
    const double boxWidth = 4.5 * Util::GetSysFontWidth(12);
    // At most two entries are considered, starting from index 1. When both fall on one candle,
    // entry 1 is marked while e is 1 and entry 0 while e is 0; e is then -1 and the search ends.
    int e = entries.size() >= 2 ? 1 : 0;
    size_t marks = 0;
    // drawK draws through m_solids, so its calls belong between begin and end. The marks wait
    // until after end.
    m_solids.begin(context);
    for (int i = 0; i < n; ++i) {
        const SPoolPoolKlineInfo& day = points[size_t(i)];
        const int left = int(x) + i * kCandleWidth;
        drawK(context, day, pricemaxvalue, priceminvalue, left, kCandleWidth, top, bottom);
        // The index only falls: an entry above it is never looked at again.
        for (int k = e; k >= 0 && e >= 0; --k) {
            if (!sameText(day.date, entries[size_t(k)].getDateString()) || marks >= m_marks.size())
                continue;
            markTag& mark = m_marks[marks++];
            const std::string& desc = StockPoolConfig::getDescByPoolId(entries[size_t(k)].poolId);
            // The side follows the parity of e, so two marks take different places: at 1 the text
            // box ends at the low, at 0 it starts at the high. This has to be read before e is
            // lowered.
            double markTop = e % 2 == 1 ? place(pricemaxvalue, priceminvalue, day.lowprice, top, bottom) - fh
                                        : place(pricemaxvalue, priceminvalue, day.highprice, top, bottom);
            // Keeps the middle of the text between the top and bottom of the chart, so a mark at
            // an extreme price overhangs by half a line at most.
            markTop = std::clamp(markTop, y - fh / 2, y + h - fh / 2);
            const double centre = left + kCandleWidth / 2;
            if (i < kLeftHalfDays) {
                mark.strText.assign("─").append(desc);
                mark.rt = { centre, markTop, boxWidth, fh };
                mark.alignment = 0;
            } else {
                mark.strText.assign(desc).append("─");
                mark.rt = { centre - boxWidth, markTop, boxWidth, fh };
                mark.alignment = 2;
            }
            --e;
        }
    }
    m_solids.end();
    drawMarks(marks);
}

void StockPoolPanelView::drawK(gfx::Context* context, const SPoolPoolKlineInfo& point, int max, int min, int x,
                               int width, int top, int bottom)
{
    // A day without figures leaves its slot blank; the later candles keep their places.
    if (point.price == 0 && point.highprice == 0 && point.lowprice == 0)
        return;
    // The point's price serves as the opening price. Rows grow downwards, so a smaller yo means
    // the day opened higher than it closed.
    const int yo = place(max, min, point.price, top, bottom);
    const int yh = place(max, min, point.highprice, top, bottom);
    const int yl = place(max, min, point.lowprice, top, bottom);
    const int yc = place(max, min, point.closeprice, top, bottom);
    const gfx::Color* clr = yo < yc ? colour("clrkfall") : colour("clrRise");
    // At the panel's width of 8 the body starts one pixel in and is 7 wide, which keeps
    // neighbouring candles apart.
    const int inset = width > 4 ? 1 : 0;
    const double centre = x + width / 2;
    m_solids.nextItem();
    // The test is on pixels, so an open and close that differ by less than a row also become a
    // single line, in the rise colour.
    if (yo == yc) {
        m_solids.strokeLine(context, { double(x + inset), double(yo) }, { double(x + width - inset), double(yc) }, clr);
    } else {
        const gfx::Rect body { double(x + inset), double(std::min(yo, yc)), double(width - inset), double(std::abs(yc - yo)) };
        if (yc < yo)
            m_solids.strokeRect(context, body, clr);
        else
            m_solids.fillRect(context, body, colour("clrkfall"));
    }
    // The wicks start at the edges of the body, not at its centre, so they do not cross a hollow
    // rising candle.
    m_solids.strokeLine(context, { centre, double(std::min(yo, yc)) }, { centre, double(yh) }, clr);
    m_solids.strokeLine(context, { centre, double(std::max(yo, yc)) }, { centre, double(yl) }, clr);
}

void StockPoolPanelView::drawMarks(size_t count)
{
    const gfx::Color* clr = colour("clrLine2");
    // Bounded by the count, not by the size of m_marks, since the entries beyond it may still hold
    // marks of a chart drawn earlier.
    for (size_t i = 0; i < count; ++i) {
        const markTag& mark = m_marks[i];
        Gdip::drawStringInRect2(true, 12, false, mark.strText, mark.rt,
                                mark.alignment == 2 ? gfx::TextAlignment::Right : gfx::TextAlignment::Left, clr);
    }
}
