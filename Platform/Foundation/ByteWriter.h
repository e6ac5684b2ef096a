#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace fnd {

// Builds outgoing bytes in a growing vector (of Bytes: a wiping one where a password may pass).
// Numbers are little-endian unless named "be".
template <typename Bytes>
class BasicByteWriter {
public:
    BasicByteWriter() = default;
    explicit BasicByteWriter(size_t reserve) { m_bytes.reserve(reserve); }

    void u8(uint8_t v) { m_bytes.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) { number(v); }
    void i16(int16_t v) { number(v); }
    void u32(uint32_t v) { number(v); }
    void i32(int32_t v) { number(v); }
    void u64(uint64_t v) { number(v); }
    void i64(int64_t v) { number(v); }
    void f32(float v) { number(v); }
    void f64(double v) { number(v); }
    void u16be(uint16_t v) { number(__builtin_bswap16(v)); }
    void u32be(uint32_t v) { number(__builtin_bswap32(v)); }

    void bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    void bytes(std::string_view text) { bytes(text.data(), text.size()); }
    void zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    // The market wire's string: a 16-bit length (at most 65535 bytes are written), then the bytes.
    void str(std::string_view text)
    {
        size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
        u16(static_cast<uint16_t>(n));
        bytes(text.data(), n);
    }

    // Overwrites bytes already written, for lengths known only at the end.
    void patch16(size_t at, uint16_t v) { patch(at, &v, sizeof v); }
    void patch32(size_t at, uint32_t v) { patch(at, &v, sizeof v); }

    size_t size() const { return m_bytes.size(); }
    const uint8_t* data() const { return m_bytes.data(); }
    const Bytes& buffer() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }
    void clear() { m_bytes.clear(); }

private:
    template <typename T>
    void number(T v)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof(T));
    }
    void patch(size_t at, const void* v, size_t n)
    {
        if (at + n <= m_bytes.size())
            std::memcpy(m_bytes.data() + at, v, n);
    }

    Bytes m_bytes;
};

using ByteWriter = BasicByteWriter<std::vector<uint8_t>>;

} // namespace fnd
