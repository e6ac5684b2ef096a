#pragma once

#include <string>

// A code and name pair: watch-list batch editor rows and key query results.
class StockID {
public:
    std::string code;
    std::string name;

    void setCode(std::string text) { code = std::move(text); }
    void setName(std::string text) { name = std::move(text); }
};
