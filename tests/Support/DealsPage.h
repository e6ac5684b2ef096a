#pragma once

#include <string>

namespace testing_support {

// The fields of a reply 11141 ('|' for SOH): `count` deals from `first`, of `total` on the server.
inline std::string dealsPage(int total, int first, int count)
{
    std::string fields = "1289=" + std::to_string(total) + "|21000=" + std::to_string(count) + "|";
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        fields += "21002=" + std::to_string(i - first) + "|1037=股票" + n + "|1027=普通成交|1047=" + std::to_string(100 * (i + 1))
                  + "|1048=10." + n + "|1026=" + std::to_string(i % 2) + "|1046=09:3" + std::to_string(i % 10)
                  + ":00|1036=600" + n + "|1049=" + std::to_string(1000 * (i + 1)) + ".00|1042=" + n + "|21003=|";
    }
    return fields;
}

} // namespace testing_support
