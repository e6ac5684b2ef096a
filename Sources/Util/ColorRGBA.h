#pragma once

// One colour of the named table: red, green, blue and alpha, 0 to 1, device RGB.
struct ColorRGBA {
    float r { 0 };
    float g { 0 };
    float b { 0 };
    float a { 0 };

    bool operator==(const ColorRGBA&) const = default;

    // The platform's own colours that some screens paint with beside the table's.
    static const ColorRGBA* grayColor();
    static const ColorRGBA* blackColor();
    static const ColorRGBA* whiteColor();
};
