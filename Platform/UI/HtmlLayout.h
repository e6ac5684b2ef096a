#pragma once

#include "Graphics/Color.h"
#include "Graphics/Font.h"
#include "Graphics/Geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

class HtmlDocument;

// A page's blocks flowed into lines of a width: words wrap at spaces, Chinese between any two
// characters; a word longer than the line is cut. Fragments come in reading order (y, then x).
class HtmlLayout {
public:
    struct Fragment {
        gfx::Rect rect;
        std::string text;  // empty for a rule
        gfx::Font font;
        gfx::Color color;
        int link { -1 };
        bool rule { false };
    };

    static constexpr double kMargin = 8;
    static constexpr double kBodySize = 16;

    using Measure = std::function<double(std::string_view, const gfx::Font&)>;
    // Widths come from the fonts unless a test or a fuzzer sets its own.
    void setMeasure(Measure measure) { m_measure = std::move(measure); m_widths.clear(); }

    void layout(const HtmlDocument& doc, double width);
    const std::vector<Fragment>& fragments() const { return m_fragments; }
    double height() const { return m_height; }
    // The link under a point of the page, or -1.
    int linkAt(gfx::Point point) const;
    // Index of the first fragment that reaches below y (for drawing what is visible).
    size_t firstBelow(double y) const;

    static gfx::Font fontFor(int heading, bool bold);

private:
    struct Line;
    double widthOf(std::string_view piece, const gfx::Font& font);
    void place(std::string_view piece, bool space, const gfx::Font& font, gfx::Color color, int link, Line& line);
    void endLine(Line& line);

    Measure m_measure;
    std::unordered_map<uint64_t, double> m_widths;  // one character of a font (Chinese text)
    std::vector<Fragment> m_fragments;
    double m_width { 0 };
    double m_height { 0 };
    double m_left { 0 };
    double m_y { 0 };
};

} // namespace ui
