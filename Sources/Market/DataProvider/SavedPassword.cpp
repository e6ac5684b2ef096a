/*
 * Turns a password into storable text and back. encode encrypts a zero-filled 64-byte buffer and
 * maps its whole blocks to characters; decode reverses both steps with the same key. Each gives an
 * empty string on failure, so a caller cannot tell that from an empty password.
 */
#include "Market/DataProvider/SavedPassword.h"

#include "Encryption/Des/Des.h"

#include <cstring>

namespace {

constexpr unsigned kEscapeBase = 0x100;

void appendCodePoint(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string SavedPassword::bytesToText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    // Byte 0x05 becomes U+0105, stored as C4 85; byte 0x41 stays the single character A.
    for (unsigned char b : bytes)
        appendCodePoint(text, b < 0x20 ? kEscapeBase + b : b);
    return text;
}

bool SavedPassword::textToBytes(std::string_view text, std::string& bytes)
{
    bytes.clear();
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        unsigned cp = lead;
        if (lead >= 0x80) {
            // Only two-byte sequences can carry U+0080-U+011F.
            if ((lead & 0xE0) != 0xC0 || i + 1 >= text.size())
                return false;
            auto next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
            // Refuses overlong forms: C1 81 would otherwise decode to 0x41, a second spelling of
            // A.
            if (cp < 0x80)
                return false;
            i += 2;
        } else {
            i += 1;
        }
        // A zero byte must come as U+0100, never as a raw NUL. The size test refuses a 65th byte,
        // so decode's copy fits its buffer.
        if (cp == 0 || cp >= kEscapeBase + 0x20 || bytes.size() == kBufferSize)
            return false;
        bytes.push_back(static_cast<char>(cp >= kEscapeBase ? cp - kEscapeBase : cp));
    }
    return true;
}

std::string SavedPassword::encode(std::string_view password, std::string_view key)
{
    // The cut to 63 leaves at least one zero byte after the password, and the password also ends
    // at its first NUL.
    size_t length = std::min(password.size(), kBufferSize - 1);
    if (const void* nul = std::memchr(password.data(), 0, length))
        length = static_cast<size_t>(static_cast<const char*>(nul) - password.data());
    if (length == 0)
        return {};
    char buffer[kBufferSize] {};
    std::memcpy(buffer, password.data(), length);
    if (des(buffer, sizeof buffer, key, static_cast<int>(length)) != 0)
        return {};
    // Every byte of the whole blocks is kept, zero bytes included.
    size_t blocks = (length + 7) / 8 * 8;
    // A password of 10 bytes gives 16 bytes of ciphertext.
    std::string text = bytesToText(std::string_view(buffer, blocks));
    explicit_bzero(buffer, sizeof buffer);
    return text;
}

std::string SavedPassword::decode(std::string_view stored, std::string_view key)
{
    std::string bytes;
    if (stored.empty() || !textToBytes(stored, bytes))
        return {};
    char buffer[kBufferSize] {};
    std::memcpy(buffer, bytes.data(), bytes.size());
    // A block that runs past the buffer cannot be a stored password.
    if (Ddes(buffer, sizeof buffer, key, static_cast<int>(bytes.size())) != 0)
        return {};
    // The length is bounded because 64 decrypted bytes need not contain a zero.
    std::string password(buffer, strnlen(buffer, sizeof buffer));
    explicit_bzero(buffer, sizeof buffer);
    return password;
}
