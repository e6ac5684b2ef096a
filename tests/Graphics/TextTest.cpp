/*
 * Checks font metrics, text measurement and drawn text, mostly through inequalities and small
 * tolerances so that a compatible face can stand in for Helvetica. Drawing tests paint white text
 * on an empty context and look for pixels with enough alpha. Two tests guard kept results: one
 * counts the measurements made, the other compares the ink of repeated draws. Prefix widths must
 * equal separate measurements exactly.
 */
#include "Graphics/Context.h"
#include "Graphics/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace gfx;

TEST(Font, CalibratedMetrics)
{
    Font list("Helvetica", 16);
    // The cast drops the fraction, so a sum from 19 up to but not including 20 passes.
    EXPECT_EQ(int(list.xHeight() + list.capHeight()), 19);
    EXPECT_EQ(int(Font("Helvetica-Bold", 16).xHeight() + Font("Helvetica-Bold", 16).capHeight()), 19);
    EXPECT_EQ(Font::systemFontSize(), 14);
    EXPECT_EQ(Font::labelFontSize(), 17);
    EXPECT_TRUE(Font("Helvetica-Bold", 12).isBold());
    EXPECT_TRUE(Font::boldSystemFont(12).isBold());
    EXPECT_FALSE(Font::systemFont(12).isBold());
}

TEST(Font, WidthsFollowHelveticaMetrics)
{
    Font font("Helvetica", 20);
    // Helvetica's digits are 0.556 em wide, whatever compatible face draws them.
    EXPECT_NEAR(font.widthOf("0000000000"), 10 * 0.556 * 20, 1.0);
    EXPECT_GT(Font("Helvetica-Bold", 20).widthOf("Wide"), font.widthOf("Wide"));
    EXPECT_EQ(font.widthOf(""), 0);
    // Chinese falls back to the CJK face: about one em per character.
    EXPECT_NEAR(font.widthOf("证券行情"), 80, 8);
}

TEST(Font, WrappedSizeOfLongChineseText)
{
    Font font("Helvetica", 14);
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "沪深股市今日大幅上涨";
    // Each repeat adds 10 characters, so the text is about 300 × 14 = 4200 points long and needs
    // at least 14 lines of 300.
    Size size = font.sizeOf(text, 300);
    EXPECT_LE(size.width, 300);
    int lines = font.lineCount(text, 300);
    EXPECT_GE(lines, 14);  // 300 characters of 14 points in 300-point lines
    // Rounding up happens once, on the total height, not line by line.
    EXPECT_EQ(size.height, std::ceil(lines * font.lineHeight()));
    EXPECT_EQ(font.lineCount("one two three four five six seven", 60), 4);
}

TEST(Font, SameTextInTheSameFaceIsLaidOutOnce)
{
    const Font title = Font::boldSystemFont(18);
    // The label must be new to this process: had it been measured before, the count below would
    // rise by less than two.
    const std::string label = "行情初始化 kept-measure " + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    const long before = Font::measuredTextCount();
    // The unwrapped width and the size wrapped at 120 are two separate measurements, hence the
    // rise by two.
    const double width = title.widthOf(label);
    const Size wrapped = title.sizeOf(label, 120);
    EXPECT_EQ(Font::measuredTextCount(), before + 2);

    // Asked again, also through a copy of the face and a text held elsewhere: nothing laid out.
    const std::string again(label);
    EXPECT_EQ(Font(title).widthOf(again), width);
    EXPECT_EQ(title.sizeOf(again, 120), wrapped);
    // Without a width limit, sizeOf is answered from the measurement widthOf already made, as the
    // unchanged count after it shows.
    EXPECT_EQ(title.sizeOf(label), (Size { std::ceil(width), std::ceil(title.lineHeight()) }));
    EXPECT_EQ(Font::measuredTextCount(), before + 2);

    // Another size, weight, width or wrapping is another measurement, with its own answer.
    EXPECT_GT(Font::boldSystemFont(24).widthOf(label), width);
    EXPECT_LT(Font::systemFont(18).widthOf(label), width);
    EXPECT_GT(title.sizeOf(label, 60).height, wrapped.height);
    EXPECT_EQ(title.sizeOf(label, 120, LineBreakMode::TailTruncation).height, std::ceil(title.lineHeight()));
    EXPECT_EQ(Font::measuredTextCount(), before + 6);
}

TEST(Text, TailTruncationStaysInsideTheRectangle)
{
    Context c({ 200, 30 }, 1);
    c.setFillColor(Color::whiteColor());
    Size used = c.drawText("A rather long line that cannot fit in sixty points", Rect { 10, 5, 60, 20 },
                           Font::systemFont(14), TextAlignment::Left, LineBreakMode::TailTruncation);
    EXPECT_LE(used.width, 60);
    bool inked = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.pixel(x, y).a > 0.05) {
                EXPECT_GE(x, 10);
                // The rectangle ends at 10 + 60 = 70; one further pixel column is allowed for soft
                // glyph edges.
                EXPECT_LT(x, 71);
                inked = true;
            }
    // Without this check a draw that left no ink would pass the bounds above.
    EXPECT_TRUE(inked);
}

TEST(Text, AlignmentPlacesTheLine)
{
    struct Case {
        TextAlignment alignment;
        int minX, maxX;
    };
    Font font = Font::boldSystemFont(14);
    double w = font.widthOf("88");
    // The bounds give one pixel of slack around the measured width. If w were 16, left would allow
    // 0 to 17, right 83 to 100 and centre 41 to 59.
    for (Case tc : { Case { TextAlignment::Left, 0, int(w) + 1 }, Case { TextAlignment::Right, int(100 - w) - 1, 100 },
                     Case { TextAlignment::Center, int(50 - w / 2) - 1, int(50 + w / 2) + 1 } }) {
        Context c({ 100, 20 }, 1);
        c.setFillColor(Color::whiteColor());
        c.drawText("88", Rect { 0, 0, 100, 20 }, font, tc.alignment);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
                if (c.pixel(x, y).a > 0.1) {
                    EXPECT_GE(x, tc.minX) << int(tc.alignment);
                    EXPECT_LE(x, tc.maxX) << int(tc.alignment);
                }
    }
}

TEST(Text, GlyphsSitOnTheCalibratedBaseline)
{
    Context c({ 60, 40 }, 1);
    c.setFillColor(Color::whiteColor());
    Font font("Helvetica", 20);
    c.drawText("H", Point { 5, 5 }, font);
    // Cap height 0.718 em above the baseline at 5 + 0.77 em.
    const double baseline = 5 + font.ascender();
    // These starting values lie far outside the glyph, so both checks at the end fail if nothing
    // is drawn.
    int top = 99, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.pixel(x, y).a > 0.5) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The last inked row's lower edge is one more than its index. With the figures above, the
    // baseline is 5 + 15.4 = 20.4 and the top of the H is 20.4 - 14.36 = 6.04.
    EXPECT_NEAR(bottom + 1, baseline, 1.0);
    EXPECT_NEAR(top, baseline - font.capHeight(), 1.0);
}

TEST(Text, OneLineBoxShowsTheFirstLineOfSeveral)
{
    Context c({ 100, 60 }, 1);
    c.setFillColor(Color::whiteColor());
    Font font = Font::systemFont(14);
    // The box is exactly one line high, so the size returned counts the first line only; the box
    // below has room for both.
    Size one = c.drawText("AB\nCD", Rect { 0, 0, 100, font.lineHeight() }, font);
    EXPECT_EQ(one.height, std::ceil(font.lineHeight()));
    Size two = c.drawText("AB\nCD", Rect { 0, 20, 100, 40 }, font, TextAlignment::Left, LineBreakMode::WordWrap);
    EXPECT_EQ(two.height, std::ceil(2 * font.lineHeight()));
    EXPECT_EQ(font.sizeOf("AB\nCD", 100).height, std::ceil(2 * font.lineHeight()));
}

// Each prefix's width from one layout is, to the last unit, what the prefix measures alone: with
// kerning pairs cut at the end (AV, To, Ty), spaces, punctuation, Chinese and both mixed.
TEST(Font, PrefixWidthsFromOneLayoutAreWhatEachPrefixMeasures)
{
    const char* texts[] = { "AVATAR Today Type.", "SHANGHAI COMPOSITE", "WAVE, Yo! fi fl ff", "(601857) 1,234.56%",
                            "上证指数深证成指", "ST中国平安A", "上证50ETF", "中国石油(601857)", "PT 浦发 V.A.T.", "a b  c   d" };
    for (const Font& font : { Font("Helvetica", 16), Font("Helvetica-Bold", 15), Font("Helvetica", 11.5) }) {
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            std::vector<double> widths;
            // The limit of 300 leaves room for each of these texts on one line, which prefixWidths
            // requires.
            ASSERT_TRUE(font.prefixWidths(text, 300, widths));
            const std::string s = text;
            size_t characters = 0, bytes = 0;
            while (bytes < s.size()) {
                // Steps over one UTF-8 character: the lead byte, then the bytes of the form
                // 10xxxxxx. For 上 bytes moves from 0 to 3 while characters moves from 0 to 1.
                bytes += 1;
                while (bytes < s.size() && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80)
                    ++bytes;
                ++characters;
                ASSERT_LT(characters, widths.size());
                // Entry n is the width of the first n characters; entry 0 belongs to the empty
                // prefix, which is why the vector holds one more entry than there are characters.
                EXPECT_EQ(widths[characters], font.widthOf(s.substr(0, bytes))) << characters;
            }
            EXPECT_EQ(widths.size(), characters + 1);
        }
    }
}

// Texts that do not lay out as one line of plain characters are refused, not guessed.
TEST(Font, PrefixWidthsRefuseWrappedAndControlText)
{
    const Font font("Helvetica", 16);
    std::vector<double> widths;
    // The refusals in turn: nothing to lay out, a line break, a tab, and a text that would need
    // more than one line at 100 points.
    EXPECT_FALSE(font.prefixWidths("", 300, widths));
    EXPECT_FALSE(font.prefixWidths("two\nlines", 300, widths));
    EXPECT_FALSE(font.prefixWidths("tab\there", 300, widths));
    EXPECT_FALSE(font.prefixWidths("a text much wider than the narrow box it is measured in", 100, widths));
}

// Laid-out texts are kept between draws: a text drawn again draws the same, and whatever changes
// the layout (text, face, size, width, truncation) is laid out anew, also after another scale.
TEST(Text, KeptLayoutsFollowWhatIsAskedFor)
{
    struct Ask {
        const char* name;
        std::string text;
        Font font;
        double width;
        LineBreakMode mode;
    };
    // Returns the alpha of the top left 80 × 20 device pixels. At scale 2 those cover only 40 × 10
    // points, which is enough because that result is discarded.
    const auto ink = [](const Ask& a, double scale = 1) {
        Context c({ 80, 20 }, scale);
        c.setFillColor(Color::whiteColor());
        c.drawText(a.text, Rect { 0, 0, a.width, 20 }, a.font, TextAlignment::Left, a.mode);
        std::vector<double> alphas;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                alphas.push_back(c.pixel(x, y).a);
        return alphas;
    };
    // Each ask differs from the one before in one thing.
    const Ask asks[] = {
        { "first", "1234.56", Font::systemFont(14), 80, LineBreakMode::TailTruncation },
        { "text", "1234.57", Font::systemFont(14), 80, LineBreakMode::TailTruncation },
        { "face", "1234.57", Font::boldSystemFont(14), 80, LineBreakMode::TailTruncation },
        { "size", "1234.57", Font::boldSystemFont(15), 80, LineBreakMode::TailTruncation },
        { "width", "1234.57", Font::boldSystemFont(15), 30, LineBreakMode::TailTruncation },
        { "truncation", "1234.57", Font::boldSystemFont(15), 30, LineBreakMode::Clip },
    };
    std::vector<std::vector<double>> inks;
    for (const Ask& a : asks) {
        inks.push_back(ink(a));
        if (inks.size() > 1) {
            // Equal ink for neighbouring asks would mean the layout of the previous one was
            // wrongly used again.
            EXPECT_NE(inks.back(), inks[inks.size() - 2]) << a.name;
        }
    }
    for (size_t i = 0; i < inks.size(); ++i) {
        (void)ink(asks[i], 2);
        EXPECT_EQ(ink(asks[i]), inks[i]) << asks[i].name << " again";
    }
}
