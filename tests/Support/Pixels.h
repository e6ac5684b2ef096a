#pragma once

#include "Graphics/Context.h"

#include <cmath>

namespace testing_support {

// Red, green and blue each within tolerance of the other's; alpha is not compared.
inline bool colourWithin(const gfx::Color& a, const gfx::Color& b, double tolerance)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// Some pixel within radius device pixels of p (in points, on a shot at 2x) has about the colour.
inline bool colourNear(const gfx::Context& shot, gfx::Point p, const gfx::Color& clr, int radius = 2,
                       double tolerance = 0.02)
{
    const int cx = int(p.x * 2), cy = int(p.y * 2);
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < shot.pixelWidth() && y < shot.pixelHeight() &&
                colourWithin(shot.pixel(x, y), clr, tolerance))
                return true;
    return false;
}

} // namespace testing_support
