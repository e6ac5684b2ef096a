#pragma once

#include <cstdint>
#include <string>

// One entry of a scrolling-text answer (2913).
class ScrollTextItem {
public:
    int32_t scroll_type { 0 };
    std::string text;
};
