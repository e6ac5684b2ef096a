/*
 * Turns a web page into a flat list of blocks made of styled text runs, with links and frames kept
 * in side lists and referred to by index. fromBody picks a treatment by content type and decodes
 * the bytes, parse limits the size of the markup and has Gumbo build a tree, and HtmlBuilder walks
 * that tree once, writing into the document. The builder gathers text in one current block, which
 * flush completes and stores. Child pages are merged later through insertFrame, which replaces the
 * frame's placeholder block.
 */
#include "UI/HtmlDocument.h"

#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Foundation/Url.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <gumbo.h>

namespace ui {

namespace {

// A non-breaking space is not in this set, so it survives the collapsing of white space.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes
    // above 127 may be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The pointer belongs to the Gumbo tree, so it must be copied before the tree is destroyed. Null
// means the attribute is absent.
const char* attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a ? a->value : nullptr;
}

// These elements are dropped with everything inside them, so the label of a button element is not
// shown either.
bool skipped(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_APPLET:
    case GUMBO_TAG_AUDIO: case GUMBO_TAG_VIDEO: case GUMBO_TAG_CANVAS: case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_BUTTON: case GUMBO_TAG_DATALIST:
        return true;
    default:
        return false;
    }
}

// Table cells are left out on purpose of layout: the cells of a row share one line, and the row is
// the block.
bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_CENTER: case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE: case GUMBO_TAG_MAIN: case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FORM: case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_LEGEND: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_UL:
    case GUMBO_TAG_OL: case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION: case GUMBO_TAG_PRE:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: case GUMBO_TAG_LI: case GUMBO_TAG_TR: case GUMBO_TAG_BODY:
        return true;
    default:
        return false;
    }
}

int headingLevel(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_H1: return 1;
    case GUMBO_TAG_H2: return 2;
    case GUMBO_TAG_H3: return 3;
    case GUMBO_TAG_H4: return 4;
    case GUMBO_TAG_H5: return 5;
    case GUMBO_TAG_H6: return 6;
    default: return 0;
    }
}

} // namespace

// Walks the parsed tree without recursion (a page may nest deeper than a stack allows).
class HtmlBuilder {
    // Style that holds for everything inside an element.
    struct Style {
        int bold { 0 };
        // Index into the document's links, or -1 outside a link.
        int link { -1 };
        std::optional<gfx::Color> color;
        int heading { 0 };
        int pre { 0 };
        int listDepth { 0 };
    };

public:
    HtmlBuilder(HtmlDocument& doc, std::string_view baseUrl) : m_doc(doc), m_base(baseUrl) {}

    void build(const GumboNode* root)
    {
        // One open element: the next child to visit, and the style and list depth to return to
        // when it closes.
        struct Step {
            const GumboNode* node;
            unsigned next;
            Style saved;
            size_t lists;
        };
        std::vector<Step> stack;
        stack.push_back({ root, 0, m_style, m_lists.size() });
        open(*root);
        while (!stack.empty()) {
            Step& top = stack.back();
            const GumboVector* children = childrenOf(*top.node);
            if (!children || top.next >= children->length) {
                close(*top.node);
                // Putting the saved copy back undoes whatever open changed, so close needs no case
                // for each tag.
                m_style = top.saved;
                m_lists.resize(top.lists);
                stack.pop_back();
                continue;
            }
            // The index moves on before the push below, which may reallocate the stack and leave
            // top dangling.
            const auto* child = static_cast<const GumboNode*>(children->data[top.next++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_CDATA
                || child->type == GUMBO_NODE_WHITESPACE) {
                text(child->v.text.text);
                continue;
            }
            if (child->type != GUMBO_NODE_ELEMENT)
                continue;
            // Both are taken before open, which may change the style and add a list.
            const Style saved = m_style;
            const size_t lists = m_lists.size();
            if (!open(*child))
                continue;
            stack.push_back({ child, 0, saved, lists });
        }
        // Stores a block still under way when the tree ends.
        flush();
    }

private:
    const GumboVector* childrenOf(const GumboNode& node) const
    {
        if (node.type == GUMBO_NODE_DOCUMENT)
            return &node.v.document.children;
        if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE)
            return &node.v.element.children;
        return nullptr;
    }

    // False when the element's content is not shown.
    bool open(const GumboNode& node)
    {
        if (node.type != GUMBO_NODE_ELEMENT)
            return true;
        const GumboElement& e = node.v.element;
        const GumboTag tag = e.tag;
        // Tested before the flush, so a script in the middle of a sentence does not split its
        // paragraph.
        if (skipped(tag))
            return false;
        if (isBlock(tag))
            flush(true);
        switch (tag) {
        case GUMBO_TAG_TITLE:
            // The first title with text wins.
            if (m_doc.m_title.empty())
                m_doc.m_title = collapsed(textOf(node));
            return false;
        case GUMBO_TAG_BASE:
            // Just the first base with an address counts. Links and frames met after it resolve
            // against the new base.
            if (const char* href = attribute(e, "href"); href && !m_baseSet) {
                m_base = fnd::Url::resolve(m_base, href);
                m_doc.m_baseUrl = m_base;
                m_baseSet = true;
            }
            return false;
        case GUMBO_TAG_BODY:
            if (const char* c = attribute(e, "bgcolor"))
                m_doc.m_background = HtmlDocument::parseColor(c);
            if (const char* c = attribute(e, "text"))
                m_doc.m_textColor = HtmlDocument::parseColor(c);
            if (const char* c = attribute(e, "link"))
                m_doc.m_linkColor = HtmlDocument::parseColor(c);
            break;
        case GUMBO_TAG_B: case GUMBO_TAG_STRONG: case GUMBO_TAG_TH:
            ++m_style.bold;
            break;
        case GUMBO_TAG_FONT:
            // An unreadable colour leaves the surrounding one in force.
            if (const char* c = attribute(e, "color"))
                if (auto color = HtmlDocument::parseColor(c))
                    m_style.color = color;
            break;
        case GUMBO_TAG_A:
            if (const char* href = attribute(e, "href")) {
                // Taken before the push, so it is the index of the link about to be added. An
                // anchor without an address adds none.
                m_style.link = int(m_doc.m_links.size());
                m_doc.m_links.push_back(fnd::Url::resolve(m_base, href));
            }
            break;
        case GUMBO_TAG_PRE:
            ++m_style.pre;
            break;
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
            ++m_style.listDepth;
            // Numbered lists start at 0 and count up before use, so the first item is 1.
            m_lists.push_back(tag == GUMBO_TAG_OL ? 0 : -1);
            break;
        case GUMBO_TAG_LI: {
            // The flush above has ended the previous text, so the mark opens the item's block. The
            // third item of a numbered list starts with "3. "; an item outside a list gets a
            // bullet.
            std::string mark = "• ";
            if (!m_lists.empty() && m_lists.back() >= 0)
                mark = std::to_string(++m_lists.back()) + ". ";
            append(mark, true);
            break;
        }
        case GUMBO_TAG_TABLE:
            m_rows = 0;
            break;
        case GUMBO_TAG_TR:
            // Rows follow each other line by line; the table as a whole is a paragraph.
            m_cells = 0;
            if (m_rows++ > 0)
                m_gap = false;
            break;
        case GUMBO_TAG_TD:
            // Cells after the first are set off by two spaces: three cells read "a  b  c".
            if (m_cells++ > 0)
                append("  ", true);
            break;
        case GUMBO_TAG_BR:
            lineBreak();
            return false;
        case GUMBO_TAG_HR:
            flush(true);
            m_doc.m_blocks.push_back({ HtmlDocument::BlockKind::Rule, 0, 0, true, -1, {} });
            return false;
        case GUMBO_TAG_IMG:
            // An image is shown as its alternative text, which joins the sentence around it.
            if (const char* alt = attribute(e, "alt"))
                text(alt);
            return false;
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_FRAME:
            frame(attribute(e, "src"));
            return false;
        default:
            break;
        }
        // Header cells share the counter with plain cells, so a row mixing both is still spaced
        // evenly.
        if (tag == GUMBO_TAG_TH && m_cells++ > 0)
            append("  ", true);
        // Set after the flush, so the heading level applies to the block that follows and not to
        // the text before.
        if (int level = headingLevel(tag))
            m_style.heading = level;
        return true;
    }

    void close(const GumboNode& node)
    {
        // Text after the element must not join the block that was inside it.
        if (node.type == GUMBO_NODE_ELEMENT && isBlock(node.v.element.tag))
            flush(true);
    }

    // Reads direct children, which is enough for a title: HTML parses its content as text, without
    // elements.
    static std::string textOf(const GumboNode& node)
    {
        std::string out;
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                out += child->v.text.text;
        }
        return out;
    }

    static std::string collapsed(std::string_view text)
    {
        std::string out;
        bool space = false;
        for (char c : trim(text)) {
            if (isSpace(c)) {
                space = true;
                continue;
            }
            // A space is held back until a further character comes, so "a \n b" becomes "a b".
            if (space)
                out += ' ';
            space = false;
            out += c;
        }
        return out;
    }

    void text(const char* raw)
    {
        std::string_view t(raw);
        if (m_style.pre) {
            size_t start = 0;
            // Runs one step past the end so that a last line without a newline is added too.
            // "a\n\nb" gives three blocks: "a", an empty one and "b".
            for (size_t i = 0; i <= t.size(); ++i) {
                if (i == t.size() || t[i] == '\n') {
                    append(t.substr(start, i - start), true);
                    if (i < t.size())
                        lineBreak();
                    start = i + 1;
                }
            }
            return;
        }
        m_scratch.clear();
        for (char c : t) {
            if (isSpace(c)) {
                // m_space carries over from one text node to the next: in "a <b> b</b>" the second
                // space is dropped and the result is "a b". White space before the first word of a
                // block is not written.
                if (!m_space && (m_block || !m_scratch.empty()))
                    m_scratch += ' ';
                m_space = true;
            } else {
                m_scratch += c;
                m_space = false;
            }
        }
        append(m_scratch, false);
    }

    void append(std::string_view text, bool verbatim)
    {
        if (text.empty())
            return;
        // A block begins with its first text, so empty elements leave nothing behind. It takes its
        // heading, indent and gap from the state at that moment.
        if (!m_block) {
            if (!verbatim) {
                while (!text.empty() && text.front() == ' ')
                    text.remove_prefix(1);
                if (text.empty())
                    return;
            }
            m_current = {};
            m_current.heading = m_style.heading;
            m_current.indent = m_style.listDepth;
            m_current.gapBefore = m_gap;
            m_block = true;
        }
        // Verbatim text has not passed through the space tracking in text, so the flag is set from
        // its last character. After a list mark this swallows the spaces that lead the item's
        // text.
        if (verbatim)
            m_space = !text.empty() && text.back() == ' ';
        const bool bold = m_style.bold > 0 || m_style.heading > 0;
        auto& runs = m_current.runs;
        // Text that looks the same extends the last run. "one <b>two</b> three" makes three runs,
        // since the style changes twice.
        if (!runs.empty() && runs.back().bold == bold && runs.back().link == m_style.link && runs.back().color == m_style.color) {
            runs.back().text.append(text);
            return;
        }
        runs.push_back({ std::string(text), bold, m_style.link, m_style.color });
    }

    // Ends the block under way; with paragraph set, the next one starts after a gap.
    void flush(bool paragraph = false)
    {
        if (m_block) {
            // Trailing spaces may be spread over several runs, so emptied runs are removed until
            // one with text is found. A block left with no runs is not stored.
            while (!m_current.runs.empty()) {
                std::string& last = m_current.runs.back().text;
                while (!last.empty() && last.back() == ' ')
                    last.pop_back();
                if (!last.empty())
                    break;
                m_current.runs.pop_back();
            }
            if (!m_current.runs.empty())
                m_doc.m_blocks.push_back(std::move(m_current));
            m_current = {};
            m_block = false;
        }
        // A new block starts as if after a space, so its leading white space is dropped.
        m_space = true;
        if (paragraph)
            m_gap = true;
    }

    void lineBreak()
    {
        // The first break after text just ends the line; one with no text under way adds an empty
        // line. "a<br><br>b" gives "a", an empty block and "b".
        if (!m_block) {
            HtmlDocument::Block empty;
            empty.gapBefore = m_gap;
            empty.indent = m_style.listDepth;
            m_doc.m_blocks.push_back(std::move(empty));
        }
        flush();
        // The next line belongs to the same paragraph and takes no gap.
        m_gap = false;
    }

    void frame(const char* src)
    {
        // Frames without an address, or beyond the limit, leave no placeholder.
        if (!src || !*src || m_doc.m_frames.size() >= HtmlDocument::kMaxFrames)
            return;
        flush(true);
        HtmlDocument::Block block;
        block.kind = HtmlDocument::BlockKind::Frame;
        // Number and list position are the same, which lets insertFrame find the placeholder for a
        // loaded page.
        block.frame = int(m_doc.m_frames.size());
        m_doc.m_frames.push_back(fnd::Url::resolve(m_base, src));
        m_doc.m_blocks.push_back(std::move(block));
    }

    HtmlDocument& m_doc;
    // A copy, because a base element may replace it during the walk.
    std::string m_base;
    bool m_baseSet { false };
    Style m_style;
    std::vector<int> m_lists;  // per open list: -1 bullets, else the last number given
    int m_cells { 0 };
    int m_rows { 0 };
    HtmlDocument::Block m_current;
    bool m_block { false };
    bool m_space { true };
    bool m_gap { false };
    std::string m_scratch;
};

// Scans the markup without building anything and returns how much of it stays within the limits on
// tags and attributes, so the parser's work is bounded. The cut falls at the "<" of the first tag
// over a limit: if two tags were allowed, "<a><b><c>" would give 6.
size_t HtmlDocument::boundedLength(std::string_view html)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    size_t tags = 0;
    size_t i = 0;
    const size_t n = html.size();
    while (i < n) {
        if (html[i] != '<' || i + 1 >= n) {
            ++i;
            continue;
        }
        // Tags inside a comment do not count. A comment that never ends takes up the rest of the
        // page.
        if (html.substr(i, 4) == "<!--") {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? n : end + 3;
            continue;
        }
        // End tags, the doctype and a lone "<" as in "a < b" are not counted.
        if (!letter(html[i + 1])) {
            ++i;
            continue;
        }
        const size_t start = i;
        if (++tags > kMaxTags)
            return start;
        // Over the tag's name, then its attributes: a name, maybe "=" and a quoted or bare value.
        i += 2;
        while (i < n && !isSpace(html[i]) && html[i] != '>' && html[i] != '/')
            ++i;
        size_t attributes = 0;
        while (i < n && html[i] != '>') {
            if (isSpace(html[i]) || html[i] == '/') {
                ++i;
                continue;
            }
            // Cuts at the start of the tag, so no half-read tag is left at the end.
            if (++attributes > kMaxAttributes)
                return start;
            while (i < n && !isSpace(html[i]) && html[i] != '>' && html[i] != '=' && html[i] != '/')
                ++i;
            while (i < n && isSpace(html[i]))
                ++i;
            // An attribute without a value; the next pass starts on whatever follows it.
            if (i >= n || html[i] != '=')
                continue;
            ++i;
            while (i < n && isSpace(html[i]))
                ++i;
            // A quoted value is passed over whole, because a ">" inside it, as in title="a>b",
            // does not end the tag.
            if (i < n && (html[i] == '"' || html[i] == '\'')) {
                const size_t close = html.find(html[i], i + 1);
                i = close == std::string_view::npos ? n : close + 1;
            } else {
                // A slash is part of a bare value, as in href=/a/b, though it separates attributes
                // elsewhere.
                while (i < n && !isSpace(html[i]) && html[i] != '>')
                    ++i;
            }
        }
    }
    return n;
}

HtmlDocument HtmlDocument::parse(std::string_view html, std::string_view baseUrl)
{
    HtmlDocument doc;
    doc.m_baseUrl = baseUrl;
    if (const size_t length = boundedLength(html); length < html.size()) {
        base::log::system("web: page cut after %zu of %zu bytes (too many tags or attributes)", length, html.size());
        html = html.substr(0, length);
    }
    GumboOptions options = kGumboDefaultOptions;
    // Gumbo still parses faulty markup; it just records no errors, which nothing here reads.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (!output) {
        base::log::system("web: page could not be parsed");
        // The result has no blocks but keeps the base address.
        return doc;
    }
    // The builder copies what it needs into strings, so the tree can be freed straight after.
    HtmlBuilder(doc, baseUrl).build(output->document);
    gumbo_destroy_output(&options, output);
    return doc;
}

HtmlDocument HtmlDocument::fromBody(std::string_view body, std::string_view contentType, std::string_view url)
{
    // "Text/HTML; charset=GBK" becomes "text/html". A missing type is treated as HTML.
    std::string type = lower(trim(contentType.substr(0, contentType.find(';'))));
    if (type.empty() || type.find("html") != std::string::npos || type.find("xml") != std::string::npos)
        return parse(decodeBody(body, contentType), url);
    // An image or a download gives an empty page that still knows its address.
    if (!type.starts_with("text/"))
        return parse({}, url);
    const std::string text = decodeBody(body, contentType);
    std::string html = "<pre>";
    html.reserve(text.size() + 16);
    // Escaped so that the characters show as typed; without the case for "&", a literal "&lt;" in
    // the text would turn into "<". The pre element keeps the line breaks.
    for (char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        default: html += c;
        }
    }
    html += "</pre>";
    return parse(html, url);
}

std::string HtmlDocument::decodeBody(std::string_view body, std::string_view contentType)
{
    std::string type = lower(contentType);
    size_t at = type.find("charset=");
    // A charset in the header wins over one named in the page, which is looked for in the first
    // 1024 bytes.
    if (at == std::string::npos) {
        // A <meta> in the head names it.
        type = lower(body.substr(0, std::min<size_t>(body.size(), 1024)));
        at = type.find("charset=");
    }
    if (at == std::string::npos)
        return std::string(body);
    // Skips the 8 characters of "charset=". The rest is not cut at the end of the name, which is
    // why the tests below compare prefixes.
    std::string_view charset = std::string_view(type).substr(at + 8);
    while (!charset.empty() && (charset.front() == '"' || charset.front() == '\''))
        charset.remove_prefix(1);
    // GB18030 extends GBK, which extends GB2312, so one decoder serves them all.
    if (charset.starts_with("gb2312") || charset.starts_with("gbk") || charset.starts_with("gb18030")
        || charset.starts_with("x-gbk"))
        return fnd::gb18030ToUtf8(body);
    // Bytes in another charset pass through unchanged.
    return std::string(body);
}

std::string HtmlDocument::plainText() const
{
    std::string out;
    for (const Block& block : m_blocks) {
        if (block.kind == BlockKind::Frame)
            continue;  // a frame not loaded shows nothing
        // Waits for some text first, so empty blocks at the top add no blank lines.
        if (!out.empty())
            out += '\n';
        for (const Run& run : block.runs)
            out += run.text;
    }
    return out;
}

void HtmlDocument::insertFrame(int frame, const HtmlDocument& child)
{
    // Searches by frame number and not by position, so frames can be filled in whatever order they
    // load. Once filled, the placeholder is gone and a second call does nothing.
    auto at = std::find_if(m_blocks.begin(), m_blocks.end(),
                           [&](const Block& b) { return b.kind == BlockKind::Frame && b.frame == frame; });
    if (at == m_blocks.end())
        return;
    // Child links go after the parent's, so their indexes shift: with 5 links in the parent, the
    // child's link 2 becomes 7.
    const int offset = int(m_links.size());
    m_links.insert(m_links.end(), child.m_links.begin(), child.m_links.end());
    std::vector<Block> blocks;
    for (const Block& b : child.m_blocks) {
        if (b.kind == BlockKind::Frame)
            continue;  // frames inside frames are not loaded
        Block copy = b;
        for (Run& run : copy.runs)
            if (run.link >= 0)
                run.link += offset;
        blocks.push_back(std::move(copy));
    }
    // erase invalidates the old iterator; the one it returns marks where the placeholder stood.
    at = m_blocks.erase(at);
    m_blocks.insert(at, std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
}

std::optional<gfx::Color> HtmlDocument::parseColor(std::string_view text)
{
    text = trim(text);
    static const std::pair<const char*, uint32_t> kNames[] = {
        { "black", 0x000000 }, { "white", 0xffffff }, { "red", 0xff0000 }, { "green", 0x008000 },
        { "blue", 0x0000ff }, { "yellow", 0xffff00 }, { "gray", 0x808080 }, { "grey", 0x808080 },
        { "silver", 0xc0c0c0 }, { "maroon", 0x800000 }, { "navy", 0x000080 }, { "purple", 0x800080 },
        { "teal", 0x008080 }, { "olive", 0x808000 }, { "lime", 0x00ff00 }, { "aqua", 0x00ffff },
        { "fuchsia", 0xff00ff }, { "orange", 0xffa500 },
    };
    const std::string name = lower(text);
    for (const auto& [n, hex] : kNames)
        if (name == n)
            return gfx::Color::rgb(hex);
    // The "#" is optional, so "ff0000" is read as well.
    if (text.starts_with('#'))
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 3)
        return std::nullopt;
    // The arithmetic below relies on this check: a "g" would otherwise count as 16.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        const uint32_t digit = uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        value = value * 16 + digit;
        // The short form doubles each digit: "f80" grows through 0xff and 0xff88 to 0xff8800.
        if (text.size() == 3)
            value = value * 16 + digit;
    }
    return gfx::Color::rgb(value);
}

} // namespace ui
