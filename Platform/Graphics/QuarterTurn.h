#pragma once

#include <cstdint>

struct _cairo_surface;

namespace gfx {

// 32-bit pixels in rows of stride bytes (a multiple of 4).
struct PixelRows {
    uint8_t* data { nullptr };
    int width { 0 };
    int height { 0 };
    int stride { 0 };
};

// The pixels of a 32-bit image surface, whole.
PixelRows pixelRowsOf(_cairo_surface* surface);

// Copies source into target turned a quarter: clockwise, the top-left pixel lands top-right;
// otherwise bottom-left. The target is source's height wide and its width tall; false (nothing
// copied) when it is not or a stride is not whole pixels.
bool turnQuarter(const PixelRows& source, const PixelRows& target, bool clockwise);

} // namespace gfx
