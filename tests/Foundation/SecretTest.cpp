#include "Foundation/Secret.h"
#include "tests/Support/FreedBytes/FreedBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// Made at run time, so that no literal of the program holds it and what is found is a copy.
std::string secretText()
{
    return std::string("a-long-") + "password-of-the-user";
}

// What is looked for in freed room: the secret past its first byte, which emptying a text
// overwrites with the terminator and leaves the rest.
std::string_view secretTail(const std::string& secret)
{
    return std::string_view(secret).substr(1);
}

// The room between two sizes, read where it lies: a resize would write it first.
bool zeroBetween(const char* room, size_t from, size_t to)
{
    return std::all_of(room + from, room + to, [](char c) { return c == '\0'; });
}

} // namespace

// A text that holds a secret is edited in its own room: what an edit leaves behind its end is
// zero, and room that must grow is taken anew with the old wiped before it is freed.
TEST(Secret, ReplaceWipingEditsAndLeavesNothingBehindTheEnd)
{
    const std::string secret = secretText();
    struct Case {
        const char* name;
        std::string text;
        size_t from, length;
        std::string with;
        std::string expected;
    } cases[] = {
        { "typed at the end", "secre", 5, 0, "t", "secret" },
        { "the last one deleted", "secret", 5, 1, "", "secre" },
        { "all replaced by a shorter one", secret, 0, 27, "short", "short" },
        { "the head cut off", secret, 0, 7, "", "password-of-the-user" },
        { "emptied", secret, 0, 27, "", "" },
        { "grown past its room", secret, 27, 0, std::string(100, 'x'), secret + std::string(100, 'x') },
        { "a range past the end is cut to it", "abc", 1, 50, "Z", "aZ" },
        { "a place past the end is the end", "abc", 9, 0, "d", "abcd" },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = c.text.size();
        const char* room = c.text.data();
        testing_support::FreedBytesWatch freed(secretTail(secret));
        fnd::replaceWiping(c.text, c.from, c.length, c.with);
        EXPECT_EQ(c.text, c.expected);
        EXPECT_EQ(freed.found(), 0);
        if (c.text.data() == room && c.text.size() < before) {
            EXPECT_TRUE(zeroBetween(room, c.text.size(), before));
        }
    }
}

// A wiped text or byte vector keeps its room, all zero; freed afterwards, nothing of the secret
// goes back to the heap, nor from a SecretText replaced or ended, nor from SecretBytes that grew.
TEST(Secret, WipedTextsAndBytesKeepNothingButTheirRoom)
{
    const std::string secret = secretText();
    testing_support::FreedBytesWatch freed(secretTail(secret));
    {
        std::string text = secret;
        const size_t size = text.size();
        const size_t room = text.capacity();
        fnd::wipe(text);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.capacity(), room);
        EXPECT_TRUE(zeroBetween(text.data(), 0, size));
    }
    {
        fnd::SecretBytes bytes(secret.begin(), secret.end());
        const size_t room = bytes.capacity();
        const uint8_t* data = bytes.data();
        fnd::wipe(bytes);
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(bytes.capacity(), room);
        EXPECT_TRUE(zeroBetween(reinterpret_cast<const char*>(data), 0, secret.size()));
    }
    {
        fnd::SecretBytes bytes(secret.begin(), secret.end());
        bytes.insert(bytes.end(), 200, 'x');  // moves to larger room: the old goes by the allocator
    }
    {
        fnd::SecretText kept(secret);
        fnd::SecretText copy = kept;
        copy.assign(std::string(100, 'y'));
        EXPECT_EQ(copy.text(), std::string(100, 'y'));
        EXPECT_EQ(kept.text(), secret);
        copy.clear();
        EXPECT_TRUE(copy.empty());
    }
    EXPECT_EQ(freed.found(), 0);
}

// The watch itself: a copy freed unwiped is found, once.
TEST(Secret, AnUnwipedCopyFreedIsFound)
{
    const std::string secret = secretText();
    testing_support::FreedBytesWatch freed(secretTail(secret));
    { std::string copy = secret; }
    EXPECT_EQ(freed.found(), 1);
}

// Each form of operator delete counts a block once: the shared C++ runtime hands its sized and
// aligned forms on to its plain ones, which are the watch's too.
TEST(Secret, EachFormOfDeleteCountsTheBlockOnce)
{
    const std::string secret = secretText();
    const size_t size = secret.size();
    constexpr std::align_val_t align { 64 };
    struct Case {
        const char* name;
        void* (*make)(size_t);
        void (*free)(void*, size_t);
    } cases[] = {
        { "plain", [](size_t n) { return ::operator new(n); }, [](void* p, size_t) { ::operator delete(p); } },
        { "array", [](size_t n) { return ::operator new[](n); }, [](void* p, size_t) { ::operator delete[](p); } },
        { "sized", [](size_t n) { return ::operator new(n); }, [](void* p, size_t n) { ::operator delete(p, n); } },
        { "sized array", [](size_t n) { return ::operator new[](n); },
          [](void* p, size_t n) { ::operator delete[](p, n); } },
        { "aligned", [](size_t n) { return ::operator new(n, align); },
          [](void* p, size_t) { ::operator delete(p, align); } },
        { "aligned array", [](size_t n) { return ::operator new[](n, align); },
          [](void* p, size_t) { ::operator delete[](p, align); } },
        { "sized aligned", [](size_t n) { return ::operator new(n, align); },
          [](void* p, size_t n) { ::operator delete(p, n, align); } },
        { "sized aligned array", [](size_t n) { return ::operator new[](n, align); },
          [](void* p, size_t n) { ::operator delete[](p, n, align); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FreedBytesWatch freed(secretTail(secret));
        void* block = c.make(size);
        std::memcpy(block, secret.data(), size);
        // The optimiser must not drop the block and the copy as unused.
        asm volatile("" : : "r"(block) : "memory");
        c.free(block, size);
        EXPECT_EQ(freed.found(), 1);
    }
}
