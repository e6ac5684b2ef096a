/*
 * Compares turnQuarter with cairo's own quarter turn, pixel for pixel, over pictures whose rows
 * carry padding. A picture owns its pixels and lends them out both as PixelRows and as a cairo
 * surface, so the two methods run on the same memory layout. The remaining tests pin the direction
 * of the turn and the refusal of targets whose sides are not the source's swapped.
 */
#include "Graphics/QuarterTurn.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

using namespace gfx;

namespace {

// Pixels in rows of width + pad, each pixel different, the padding marked.
struct Picture {
    int width, height, pad;
    std::vector<uint32_t> pixels;

    // The remainder stays below 0xffffff, so the alpha byte is ff throughout and the values are
    // valid premultiplied ARGB.
    Picture(int w, int h, int p, uint32_t seed) : width(w), height(h), pad(p), pixels(size_t((w + p) * h), 0xdeadbeef)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y * (w + p) + x)] = 0xff000000u | (seed * 2654435761u + uint32_t(y * 4099 + x * 31)) % 0xffffffu;
    }
    // The stride is in bytes and includes the padding: width 37 with pad 3 gives 160. The view
    // borrows the vector's memory, so the picture must outlive it.
    PixelRows rows() { return { reinterpret_cast<uint8_t*>(pixels.data()), width, height, (width + pad) * 4 }; }
    cairo_surface_t* surface()
    {
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32,
                                                   width, height, (width + pad) * 4);
    }
};

// The pixel library's exact quarter turn: target pixels mapped back onto the source.
void turnByPaint(Picture& source, Picture& target, bool clockwise)
{
    cairo_surface_t* from = source.surface();
    cairo_surface_t* to = target.surface();
    cairo_t* cr = cairo_create(to);
    cairo_matrix_t m;
    // The matrix takes target points to source points. Clockwise, x' = y and y' = height - x: for
    // a 3×2 source the target pixel centre (1.5, 0.5) reads (0.5, 0.5), the source's top left.
    if (clockwise)
        cairo_matrix_init(&m, 0, -1, 1, 0, 0, source.height);
    else
        cairo_matrix_init(&m, 0, 1, -1, 0, source.width, 0);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_matrix(cairo_get_source(cr), &m);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Finishing completes pending drawing into the vector before the caller compares it.
    cairo_surface_finish(to);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

} // namespace

// Sizes off the blocks and tiles the copy works in, rows padded by odd counts of pixels.
TEST(QuarterTurn, SamePixelsAsThePixelLibrarysTurn)
{
    struct Case {
        int width, height, sourcePad, targetPad;
    };
    const Case cases[] = {
        { 1, 1, 0, 0 }, { 3, 2, 1, 0 }, { 4, 4, 0, 0 }, { 37, 23, 3, 5 }, { 5, 130, 0, 7 },
        { 64, 64, 0, 0 }, { 67, 129, 1, 1 }, { 130, 67, 9, 0 }, { 960, 640, 0, 0 },
    };
    for (const Case& tc : cases)
        for (bool clockwise : { true, false }) {
            Picture source(tc.width, tc.height, tc.sourcePad, 7);
            // Both targets swap the sides and start with identical contents, so comparing whole
            // vectors also catches a write into the padding.
            Picture byHand(tc.height, tc.width, tc.targetPad, 1), byPaint(tc.height, tc.width, tc.targetPad, 1);
            ASSERT_TRUE(turnQuarter(source.rows(), byHand.rows(), clockwise));
            turnByPaint(source, byPaint, clockwise);
            EXPECT_EQ(byHand.pixels, byPaint.pixels)
                << tc.width << "×" << tc.height << (clockwise ? " clockwise" : " counter-clockwise");
        }
}

TEST(QuarterTurn, TopLeftGoesToTheCornerTheTurnTakesIt)
{
    Picture source(3, 2, 0, 3);
    const uint32_t corner = source.pixels[0];
    Picture right(2, 3, 0, 1), left(2, 3, 0, 1);
    ASSERT_TRUE(turnQuarter(source.rows(), right.rows(), true));
    ASSERT_TRUE(turnQuarter(source.rows(), left.rows(), false));
    EXPECT_EQ(right.pixels[1], corner);      // top right
    EXPECT_EQ(left.pixels[2 * 2], corner);   // bottom left
}

TEST(QuarterTurn, RefusesATargetOfTheWrongShape)
{
    Picture source(4, 3, 0, 3);
    // A 4×3 source needs a 3×4 target; these are unturned, too short and too tall.
    const struct {
        int width, height;
    } shapes[] = { { 4, 3 }, { 3, 3 }, { 3, 5 } };
    for (const auto& shape : shapes) {
        Picture target(shape.width, shape.height, 0, 1);
        const std::vector<uint32_t> before = target.pixels;
        EXPECT_FALSE(turnQuarter(source.rows(), target.rows(), true)) << shape.width << "×" << shape.height;
        EXPECT_EQ(target.pixels, before);
    }
}
