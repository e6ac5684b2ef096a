#pragma once

#include "tests/Support/MarketWire.h"

#include <string>

namespace shell_test {

// The static data of a security as the broker answers a lookup (2939): code, name, type, two
// price decimals, a unit of 100 and five prices.
inline Bytes staticAnswer(const std::string& code, const std::string& name, int type)
{
    Bytes p;
    putString(p, code);
    putString(p, name);
    put8(p, type);
    put8(p, 2);
    put16(p, 100);
    for (int i = 0; i < 5; ++i)
        put32(p, 1000 + i);
    return p;
}

} // namespace shell_test
