#pragma once

#include "Core/Log.h"
#include "Market/DataProvider/DataEngine.h"

#include <cstdint>
#include <cstring>

// One market request in a zero-filled buffer of the wire's fixed size (header included):
// integers little-endian, strings with their 16-bit length. A field that does not fit is refused
// and nothing is sent, rather than written past the buffer.
template <int Capacity>
class MarketRequest {
public:
    void code(const char* text)
    {
        const size_t n = text ? std::strlen(text) : 0;
        if (!m_ok || n + 2 > size_t(Capacity - m_at)) {
            m_ok = false;
            return;
        }
        m_at += DataEngine::writeString(text, m_buffer + m_at);
    }
    void raw(const void* bytes, int n)
    {
        if (!m_ok || n < 0 || m_at + n > Capacity) {
            m_ok = false;
            return;
        }
        if (n)
            std::memcpy(m_buffer + m_at, bytes, size_t(n));
        m_at += n;
    }
    void u8(uint8_t v) { put(v, 1); }
    void i16(int16_t v) { put(uint32_t(uint16_t(v)), 2); }
    void u16(uint16_t v) { put(v, 2); }
    void i32(int32_t v) { put(uint32_t(v), 4); }

    bool ok() const { return m_ok; }
    // Frames and sends the payload; attribute goes into header byte 3.
    void send(DataEngine& engine, int datatype, int tagkind, uint8_t attribute = 0)
    {
        if (!m_ok) {
            base::log::system("--忽略请求: 类型%d 代码过长--", datatype);
            return;
        }
        DataEngine::setHeader(m_buffer, datatype, m_at - DataEngine::kHeaderSize);
        m_buffer[3] = attribute;
        engine.builderTag(tagkind, datatype);
        engine.sendRequest(m_buffer, m_at);
    }

private:
    void put(uint32_t v, int bytes)
    {
        if (!m_ok || m_at + bytes > Capacity) {
            m_ok = false;
            return;
        }
        for (int i = 0; i < bytes; ++i)
            m_buffer[m_at++] = uint8_t(v >> (8 * i));
    }

    uint8_t m_buffer[Capacity] {};
    int m_at { DataEngine::kHeaderSize };
    bool m_ok { true };
};
