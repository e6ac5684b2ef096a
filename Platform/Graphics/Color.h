/*
 * Holds a colour as four doubles, with ready-made values and a conversion from packed RGB. The
 * factories do not clamp what they are given.
 */
#pragma once

#include <cstdint>

namespace gfx {

// RGBA in 0…1, not premultiplied.
struct Color {
    double r { 0 }, g { 0 }, b { 0 }, a { 1 };

    // Bits above the low 24 are ignored: 0xFF8000 gives red 1, green 128/255 and blue 0.
    static Color rgb(uint32_t hex) { return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, 1 }; }
    static Color rgba(double r, double g, double b, double a) { return { r, g, b, a }; }
    static Color white(double w, double a = 1) { return { w, w, w, a }; }
    static Color clear() { return { 0, 0, 0, 0 }; }
    static Color black() { return { 0, 0, 0, 1 }; }
    static Color whiteColor() { return { 1, 1, 1, 1 }; }
    static Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    static Color red() { return { 1, 0, 0, 1 }; }
    static Color green() { return { 0, 1, 0, 1 }; }
    static Color blue() { return { 0, 0, 1, 1 }; }
    static Color yellow() { return { 1, 1, 0, 1 }; }

    bool operator==(const Color&) const = default;
    // Looks at alpha alone, whatever the other components hold.
    bool isClear() const { return a <= 0; }
    Color withAlpha(double alpha) const { return { r, g, b, alpha }; }
    uint32_t hex() const;
};

} // namespace gfx
