#pragma once

#include "Graphics/Color.h"

#include <array>
#include <string_view>

// The named colour table: 39 colour keys, fixed at creation, for a black background.
class ColorConstant {
public:
    static ColorConstant& Instance();

    // The colour under the key (case-sensitive), the same object on every call; null when the
    // table holds no such key.
    const gfx::Color* getColorWith(std::string_view key) const;

    // The four components of a colour; a null colour gives 0, 0, 0, 0 (nothing visible).
    static void getCGColorFloat(const gfx::Color* color, float* red, float* green, float* blue, float* alpha);

    // The platform's own colours that some screens paint with beside the table's.
    static const gfx::Color* grayColor();
    static const gfx::Color* blackColor();

    static constexpr size_t kColorCount = 39;

private:
    ColorConstant();

    struct Entry {
        std::string_view key;
        gfx::Color color;
    };
    // Kept sorted by key for lookup; never changed after construction.
    std::array<Entry, kColorCount> m_colors;
};
