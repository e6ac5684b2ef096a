#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Makes a text usable as a URL, the way the system builds page requests: every byte that may not
// stand in a URL (spaces, quotes, angle brackets, controls, non-ASCII UTF-8 bytes, a "%" that
// starts no escape) becomes %XX; letters, digits, "-._~" and the reserved delimiters stay, and so
// does an existing escape ("%" and two hex digits).
std::string percentEscape(std::string_view text);

// "%XX" back to bytes; malformed escapes stay as they are.
std::string percentUnescape(std::string_view text);

} // namespace fnd
