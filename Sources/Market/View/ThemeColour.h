#pragma once

#include "Util/ColorConstant.h"

#include <string_view>

namespace theme {

// The dim grey of captions and the white of figures on the attention screens.
inline const gfx::Color kGrey = gfx::Color::white(0.357);
inline const gfx::Color kWhite = gfx::Color::whiteColor();

// The colour the table keeps under the key; null for a key it does not hold.
inline const gfx::Color* colour(std::string_view key)
{
    return ColorConstant::Instance().getColorWith(key);
}

} // namespace theme
