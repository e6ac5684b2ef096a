#pragma once

#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The market requests the engine handed to the socket stand-in, decoded from their 7-byte
// headers: data type, tag kind and payload. A buffer of several packets was one group pack.
struct SentRequest {
    int type { 0 };      // data type
    int kind { 0 };      // tag kind (top two bits of the tag)
    Bytes payload;
    bool grouped { false };  // travelled in a buffer with others

    bool operator==(const SentRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentRequest& r)
{
    out << r.type << "/" << r.kind << (r.grouped ? " grouped" : "") << " [";
    for (uint8_t b : r.payload)
        out << ' ' << int(b);
    return out << " ]";
}

class RequestLog {
public:
    // Every packet sent since the stand-in was last reset, in order.
    static std::vector<SentRequest> read()
    {
        std::vector<SentRequest> out;
        for (const Bytes& buffer : StubNet::sent) {
            std::vector<SentRequest> packets;
            for (size_t at = 0; at + 7 <= buffer.size();) {
                const size_t length = size_t(buffer[at + 5] | buffer[at + 6] << 8);
                if (at + 7 + length > buffer.size())
                    break;
                SentRequest r;
                r.type = buffer[at + 1] | buffer[at + 2] << 8;
                r.kind = buffer[at] >> 6;
                r.payload.assign(buffer.begin() + long(at + 7), buffer.begin() + long(at + 7 + length));
                packets.push_back(std::move(r));
                at += 7 + length;
            }
            for (SentRequest& r : packets) {
                r.grouped = packets.size() > 1;
                out.push_back(std::move(r));
            }
        }
        return out;
    }

    // The data type and tag kind of each request of each buffer sent, one list a buffer (a group
    // pack is one buffer).
    static std::vector<std::vector<std::pair<int, int>>> typesAndKindsByBuffer()
    {
        std::vector<std::vector<std::pair<int, int>>> out;
        for (const Bytes& buffer : StubNet::sent) {
            std::vector<std::pair<int, int>> requests;
            for (size_t at = 0; at + 7 <= buffer.size(); at += 7 + size_t(buffer[at + 5] | buffer[at + 6] << 8))
                requests.emplace_back(buffer[at + 1] | buffer[at + 2] << 8, buffer[at] >> 6);
            out.push_back(std::move(requests));
        }
        return out;
    }
    // The data types alone.
    static std::vector<std::vector<int>> typesByBuffer()
    {
        std::vector<std::vector<int>> out;
        for (const auto& requests : typesAndKindsByBuffer()) {
            std::vector<int>& types = out.emplace_back();
            for (const auto& [type, kind] : requests)
                types.push_back(type);
        }
        return out;
    }

    // A request's payload: the code as the wire carries it, then the given pieces.
    static Bytes codePayload(const std::string& code)
    {
        Bytes p;
        putString(p, code);
        return p;
    }
};
