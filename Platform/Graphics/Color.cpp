/*
 * Packs a colour into 0xRRGGBB; alpha is dropped and 0.5 becomes 0x80.
 */
#include "Graphics/Color.h"

#include <cmath>

namespace gfx {

uint32_t Color::hex() const
{
    auto c = [](double v) { return uint32_t(std::lround(std::fmin(1, std::fmax(0, v)) * 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace gfx
