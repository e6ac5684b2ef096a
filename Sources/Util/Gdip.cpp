/*
 * Draws rectangles, lines, smoothed curves, gradients and text cells, and fits text to a width.
 * Shapes go to the context passed in, text to the current one; without a context nothing is drawn.
 * Text is made to fit by a smaller font (fitTo) or by a shorter prefix (fittingBytes). The prefix
 * answers are kept in static storage shared by all callers, so those paths belong to the main
 * thread. Shape functions that switch antialiasing off leave it on when they return.
 */
#include "Util/Gdip.h"

#include "UI/Screen.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr double kMeasureWidth = 300;
// Wide enough to keep ordinary texts on one line where their full width is needed for centring.
constexpr double kWideMeasureWidth = 30000;
constexpr int kListFontSize = 16;
constexpr int kSmallestShrinkSize = 9;
constexpr std::string_view kEllipsis = "…";

// A null colour becomes fully transparent here, so shapes given one draw nothing visible.
gfx::Color colorOf(const gfx::Color* clr)
{
    float r, g, b, a;
    ColorConstant::getCGColorFloat(clr, &r, &g, &b, &a);
    return { r, g, b, a };
}

gfx::Point midpoint(gfx::Point a, gfx::Point b)
{
    return { (a.x + b.x) / 2, (a.y + b.y) / 2 };
}

// Control point i, end at the midpoint of i and i + 1; then straight on to the last point.
void addSmoothedCurve(gfx::Context& context, const gfx::Point* pts, int count)
{
    // The caller has already moved to pts[0]. For (0,0), (10,10), (20,0) the first curve ends at
    // (5,5), the second bends around (10,10) to (15,5), and the line goes on to (20,0). Inner
    // points are thus approached, not touched.
    for (int i = 0; i + 1 < count; ++i)
        context.quadTo(pts[i], midpoint(pts[i], pts[i + 1]));
    if (count > 1)
        context.lineTo(pts[count - 1]);
}

// Reads pts[0] unconditionally: callers must have checked for a null array and a count of zero.
void strokePolyline(gfx::Context& context, const gfx::Point* pts, int count)
{
    context.beginPath();
    context.moveTo(pts[0]);
    for (int i = 1; i < count; ++i)
        context.lineTo(pts[i]);
    context.strokePath();
}

bool isAscii(std::string_view str)
{
    for (unsigned char c : str)
        if (c >= 0x80)
            return false;
    return true;
}

// Byte length of the first n characters (UTF-8 code points).
size_t prefixBytes(std::string_view str, size_t n)
{
    // Each round takes one lead byte and the continuation bytes (10xxxxxx) after it, so a
    // character is never split. For "A权B" and n = 2 the result is 4 bytes: one and three. A larger
    // n stops at the end of the text.
    size_t i = 0;
    while (i < str.size() && n > 0) {
        ++i;
        while (i < str.size() && (static_cast<unsigned char>(str[i]) & 0xC0) == 0x80)
            ++i;
        --n;
    }
    return i;
}

// Counts the bytes that do not continue a character: "A权B" has 5 bytes and gives 3.
size_t characterCount(std::string_view str)
{
    size_t n = 0;
    for (unsigned char c : str)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

double measuredWidth(std::string_view str, const gfx::Font& font, double box)
{
    return font.sizeOf(str, box, gfx::LineBreakMode::WordWrap).width;
}

// Bytes of the longest prefix that fits in a cell of `width` as measured in the 300-point box:
// the whole text when it fits, 0 when not even one character does. One layout gives every
// prefix's width when the platform can tell them from it; otherwise each prefix is measured.
size_t layoutFittingBytes(std::string_view str, const gfx::Font& font, double width)
{
    static std::vector<double> widths;  // main thread only; keeps its storage between cells
    if (font.prefixWidths(str, kMeasureWidth, widths)) {
        // What sizeOf gives: the width inside the box, rounded up.
        auto fits = [&](size_t n) { return std::ceil(std::fmin(widths[n], kMeasureWidth)) <= width; };
        // widths[n] belongs to the first n characters, and entry 0 to the empty prefix, so there
        // is one entry more than characters.
        const size_t characters = widths.size() - 1;
        if (fits(characters))
            return str.size();
        // Tried from the longest down, so the first prefix that fits is the answer. Stopping at 1
        // also keeps the unsigned counter from passing below zero. Widths are rounded up before
        // the comparison: 40.2 counts as 41 and fails in a cell of 40.
        for (size_t n = characters - 1; n >= 1; --n)
            if (fits(n))
                return prefixBytes(str, n);
        return 0;
    }
    if (measuredWidth(str, font, kMeasureWidth) <= width)
        return str.size();
    // The slower way, with one layout for each prefix. The text must not be empty, or the
    // subtraction would wrap; the callers return earlier for empty texts.
    for (size_t n = characterCount(str) - 1; n >= 1; --n) {
        const size_t bytes = prefixBytes(str, n);
        if (measuredWidth(str.substr(0, bytes), font, kMeasureWidth) <= width)
            return bytes;
    }
    return 0;
}

// A chart's scale labels and a list's cells are fitted again on every repaint: the answer is kept
// by text, face and cell width, so a repaint costs a lookup instead of a layout. Main thread only.
size_t fittingBytes(std::string_view str, const gfx::Font& font, double width)
{
    static constexpr size_t kKept = 4096;
    static std::unordered_map<std::string, size_t> kept;
    static std::string key;  // keeps its storage between cells
    key.assign(str);
    // The zero byte separates text from font name, so that "12" with a name "3x" and "123" with a
    // name "x" get different keys.
    key += '\0';
    key += font.name();
    // Size and width enter as their raw bytes, exact and of fixed length, so nearly equal widths
    // do not share an answer.
    for (double v : { font.pointSize(), width }) {
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        key.append(bytes, sizeof bytes);
    }
    if (auto it = kept.find(key); it != kept.end())
        return it->second;
    // Bounds the memory: at 4096 answers all are dropped and gathered anew, at the cost of one
    // round of layouts.
    if (kept.size() >= kKept)
        kept.clear();
    const size_t bytes = layoutFittingBytes(str, font, width);
    kept.emplace(key, bytes);
    return bytes;
}

gfx::Font cellFont(bool bold, int fontsize)
{
    // Zero or a negative size asks for the list's default of 16.
    int size = fontsize > 0 ? fontsize : kListFontSize;
    return bold ? Util::GetBoldSysFont2(size) : Util::GetSysFont2(size);
}

// The size a text measured at `needed` points in `font` is drawn at to fit `width`, and
// whether it fits there: widths are nearly proportional to the size, so one division, then half
// points down, not below the smallest size.
struct Fit {
    double size;
    bool fits;
};
Fit fitTo(const gfx::Font& font, std::string_view str, double needed, double width)
{
    // Text that already fits, or measures nothing, keeps its size and skips the measuring loop.
    if (needed <= width || needed <= 0)
        return { font.pointSize(), true };
    // The estimate is rounded down to half points: a text of 100 points at size 16, in a cell of
    // 70, gives 11.2 and starts at 11. It starts no lower than the smallest size.
    double size = std::max(Gdip::kSmallestFittedSize, std::floor(font.pointSize() * width / needed * 2) / 2);
    for (;; size -= 0.5) {
        // Measured again because widths follow the size only nearly; if 11 is still too wide, 10.5
        // is tried next.
        if (font.withSize(size).widthOf(str) <= width)
            return { size, true };
        // Even the smallest size is too wide: the caller must shorten the text itself.
        if (size <= Gdip::kSmallestFittedSize)
            return { size, false };
    }
}

} // namespace

void Gdip::fillRect(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* clr)
{
    if (!context)
        return;
    context->save();
    context->setAntialias(false);
    context->setFillColor(colorOf(clr));
    context->fillRect(rt);
    context->restore();
    // Set after restore(), which would otherwise bring back whatever antialiasing the caller had.
    context->setAntialias(true);
}

void Gdip::drawRect(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* clr)
{
    drawRect2(context, rt, clr, 1);
}

// No save and restore here: the stroke colour and line width remain set in the context, so later
// drawing must set its own.
void Gdip::drawRect2(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* clr, int width)
{
    if (!context)
        return;
    context->setAntialias(false);
    context->setStrokeColor(colorOf(clr));
    context->setLineWidth(width);
    context->strokeRect(rt);
    context->setAntialias(true);
}

void Gdip::drawLine(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr, float width)
{
    if (!context)
        return;
    context->setAntialias(false);
    context->setStrokeColor(colorOf(clr));
    context->setLineWidth(width);
    // A null array or a count of zero draws nothing, but colour and width are set all the same.
    if (pts && count > 0)
        strokePolyline(*context, pts, count);
    context->setAntialias(true);
}

void Gdip::drawDashLine(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr, float width)
{
    if (!context)
        return;
    static constexpr std::array<double, 2> kDash { 2, 3 };
    // The dash pattern must not reach later strokes; restore() removes it together with colour and
    // width.
    context->save();
    context->setAntialias(false);
    context->setStrokeColor(colorOf(clr));
    context->setLineWidth(width);
    context->setLineDash(0, kDash);
    if (pts && count > 0)
        strokePolyline(*context, pts, count);
    context->restore();
    context->setAntialias(true);
}

void Gdip::drawCurveLine(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr, float width,
                         bool allowsAntialiasing)
{
    if (!context)
        return;
    context->setAntialias(allowsAntialiasing);
    // The charts' curves run through hundreds of points: the coarse grid costs a third.
    context->setCoarseAntialias(true);
    context->setStrokeColor(colorOf(clr));
    context->setLineWidth(width);
    if (pts && count > 0) {
        context->beginPath();
        context->moveTo(pts[0]);
        // The first curve has its control point at its own start, so it runs straight to the first
        // midpoint; a single point adds no segment.
        addSmoothedCurve(*context, pts, count);
        context->strokePath();
    }
    // Nothing was saved, so the coarse grid is switched off by hand, or later drawing would
    // inherit it.
    context->setCoarseAntialias(false);
    context->setAntialias(true);
}

void Gdip::fillPolygon(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr)
{
    // The callers always hand a context; a null one must still not crash.
    if (!context)
        return;
    context->save();
    context->setAntialias(false);
    context->setFillColor(colorOf(clr));
    if (pts && count > 0) {
        context->beginPath();
        context->moveTo(pts[0]);
        for (int i = 1; i < count; ++i)
            context->lineTo(pts[i]);
        // Adds the edge from the last point back to the first, so callers need not repeat it.
        context->closePath();
        context->fillPath();
    }
    context->restore();
    context->setAntialias(true);
}

Gdip::CGGradient Gdip::buildCGGradient(const gfx::Color* const* colors, int clrNum)
{
    CGGradient stops;
    // No colours give no stops, and the gradient functions then return before they touch the
    // context.
    if (!colors || clrNum <= 0)
        return stops;
    stops.reserve(static_cast<size_t>(clrNum));
    for (int i = 0; i < clrNum; ++i) {
        // Stops are spread evenly: three colours lie at 0, 0.5 and 1. A single colour takes 0,
        // which avoids a division by zero.
        double location = clrNum > 1 ? double(i) / (clrNum - 1) : 0;
        stops.push_back({ location, colorOf(colors[i]) });
    }
    return stops;
}

void Gdip::fillGradientRect(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* const* colors, int clrNum)
{
    if (!context)
        return;
    CGGradient gradient = buildCGGradient(colors, clrNum);
    if (gradient.empty())
        return;
    context->save();
    // The clip confines the gradient to the rectangle; restore() lifts it again. The colours run
    // from the top edge, first colour, to the bottom edge.
    context->clipToRect(rt);
    context->drawLinearGradient(gradient, { rt.x(), rt.y() }, { rt.x(), rt.y() + rt.height() });
    context->restore();
}

// Fills the area between a smoothed curve and the bottom of rt. The outline starts on the bottom
// edge below the first point, follows the curve and comes down below the last one, so the points
// should run from one side to the other.
void Gdip::fillGradientPolygon(gfx::Context* context, const gfx::Rect& rt, const gfx::Point* pts, int count,
                               const gfx::Color* const* colors, int clrNum)
{
    if (!context || !pts || count <= 0)
        return;
    CGGradient gradient = buildCGGradient(colors, clrNum);
    if (gradient.empty())
        return;
    const double bottom = rt.y() + rt.height();
    context->save();
    context->beginPath();
    context->moveTo({ pts[0].x, bottom });
    context->lineTo(pts[0]);
    addSmoothedCurve(*context, pts, count);
    context->lineTo({ pts[count - 1].x, bottom });
    context->lineTo({ pts[0].x, bottom });
    context->closePath();
    context->clipToPath();
    // The gradient spans the height of rt, not that of the curve: a given height has the same
    // colour however high the curve rises.
    context->drawLinearGradient(gradient, { rt.x(), rt.y() }, { rt.x(), bottom });
    context->restore();
}

void Gdip::drawStringInRect2(bool bold, int fontsize, bool isvercenter, const char* str, const gfx::Rect& rect,
                             gfx::TextAlignment alignment, const gfx::Color* clr)
{
    gfx::Context* context = gfx::Context::current();
    if (!str || !context || !clr)
        return;
    gfx::Font font = cellFont(bold, fontsize);
    // Figures and Latin text wider than the cell are drawn smaller and whole: trimmed to the cell,
    // as the cell once did, 2147483647 read as 21474836. Only past the smallest size is the end
    // trimmed.
    const std::string_view whole(str);
    // Only pure ASCII text is made smaller. Other text counts as fitting, keeps its size and is
    // left to word wrapping in the box.
    const Fit fit = isAscii(whole) ? fitTo(font, whole, font.widthOf(whole), rect.width()) : Fit { font.pointSize(), true };
    if (fit.size != font.pointSize())
        font = font.withSize(fit.size);
    gfx::Rect box = rect;
    if (isvercenter) {
        // The sum of x-height and cap height stands for the line's height. In a cell 30 high with
        // a line of 20, the box starts 5 below the top.
        double lineHeight = font.xHeight() + font.capHeight();
        box = { rect.x(), rect.y() + (rect.height() - lineHeight) / 2, rect.width(), lineHeight };
    }
    context->setFillColor(*clr);
    if (fit.fits)
        context->drawText(whole, box, font, alignment, gfx::LineBreakMode::WordWrap);
    else
        context->drawText(getDspString(whole, font, rect), box, font, alignment, gfx::LineBreakMode::WordWrap);
}

// Unlike drawStringInRect2 it shrinks text in any script, always centres it vertically, and leaves
// the shortening to the tail truncation when even the smallest size is too wide.
void Gdip::drawFittedStringInRect2(bool bold, int fontsize, const std::string& str, const gfx::Rect& rect,
                                   gfx::TextAlignment alignment, const gfx::Color* clr)
{
    gfx::Context* context = gfx::Context::current();
    if (!context || !clr || str.empty())
        return;
    const gfx::Font cell = cellFont(bold, fontsize);
    const Fit fit = fitTo(cell, str, cell.widthOf(str), rect.width());
    const gfx::Font font = cell.withSize(fit.size);
    const double lineHeight = font.xHeight() + font.capHeight();
    const gfx::Rect box { rect.x(), rect.y() + (rect.height() - lineHeight) / 2, rect.width(), lineHeight };
    context->setFillColor(*clr);
    context->drawText(str, box, font, alignment, fit.fits ? gfx::LineBreakMode::Clip : gfx::LineBreakMode::TailTruncation);
}

void Gdip::drawStringInRect(int shrink, const char* str, const gfx::Rect& rect, gfx::TextAlignment alignment,
                            const gfx::Color* clr)
{
    gfx::Context* context = gfx::Context::current();
    if (!str || !context || !clr)
        return;
    gfx::Font font = Util::GetSysFont();
    if (shrink == 1) {
        // The metrics are proportional to the size, so the fitting size is one division.
        double width = font.widthOf(str);
        double size = kListFontSize;
        // With the default of 16, a text of 128 points in a cell of 100 gives 12.5, which the cast
        // below cuts to 12. A text of 200 would give 8 and is held at 9, where it may still be
        // wider than the cell.
        if (width > rect.width() && width > 0)
            size = std::max<double>(kSmallestShrinkSize, kListFontSize * rect.width() / width);
        font = Util::GetSysFont2(static_cast<int>(size));
    }
    context->setFillColor(*clr);
    context->drawText(str, rect, font, alignment, gfx::LineBreakMode::WordWrap);
}

// Text with any non-ASCII byte comes back whole, whatever its width. ASCII text keeps at least its
// first character, so a cell too narrow for it still shows something.
std::string Gdip::getDspString(std::string_view str, const gfx::Font& font, const gfx::Rect& dspRect)
{
    if (str.empty() || !isAscii(str))
        return std::string(str);
    const size_t bytes = fittingBytes(str, font, dspRect.width());
    return std::string(str.substr(0, bytes > 0 ? bytes : 1));
}

std::string Gdip::getFittedString(std::string_view str, const gfx::Font& font, double width)
{
    if (str.empty())
        return std::string(str);
    const size_t bytes = fittingBytes(str, font, width);
    // The first character is kept even when it does not fit, with all its bytes, since the text
    // may be in any script.
    return std::string(str.substr(0, bytes > 0 ? bytes : prefixBytes(str, 1)));
}

std::string Gdip::getDspStringEX(std::string_view str, const gfx::Font& font, int dspwidth)
{
    if (str.empty())
        return std::string(str);
    const size_t bytes = fittingBytes(str, font, dspwidth);
    if (bytes == str.size())
        return std::string(str);
    // When not even one character fits, the first stands alone, without the ellipsis.
    if (bytes == 0)
        return std::string(str.substr(0, prefixBytes(str, 1)));
    std::string out(str.substr(0, bytes));
    out += kEllipsis;
    return out;
}

// Measured in the same 300-point box as the prefixes of the fitting functions.
gfx::Size Gdip::getDspStringSize(std::string_view str, const gfx::Font& font)
{
    return font.sizeOf(str, kMeasureWidth, gfx::LineBreakMode::WordWrap);
}

// The number of characters in the shortest prefix that reaches half of the text's width. Four
// characters of 10 points each have a half of 20, reached at 2. Empty and one-character texts skip
// the loop and give 1.
int Gdip::getCenterIndex(std::string_view str, const gfx::Font& font)
{
    size_t characters = characterCount(str);
    int half = static_cast<int>(measuredWidth(str, font, kWideMeasureWidth) / 2);
    for (size_t i = 1; i < characters; ++i)
        if (measuredWidth(str.substr(0, prefixBytes(str, i)), font, kWideMeasureWidth) >= half)
            return static_cast<int>(i);
    return 1;
}

int Gdip::getCenterX(std::string_view str, const gfx::Font& font)
{
    int screenWidth = static_cast<int>(ui::Screen::bounds().width());
    // Left edge of a text centred on the screen: on a width of 320, a text of 100 starts at 110. A
    // text wider than the screen gives a negative position, -20 for 360.
    return static_cast<int>((screenWidth - measuredWidth(str, font, kWideMeasureWidth)) / 2);
}
