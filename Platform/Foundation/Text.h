#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fnd {

// The two encodings of text on the wires and in the records.
enum class Charset { GB18030, UTF8 };

// Length of the longest prefix of text, at most limit bytes, that ends on a character boundary.
size_t characterBoundary(std::string_view text, size_t limit, Charset charset);

// Copies text into a fixed-size buffer: always terminated, never overrun, never cutting a
// character in half. Returns the bytes copied (without the terminator).
size_t safeCopy(char* buffer, size_t capacity, std::string_view text, Charset charset = Charset::GB18030);

template <size_t N>
size_t safeCopy(char (&buffer)[N], std::string_view text, Charset charset = Charset::GB18030)
{
    return safeCopy(buffer, N, text, charset);
}

// Characters (code points) of a UTF-8 text, as a text field counts them.
size_t characterCount(std::string_view utf8);

// Conversions; bytes that do not convert are dropped, never the rest of the text.
std::string utf8ToGB18030(std::string_view utf8);
std::string gb18030ToUtf8(std::string_view gb);

} // namespace fnd
