// Web pages come from servers: the body (with the content type its first byte picks) is parsed,
// reduced to blocks, given a frame and laid out; links and escapes are resolved against a page.
#include "Foundation/Url.h"
#include "Foundation/UrlEscape.h"
#include "UI/HtmlDocument.h"
#include "UI/HtmlLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Pango and the drawing code take only well-formed UTF-8.
bool validUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkDocument(const ui::HtmlDocument& doc)
{
    check(validUtf8(doc.title()));
    check(doc.frames().size() <= ui::HtmlDocument::kMaxFrames);
    for (const auto& block : doc.blocks())
        for (const auto& run : block.runs) {
            check(validUtf8(run.text));
            check(run.link < int(doc.links().size()));
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const char* const kTypes[] = { "", "text/html; charset=gb2312", "text/plain", "text/html; charset=utf-8",
                                          "application/xhtml+xml", "image/png" };
    const char* type = kTypes[data[0] % 6];
    const bool realFonts = data[0] & 0x80;
    const double width = 20 + data[1] * 2;
    std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string page = "http://news.test/wap/html/1/list.html?p=1";

    ui::HtmlDocument doc = ui::HtmlDocument::fromBody(body, type, page);
    checkDocument(doc);
    ui::HtmlDocument framed = ui::HtmlDocument::parse("<p>a</p><iframe src=f></iframe><p>b</p>", page);
    framed.insertFrame(0, doc);
    checkDocument(framed);

    ui::HtmlLayout layout;
    if (!realFonts)
        layout.setMeasure([](std::string_view text, const gfx::Font& font) { return double(text.size()) * font.pointSize() * 0.4; });
    layout.layout(framed, width);
    check(std::isfinite(layout.height()) && layout.height() >= 0);
    double lastY = -1;
    for (const auto& f : layout.fragments()) {
        check(validUtf8(f.text));
        check(f.link < int(framed.links().size()));
        check(f.rect.x() >= 0 && f.rect.y() + 1e-6 >= lastY - 40);
        lastY = f.rect.y();
        (void)layout.linkAt(f.rect.center());
    }
    (void)layout.linkAt({ width / 2, layout.height() / 2 });

    // The body as an address: resolved against the page and escaped as a request is made.
    const std::string resolved = fnd::Url::resolve(page, body);
    (void)fnd::Url::parse(resolved).host();
    const std::string escaped = fnd::percentEscape(body);
    for (char c : escaped)
        check(c > ' ' && c < 0x7f && !std::strchr("\"<>\\^`{|}", c));
    check(fnd::percentUnescape(escaped) == fnd::percentUnescape(body));
    return 0;
}
