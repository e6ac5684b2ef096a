#pragma once

#include <string>

namespace gfx {
struct Color;
}

// One title/value row of a float panel. The colour belongs to the colour table (or is one of
// the platform's fixed colours), which outlives every row.
class FloatItem {
public:
    FloatItem() = default;
    explicit FloatItem(std::string rowTitle) : title(std::move(rowTitle)) {}

    std::string title;
    std::string value;
    const gfx::Color* clr { nullptr };
};
