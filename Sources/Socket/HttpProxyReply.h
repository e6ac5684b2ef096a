#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// An HTTP proxy's answer to CONNECT, gathered across reads up to its blank line. The head may
// take at most 4 KB; bytes that came after the blank line are the tunnel's first data.
class HttpProxyReply {
public:
    static constexpr size_t kCapacity = 4096;

    enum class State {
        Reading,   // no blank line yet
        Accepted,  // status 200: the tunnel stands
        Refused,   // any other status, or not an HTTP status line
        TooLong,   // 4 KB without a blank line
    };

    // Receive straight into space(), at most room() bytes, then report the count.
    uint8_t* space() { return m_buffer.data() + m_size; }
    size_t room() const { return m_state == State::Reading ? kCapacity - m_size : 0; }
    State received(size_t count);
    // The same from a caller's buffer: takes what fits, returns the state.
    State feed(const uint8_t* data, size_t size);

    State state() const { return m_state; }
    size_t size() const { return m_size; }
    // The first line without its line end; empty before the head is complete.
    std::string_view statusLine() const;
    // What followed the blank line.
    std::span<const uint8_t> rest() const;

    // "HTTP/1.0 " or "HTTP/1.1 ", exactly the three digits 200, then a space or the line end.
    static bool opensTunnel(std::string_view head);

private:
    std::array<uint8_t, kCapacity> m_buffer {};
    size_t m_size { 0 };
    size_t m_headEnd { 0 };  // just past the blank line
    State m_state { State::Reading };
};
