#include "Util/SecurityCode.h"

#include "Foundation/UrlEscape.h"
#include "Util/Util.h"

namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isAlnum(char c)
{
    return isUpper(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Two capital letters, then 1 to mostDigits letters or digits.
bool wellFormed(std::string_view code, size_t mostDigits)
{
    const size_t prefix = SecurityCode::kPrefixLength;
    if (code.size() <= prefix || code.size() > prefix + mostDigits)
        return false;
    if (!isUpper(code[0]) || !isUpper(code[1]))
        return false;
    for (char c : code.substr(prefix))
        if (!isAlnum(c))
            return false;
    return true;
}

} // namespace

std::string_view SecurityCode::market(std::string_view code)
{
    return code.size() < kPrefixLength ? std::string_view() : code.substr(0, kPrefixLength);
}

std::string_view SecurityCode::withoutMarket(std::string_view code)
{
    return code.size() < kPrefixLength ? std::string_view() : code.substr(kPrefixLength);
}

std::string_view SecurityCode::shown(std::string_view code)
{
    const std::string prefix(market(code));
    // The index lists' own prefixes are no markets of the market-number table: the Hong Kong
    // indexes' "KH", the global indexes' "GB" and the exchange rates' "FX".
    // A code that is no more than a prefix stays whole rather than showing nothing.
    const bool known = code.size() > kPrefixLength
        && (Util::converMarket(prefix.c_str()) != 0 || prefix == "KH" || prefix == "GB" || prefix == "FX");
    return known ? withoutMarket(code) : code;
}

bool SecurityCode::fitsRequest(std::string_view code)
{
    return code.size() <= kMaxBytes;
}

bool SecurityCode::isLinkCode(std::string_view code)
{
    return wellFormed(code, kMostLinkDigits);
}

std::optional<SecurityCode::PathSegments> SecurityCode::pathSegments(std::string_view code)
{
    if (code.size() > kPrefixLength + kMostPathDigits)
        return std::nullopt;
    std::string upperCode(code);
    for (char& c : upperCode)
        c = upper(c);
    if (!wellFormed(upperCode, kMostPathDigits))
        return std::nullopt;
    const std::string_view text = upperCode;
    return PathSegments { fnd::percentEncodeComponent(market(text)), fnd::percentEncodeComponent(withoutMarket(text)) };
}

std::optional<std::string> SecurityCode::stockPath(std::string_view head, std::string_view code, std::string_view tail)
{
    const std::optional<PathSegments> segments = pathSegments(code);
    if (!segments)
        return std::nullopt;
    std::string path(head);
    path.append(segments->market).append("/").append(segments->code).append(tail);
    return path;
}
