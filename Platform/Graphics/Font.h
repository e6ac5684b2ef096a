#pragma once

#include "Graphics/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };
enum class TextAlignment { Left, Center, Right };

// A face at a point size (measured on the main thread only). The metrics are fixed proportions, not what the installed face
// reports, so every layout rule gives the same result on every machine; the glyphs come from a
// metric-compatible Latin face with a CJK fallback.
class Font {
public:
    Font() = default;
    Font(std::string name, double pointSize);
    static Font systemFont(double size) { return { "system", size }; }
    static Font boldSystemFont(double size) { return { "bold system", size }; }
    static double systemFontSize() { return 14; }
    static double labelFontSize() { return 17; }
    static double smallSystemFontSize() { return 12; }

    bool operator==(const Font&) const = default;
    const std::string& name() const { return m_name; }
    double pointSize() const { return m_size; }
    bool isBold() const;
    Font withSize(double size) const { return { m_name, size }; }

    double ascender() const { return m_size * 0.77; }
    double descender() const { return -m_size * 0.23; }
    double lineHeight() const { return m_size * 1.2; }
    double xHeight() const { return m_size * 0.523; }
    double capHeight() const { return m_size * 0.718; }

    // One line, no wrapping.
    double widthOf(std::string_view text) const;
    Size sizeOf(std::string_view text) const;
    // Wrapped at word boundaries (any character for Chinese) within width.
    Size sizeOf(std::string_view text, double width, LineBreakMode mode = LineBreakMode::WordWrap) const;
    int lineCount(std::string_view text, double width) const;
    // One layout of the text, in a box `width` wide with word wrap, gives what widthOf would
    // measure for each prefix of whole characters on its own: widths[k] for the first k
    // characters, k = 0 .. character count. False when the text does not lay out as one line of
    // printable characters, each its own glyph; the caller then measures prefixes one by one.
    bool prefixWidths(std::string_view text, double width, std::vector<double>& widths) const;

    // Texts laid out by widthOf and sizeOf so far: a text measured again in the same face, width
    // and wrapping is answered from what was kept, not laid out again.
    static long measuredTextCount();
    // The set-up the first text waits for (the program's font configuration read, the font map
    // and the measuring layout made, a text of both faces, Latin and Chinese, laid out), made
    // once, by whichever thread comes first: a text used on another thread meanwhile waits until
    // it is done. False when no text could be laid out: no font, or no memory for the set-up.
    static bool prepareFonts();

private:
    std::string m_name { "Helvetica" };
    double m_size { 17 };
};

} // namespace gfx
