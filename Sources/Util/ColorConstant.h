#pragma once

#include "Util/ColorRGBA.h"

#include <array>
#include <string_view>

// The named colour table: 39 colour keys, fixed at creation, for a black background.
class ColorConstant {
public:
    static ColorConstant& Instance();

    // The colour under the key (case-sensitive), the same object on every call; null when the
    // table holds no such key.
    const ColorRGBA* getColorWith(std::string_view key) const;

    // The four components of a colour; a null colour gives 0, 0, 0, 0 (nothing visible).
    static void getCGColorFloat(const ColorRGBA* color, float* red, float* green, float* blue, float* alpha);

    static constexpr size_t kColorCount = 39;

private:
    ColorConstant();

    struct Entry {
        std::string_view key;
        ColorRGBA color;
    };
    // Kept sorted by key for lookup; never changed after construction.
    std::array<Entry, kColorCount> m_colors;
};
