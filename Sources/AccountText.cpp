/*
 * Copies account texts into zeroed 100-byte buffers; at most 99 bytes fit, so a zero always
 * follows them.
 */
#include "AccountText.h"

#include <cstring>

bool accountText(const std::string& text, char (&buffer)[kAccountTextSize])
{
    std::memset(buffer, 0, sizeof buffer);
    if (text.empty() || text.size() >= sizeof buffer || text.find('\0') != std::string::npos)
        return false;
    std::memcpy(buffer, text.data(), text.size());
    return true;
}
