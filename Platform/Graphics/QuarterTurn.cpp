#include "Graphics/QuarterTurn.h"

#include <cairo.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

namespace {

// Both sides of a square of this many pixels stay in the first-level cache while it is turned.
constexpr int kTurnTile = 64;

uint32_t* turnRowAt(const PixelRows& p, int y)
{
    return reinterpret_cast<uint32_t*>(p.data + static_cast<long>(y) * p.stride);
}

// The target pixel (x, y) comes from the source pixel (x, y) maps to.
struct TurnMap {
    bool clockwise;
    int sourceWidth, sourceHeight;
    int sourceX(int y) const { return clockwise ? y : sourceWidth - 1 - y; }
    int sourceY(int x) const { return clockwise ? sourceHeight - 1 - x : x; }
};

#if defined(__SSE2__)
void turnTranspose4(__m128i& a, __m128i& b, __m128i& c, __m128i& d)
{
    const __m128i ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
    const __m128i cd0 = _mm_unpacklo_epi32(c, d), cd1 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab0, cd0);
    b = _mm_unpackhi_epi64(ab0, cd0);
    c = _mm_unpacklo_epi64(ab1, cd1);
    d = _mm_unpackhi_epi64(ab1, cd1);
}

__m128i turnLoad4(const PixelRows& p, int x, int y)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(turnRowAt(p, y) + x));
}

void turnStore4(const PixelRows& p, int x, int y, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(turnRowAt(p, y) + x), v);
}

// The target's 4 × 4 block at (x, y), from four source rows.
void turnBlock(const PixelRows& source, const PixelRows& target, const TurnMap& map, int x, int y)
{
    if (map.clockwise) {
        // Source rows h-1-x … h-4-x, columns y … y+3: each turned row is a source column read upwards.
        const int r = map.sourceHeight - 1 - x;
        __m128i a = turnLoad4(source, y, r), b = turnLoad4(source, y, r - 1), c = turnLoad4(source, y, r - 2),
                d = turnLoad4(source, y, r - 3);
        turnTranspose4(a, b, c, d);
        turnStore4(target, x, y, a);
        turnStore4(target, x, y + 1, b);
        turnStore4(target, x, y + 2, c);
        turnStore4(target, x, y + 3, d);
    } else {
        // Source rows x … x+3, columns w-4-y … w-1-y: the last column is the target's first row.
        const int column = map.sourceWidth - 4 - y;
        __m128i a = turnLoad4(source, column, x), b = turnLoad4(source, column, x + 1), c = turnLoad4(source, column, x + 2),
                d = turnLoad4(source, column, x + 3);
        turnTranspose4(a, b, c, d);
        turnStore4(target, x, y + 3, a);
        turnStore4(target, x, y + 2, b);
        turnStore4(target, x, y + 1, c);
        turnStore4(target, x, y, d);
    }
}
#endif

void turnTile(const PixelRows& source, const PixelRows& target, const TurnMap& map, int x0, int y0, int x1, int y1)
{
    int blockX1 = x0, blockY1 = y0;
#if defined(__SSE2__)
    blockX1 = x0 + (x1 - x0) / 4 * 4;
    blockY1 = y0 + (y1 - y0) / 4 * 4;
    for (int y = y0; y < blockY1; y += 4)
        for (int x = x0; x < blockX1; x += 4)
            turnBlock(source, target, map, x, y);
#endif
    // What the blocks leave: a strip on the right, then one along the bottom.
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = turnRowAt(target, y);
        const int column = map.sourceX(y);
        for (int x = y < blockY1 ? blockX1 : x0; x < x1; ++x)
            out[x] = turnRowAt(source, map.sourceY(x))[column];
    }
}

} // namespace

PixelRows pixelRowsOf(cairo_surface_t* surface)
{
    return { cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
             cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface) };
}

bool turnQuarter(const PixelRows& source, const PixelRows& target, bool clockwise)
{
    if (target.width != source.height || target.height != source.width || source.stride % 4 != 0
        || target.stride % 4 != 0 || source.stride < source.width * 4 || target.stride < target.width * 4)
        return false;
    const TurnMap map { clockwise, source.width, source.height };
    for (int y = 0; y < target.height; y += kTurnTile)
        for (int x = 0; x < target.width; x += kTurnTile)
            turnTile(source, target, map, x, y, std::min(x + kTurnTile, target.width),
                     std::min(y + kTurnTile, target.height));
    return true;
}

} // namespace gfx
