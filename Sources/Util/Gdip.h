#pragma once

#include "Graphics/Context.h"

#include <string>
#include <string_view>
#include <vector>

// The drawing steps every market view shares: crisp frames, grid lines, dashed reference lines,
// smoothed curves, gradient fills and fitted text cells. No state: every operation is a class
// operation on the context it is given (or the drawing pass's current one for text).
//
// The stroke and fill operations leave the context antialiased, whatever it was before.
class Gdip {
public:
    Gdip() = delete;

    using CGGradient = std::vector<gfx::GradientStop>;

    static void fillRect(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* clr);
    static void drawRect(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* clr);
    static void drawRect2(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* clr, int width);
    static void drawLine(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr, float width);
    static void drawDashLine(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr, float width);
    static void drawCurveLine(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr, float width,
                              bool allowsAntialiasing);
    static void fillPolygon(gfx::Context* context, const gfx::Point* pts, int count, const gfx::Color* clr);

    // Evenly spaced from start to end.
    static CGGradient buildCGGradient(const gfx::Color* const* colors, int clrNum);
    // Top edge to bottom edge, extended beyond both.
    static void fillGradientRect(gfx::Context* context, const gfx::Rect& rt, const gfx::Color* const* colors, int clrNum);
    // The area between the smoothed line through pts and the rect's bottom edge.
    static void fillGradientPolygon(gfx::Context* context, const gfx::Rect& rt, const gfx::Point* pts, int count,
                                    const gfx::Color* const* colors, int clrNum);

    // One text cell in the current drawing pass; nothing for a null text. Figures and Latin
    // text too wide for the cell are drawn smaller and whole (trimmed only past
    // kSmallestFittedSize); other text wider than the cell keeps its first line.
    static void drawStringInRect2(bool bold, int fontsize, bool isvercenter, const char* str, const gfx::Rect& rect,
                                  gfx::TextAlignment alignment, const gfx::Color* clr);
    static void drawStringInRect2(bool bold, int fontsize, bool isvercenter, const std::string& str,
                                  const gfx::Rect& rect, gfx::TextAlignment alignment, const gfx::Color* clr)
    {
        drawStringInRect2(bold, fontsize, isvercenter, str.c_str(), rect, alignment, clr);
    }
    // A cell whose text is never cut: drawn at the size at which it fits the rect's width, no
    // larger than fontsize and no smaller than kSmallestFittedSize (past that, shortened with
    // "…"). For names and figures in boxes too narrow for the longest of them.
    static constexpr double kSmallestFittedSize = 6.5;
    static void drawFittedStringInRect2(bool bold, int fontsize, const std::string& str, const gfx::Rect& rect,
                                        gfx::TextAlignment alignment, const gfx::Color* clr);
    // The 16-point list font, shrunk to the width (not below 9 points) when shrink is 1.
    static void drawStringInRect(int shrink, const char* str, const gfx::Rect& rect, gfx::TextAlignment alignment,
                                 const gfx::Color* clr);

    // Texts are measured in a 300-point wide box with word wrap, so wider rects never trim.
    // Trimmed at the end without mark; a text with any non-ASCII character is left whole.
    static std::string getDspString(std::string_view str, const gfx::Font& font, const gfx::Rect& dspRect);
    // Trimmed at the end without mark to the whole characters that fit, whatever the script;
    // the first character at least.
    static std::string getFittedString(std::string_view str, const gfx::Font& font, double width);
    // Trimmed at the end, then "…" appended (so it may end up wider than dspwidth).
    static std::string getDspStringEX(std::string_view str, const gfx::Font& font, int dspwidth);
    static gfx::Size getDspStringSize(std::string_view str, const gfx::Font& font);
    // The character index at which the text reaches half its width; 1 when none.
    static int getCenterIndex(std::string_view str, const gfx::Font& font);
    // The x that centres the text across the screen.
    static int getCenterX(std::string_view str, const gfx::Font& font);
};
