#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gfx {
class Font;
}

// The texts of the mobile-number screens: the scrambled communication password, the SMS address
// of a registration number, the split of the registration instructions, and what a log may show.
namespace wt {

// The watch list holds at most this many codes, also when a server's copy replaces it.
inline constexpr size_t kWatchListLimit = 100;

// Each hexadecimal pair of `hex` XOR the digit at the same place of `mobile` (a missing or
// non-digit place counts 0), written in decimal one after the other; an odd last character is
// left out.
std::string descramble(std::string_view hex, std::string_view mobile);

// A number an SMS may go to: an optional "+" and 3 to 20 digits.
bool isSmsNumber(std::string_view number);
// "sms:" and the number, encoded; empty for a text that is no SMS number.
std::string smsAddress(std::string_view number);

// The instruction text in one line, or split where the first part's width reaches half of the
// whole when it runs past 36 characters.
std::pair<std::string, std::string> splitInstruction(const std::string& text, const gfx::Font& font);

// A mobile number as a log line may show it: the first three and the last two characters.
std::string maskedMobile(std::string_view mobile);

// A server's watch list as the phone keeps it: its codes in order, at most kWatchListLimit.
std::vector<std::string> cappedWatchList(const std::vector<std::string>& codes);
// The codes a watch-list request carries: the non-empty entries of the list, in order.
std::vector<std::string> watchListCodes(const std::vector<std::string>& list);

} // namespace wt
