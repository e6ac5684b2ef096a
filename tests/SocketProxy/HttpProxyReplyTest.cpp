/*
 * Feeds proxy replies to HttpProxyReply as text and checks the state it reaches. A reply stays in
 * Reading until a blank line ends its head or the head outgrows the capacity; the status line then
 * decides between Accepted and Refused. Bytes behind the blank line belong to the tunnel and are
 * kept apart as the rest. The tests cover the status line, split delivery, trailing data and the
 * size limit.
 */
#include "Socket/HttpProxyReply.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = HttpProxyReply::State;

HttpProxyReply::State feedText(HttpProxyReply& reply, const std::string& text)
{
    return reply.feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string restOf(const HttpProxyReply& reply)
{
    return std::string(reinterpret_cast<const char*>(reply.rest().data()), reply.rest().size());
}

struct Case {
    const char* reply;
    State state;
};

TEST(HttpProxyReply, OnlyAnExactStatus200OpensTheTunnel)
{
    // The version must be HTTP/1.0 or HTTP/1.1, followed by one space and exactly 200; the reason
    // text may be missing, but "2000" and "200x" are refused. Bare line feeds do not end the head,
    // so that reply is still Reading.
    const Case cases[] = {
        { "HTTP/1.1 200 Connection established\r\n\r\n", State::Accepted },
        { "HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n", State::Accepted },
        { "HTTP/1.1 200\r\n\r\n", State::Accepted },
        { "HTTP/1.1 2000 OK\r\n\r\n", State::Refused },
        { "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", State::Refused },
        { "HTTP/1.1 201 Created\r\n\r\n", State::Refused },
        { "HTTP/1.2 200 OK\r\n\r\n", State::Refused },
        { "HTTP/2 200 OK\r\n\r\n", State::Refused },
        { "http/1.1 200 OK\r\n\r\n", State::Refused },
        { "HTTP/1.1  200 OK\r\n\r\n", State::Refused },
        { " HTTP/1.1 200 OK\r\n\r\n", State::Refused },
        { "HTTP/1.1 20\r\n\r\n", State::Refused },
        { "HTTP/1.1 200x\r\n\r\n", State::Refused },
        { "\r\n\r\n", State::Refused },
        { "HTTP/1.1 200 OK\n\n", State::Reading },
        { "HTTP/1.1 200 OK\r\n", State::Reading },
    };
    for (const Case& c : cases) {
        HttpProxyReply reply;
        EXPECT_EQ(feedText(reply, c.reply), c.state) << c.reply;
    }
}

TEST(HttpProxyReply, BlankLineIsFoundHoweverTheReplyIsSplit)
{
    const std::string text = "HTTP/1.1 200 Connection established\r\n\r\n";
    // Both parts are never empty; the last cut leaves only the final line feed for the second
    // feed, so the search for the blank line has to span feeds.
    for (size_t cut = 1; cut < text.size(); ++cut) {
        HttpProxyReply reply;
        EXPECT_EQ(feedText(reply, text.substr(0, cut)), State::Reading) << cut;
        EXPECT_EQ(feedText(reply, text.substr(cut)), State::Accepted) << cut;
        EXPECT_EQ(reply.statusLine(), "HTTP/1.1 200 Connection established");
    }
    HttpProxyReply bytewise;
    for (char ch : text)
        feedText(bytewise, std::string(1, ch));
    EXPECT_EQ(bytewise.state(), State::Accepted);
}

TEST(HttpProxyReply, BytesAfterTheBlankLineAreKeptAsData)
{
    HttpProxyReply reply;
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    const std::string market("\x7B\xD0\x07\x00\x00\x01\x00\x2A", 8);
    EXPECT_EQ(feedText(reply, "HTTP/1.0 200 OK\r\n\r\n" + market), State::Accepted);
    EXPECT_EQ(restOf(reply), market);

    // Once complete, nothing more is taken in.
    EXPECT_EQ(reply.room(), 0u);
    EXPECT_EQ(feedText(reply, "more"), State::Accepted);
    EXPECT_EQ(restOf(reply), market);
}

TEST(HttpProxyReply, HeadIsLimitedToFourKilobytes)
{
    // A head ending exactly at the limit still counts.
    std::string head = "HTTP/1.1 200 OK\r\nX-Pad: ";
    // The 4 leaves space for the closing blank line, so the head fills the capacity to the byte
    // and nothing remains as rest.
    head += std::string(HttpProxyReply::kCapacity - head.size() - 4, 'p') + "\r\n\r\n";
    ASSERT_EQ(head.size(), HttpProxyReply::kCapacity);
    HttpProxyReply exact;
    EXPECT_EQ(feedText(exact, head), State::Accepted);
    EXPECT_TRUE(exact.rest().empty());

    HttpProxyReply endless;
    // 24 bytes of text plus 5000 of padding overrun the capacity without a blank line; only the
    // bytes that fit are stored.
    std::string line = "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(5000, 'p');
    EXPECT_EQ(feedText(endless, line), State::TooLong);
    EXPECT_EQ(endless.size(), HttpProxyReply::kCapacity);
    EXPECT_TRUE(endless.statusLine().empty());
    // TooLong is final: a blank line arriving later does not complete the reply.
    EXPECT_EQ(feedText(endless, "\r\n\r\n"), State::TooLong);
}

} // namespace
