/*
 * Gathers a proxy's reply in one fixed buffer until the blank line, then judges the status line
 * once and keeps that verdict. Direct receives and feed both end in received, the one place where
 * the state changes. statusLine and rest give nothing until m_headEnd is set there.
 */
#include "Socket/HttpProxyReply.h"

#include "Foundation/ByteReader.h"

#include <algorithm>
#include <cstring>

HttpProxyReply::State HttpProxyReply::received(size_t count)
{
    if (m_state != State::Reading)
        return m_state;
    // A count beyond the free space would push m_size past the buffer.
    count = std::min(count, kCapacity - m_size);
    // The blank line may straddle two reads: look back three bytes.
    size_t from = m_size >= 3 ? m_size - 3 : 0;
    m_size += count;
    std::string_view seen(reinterpret_cast<const char*>(m_buffer.data()), m_size);
    size_t blank = seen.find("\r\n\r\n", from);
    // Tested before the size, so a head whose blank line ends exactly at byte 4096 is still
    // judged.
    if (blank != std::string_view::npos) {
        m_headEnd = blank + 4;
        m_state = opensTunnel(seen.substr(0, m_headEnd)) ? State::Accepted : State::Refused;
    } else if (m_size == kCapacity) {
        m_state = State::TooLong;
    }
    return m_state;
}

HttpProxyReply::State HttpProxyReply::feed(const uint8_t* data, size_t size)
{
    size_t count = std::min(size, room());
    if (count > 0)
        std::memcpy(space(), data, count);
    return received(count);
}

std::string_view HttpProxyReply::statusLine() const
{
    if (m_headEnd == 0)
        return {};
    std::string_view head(reinterpret_cast<const char*>(m_buffer.data()), m_headEnd);
    return head.substr(0, head.find("\r\n"));
}

std::span<const uint8_t> HttpProxyReply::rest() const
{
    if (m_headEnd == 0)
        return {};
    return std::span<const uint8_t>(m_buffer.data() + m_headEnd, m_size - m_headEnd);
}

bool HttpProxyReply::opensTunnel(std::string_view head)
{
    fnd::ByteReader r(head.data(), head.size());
    std::string_view version = r.take(9);
    std::string_view code = r.take(3);
    uint8_t after = r.u8();
    if (!r.ok())
        return false;
    // The character after the code rules out longer numbers: "HTTP/1.1 2000" yields "200" and then
    // "0".
    return (version == "HTTP/1.0 " || version == "HTTP/1.1 ") && code == "200" && (after == ' ' || after == '\r');
}
