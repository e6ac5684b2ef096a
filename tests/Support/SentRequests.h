#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testing_support {

// One market request as it went out: header tag, data type and payload.
struct SentRequest {
    uint8_t tag { 0 };
    int type { 0 };
    std::vector<uint8_t> payload;
};

// Every request in the buffers sent, header by header through the groups joined into one buffer.
inline std::vector<SentRequest> sentRequests(const std::vector<std::vector<uint8_t>>& buffers)
{
    std::vector<SentRequest> out;
    for (const auto& buffer : buffers)
        for (size_t at = 0; at + 7 <= buffer.size();) {
            const size_t length = size_t(buffer[at + 5] | buffer[at + 6] << 8);
            const size_t end = std::min(buffer.size(), at + 7 + length);
            out.push_back({ buffer[at], buffer[at + 1] | buffer[at + 2] << 8,
                            std::vector<uint8_t>(buffer.begin() + long(at + 7), buffer.begin() + long(end)) });
            at += 7 + length;
        }
    return out;
}

} // namespace testing_support
