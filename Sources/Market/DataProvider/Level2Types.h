#pragma once

#include <cstdint>

// The four kinds of big trade shared by the order-size rows and the index big orders; null for
// any other value.
inline const char* level2TradeTypeText(int32_t type)
{
    switch (type) {
    case 0: return "大笔买入";
    case 1: return "大笔卖出";
    case 2: return "机构吃货";
    case 3: return "机构吐货";
    default: return nullptr;
    }
}
