/*
 * Flows a document's blocks into positioned fragments, which can then be drawn or hit-tested by y.
 * layout() splits each run into words, spaces and characters that may break anywhere, and hands
 * them to place(), which appends them to the current line or wraps first. Fragments have no final
 * y until endLine() knows the tallest font of the line, so each text block must finish with it.
 * The vertical pen m_y and the left edge m_left are shared by these steps, and linkAt() and
 * firstBelow() rely on the order they produce.
 */
#include "UI/HtmlLayout.h"

#include "UI/HtmlDocument.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ui {

namespace {

constexpr double kIndent = 16;
constexpr double kParagraphGap = 8;
// Used for links when the page sets no link colour of its own.
constexpr gfx::Color kDefaultLink { 0, 0, 0.93, 1 };

// Length of the UTF-8 character at text[i] and its code point (a stray byte counts as one).
size_t decode(std::string_view text, size_t i, uint32_t& cp)
{
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > text.size())
        n = 1;
    cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    return n;
}

// Closing punctuation never starts a line: it hangs at the end of the one before.
bool hangs(uint32_t cp)
{
    switch (cp) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x201D: case 0x2019:
    case 0xFF3D: case 0xFF5D:
        return true;
    default:
        return false;
    }
}

// Chinese, Japanese and full-width forms break between any two characters.
bool breaksAnywhere(uint32_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F)
        || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

} // namespace

// The line being filled, carried across the runs of a block. It holds an index, not a pointer,
// because m_fragments may reallocate while the line grows.
struct HtmlLayout::Line {
    size_t first { 0 };  // its first fragment
    double x { 0 };
    bool empty { true };
};

// The heading level indexes the size table, with 0 as body text: heading 3 gives 18 points, bold.
// Levels outside 0 to 6 are clamped.
gfx::Font HtmlLayout::fontFor(int heading, bool bold)
{
    static constexpr double kSizes[] = { kBodySize, 24, 20, 18, 16, 14, 13 };
    const double size = kSizes[std::clamp(heading, 0, 6)];
    return gfx::Font(bold || heading > 0 ? "Helvetica-Bold" : "Helvetica", size);
}

// Only single characters are cached, keyed by code point, size in 1/64 point and boldness. Once
// 8192 widths are held, new ones are measured on every call.
double HtmlLayout::widthOf(std::string_view piece, const gfx::Font& font)
{
    uint32_t cp = 0;
    const bool single = !piece.empty() && decode(piece, 0, cp) == piece.size();
    uint64_t key = 0;
    if (single) {
        key = (uint64_t(cp) << 24) | (uint64_t(font.pointSize() * 64) << 1) | (font.isBold() ? 1 : 0);
        if (auto it = m_widths.find(key); it != m_widths.end())
            return it->second;
    }
    const double w = m_measure ? m_measure(piece, font) : font.widthOf(piece);
    if (single && m_widths.size() < 8192)
        m_widths.emplace(key, w);
    return w;
}

void HtmlLayout::layout(const HtmlDocument& doc, double width)
{
    m_fragments.clear();
    m_width = std::max(0.0, width);
    m_y = kMargin;
    const gfx::Color text = doc.textColor().value_or(gfx::Color::black());
    const gfx::Color link = doc.linkColor().value_or(kDefaultLink);
    bool first = true;
    for (const HtmlDocument::Block& block : doc.blocks()) {
        // Skipped before first is cleared, so a leading frame placeholder causes no gap above the
        // first visible block.
        if (block.kind == HtmlDocument::BlockKind::Frame)
            continue;
        if (block.gapBefore && !first)
            m_y += kParagraphGap;
        first = false;
        if (block.kind == HtmlDocument::BlockKind::Rule) {
            Fragment rule;
            // The rule takes 9 units of height: 4 above, 1 for the line and 4 below.
            rule.rect = { kMargin, m_y + 4, std::max(0.0, m_width - 2 * kMargin), 1 };
            rule.color = gfx::Color::gray();
            rule.rule = true;
            m_fragments.push_back(std::move(rule));
            m_y += 9;
            continue;
        }
        // A block without runs still takes up one blank line in its own font.
        if (block.runs.empty()) {
            m_y += fontFor(block.heading, false).lineHeight();
            continue;
        }
        // Indentation stops growing at 8 levels, so deep lists keep some room: level 2 starts at 8
        // + 16 * 2 = 40, level 8 and beyond at 136.
        m_left = kMargin + kIndent * std::min(block.indent, 8);
        Line line { m_fragments.size(), m_left, true };
        for (const HtmlDocument::Run& run : block.runs) {
            const gfx::Font font = fontFor(block.heading, run.bold);
            // A run's own colour wins even inside a link.
            const gfx::Color color = run.color.value_or(run.link >= 0 ? link : text);
            const std::string_view t = run.text;
            size_t word = 0;
            for (size_t i = 0; i < t.size();) {
                uint32_t cp = 0;
                const size_t n = decode(t, i, cp);
                // The pending word goes out first, then this character by itself, so "ab cd" is
                // placed as "ab", " " and "cd".
                if (cp == ' ' || breaksAnywhere(cp)) {
                    if (i > word)
                        place(t.substr(word, i - word), false, font, color, run.link, line);
                    place(t.substr(i, n), cp == ' ', font, color, run.link, line);
                    word = i + n;
                }
                i += n;
            }
            if (t.size() > word)
                place(t.substr(word), false, font, color, run.link, line);
        }
        endLine(line);
    }
    m_height = std::ceil(m_y + kMargin);
}

void HtmlLayout::place(std::string_view piece, bool space, const gfx::Font& font, gfx::Color color, int link, Line& line)
{
    // At least one unit of room remains even when the indent exceeds the width.
    const double right = std::max(m_width - kMargin, m_left + 1);
    double w = widthOf(piece, font);
    bool hanging = false;
    // Spaces never start a line, and one that doesn't fit ends the line and is dropped.
    if (space) {
        if (line.empty)
            return;
        if (line.x + w > right) {
            endLine(line);
            return;
        }
    } else if (line.x + w > right && !line.empty) {
        uint32_t cp = 0;
        // Hanging may use the right margin, but not go past the full width.
        hanging = decode(piece, 0, cp) == piece.size() && hangs(cp) && line.x + w <= m_width;
        if (!hanging)
            endLine(line);
    }
    if (!space && !hanging && line.x + w > right && piece.size() > 1) {
        // Longer than a whole line: cut it between characters.
        size_t start = 0, i = 0;
        double used = 0;
        while (i < piece.size()) {
            uint32_t cp = 0;
            const size_t n = decode(piece, i, cp);
            const double cw = widthOf(piece.substr(i, n), font);
            // With width 100 and left edge 8, right is 92: ten-wide characters are cut after
            // eight, as 8 + 80 + 10 exceeds it. Requiring i > start keeps at least one character
            // per line, so even a character wider than the line makes progress.
            if (line.x + used + cw > right && i > start) {
                place(piece.substr(start, i - start), false, font, color, link, line);
                endLine(line);
                start = i;
                used = 0;
            }
            used += cw;
            i += n;
        }
        piece = piece.substr(start);
        w = used;
    }
    // A non-empty line means the last fragment belongs to it. Pieces of the same style extend that
    // fragment, so a plain line stays a single one.
    if (!line.empty) {
        Fragment& last = m_fragments.back();
        if (!last.rule && last.link == link && last.color == color && last.font == font) {
            last.text.append(piece);
            last.rect.size.width += w;
            line.x += w;
            return;
        }
    }
    Fragment f;
    f.rect = { line.x, 0, w, font.lineHeight() };
    f.text.assign(piece);
    f.font = font;
    f.color = color;
    f.link = link;
    m_fragments.push_back(std::move(f));
    line.x += w;
    line.empty = false;
}

// Trims trailing spaces, then sets the fragments on a common baseline: with ascenders of 18 and
// 12, the second starts 6 lower. An empty line adds no height.
void HtmlLayout::endLine(Line& line)
{
    if (!line.empty) {
        Fragment& last = m_fragments.back();
        while (!last.text.empty() && last.text.back() == ' ') {
            last.text.pop_back();
            last.rect.size.width = std::max(0.0, last.rect.size.width - widthOf(" ", last.font));
        }
        double ascent = 0, below = 0;
        for (size_t i = line.first; i < m_fragments.size(); ++i) {
            ascent = std::max(ascent, m_fragments[i].font.ascender());
            below = std::max(below, m_fragments[i].font.lineHeight() - m_fragments[i].font.ascender());
        }
        for (size_t i = line.first; i < m_fragments.size(); ++i)
            m_fragments[i].rect.origin.y = m_y + ascent - m_fragments[i].font.ascender();
        m_y += ascent + below;
    }
    // The next line begins after the fragments stored so far, at the block's left edge.
    line = { m_fragments.size(), m_left, true };
}

// Links reach 2 units beyond their rectangle on each side. The search starts at the first fragment
// near the point and stops at one that begins below it.
int HtmlLayout::linkAt(gfx::Point point) const
{
    for (size_t i = firstBelow(point.y - 2); i < m_fragments.size(); ++i) {
        const Fragment& f = m_fragments[i];
        if (f.rect.y() > point.y + 2)
            break;
        if (f.link >= 0 && point.x >= f.rect.x() - 2 && point.x <= f.rect.maxX() + 2 && point.y >= f.rect.y() - 2
            && point.y <= f.rect.maxY() + 2)
            return f.link;
    }
    return -1;
}

// Binary search that depends on the fragments' top-to-bottom order. Returns the fragment count
// when nothing reaches below y.
size_t HtmlLayout::firstBelow(double y) const
{
    auto it = std::partition_point(m_fragments.begin(), m_fragments.end(),
                                   [&](const Fragment& f) { return f.rect.maxY() <= y; });
    // Fonts of one line may end a fraction apart: take in the whole line.
    while (it != m_fragments.begin() && std::prev(it)->rect.maxY() > y)
        --it;
    return size_t(it - m_fragments.begin());
}

} // namespace ui
