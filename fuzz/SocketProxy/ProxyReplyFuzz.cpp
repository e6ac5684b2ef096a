// A proxy's answer to CONNECT, cut into reads at places the input chooses: the head is found
// whatever the split, never read past 4 KB, and only a 200 opens the tunnel.

#include "Socket/HttpProxyReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the read sizes; the rest is the reply.
    const size_t step = size_t(data[0]) + 1;
    const size_t jitter = data[1];
    data += 2;
    size -= 2;

    HttpProxyReply reply;
    size_t at = 0;
    for (size_t i = 0; at < size && reply.state() == HttpProxyReply::State::Reading; ++i) {
        size_t count = std::min(size - at, step + (i * jitter) % 97);
        count = std::min(count, reply.room());
        std::memcpy(reply.space(), data + at, count);
        reply.received(count);
        at += count;
    }
    if (reply.size() > HttpProxyReply::kCapacity)
        std::abort();

    HttpProxyReply whole;
    whole.feed(data, size);
    if (whole.state() != reply.state()
        || whole.size() - whole.rest().size() != reply.size() - reply.rest().size())
        std::abort();
    if (reply.state() == HttpProxyReply::State::Accepted) {
        std::string_view head(reinterpret_cast<const char*>(data), reply.size() - reply.rest().size());
        if (!HttpProxyReply::opensTunnel(head) || head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n")
            std::abort();
    }
    return 0;
}
