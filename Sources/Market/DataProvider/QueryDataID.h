#pragma once

#include <cstdint>
#include <string>

// One result of a security search.
class QueryDataID {
public:
    std::string code;
    std::string name;
    int32_t type { 0 };
};
