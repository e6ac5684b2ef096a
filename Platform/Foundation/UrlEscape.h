#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Makes a text usable as a URL, the way the system builds page requests: every byte that may not
// stand in a URL (spaces, quotes, angle brackets, controls, non-ASCII UTF-8 bytes, a "%" that
// starts no escape) becomes %XX; letters, digits, "-._~" and the reserved delimiters stay, and so
// does an existing escape ("%" and two hex digits).
std::string percentEscape(std::string_view text);

// One path segment or query component: every byte but letters, digits and "-._~" becomes %XX,
// so the text can add no segment, parameter or fragment.
std::string percentEncodeComponent(std::string_view text);

// The URL of an address given as text (percentEscape of its UTF-8), or none for an empty text:
// a page request is made only when there is a URL.
std::optional<std::string> urlFromText(std::string_view text);

// "%XX" back to bytes; malformed escapes stay as they are.
std::string percentUnescape(std::string_view text);
// "%XX" back to bytes, strictly: none when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text);

// The value of a hex digit, -1 for any other character.
int hexDigit(char c);

} // namespace fnd
