// Trimming labels from one layout cuts them where measuring every shorter prefix did: the same
// cut and the same mark, for Latin, Chinese and mixed labels at many widths.
#include "Graphics/Font.h"
#include "Util/Gdip.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The trimming as it was: the text measured in the 300-point box, then every shorter prefix from
// the longest down until one fits.
namespace reference {

double measured(std::string_view s, const gfx::Font& font)
{
    return font.sizeOf(s, 300, gfx::LineBreakMode::WordWrap).width;
}

size_t prefixBytes(std::string_view s, size_t n)
{
    size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        --n;
    }
    return i;
}

size_t characters(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

size_t fitting(std::string_view s, size_t count, const gfx::Font& font, double width)
{
    for (size_t n = count - 1; n >= 1; --n) {
        const size_t bytes = prefixBytes(s, n);
        if (measured(s.substr(0, bytes), font) <= width)
            return bytes;
    }
    return 0;
}

std::string getDspString(std::string_view s, const gfx::Font& font, double width)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return std::string(s);
    if (s.empty() || measured(s, font) <= width)
        return std::string(s);
    const size_t bytes = fitting(s, s.size(), font, width);
    return std::string(s.substr(0, bytes > 0 ? bytes : 1));
}

std::string getDspStringEX(std::string_view s, const gfx::Font& font, int width)
{
    if (s.empty() || measured(s, font) <= width)
        return std::string(s);
    const size_t bytes = fitting(s, characters(s), font, width);
    if (bytes == 0)
        return std::string(s.substr(0, prefixBytes(s, 1)));
    return std::string(s.substr(0, bytes)) + "…";
}

} // namespace reference

const char* const kLabels[] = {
    "SHANGHAI COMPOSITE", "AVATAR Today Type.", "WAVE, Yo! fi fl", "(601857) 1,234.56%", "a b  c   d  ",
    "上证指数深证成指", "中国石油天然气", "ST中国平安A", "上证50ETF", "中国石油(601857)", "PT 浦发 V.A.T.",
    // Wider than the 300-point box: it wraps there, and the prefixes are measured one by one.
    "A label much longer than any cell of the screen, wrapped in the measuring box", "two\nlines",
};

const double kWidths[] = { 0.5, 1, 7, 12.5, 20, 33, 47.5, 60, 70, 80, 99.9, 120, 160, 240, 299, 300, 301 };

} // namespace

TEST(Trimming, SameCutAsMeasuringEveryPrefix)
{
    for (const gfx::Font& font : { gfx::Font("Helvetica", 16), gfx::Font::boldSystemFont(15), gfx::Font("Helvetica", 12) }) {
        for (const char* label : kLabels) {
            for (double width : kWidths) {
                SCOPED_TRACE(testing::Message() << label << " in " << width << " at " << font.pointSize());
                EXPECT_EQ(Gdip::getDspString(label, font, { 0, 0, width, 20 }),
                          reference::getDspString(label, font, width));
                EXPECT_EQ(Gdip::getDspStringEX(label, font, static_cast<int>(width)),
                          reference::getDspStringEX(label, font, static_cast<int>(width)));
            }
        }
    }
}
