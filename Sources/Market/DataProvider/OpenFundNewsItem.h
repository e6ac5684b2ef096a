#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Color;
}

// One headline of a fund's news.
class OpenFundNewsItem {
public:
    int32_t newsid { 0 };
    std::string title;

    const std::string& getTitleString() const { return title; }
    const gfx::Color* getTitleColor() const;
};
