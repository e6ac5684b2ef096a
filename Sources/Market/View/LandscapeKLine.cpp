/*
 * Adapts a portrait K-line chart to landscape by replacing its rectangles, grid and text strips,
 * while the base class given as the template argument keeps the candles, indicators and touches.
 * The constructor sets the rectangles once, and the drawing methods read them from there. The top
 * strip is a subview that draws itself, so drawTopText only passes it the cursor and the visible
 * range. The bottom line reads its bars straight from the DataEngine singleton.
 */
#include "Market/View/LandscapeKLine.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ChartLines.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/KLineCodes.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

namespace {

using namespace chartlines;

} // namespace

template <class Chart>
LandscapeKLine<Chart>::LandscapeKLine(const gfx::Rect& frame, ui::ViewController* controller)
    : Chart(frame, controller)
{
    const double W = frame.width(), H = frame.height();
    const int fh = Util::GetSysFontHeight();
    const double left = asFloat(Util::GetSysFontWidth() * 4.6);
    // The two panes with the point below the strip and the point between them end where the
    // bottom line starts: one point more, and the indicator pane's lowest row would lie on the
    // frame's bottom edge, its lines drawn along the border.
    const double panes = H - kStripHeight - fh - 2;
    // With H = 320 and fh = 16, panes is 268: the K-line pane runs from 35 to 222.6, the indicator
    // pane from 223.6 to 304, and the bottom line starts at 304.
    this->rtTopText = { 0, 0, W, kStripHeight };
    this->rtBottomText = { 0, H - fh, W - kRightMargin, double(fh) };
    this->rtLeftText = { 0, kStripHeight, left, H };
    this->rtKLine = { left, kStripHeight + 1, asFloat(W - left - kRightMargin), asFloat(panes * 0.7) };
    this->rtTech = { left, asFloat(this->rtKLine.y() + this->rtKLine.height() + 1), asFloat(W - left - kRightMargin),
                     asFloat(panes * 0.3) };
    this->m_ksize = kStartPitch;
    // The image goes in before topView, so the text lies over it. Both are owned by the view;
    // topView is only a plain pointer for later calls.
    auto strip = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    strip->setFrame({ 0, 0, W, kStripHeight });
    this->addSubview(std::move(strip));
    topView = this->addSubview(std::make_unique<CustomTextInfoView>(gfx::Rect { 0, 0, W, kStripHeight }));
}

template <class Chart>
void LandscapeKLine<Chart>::reset()
{
    // Read before the base reset and put back after it, so that whatever the base does to touches
    // has no effect here. The pitch is likewise set after the base call, so the landscape value is
    // the one that stays.
    const bool touches = this->isUserInteractionEnabled();
    Chart::reset();
    this->m_ksize = kStartPitch;
    this->setUserInteractionEnabled(touches);
}

template <class Chart>
gfx::Rect LandscapeKLine<Chart>::floatPanelFrame() const
{
    // The height is summed from the panes, with the one point between them, because rtLeftText
    // itself is as tall as the whole view and would reach past the bottom line.
    return { this->rtLeftText.x(), this->rtLeftText.y(), this->rtLeftText.width(),
             this->rtKLine.height() + this->rtTech.height() + 1 };
}

template <class Chart>
void LandscapeKLine<Chart>::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const gfx::Color* border = ColorConstant::Instance().getColorWith("clrBorder");
    const gfx::Rect& kline = this->rtKLine;
    const gfx::Rect& tech = this->rtTech;
    const gfx::Rect& column = this->rtLeftText;
    // Starting at -1 with one point more width puts the right edge at the view's width and the
    // left edge just outside the view.
    Gdip::drawRect(context,
                   { -1, rt.y() + this->rtTopText.height(), rt.width() + 1,
                     rt.height() - this->rtTopText.height() - this->rtBottomText.height() },
                   border);
    line(context, column.x(), kline.y(), kline.maxX(), kline.y(), border);
    line(context, column.maxX(), kline.maxY(), kline.maxX(), kline.maxY(), border);
    // Whole points, so the dashed rows are evenly spaced; the remainder is left in the last band.
    // The loop starts at 1 because the pane's top already has a solid line.
    const int step = int(kline.height() / kPriceLabels);
    for (int k = 1; k < kPriceLabels; ++k)
        dashLine(context, kline.x(), kline.y() + k * step, kline.maxX(), border);
    line(context, column.x(), tech.maxY(), tech.maxX(), tech.maxY(), border);
    // Indicators with a zero line of their own go without the middle dash; an unknown code still
    // gets it.
    const KLineIndicator* shown = kline_codes::indicator(this->m_seltech);
    if (!shown || !shown->ownZeroLine)
        dashLine(context, tech.x(), tech.y() + tech.height() / 2, tech.maxX(), border);
    line(context, column.maxX(), column.y(), column.maxX(), this->rtBottomText.y(), border);
}

template <class Chart>
void LandscapeKLine<Chart>::drawTopText(gfx::Context*, const gfx::Rect&)
{
    topView->setIndexValue(this->m_selpos, this->m_offset, this->getNumCanDraw());
    topView->setNeedsDisplay();
}

template <class Chart>
void LandscapeKLine<Chart>::drawBottomText(gfx::Context*, const gfx::Rect& rt)
{
    KLineSeries& bars = DataEngine::Instance().stk_kline;
    const int count = int(bars.size());
    if (count <= 2)
        return;
    // The dates keep off the glass's edge.
    const gfx::Rect box { rt.x() + Chart::kDateMargin, rt.y(), rt.width() - Chart::kDateMargin, double(Util::GetSysFontHeight()) };
    // m_offset counts the bars scrolled off at the right. With 200 bars, 60 drawn and an offset of
    // 10, first is 130 and last 189.
    const int first = count - this->getNumCanDraw() - this->m_offset;
    const int last = count - this->m_offset - 1;
    // Both indexes are checked before use, since a chart with room for more bars than are held
    // gives a negative first.
    if (first < 0 || first >= count || last < 0 || last >= count)
        return;
    KLineItem& firstBar = bars[size_t(first)];
    KLineItem& lastBar = bars[size_t(last)];
    Gdip::drawStringInRect2(true, kBottomFont, true, firstBar.getDateString(), box, gfx::TextAlignment::Left,
                            firstBar.getDateColor());
    Gdip::drawStringInRect2(true, kBottomFont, true, lastBar.getDateString(), box, gfx::TextAlignment::Right,
                            lastBar.getDateColor());

    FormatText title(this->getCycleName());
    const KLineIndicator* tech = kline_codes::indicator(this->m_seltech);
    if (tech && *tech->valueName) {
        title.append(" - ");
        FormatText values;
        // m_selpos counts from the first drawn bar, not from the start of the series.
        const int bar = std::max(first + this->m_selpos, 0);
        if (bar < count && this->isCursorShown())
            this->cursorValueText(bar, values);
        // Without a cursor, or when the chart gives no values for the bar, the indicator's name
        // stands in for them.
        title.append(values.empty() ? std::string_view(tech->valueName) : values.view());
    }
    Gdip::drawStringInRect2(true, kBottomFont, true, title.c_str(), box, gfx::TextAlignment::Center,
                            lastBar.getDateColor());
}

// The member bodies are in this source file, so each chart type needs its explicit instantiation
// here; another type would compile from the header but fail to link.
template class LandscapeKLine<KLineView>;
template class LandscapeKLine<FuturesKLineView>;
