#pragma once

#include <string>
#include <string_view>

// The subscriber password as "user.plist" keeps it ("Pwd"): zero-filled to 64 bytes, encrypted
// in place with des over its length in whole 8-byte blocks, stored as text one character per
// byte. Bytes 0x20-0xFF are the Latin-1 characters U+0020-U+00FF; bytes 0x00-0x1F, which an XML
// text cannot carry (or would normalise), are U+0100-U+011F. A text without those characters is
// exactly the older form, which stopped at the first zero byte of the ciphertext and is still read.
class SavedPassword {
public:
    static constexpr size_t kBufferSize = 64;

    // The text to store; empty for an empty password. Longer passwords are cut to 63 bytes.
    static std::string encode(std::string_view password, std::string_view key);
    // The password; empty when the text is not a stored password.
    static std::string decode(std::string_view stored, std::string_view key);

    // The byte-to-character mapping alone (UTF-8 text of the characters).
    static std::string bytesToText(std::string_view bytes);
    // False for a text that is not made of mapped characters or is longer than the buffer.
    static bool textToBytes(std::string_view text, std::string& bytes);
};
