#pragma once

#include <string>

// Whether text holds part anywhere.
inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
