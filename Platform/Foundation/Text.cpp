#include "Foundation/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace fnd {

namespace {

// Bytes of the GB18030 character that starts at text[i], or 0 when it is not a valid start.
size_t gbCharLength(std::string_view text, size_t i)
{
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = at(i);
    if (b < 0x80)
        return 1;
    if (b == 0x80 || b == 0xFF || i + 1 >= text.size())
        return 0;
    unsigned char b2 = at(i + 1);
    if (b2 >= 0x40 && b2 <= 0xFE && b2 != 0x7F)
        return 2;
    if (b2 >= 0x30 && b2 <= 0x39 && i + 3 < text.size()) {
        unsigned char b3 = at(i + 2), b4 = at(i + 3);
        if (b3 >= 0x81 && b3 <= 0xFE && b4 >= 0x30 && b4 <= 0x39)
            return 4;
    }
    return 0;
}

size_t utf8CharLength(std::string_view text, size_t i)
{
    unsigned char b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

std::string convert(const char* to, const char* from, std::string_view text)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            size_t used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
        } else {
            ++in;  // skip a byte that does not convert (or a cut-off tail)
            --inLeft;
        }
    }
    out.resize(dst - out.data());
    iconv_close(cd);
    return out;
}

} // namespace

size_t characterCount(std::string_view utf8)
{
    size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

size_t characterBoundary(std::string_view text, size_t limit, Charset charset)
{
    size_t i = 0;
    const size_t end = std::min(limit, text.size());
    while (i < end) {
        size_t n = charset == Charset::GB18030 ? gbCharLength(text, i) : utf8CharLength(text, i);
        if (n == 0)
            n = 1;  // a stray byte is its own unit: it cannot be cut
        if (i + n > end)
            break;
        i += n;
    }
    return i;
}

size_t safeCopy(char* buffer, size_t capacity, std::string_view text, Charset charset)
{
    if (!buffer || capacity == 0)
        return 0;
    size_t n = characterBoundary(text, capacity - 1, charset);
    if (n > 0)  // an empty view may carry no pointer at all
        std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

std::string utf8ToGB18030(std::string_view utf8)
{
    return convert("GB18030", "UTF-8", utf8);
}

std::string gb18030ToUtf8(std::string_view gb)
{
    return convert("UTF-8", "GB18030", gb);
}

} // namespace fnd
