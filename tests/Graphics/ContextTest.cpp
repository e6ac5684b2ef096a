/*
 * Draws small shapes into a bitmap and reads single pixels back, pinning down coverage, dashes,
 * clipping, blending and scale by number. Drawing state such as colour, antialiasing or dash is
 * set before the call that should use it, and the pixels are then probed, mostly through two alpha
 * helpers. What pixels cannot tell, such as the coordinates, font or owner of an operation, is
 * read from a Recording attached to the context. The Recording is declared before the Context that
 * points to it, so it is destroyed after it.
 */
#include "Graphics/Context.h"
#include "Graphics/Recording.h"

#include <gtest/gtest.h>

#include <array>

using namespace gfx;

namespace {

// Leaves a gap to the check for clear: an alpha of 0.5 passes neither, so a half-covered pixel
// fails whichever is expected.
bool opaque(const Context& c, int x, int y)
{
    return c.pixel(x, y).a > 0.99;
}

bool clear(const Context& c, int x, int y)
{
    return c.pixel(x, y).a < 0.01;
}

} // namespace

TEST(Context, AliasedOnePointLinesLandOnWholePixels)
{
    struct Case {
        double x;
        int column;
    };
    // Width 1 around x 10.5 spans 10 to 11, which is exactly column 10.
    for (Case tc : { Case { 10.5, 10 }, Case { 20.5, 20 } }) {
        Context c({ 40, 20 }, 1);
        c.setAntialias(false);
        c.setStrokeColor(Color::whiteColor());
        c.setLineWidth(1);
        c.strokeLine({ tc.x, 2 }, { tc.x, 18 });
        // Rows 3 to 16 stay clear of the line's ends at 2 and 18, so only its sides are tested.
        for (int y = 3; y < 17; ++y) {
            EXPECT_TRUE(opaque(c, tc.column, y)) << tc.x << " y " << y;
            EXPECT_TRUE(clear(c, tc.column - 1, y));
            EXPECT_TRUE(clear(c, tc.column + 1, y));
        }
    }
}

TEST(Context, AliasedLineOnPixelEdgeStillPaintsOneFullColumn)
{
    Context c({ 40, 20 }, 1);
    c.setAntialias(false);
    c.setStrokeColor(Color::whiteColor());
    // Centred on 10, the line spans 9.5 to 10.5, half of columns 9 and 10. Either may be painted,
    // so the loop counts full columns instead of naming one.
    c.strokeLine({ 10, 0 }, { 10, 20 });
    int painted = 0;
    for (int x = 0; x < 40; ++x) {
        Color p = c.pixel(x, 10);
        EXPECT_TRUE(p.a < 0.01 || p.a > 0.99) << "partial pixel at " << x;
        painted += p.a > 0.99;
    }
    EXPECT_EQ(painted, 1);
}

TEST(Context, AntialiasedLineOnPixelEdgeBlendsTwoColumns)
{
    Context c({ 40, 20 }, 1);
    // Antialiasing is not set here, so this also relies on it being on by default.
    c.setStrokeColor(Color::whiteColor());
    c.strokeLine({ 10, 0 }, { 10, 20 });
    EXPECT_NEAR(c.pixel(9, 10).a, 0.5, 0.05);
    EXPECT_NEAR(c.pixel(10, 10).a, 0.5, 0.05);
}

TEST(Context, AliasedCandleAtFractionalCoordinatesFillsWholePixels)
{
    Context c({ 20, 20 }, 1);
    c.setAntialias(false);
    c.setFillColor(Color::red());
    // Across, it runs from 2.3 to 7.7. A pixel fills when its centre is inside, giving columns 2
    // to 7 and rows 4 to 12.
    c.fillRect({ 2.3, 12.6, 5.4, -8.2 });  // negative height: from 4.4 down to 12.6
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Color p = c.pixel(x, y);
            EXPECT_TRUE(p.a < 0.01 || p.a > 0.99) << x << "," << y;
        }
    EXPECT_TRUE(opaque(c, 2, 4));   // centre 2.5,4.5 inside
    EXPECT_TRUE(clear(c, 1, 8));    // centre 1.5 is left of 2.3
    EXPECT_TRUE(opaque(c, 7, 8));   // centre 7.5 is left of 7.7
    EXPECT_TRUE(clear(c, 8, 8));
    EXPECT_TRUE(clear(c, 4, 3));    // centre 3.5 is above 4.4
    EXPECT_TRUE(opaque(c, 4, 12));  // centre 12.5 is above 12.6
}

TEST(Context, DashPatternEndsWithRestoreAndWithClear)
{
    Recording recording;
    Context c({ 60, 20 }, 1);
    c.setRecording(&recording);
    c.setAntialias(false);
    c.setStrokeColor(Color::whiteColor());
    const std::array<double, 2> dash { 2, 3 };

    c.save();
    c.setLineDash(0, dash);
    c.strokeLine({ 0, 2.5 }, { 60, 2.5 });
    c.restore();
    c.strokeLine({ 0, 6.5 }, { 60, 6.5 });

    // Set outside any save, so only clearLineDash can end this dash.
    c.setLineDash(0, dash);
    c.clearLineDash();
    c.strokeLine({ 0, 10.5 }, { 60, 10.5 });

    // Dashed row: 2 on, 3 off from phase 0.
    EXPECT_TRUE(opaque(c, 0, 2));
    EXPECT_TRUE(opaque(c, 1, 2));
    EXPECT_TRUE(clear(c, 2, 2));
    EXPECT_TRUE(clear(c, 4, 2));
    EXPECT_TRUE(opaque(c, 5, 2));
    for (int x = 0; x < 60; ++x) {
        EXPECT_TRUE(opaque(c, x, 6)) << x;
        EXPECT_TRUE(opaque(c, x, 10)) << x;
    }
    auto strokes = recording.ofKind(DrawOp::Kind::StrokePath);
    // Must stop the test here on a mismatch, since the strokes are indexed next.
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0]->dash, (std::vector<double> { 2, 3 }));
    EXPECT_TRUE(strokes[1]->dash.empty());
    EXPECT_TRUE(strokes[2]->dash.empty());
}

TEST(Context, GradientFillsOnlyTheClipPathAndExtendsPastBothEnds)
{
    Context c({ 40, 40 }, 1);
    c.save();
    c.beginPath();
    c.moveTo({ 0, 0 });
    c.lineTo({ 40, 0 });
    c.lineTo({ 0, 40 });
    c.closePath();
    c.clipToPath();
    const std::array<GradientStop, 3> stops { { { 0, Color::red() }, { 0.5, Color::green() }, { 1, Color::blue() } } };
    // The colours change only between y 10 and 20; the clip path alone bounds the area painted.
    c.drawLinearGradient(stops, { 0, 10 }, { 0, 20 });
    c.restore();

    EXPECT_TRUE(clear(c, 35, 35));                  // outside the triangle
    EXPECT_EQ(c.pixel(2, 2).hex(), 0xff0000u);      // above the start: first colour
    EXPECT_EQ(c.pixel(2, 30).hex(), 0x0000ffu);     // below the end: last colour
    // Row 15 has its centre at 15.5, or 0.55 along the axis: a tenth of the way from green to
    // blue, so green is about 0.9.
    EXPECT_GT(c.pixel(2, 15).g, 0.8);               // the middle stop
    // The clip does not outlive restore().
    c.setFillColor(Color::whiteColor());
    // Lies wholly outside the triangle, so a leftover clip would leave it empty.
    c.fillRect({ 30, 30, 5, 5 });
    EXPECT_TRUE(opaque(c, 32, 32));
}

TEST(Context, ClipToRectLimitsFills)
{
    Context c({ 20, 20 }, 1);
    // Origin and size, so it covers 5 up to but not including 10.
    c.clipToRect({ 5, 5, 5, 5 });
    c.setFillColor(Color::whiteColor());
    c.fillRect({ 0, 0, 20, 20 });
    EXPECT_TRUE(opaque(c, 5, 5));
    EXPECT_TRUE(opaque(c, 9, 9));
    EXPECT_TRUE(clear(c, 10, 10));
    EXPECT_TRUE(clear(c, 4, 4));
}

TEST(Context, AlphaBlendsOverWhatIsThere)
{
    Context c({ 4, 4 }, 1);
    c.setFillColor(Color::whiteColor());
    c.fillRect({ 0, 0, 4, 4 });
    c.setFillColor(Color::black().withAlpha(0.5));
    // White under half-opaque black gives 1 × 0.5 = 0.5, while alpha stays 0.5 + 1 × 0.5 = 1.
    c.fillRect({ 0, 0, 4, 4 });
    Color p = c.pixel(1, 1);
    EXPECT_NEAR(p.r, 0.5, 0.02);
    EXPECT_NEAR(p.a, 1, 0.01);
}

TEST(Context, ScaleTwoDoublesThePixels)
{
    Context c({ 10, 10 }, 2);
    EXPECT_EQ(c.pixelWidth(), 20);
    c.setAntialias(false);
    c.setStrokeColor(Color::whiteColor());
    // Spans 4 to 5 in points, which at scale 2 is pixel columns 8 and 9; pixel() counts in pixels,
    // not points.
    c.strokeLine({ 4.5, 0 }, { 4.5, 10 });
    EXPECT_TRUE(opaque(c, 8, 5));
    EXPECT_TRUE(opaque(c, 9, 5));
    EXPECT_TRUE(clear(c, 7, 5));
    EXPECT_TRUE(clear(c, 10, 5));
}

TEST(Context, RecordingLogsPrimitivesInRecordingCoordinates)
{
    Recording recording;
    Context c({ 100, 100 }, 2);
    c.translate(10, 20);
    // Attached between the two translations on purpose: recorded coordinates start from the origin
    // in force here, so only the later shift of 5, 5 shows in them.
    c.setRecording(&recording, &recording);
    c.translate(5, 5);
    c.setFillColor(Color::red());
    c.setAntialias(false);
    c.fillRect({ 0, 0, 10, 4 });
    c.setStrokeColor(Color::blue());
    c.setLineWidth(0.5);
    c.strokeLine({ 0, 0 }, { 20, 0 });
    c.setFillColor(Color::whiteColor());
    c.drawText("10.25", Rect { 0, 10, 60, 20 }, Font("Helvetica", 16), TextAlignment::Right);

    ASSERT_EQ(recording.size(), 3u);
    const DrawOp& fill = recording.ops()[0];
    EXPECT_EQ(fill.kind, DrawOp::Kind::FillRect);
    EXPECT_EQ(fill.rect, (Rect { 5, 5, 10, 4 }));
    EXPECT_EQ(fill.color, Color::red());
    EXPECT_FALSE(fill.antialias);
    EXPECT_EQ(fill.owner, &recording);
    const DrawOp& line = recording.ops()[1];
    EXPECT_EQ(line.kind, DrawOp::Kind::StrokePath);
    // Logged as set, not multiplied by the scale of 2.
    EXPECT_DOUBLE_EQ(line.lineWidth, 0.5);
    ASSERT_EQ(line.points.size(), 2u);
    // The end 20, 0 moves by 5, 5; neither the earlier 10, 20 nor the scale enters.
    EXPECT_EQ(line.points[1], (Point { 25, 5 }));
    const DrawOp* text = recording.findText("10.25");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect, (Rect { 5, 15, 60, 20 }));
    EXPECT_EQ(text->alignment, TextAlignment::Right);
    EXPECT_EQ(text->fontName, "Helvetica");
    EXPECT_EQ(text->fontSize, 16);
    EXPECT_EQ(text->color, Color::whiteColor());
}

TEST(Context, NoCurrentContextOutsideADrawingPass)
{
    EXPECT_EQ(Context::current(), nullptr);
    Context c({ 4, 4 }, 1);
    {
        // The inner braces end the scope before the last check, because its destruction is what
        // unsets the current context.
        Context::CurrentScope scope(c);
        EXPECT_EQ(Context::current(), &c);
    }
    EXPECT_EQ(Context::current(), nullptr);
}
