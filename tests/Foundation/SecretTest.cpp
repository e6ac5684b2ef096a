#include "Foundation/Secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Whether every byte of the text's room from `from` on is zero (the room is looked at through a
// resize within it, which moves nothing).
bool roomZeroFrom(std::string text, size_t from)
{
    const size_t capacity = text.capacity();
    text.resize(capacity);
    return std::all_of(text.begin() + long(from), text.end(), [](char c) { return c == '\0'; });
}

} // namespace

// A text that holds a secret is edited in its own room: what an edit leaves behind its end is
// zero, and room that must grow is taken anew.
TEST(Secret, ReplaceWipingEditsAndLeavesNothingBehindTheEnd)
{
    struct Case {
        const char* name;
        std::string text;
        size_t from, length;
        std::string with;
        std::string expected;
    } cases[] = {
        { "typed at the end", "secre", 5, 0, "t", "secret" },
        { "the last one deleted", "secret", 5, 1, "", "secre" },
        { "all replaced by a shorter one", "a-long-password-of-the-user", 0, 27, "short", "short" },
        { "emptied", "a-long-password-of-the-user", 0, 27, "", "" },
        { "grown past its room", "pw", 2, 0, std::string(100, 'x'), "pw" + std::string(100, 'x') },
        { "a range past the end is cut to it", "abc", 1, 50, "Z", "aZ" },
        { "a place past the end is the end", "abc", 9, 0, "d", "abcd" },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = c.text.size();
        fnd::replaceWiping(c.text, c.from, c.length, c.with);
        EXPECT_EQ(c.text, c.expected);
        if (c.text.size() < before) {
            EXPECT_TRUE(roomZeroFrom(c.text, c.text.size()));
        }
    }
}

TEST(Secret, WipedTextsAndBytesKeepNothingButTheirRoom)
{
    std::string text = "a-long-password-of-the-user";
    const size_t room = text.capacity();
    fnd::wipe(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.capacity(), room);
    EXPECT_TRUE(roomZeroFrom(text, 0));

    fnd::SecretBytes bytes(40, 0x5a);
    const size_t bytesRoom = bytes.capacity();
    fnd::wipe(bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.capacity(), bytesRoom);
    bytes.resize(bytesRoom);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));

    fnd::SecretText secret("pw");
    fnd::SecretText copy = secret;
    copy.assign("a-longer-password-than-before");
    EXPECT_EQ(copy.text(), "a-longer-password-than-before");
    EXPECT_EQ(secret.text(), "pw");
    copy.clear();
    EXPECT_TRUE(copy.empty());
}
