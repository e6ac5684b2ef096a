/*
 * Draws the daily changes of a stock and of its plate as two curves over a shared scale. When an
 * answer arrives, setZFValue pairs the engine's two price series by date into zfArray, and
 * drawRect later paints from zfArray and the engine's lists. One series is the reference that
 * supplies the days; isStockReference makes that choice both for the pairing and for drawZFLine,
 * which must agree on it.
 */
#include "Market/View/AttenPlateMinView.h"

#include "Foundation/Text.h"
#include "Graphics/Context.h"
#include "Graphics/Image.h"
#include "Market/DataProvider/AttentionTrendListItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/ThemeColour.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDateLineHeight = 25;
constexpr int kFontSize = 13;
constexpr float kScale = 0.1f;  // the plot spans -10 % to +10 %
// Right-aligned texts end this far inside the view's right edge, inside the plot's frame.
constexpr double kRightInset = 4;
constexpr double kCaptionGap = 2;
const gfx::Color kStockColour { 0.973, 0.741, 0.118, 1 };
const gfx::Color kPlateTop { 0.176, 0.635, 0.98, 1 };
const gfx::Color kPlateBottom { 0, 0, 0, 0.6 };
const gfx::Color kPlateLine { 0.682, 0.741, 0.796, 1 };

using Series = AttenPlateMinView::Series;

// The change from one price to the next as a ratio; 0 unless both prices are above 0.
float change(int32_t from, int32_t to)
{
    // From 1000 to 1050 gives 0.05, half of kScale. With both prices above 0 the subtraction
    // cannot overflow and the divisor is never 0.
    return from > 0 && to > 0 ? float(to - from) / float(from) : 0.0f;
}

} // namespace

AttenPlateMinView::AttenPlateMinView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    // The frame is split into a left column for the plate's name, the plot beside it and a date
    // line along the bottom. The top caption has no strip of its own: its rectangle starts at the
    // same corner as the plot's.
    const double W = frame.width(), H = frame.height();
    const double cw = Util::GetSysFontWidth(), lh = Util::GetSysFontHeight();
    rtBottomInfo = { 1, H - kDateLineHeight, W, kDateLineHeight };
    rtLeftInfo = { 0, 0, 1.3 * cw, H - kDateLineHeight };
    rtMin = { 1.3 * cw + 1, 1, W - 1.3 * cw - 3, H - kDateLineHeight - 2 };
    rtTopInfo = { 1.3 * cw + 1, 1, W - 1.3 * cw - 2, lh };

    const gfx::Rect column { 1, 2, 1.3 * cw, H - kDateLineHeight - 4 };
    auto background = std::make_unique<ui::ImageView>(gfx::Image::named("BG_32H.png").stretchable(0, 0));
    background->setFrame(column);
    imgViewBG = addSubview(std::move(background));
    auto name = std::make_unique<ui::Label>(column);
    name->setBackgroundColor(gfx::Color::clear());
    name->setFont(gfx::Font::boldSystemFont(14));
    name->setLineBreakMode(gfx::LineBreakMode::CharacterWrap);
    name->setTextAlignment(gfx::TextAlignment::Center);
    name->setTextColor(theme::kWhite);
    leftLabel = addSubview(std::move(name));
    setBackgroundColor(gfx::Color::clear());
    fontsize = kFontSize;
}

// The argument is not used: both series are read from the engine, which must hold them before this
// is called.
void AttenPlateMinView::responseAttentionTrendStock(void*)
{
    const DataEngine& e = DataEngine::Instance();
    setZFValue(e.stockAttentionTrendList, e.plantAttentionTrendList, zfArray);
    setNeedsDisplay();
}

void AttenPlateMinView::responseNoData()
{
    // An empty zfArray makes drawZFLine return early, so the curves vanish while the frame, grid
    // and scale are still drawn.
    zfArray.clear();
    setNeedsDisplay();
}

void AttenPlateMinView::clearViewData()
{
    // The label has to be emptied here, because drawLeftText returns on an empty name without
    // touching the label's old text.
    leftLabel->setText("");
    DataEngine& e = DataEngine::Instance();
    e.plantAttentionTrendList.clear();
    e.attentionPlantName.clear();
    setNeedsDisplay();
}

// The series with more entries is the reference. At equal length the one that starts later wins,
// and the stock wins a tie, also when both are empty. Once the sizes are known to be equal,
// testing one series for emptiness covers front() on both.
bool AttenPlateMinView::isStockReference(const Series& stock, const Series& plate)
{
    if (stock.size() != plate.size())
        return stock.size() > plate.size();
    return stock.empty() || stock.front().date >= plate.front().date;
}

// Makes one item for each reference day after the first, and expects both series in rising date
// order. With reference days 1, 2 and 3 and other days 1 and 3, day 2 gets 0 for the other series,
// and day 3 gets its change from day 1 to day 3.
void AttenPlateMinView::setZFValue(const Series& stock, const Series& plate, std::vector<AttenZFItem>& days)
{
    days.clear();
    const bool stockRef = isStockReference(stock, plate);
    const Series& R = stockRef ? stock : plate;
    const Series& O = stockRef ? plate : stock;
    if (R.empty())
        return;
    // The return on an empty series above must come first, since size() - 1 would wrap around.
    days.reserve(R.size() - 1);
    int32_t prev = R.front().price;
    // Starts at 1 because the first entry only serves as the base price of the second.
    size_t j = 1;
    for (size_t i = 1; i < R.size(); ++i) {
        AttenZFItem day;
        day.date = R[i].date;
        const float own = change(prev, R[i].price);
        float other = 0;
        // j carries over between days, so the other series is walked once: entries older than the
        // day are skipped, and a newer one waits for its own day.
        for (; j < O.size(); ++j) {
            if (O[j].date > R[i].date)
                break;
            if (O[j].date == R[i].date) {
                // Measured from the other series' own previous entry, whether or not the reference
                // has that day.
                other = change(O[j - 1].price, O[j].price);
                // True means that both series have this day, so the other's change is a real one
                // and not the 0 it started with.
                day.isNOZF = true;
                ++j;
                break;
            }
        }
        day.stockZF = stockRef ? own : other;
        day.plateZF = stockRef ? other : own;
        prev = R[i].price;
        days.push_back(day);
    }
}

void AttenPlateMinView::drawRect(const gfx::Rect&)
{
    gfx::Context* context = gfx::Context::current();
    if (!context)
        return;
    // The grid and the scale's labels come after the curves, as the plate's shading would
    // otherwise cover them.
    drawLeftText(context, rtLeftInfo);
    drawTopText(rtTopInfo);
    drawZFLine(context, rtMin);
    drawBottomText(rtBottomInfo);
    drawAsix(context, rtMin);
    drawYAsixValue(rtMin);
}

void AttenPlateMinView::drawLeftText(gfx::Context* context, const gfx::Rect& rt)
{
    Gdip::drawRect(context, { rt.x(), rt.y() + 2, rt.width() + 2, rt.height() - 3 }, &theme::kGrey);
    const std::string& name = DataEngine::Instance().attentionPlantName;
    if (name.empty())
        return;
    // As many lines as the name has characters let it run down the narrow column one character at
    // a time.
    leftLabel->setNumberOfLines(int(fnd::characterCount(name)));
    leftLabel->setText(name);
}

void AttenPlateMinView::drawTopText(const gfx::Rect& rt)
{
    // One caption in four colours, laid from its right end leftwards: placed by fixed offsets
    // from the width, "板块" ran over "涨幅对比".
    const struct {
        const char* text;
        const gfx::Color* colour;
    } pieces[] = { { "涨幅对比", &theme::kWhite }, { "板块", &kPlateTop }, { "/", &theme::kWhite }, { "个股", &kStockColour } };
    const gfx::Font font = Util::GetSysFont2(kFontSize);
    double right = bounds().width() - kRightInset;
    for (const auto& piece : pieces) {
        // Rounded up so that the rectangle is never narrower than the text.
        const double width = std::ceil(font.widthOf(piece.text));
        Gdip::drawStringInRect2(false, kFontSize, true, piece.text, { right - width, rt.y(), width, rt.height() },
                                gfx::TextAlignment::Left, piece.colour);
        // The pieces are listed from right to left, so the caption reads 个股/板块涨幅对比; the colours of
        // 个股 and 板块 match the stock's curve and the top of the plate's shading.
        right -= width + kCaptionGap;
    }
}

void AttenPlateMinView::drawZFLine(gfx::Context* context, const gfx::Rect& rt)
{
    const DataEngine& e = DataEngine::Instance();
    if (zfArray.empty() || (e.stockAttentionTrendList.empty() && e.plantAttentionTrendList.empty()))
        return;
    const bool stockRef = isStockReference(e.stockAttentionTrendList, e.plantAttentionTrendList);
    const double x = rt.x(), y = rt.y(), w = rt.width(), h = rt.height();
    const size_t N = zfArray.size();
    // Fewer than six days spread over the plot as well; a single day stands at the left edge.
    const double step = N > 1 ? (w - 3) / double(N - 1) : 0;
    auto point = [&](size_t i, float v) {
        // The first day stands at x + 2 and the last at x + w - 1, which is where the w - 3 in the
        // step comes from.
        return gfx::Point { x + 2 + double(i) * step, Util::mappingAsixYValue(kScale, -kScale, v, float(y + 2), float(y + h - 3)) };
    };
    m_stockPoints.clear();
    m_platePoints.clear();
    for (size_t i = 0; i < N; ++i) {
        const AttenZFItem& day = zfArray[i];
        // The reference has a point on every day, the other series only on days it shares. Its
        // curve therefore runs straight across a missing day instead of dropping to 0.
        if (stockRef || day.isNOZF)
            m_stockPoints.push_back(point(i, day.stockZF));
        if (!stockRef || day.isNOZF)
            m_platePoints.push_back(point(i, day.plateZF));
    }
    const gfx::Color* shade[] = { &kPlateTop, &kPlateBottom };
    const int plates = int(m_platePoints.size());
    // Painted from back to front: the plate's shading, its outline, then the stock's curve on top.
    Gdip::fillGradientPolygon(context, { x, y, w, h - 1 }, m_platePoints.data(), plates, shade, 2);
    Gdip::drawCurveLine(context, m_platePoints.data(), plates, &kPlateLine, 1, true);
    Gdip::drawCurveLine(context, m_stockPoints.data(), int(m_stockPoints.size()), &kStockColour, 1, true);
}

void AttenPlateMinView::drawBottomText(const gfx::Rect& rt)
{
    DataEngine& e = DataEngine::Instance();
    Series& stock = e.stockAttentionTrendList;
    Series& plate = e.plantAttentionTrendList;
    // Counts changes, one fewer than prices; max turns the -1 of an empty list into 0.
    const int s = std::max(int(stock.size()) - 1, 0), p = std::max(int(plate.size()) - 1, 0);
    if (s < 1 && p < 1)
        return;
    // Follows the same rule as isStockReference, so the dates belong to the series that supplied
    // the plotted days. If the counts are equal here, both lists have at least two entries and
    // front() is valid.
    Series* chosen = p < s ? &stock : &plate;
    if (s == p)
        chosen = stock.front().date < plate.front().date ? &plate : &stock;
    if (chosen->size() < 2)
        return;
    const gfx::Rect box { rt.x() + 2, rt.y(), bounds().width() - kRightInset - rt.x() - 2, rt.height() };
    // The first date shown is that of entry 1: entry 0 has no change before it and therefore no
    // point in the plot.
    Gdip::drawStringInRect2(false, kFontSize, false, (*chosen)[1].getDateString(), box, gfx::TextAlignment::Left, &theme::kWhite);
    Gdip::drawStringInRect2(false, kFontSize, false, chosen->back().getDateString(), box, gfx::TextAlignment::Right, &theme::kWhite);
}

void AttenPlateMinView::drawAsix(gfx::Context* context, const gfx::Rect& rt)
{
    const double x = rt.x(), y = rt.y(), w = rt.width(), h = rt.height();
    Gdip::drawRect(context, { x + 1, y + 1, w - 1, h - 1 }, &theme::kGrey);
    for (int k = 1; k <= 3; ++k) {
        // Three lines each way cut the plot into quarters, so the rows stand for 5 %, 0 and -5 %.
        const double column = x + 1 + k * (w - 1) / 4, row = y + 1 + k * (h - 1) / 4;
        const gfx::Point down[] = { { column, y + 1 }, { column, y + h } };
        const gfx::Point across[] = { { x + 1, row }, { x + w, row } };
        Gdip::drawDashLine(context, down, 2, &theme::kGrey, 1);
        Gdip::drawDashLine(context, across, 2, &theme::kGrey, 1);
    }
}

void AttenPlateMinView::drawYAsixValue(const gfx::Rect& rt)
{
    const double x = rt.x() + 2, y = rt.y(), h = rt.height();
    const double cw = Util::GetSysFontWidth(), lh = Util::GetSysFontHeight();
    // The middle three labels are raised by half a line to centre on their grid rows, while the
    // outer two stay inside the plot. With h at 200 and lh at 16, the rows are y + 0, 42, 92, 142
    // and 184.
    const struct {
        const char* text;
        double row;
        bool centred;
    } labels[] = { { "10%", y, false }, { "5%", y + h / 4 - lh / 2, false }, { "0%", y + h / 2 - lh / 2, false },
                   { "-5%", y + 3 * h / 4 - lh / 2, false }, { "-10%", y + h - lh, true } };
    for (const auto& label : labels)
        Gdip::drawStringInRect2(false, kFontSize, label.centred, label.text, { x, label.row, 3 * cw, lh }, gfx::TextAlignment::Left,
                                &theme::kWhite);
}
