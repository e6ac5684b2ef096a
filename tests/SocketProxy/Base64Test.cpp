/*
 * Checks Curl_base64_encode against known encodings, covering both the returned length and the
 * text, then the special meaning of size zero and a null input.
 */
#include "Socket/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The input is a std::string because it may contain zero bytes, which the encoded text never does.
struct Vector {
    std::string input;
    const char* encoded;
};

TEST(Base64, EncodesWithTheStandardAlphabetAndPadding)
{
    const Vector vectors[] = {
        { "abc", "YWJj" },
        { "ab", "YWI=" },
        { "a", "YQ==" },
        { "trader:s3cret", "dHJhZGVyOnMzY3JldA==" },
        { "Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ==" },
        { std::string("\xFF\xFE\xFD\x00", 4), "//79AA==" },
    };
    for (const Vector& v : vectors) {
        // Filled beforehand to show that the encoder replaces the text and does not append to it.
        std::string out = "left over";
        EXPECT_EQ(Curl_base64_encode(v.input.data(), v.input.size(), out), std::strlen(v.encoded)) << v.encoded;
        EXPECT_EQ(out, v.encoded);
    }
}

TEST(Base64, SizeZeroTakesTheTextLength)
{
    std::string out;
    // The length is measured up to the first zero byte, so only "abc" is encoded, giving four
    // characters.
    EXPECT_EQ(Curl_base64_encode("abc\0def", 0, out), 4u);
    EXPECT_EQ(out, "YWJj");
    EXPECT_EQ(Curl_base64_encode("", 0, out), 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Curl_base64_encode(nullptr, 3, out), 0u);
}

} // namespace
