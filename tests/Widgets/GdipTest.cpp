/*
 * Checks the drawing and text-fitting helpers by two means: pixels read back from small in-memory
 * contexts, and operations collected by a Recording attached to a context. The helpers at the top
 * sort alpha into painted, empty and in between, which lets sharp edges, clipping and dashes be
 * stated as simple counts. Trimming is checked on the returned strings, which are measured again
 * here. The string drawing calls take no context, so tests that inspect drawn text first make one
 * current.
 */
#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <gtest/gtest.h>

#include <string>

using gfx::Color;
using gfx::Context;
using gfx::DrawOp;
using gfx::Point;
using gfx::Rect;

namespace {

// Named objects, because the drawing calls take colours by address.
const Color kWhite = Color::whiteColor();
const Color kRed = Color::red();
const Color kBlue = Color::blue();

// The margins of 0.01 allow for rounding. A pixel between the two limits is neither opaque nor
// clear, which is what anyPartialPixel looks for.
bool opaque(const Context& c, int x, int y) { return c.pixel(x, y).a > 0.99; }
bool clear(const Context& c, int x, int y) { return c.pixel(x, y).a < 0.01; }

// Counts device pixels down one column, so a one point line gives 1 at scale 1 and 2 at scale 2.
int paintedRows(const Context& c, int x)
{
    int rows = 0;
    for (int y = 0; y < c.pixelHeight(); ++y)
        rows += opaque(c, x, y);
    return rows;
}

bool anyPartialPixel(const Context& c)
{
    for (int y = 0; y < c.pixelHeight(); ++y)
        for (int x = 0; x < c.pixelWidth(); ++x)
            if (Color p = c.pixel(x, y); p.a > 0.01 && p.a < 0.99)
                return true;
    return false;
}

bool nothingPainted(const Context& c)
{
    for (int y = 0; y < c.pixelHeight(); ++y)
        for (int x = 0; x < c.pixelWidth(); ++x)
            if (!clear(c, x, y))
                return false;
    return true;
}

// Measures in a wrapping box 300 wide. For longer text the result is the width of the wrapped
// lines, not of the whole string on one line.
double widthOf(const std::string& text, const gfx::Font& font)
{
    return font.sizeOf(text, 300, gfx::LineBreakMode::WordWrap).width;
}

} // namespace

TEST(Gdip, OnePointLinesAndFramesLandOnWholePixels)
{
    for (double scale : { 1.0, 2.0 }) {
        Context c({ 40, 30 }, scale);
        // Smoothing is switched on beforehand, so a sharp line can only come from drawLine dealing
        // with it itself.
        c.setAntialias(true);
        const Point line[] { { 2, 10 }, { 38, 10 } };
        Gdip::drawLine(&c, line, 2, &kWhite, 1);
        // Drawing is in points but pixels are read in device units, hence the scale factor on each
        // coordinate.
        EXPECT_EQ(paintedRows(c, int(20 * scale)), int(scale)) << "scale " << scale;
        EXPECT_FALSE(anyPartialPixel(c)) << "scale " << scale;

        Context f({ 40, 30 }, scale);
        Gdip::drawRect(&f, { 5, 5, 20, 15 }, &kWhite);
        EXPECT_FALSE(anyPartialPixel(f));
        // The column at x = 15 crosses the top and the bottom edge, each one point thick, so 2
        // rows at scale 1 and 4 at scale 2.
        EXPECT_EQ(paintedRows(f, int(15 * scale)), 2 * int(scale));  // top and bottom edge
        EXPECT_TRUE(clear(f, int(15 * scale), int(12 * scale)));     // hollow
    }
}

TEST(Gdip, EveryStrokeAndFillLeavesAntialiasingOn)
{
    const Point pts[] { { 1, 1 }, { 9, 9 }, { 1, 9 } };
    const std::function<void(Context&)> ops[] {
        [](Context& c) { Gdip::fillRect(&c, { 1, 1, 5, 5 }, &kWhite); },
        [](Context& c) { Gdip::drawRect(&c, { 1, 1, 5, 5 }, &kWhite); },
        [](Context& c) { Gdip::drawRect2(&c, { 1, 1, 5, 5 }, &kWhite, 2); },
        [&](Context& c) { Gdip::drawLine(&c, pts, 3, &kWhite, 1); },
        [&](Context& c) { Gdip::drawDashLine(&c, pts, 3, &kWhite, 1); },
        [&](Context& c) { Gdip::drawCurveLine(&c, pts, 3, &kWhite, 1, false); },
        [&](Context& c) { Gdip::fillPolygon(&c, pts, 3, &kWhite); },
    };
    for (const auto& op : ops) {
        Context c({ 10, 10 }, 1);
        // Starting from off means that each helper has to turn smoothing on again itself. A helper
        // that merely restored the earlier state would fail.
        c.setAntialias(false);
        op(c);
        EXPECT_TRUE(c.antialias());
    }
}

TEST(Gdip, DashDoesNotLeakIntoLaterLines)
{
    Context c({ 60, 20 }, 1);
    gfx::Recording recording;
    // Has to be attached before the first stroke, or the recorded operations would be incomplete.
    c.setRecording(&recording);
    // With y at 5.5 a line of width 1 covers exactly pixel row 5, and 14.5 covers row 14, so no
    // coverage is split over two rows.
    const Point dashed[] { { 0, 5.5 }, { 60, 5.5 } };
    const Point solid[] { { 0, 14.5 }, { 60, 14.5 } };
    Gdip::drawDashLine(&c, dashed, 2, &kWhite, 1);
    Gdip::drawLine(&c, solid, 2, &kWhite, 1);

    // 2 drawn, 3 left out, from phase 0.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(opaque(c, x, 5), x % 5 < 2) << "x " << x;
    // A dash left over from the call before would leave gaps here, for example at x = 2, 3 and 4.
    for (int x = 0; x < 60; ++x)
        EXPECT_TRUE(opaque(c, x, 14)) << "x " << x;
    auto strokes = recording.ofKind(DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0]->dash, (std::vector<double> { 2, 3 }));
    EXPECT_FALSE(strokes[0]->antialias);
    EXPECT_TRUE(strokes[1]->dash.empty());
}

TEST(Gdip, CurvePassesThroughMidpointsAndEndsStraight)
{
    Context c({ 40, 40 }, 1);
    gfx::Recording recording;
    c.setRecording(&recording);
    const Point two[] { { 0, 0 }, { 20, 10 } };
    Gdip::drawCurveLine(&c, two, 2, &kRed, 1, true);
    auto strokes = recording.ofKind(DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    // The midpoint of (0, 0) and (20, 10) is (10, 5). With only two points the curve is just the
    // straight halves to and from it.
    EXPECT_EQ(strokes[0]->points, (std::vector<Point> { { 0, 0 }, { 10, 5 }, { 20, 10 } }));
    EXPECT_TRUE(strokes[0]->antialias);

    Context one({ 20, 20 }, 1);
    const Point single[] { { 10, 10 } };
    // One point has no segment to stroke, and a count of 0 draws nothing even though the array
    // holds a point.
    Gdip::drawCurveLine(&one, single, 1, &kRed, 3, true);
    Gdip::drawLine(&one, single, 0, &kRed, 3);
    EXPECT_TRUE(nothingPainted(one));
}

TEST(Gdip, GradientsRunTopToBottomInsideTheirShape)
{
    const Color* colors[] { &kRed, &kBlue };
    Gdip::CGGradient gradient = Gdip::buildCGGradient(colors, 2);
    ASSERT_EQ(gradient.size(), 2u);
    EXPECT_EQ(gradient[0].location, 0);
    // Two colours are spread evenly from 0 to 1, the first at the top and the last at the bottom.
    EXPECT_EQ(gradient[1].location, 1);

    Context c({ 40, 40 }, 1);
    Gdip::fillGradientRect(&c, { 10, 10, 20, 20 }, colors, 2);
    // The rect covers rows 10 to 29, so these samples are its first and last rows, where each end
    // colour is almost pure.
    EXPECT_GT(c.pixel(20, 10).r, 0.9);
    EXPECT_GT(c.pixel(20, 29).b, 0.9);
    EXPECT_TRUE(clear(c, 5, 20));  // clipped to the rect
    EXPECT_TRUE(clear(c, 20, 35));

    Context flat({ 40, 40 }, 1);
    // The rect's bottom is 10 + 20 = 30. Points lying on it enclose no area between line and
    // bottom, so nothing is filled.
    const Point onBottom[] { { 5, 30 }, { 20, 30 }, { 35, 30 } };
    Gdip::fillGradientPolygon(&flat, { 0, 10, 40, 20 }, onBottom, 3, colors, 2);
    EXPECT_TRUE(nothingPainted(flat));

    Context hill({ 40, 40 }, 1);
    const Point peak[] { { 5, 30 }, { 20, 10 }, { 35, 30 } };
    Gdip::fillGradientPolygon(&hill, { 0, 10, 40, 20 }, peak, 3, colors, 2);
    // At x = 20 the line peaks at y = 10, so row 28 lies between it and the bottom at 30. Column 2
    // lies left of the first point at x = 5.
    EXPECT_FALSE(clear(hill, 20, 28));
    EXPECT_TRUE(clear(hill, 2, 28));  // outside the verticals at the first and last point
}

// Callers may pass a null context, a null string or a count of zero. The calls must return without
// drawing or failing.
TEST(Gdip, NullContextOrNoPointsDrawNothing)
{
    const Point pts[] { { 1, 1 }, { 5, 5 } };
    Gdip::fillRect(nullptr, { 0, 0, 5, 5 }, &kWhite);
    Gdip::drawLine(nullptr, pts, 2, &kWhite, 1);
    Gdip::fillPolygon(nullptr, pts, 2, &kWhite);
    Gdip::fillGradientPolygon(nullptr, { 0, 0, 5, 5 }, pts, 2, nullptr, 0);
    Gdip::drawStringInRect2(false, 0, false, nullptr, { 0, 0, 50, 20 }, gfx::TextAlignment::Left, &kWhite);

    Context c({ 10, 10 }, 1);
    Gdip::fillPolygon(&c, pts, 0, &kWhite);
    Gdip::drawDashLine(&c, pts, 0, &kWhite, 1);
    EXPECT_TRUE(nothingPainted(c));
}

TEST(Gdip, TrimmingForACellCutsPlainTextOnlyAndWithoutMark)
{
    const gfx::Font font = Util::GetSysFont();
    const std::string latin = "ABCDEFGHIJKLMNOP";
    const std::string chinese = "上证指数深证成指";

    std::string cut = Gdip::getDspString(latin, font, { 0, 0, 60, 20 });
    EXPECT_LT(cut.size(), latin.size());
    EXPECT_EQ(latin.rfind(cut, 0), 0u);  // a prefix
    EXPECT_LE(widthOf(cut, font), 60);
    // Together with the check above this pins the cut from both sides: it fits, and one more
    // character would not. Adding one to the size is one character only because the text is ASCII.
    EXPECT_GT(widthOf(latin.substr(0, cut.size() + 1), font), 60);  // the longest that fits

    // Chinese text comes back whole even in a cell 10 wide, so this function does not guarantee
    // that its result fits.
    EXPECT_EQ(Gdip::getDspString(chinese, font, { 0, 0, 10, 20 }), chinese);
    EXPECT_EQ(Gdip::getDspString(latin, font, { 0, 0, 1000, 20 }), latin);
    EXPECT_EQ(Gdip::getDspString("", font, { 0, 0, 1, 20 }), "");
    // At least one character is kept, however narrow the cell. Only empty input gives an empty
    // result.
    EXPECT_EQ(Gdip::getDspString(latin, font, { 0, 0, 1, 20 }), "A");

    // Beyond 300 points the text wraps in the measuring box, so a wider rect never trims.
    std::string longWords;
    for (int i = 0; i < 12; ++i)
        longWords += "word ";
    EXPECT_EQ(Gdip::getDspString(longWords, font, { 0, 0, 301, 20 }), longWords);
}

// Repeating a request must give the same answer, and a request that differs in font or width must
// not get the answer kept for another one.
TEST(Gdip, AFitIsKeptForItsTextFaceAndWidthOnly)
{
    const gfx::Font font = Util::GetSysFont2(12);
    const std::string text = "9876543210";
    const std::string once = Gdip::getDspString(text, font, { 0, 0, 40, 20 });
    EXPECT_EQ(Gdip::getDspString(text, font, { 0, 0, 40, 20 }), once);
    // Each change of the face or the cell gives its own fit, as a first fitting would.
    struct Case {
        gfx::Font font;
        double width;
    };
    // The first two cases change only the width, the third only the size and the last only the
    // weight, so each part of the key is tried separately.
    for (const Case& c : { Case { font, 20 }, Case { font, 80 }, Case { Util::GetSysFont2(24), 40 },
                           Case { Util::GetBoldSysFont2(12), 40 } }) {
        const std::string cut = Gdip::getDspString(text, c.font, { 0, 0, c.width, 20 });
        EXPECT_EQ(text.rfind(cut, 0), 0u);
        EXPECT_LE(widthOf(cut, c.font), c.width);
        // When the whole text fits there is no next character to try, so the lower bound is
        // checked only for a real cut.
        if (cut.size() < text.size()) {
            EXPECT_GT(widthOf(text.substr(0, cut.size() + 1), c.font), c.width);
        }
    }
    EXPECT_LT(Gdip::getDspString(text, Util::GetSysFont2(24), { 0, 0, 40, 20 }).size(), once.size());
}

TEST(Gdip, TrimmingWithMarkAppendsAnEllipsisAfterTheFit)
{
    const gfx::Font font = gfx::Font::boldSystemFont(15);
    EXPECT_EQ(Gdip::getDspStringEX("浦发", font, 70), "浦发");
    std::string cut = Gdip::getDspStringEX("中国石油天然气", font, 70);
    // Guards the subtractions below: sizes are unsigned, so a shorter string would wrap round to a
    // huge offset. The mark takes three bytes in UTF-8.
    ASSERT_GE(cut.size(), std::string("…").size());
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    std::string kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(std::string("中国石油天然气").rfind(kept, 0), 0u);
    EXPECT_LE(widthOf(kept, font), 70);
    // Full-width characters at 15 points take about 15 each, so four need 60 and a fifth would
    // need 75. The mark is added after this fit, so its own width is not counted in the 70.
    EXPECT_GT(widthOf(kept + "天", font), 70);
    EXPECT_EQ(Gdip::getDspStringEX("中国", font, 1), "中");  // nothing fits: one character, no mark
    EXPECT_EQ(Gdip::getDspStringEX("", font, 1), "");
}

TEST(Gdip, CentreIndexAndCentreX)
{
    const gfx::Font font = Util::GetSysFont();
    // Empty text gives 1, not 0, while eight equal letters split in the middle at 4.
    EXPECT_EQ(Gdip::getCenterIndex("", font), 1);
    EXPECT_EQ(Gdip::getCenterIndex("AAAAAAAA", font), 4);
    const std::string text = "ABC";
    const double w = font.sizeOf(text, 30000, gfx::LineBreakMode::WordWrap).width;
    // The text is centred on a width of 320 and the result cut to a whole number.
    EXPECT_EQ(Gdip::getCenterX(text, font), int((320 - w) / 2));
}

TEST(Gdip, TextCellsAreCentredInOneLineOfTheChosenFont)
{
    Context c({ 200, 100 }, 1);
    gfx::Recording recording;
    c.setRecording(&recording);
    // The string calls below draw into the current context, so this scope has to stay alive until
    // the last of them.
    Context::CurrentScope scope(c);
    // A size of 0 selects the default of 16, the first flag selects bold, and the third argument
    // turns on vertical centring.
    Gdip::drawStringInRect2(false, 0, true, "10.25", { 10, 20, 100, 40 }, gfx::TextAlignment::Right, &kRed);
    Gdip::drawStringInRect2(true, 0, false, "时", { 0, 0, 50, 30 }, gfx::TextAlignment::Left, &kWhite);
    Gdip::drawStringInRect2(true, 14, false, "开", { 0, 0, 50, 30 }, gfx::TextAlignment::Left, &kWhite);

    auto texts = recording.ofKind(DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    const double lineHeight = 16 * (0.523 + 0.718);  // x-height + cap height of 16 points
    EXPECT_EQ(texts[0]->text, "10.25");
    EXPECT_EQ(texts[0]->fontName, "Helvetica");
    EXPECT_EQ(texts[0]->fontSize, 16);
    // The line is 16 * 1.241 = 19.856 high, so the text starts at 20 + (40 - 19.856) / 2 = 30.072.
    // Without centring the rect is passed on unchanged, as the second text shows.
    EXPECT_NEAR(texts[0]->rect.y(), 20 + (40 - lineHeight) / 2, 1e-9);
    EXPECT_NEAR(texts[0]->rect.height(), lineHeight, 1e-9);
    EXPECT_EQ(texts[0]->alignment, gfx::TextAlignment::Right);
    EXPECT_EQ(texts[0]->color, kRed);
    EXPECT_EQ(texts[1]->fontName, "Helvetica-Bold");
    EXPECT_EQ(texts[1]->fontSize, 16);
    EXPECT_EQ(texts[1]->rect, (Rect { 0, 0, 50, 30 }));
    EXPECT_EQ(texts[2]->fontSize, 14);
}

TEST(Gdip, ShrinkingFitsTheWidthDownToNinePoints)
{
    Context c({ 300, 100 }, 1);
    gfx::Recording recording;
    c.setRecording(&recording);
    Context::CurrentScope scope(c);
    const std::string text = "ABCDEFGHIJ";
    // A first argument of 1 allows shrinking and 0 forbids it. Widths 60 and 5 give one case that
    // can be met and one that cannot.
    Gdip::drawStringInRect(1, text.c_str(), { 0, 0, 60, 30 }, gfx::TextAlignment::Left, &kWhite);
    Gdip::drawStringInRect(1, text.c_str(), { 0, 0, 5, 30 }, gfx::TextAlignment::Left, &kWhite);
    Gdip::drawStringInRect(0, text.c_str(), { 0, 0, 5, 30 }, gfx::TextAlignment::Left, &kWhite);
    auto texts = recording.ofKind(DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    const int fitted = int(texts[0]->fontSize);
    // Comparing with the truncated value shows that sizes are whole points.
    EXPECT_EQ(texts[0]->fontSize, fitted);
    EXPECT_LT(fitted, 16);
    EXPECT_LE(gfx::Font("Helvetica", fitted).widthOf(text), 60 + 0.5);
    // Nine points is the floor even though the text is still far too wide for 5. With shrinking
    // off the size stays at 16.
    EXPECT_EQ(texts[1]->fontSize, 9);
    EXPECT_EQ(texts[2]->fontSize, 16);
}
