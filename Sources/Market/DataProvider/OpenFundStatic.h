#pragma once

#include <cstdint>
#include <string>

// The base data of the open fund; its type and bit format the fund's trend values.
class OpenFundStatic {
public:
    std::string code;
    int32_t market { 0 };
    std::string name;
    int32_t type { 0 };
    int32_t bit { 0 };
};
