#pragma once

#include "Foundation/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fnd {

// The one bounded reader of outside bytes. Numbers are little-endian unless named "be". A read
// past the end fails the reader for good: it returns zeros from then on and ok() turns false,
// so a parser reads its fields, checks ok() once and drops a short or lying packet whole.
class ByteReader {
public:
    ByteReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

    bool ok() const { return m_ok; }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos == m_size; }
    const uint8_t* cursor() const { return m_data + m_pos; }
    void fail() { m_ok = false; m_pos = m_size; }

    uint8_t u8() { return number<uint8_t>(); }
    int8_t i8() { return number<int8_t>(); }
    uint16_t u16() { return number<uint16_t>(); }
    int16_t i16() { return number<int16_t>(); }
    uint32_t u32() { return number<uint32_t>(); }
    int32_t i32() { return number<int32_t>(); }
    uint64_t u64() { return number<uint64_t>(); }
    int64_t i64() { return number<int64_t>(); }
    float f32() { return number<float>(); }
    double f64() { return number<double>(); }
    uint16_t u16be() { return __builtin_bswap16(u16()); }
    uint32_t u32be() { return __builtin_bswap32(u32()); }

    // n bytes or nothing; a view into the buffer.
    std::string_view take(size_t n)
    {
        if (!need(n))
            return {};
        std::string_view v(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return v;
    }
    bool bytes(void* out, size_t n)
    {
        std::string_view v = take(n);
        if (v.size() != n || !m_ok)
            return false;
        std::memcpy(out, v.data(), n);
        return true;
    }
    void skip(size_t n) { take(n); }

    // The market wire's string: a 16-bit length, then that many bytes, no terminator.
    std::string_view strView() { return take(u16()); }
    std::string str() { return std::string(strView()); }
    // Into a fixed buffer: copies what fits (whole characters), always advances past the string.
    void str(char* buffer, size_t capacity, Charset charset = Charset::GB18030)
    {
        std::string_view v = strView();
        if (m_ok)
            safeCopy(buffer, capacity, v, charset);
        else if (buffer && capacity)
            buffer[0] = '\0';
    }

private:
    bool need(size_t n)
    {
        if (!m_ok || n > m_size - m_pos) {
            fail();
            return false;
        }
        return true;
    }

    template <typename T>
    T number()
    {
        T value {};
        if (need(sizeof(T))) {
            std::memcpy(&value, m_data + m_pos, sizeof(T));
            m_pos += sizeof(T);
        }
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos { 0 };
    bool m_ok { true };
};

} // namespace fnd
