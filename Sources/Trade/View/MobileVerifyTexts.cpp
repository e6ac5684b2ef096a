/*
 * Pure text helpers for the mobile-number screens: they unscramble a password, check and format an
 * SMS number, split a long instruction, mask a number and trim watch lists. They keep no state,
 * and each result depends on the arguments alone.
 */
#include "Trade/View/MobileVerifyTexts.h"

#include "Foundation/Text.h"
#include "Foundation/UrlEscape.h"
#include "Trade/View/WTFormParts.h"
#include "Util/Gdip.h"

#include <algorithm>

namespace wt {

namespace {

constexpr size_t kInstructionLine = 36;
constexpr size_t kSmsDigitsMin = 3, kSmsDigitsMax = 20;

// A character that is no hex digit counts as 0.
int hexValue(char c)
{
    return std::max(0, fnd::hexDigit(c));
}

} // namespace

std::string descramble(std::string_view hex, std::string_view mobile)
{
    std::string out;
    const size_t n = hex.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // Two hex digits give 0 to 255, and the XOR with a digit changes at most the low four
        // bits. Example: "1F0A" with "13" gives 31^1 = 30 and 10^3 = 9, so the result is "309",
        // with no padding or separator between the numbers.
        const int b = hexValue(hex[2 * i]) * 16 + hexValue(hex[2 * i + 1]);
        const int d = i < mobile.size() && mobile[i] >= '0' && mobile[i] <= '9' ? mobile[i] - '0' : 0;
        out += std::to_string(b ^ d);
    }
    return out;
}

bool isSmsNumber(std::string_view number)
{
    // The sign is dropped before counting: "+123" passes with three digits, "+12" does not.
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    return number.size() >= kSmsDigitsMin && number.size() <= kSmsDigitsMax && isDigits(number);
}

std::string smsAddress(std::string_view number)
{
    if (!isSmsNumber(number))
        return {};
    return "sms:" + fnd::percentEncodeComponent(number);
}

std::pair<std::string, std::string> splitInstruction(const std::string& text, const gfx::Font& font)
{
    // 36 characters still make one line with an empty second part; 37 are split.
    if (fnd::characterCount(text) <= kInstructionLine)
        return { text, {} };
    const std::string head = firstCharacters(text, size_t(Gdip::getCenterIndex(text, font)));
    // Cutting at head's byte size makes the two parts join to exactly the original text,
    // multi-byte characters included.
    return { head, text.substr(head.size()) };
}

std::string maskedMobile(std::string_view mobile)
{
    // Up to five characters, the three leading and two trailing ones would show the whole text, so
    // it is all stars. Eleven characters show three, six stars and two.
    if (mobile.size() <= 5)
        return std::string(mobile.size(), '*');
    return std::string(mobile.substr(0, 3)) + std::string(mobile.size() - 5, '*') + std::string(mobile.substr(mobile.size() - 2));
}

std::vector<std::string> cappedWatchList(const std::vector<std::string>& codes)
{
    // The min keeps the end iterator inside the list: 130 codes give the first 100, 40 codes give
    // all 40.
    return { codes.begin(), codes.begin() + std::ptrdiff_t(std::min(codes.size(), kWatchListLimit)) };
}

std::vector<std::string> watchListCodes(const std::vector<std::string>& list)
{
    std::vector<std::string> codes;
    for (const std::string& code : list)
        if (!code.empty())
            codes.push_back(code);
    return codes;
}

} // namespace wt
