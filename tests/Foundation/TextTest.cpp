/*
 * Checks how text is converted between UTF-8 and GB18030, how it is copied into a fixed buffer
 * without splitting a character, and how fields are read from a packet of bytes. The copy cases
 * put the buffer's end before, inside and after a character. The reader cases show that a failure
 * lasts: once one field runs past the end, later reads give zeros or nothing.
 */
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"

#include <gtest/gtest.h>

using fnd::Charset;

TEST(Text, ChineseIndexNamesRoundTripThroughGB18030)
{
    struct Case {
        const char* utf8;
        const char* gb;
    };
    // In GB18030 the Chinese characters take two bytes, the emoji four and ASCII one, so each
    // width goes through both conversions.
    const Case cases[] = {
        { "上证指数", "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD" },
        { "深证成指", "\xC9\xEE\xD6\xA4\xB3\xC9\xD6\xB8" },
        { "SH000001 上证", "SH000001 \xC9\xCF\xD6\xA4" },
        { "😀", "\x94\x39\xFC\x36" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fnd::utf8ToGB18030(c.utf8), c.gb) << c.utf8;
        EXPECT_EQ(fnd::gb18030ToUtf8(c.gb), c.utf8) << c.utf8;
    }
}

TEST(Text, SafeCopyNeverCutsACharacterAtTheBufferEdge)
{
    struct Case {
        const char* what;
        std::string_view text;
        Charset charset;
        size_t capacity;
        std::string_view expected;
    };
    // The capacity counts the terminator: with 3, two bytes are left for text, 'A' takes one and
    // the two-byte character is dropped whole; with 4 it fits.
    const Case cases[] = {
        { "2-byte GB character would straddle", "A\xC9\xCF", Charset::GB18030, 3, "A" },
        { "2-byte GB character fits exactly", "A\xC9\xCF", Charset::GB18030, 4, "A\xC9\xCF" },
        { "two GB characters fill the buffer", "\xC9\xCF\xD6\xA4\xD6\xB8", Charset::GB18030, 5, "\xC9\xCF\xD6\xA4" },
        { "4-byte GB character, 1 byte short", "AB\x94\x39\xFC\x36", Charset::GB18030, 6, "AB" },
        { "4-byte GB character, 3 bytes short", "AB\x94\x39\xFC\x36", Charset::GB18030, 4, "AB" },
        { "4-byte GB character fits exactly", "AB\x94\x39\xFC\x36", Charset::GB18030, 7, "AB\x94\x39\xFC\x36" },
        { "3-byte UTF-8 character, 1 byte short", "A\xE4\xB8\x8A", Charset::UTF8, 4, "A" },
        { "3-byte UTF-8 character, 2 bytes short", "A\xE4\xB8\x8A", Charset::UTF8, 3, "A" },
        { "3-byte UTF-8 character fits exactly", "A\xE4\xB8\x8A", Charset::UTF8, 5, "A\xE4\xB8\x8A" },
        { "room for the terminator only", "ABC", Charset::GB18030, 1, "" },
        { "ASCII cut anywhere", "ABCDEF", Charset::GB18030, 4, "ABC" },
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The largest capacity below is 7, so the byte at that index still lies in the array, and
        // its '#' survives only if the copy stayed inside.
        std::memset(buffer, '#', sizeof buffer);
        size_t n = fnd::safeCopy(buffer, c.capacity, c.text, c.charset);
        EXPECT_EQ(std::string_view(buffer, n), c.expected) << c.what;
        EXPECT_EQ(buffer[n], '\0') << c.what;
        EXPECT_EQ(buffer[c.capacity], '#') << c.what << ": wrote past the buffer";
    }
}

TEST(Text, SafeCopyIntoNoBufferDoesNothing)
{
    char buffer[1] = { '#' };
    EXPECT_EQ(fnd::safeCopy(buffer, 0, "abc"), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(fnd::safeCopy(nullptr, 8, "abc"), 0u);
}

TEST(ByteReader, StringLongerThanTheRestFailsTheReaderAndLeavesAnEmptyBuffer)
{
    const uint8_t lying[] = { 0x10, 0x00, 'a', 'b' };  // claims 16 bytes, has 2
    fnd::ByteReader r(lying, sizeof lying);
    char name[8];
    std::memset(name, '#', sizeof name);
    r.str(name, sizeof name);
    EXPECT_FALSE(r.ok());
    EXPECT_STREQ(name, "");
    EXPECT_EQ(r.i32(), 0) << "a failed reader yields zeros";
    EXPECT_TRUE(r.take(1).empty());
}

TEST(ByteReader, ShortNumberFailsAndNothingIsReadPastTheEnd)
{
    const uint8_t shortInput[] = { 0x01, 0x02, 0x03 };
    fnd::ByteReader r(shortInput, sizeof shortInput);
    // Two bytes, the low one first, give 0x0201; the one byte left is too short for i32(), which
    // fails the reader and leaves nothing remaining.
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, LongStringIsCutToTheBufferButTheNextFieldStillLinesUp)
{
    // "上证指数" in GB18030, then a little-endian 32-bit price 1234.
    const uint8_t packet[] = { 0x08, 0x00, 0xC9, 0xCF, 0xD6, 0xA4, 0xD6, 0xB8, 0xCA, 0xFD, 0xD2, 0x04, 0x00, 0x00 };
    fnd::ByteReader r(packet, sizeof packet);
    // Five bytes of room hold two characters, as a third would be split; the reader still passes
    // the eight declared bytes, then reads D2 04 00 00 as 0x04D2, which is 1234.
    char name[6];
    r.str(name, sizeof name);
    EXPECT_STREQ(name, "\xC9\xCF\xD6\xA4");
    EXPECT_EQ(r.i32(), 1234);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}
