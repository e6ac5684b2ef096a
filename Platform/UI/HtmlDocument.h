#pragma once

#include "Graphics/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A page reduced to what the web view shows: blocks of styled text runs, the links and frames
// (absolute addresses), the title and the colours given as attributes. Scripts, styles and
// forms' controls are dropped; nothing in the page is ever run.
class HtmlDocument {
public:
    struct Run {
        std::string text;
        bool bold { false };
        int link { -1 };                  // index into links()
        std::optional<gfx::Color> color;  // <font color>
    };

    enum class BlockKind { Text, Rule, Frame };

    struct Block {
        BlockKind kind { BlockKind::Text };
        int heading { 0 };      // 1…6, 0 for body text
        int indent { 0 };       // list nesting
        bool gapBefore { true };  // a new paragraph, not a line break
        int frame { -1 };       // index into frames() for a frame's place
        std::vector<Run> runs;
    };

    // html is UTF-8 (invalid bytes become replacement characters); baseUrl resolves the links.
    static HtmlDocument parse(std::string_view html, std::string_view baseUrl);
    // A fetched body as the web view shows it: HTML (or XHTML) parsed, plain text kept as it is,
    // anything else (images, downloads) shown as an empty page.
    static HtmlDocument fromBody(std::string_view body, std::string_view contentType, std::string_view url);
    // The body after a page's charset: GB 2312/GBK/GB 18030 pages (by header or meta) become UTF-8.
    static std::string decodeBody(std::string_view body, std::string_view contentType);

    const std::string& title() const { return m_title; }
    // What relative links resolve against: the page's address, or its <base href>.
    const std::string& baseUrl() const { return m_baseUrl; }
    std::optional<gfx::Color> background() const { return m_background; }
    std::optional<gfx::Color> textColor() const { return m_textColor; }
    std::optional<gfx::Color> linkColor() const { return m_linkColor; }
    const std::vector<Block>& blocks() const { return m_blocks; }
    const std::vector<std::string>& links() const { return m_links; }
    const std::vector<std::string>& frames() const { return m_frames; }
    // All the text, blocks on lines of their own (for tests and logs).
    std::string plainText() const;

    // A loaded frame's blocks take the place of its placeholder.
    void insertFrame(int frame, const HtmlDocument& child);

    // Colours as attributes give them: "#rrggbb", "#rgb", "rrggbb" or a basic colour name.
    static std::optional<gfx::Color> parseColor(std::string_view text);

    static constexpr size_t kMaxFrames = 8;
    // The parser's time grows with the square of the nesting depth and of a tag's attributes:
    // markup past these limits is cut off rather than freezing the screen.
    static constexpr size_t kMaxTags = 10000;
    static constexpr size_t kMaxAttributes = 64;
    // How much of html is parsed under those limits.
    static size_t boundedLength(std::string_view html);

private:
    friend class HtmlBuilder;

    std::string m_title;
    std::string m_baseUrl;
    std::optional<gfx::Color> m_background;
    std::optional<gfx::Color> m_textColor;
    std::optional<gfx::Color> m_linkColor;
    std::vector<Block> m_blocks;
    std::vector<std::string> m_links;
    std::vector<std::string> m_frames;
};

} // namespace ui
