#pragma once

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Foundation/Secret.h"
#include "Foundation/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class DataEngine;

// The market engine's requests and the small readers its parse operations share.
namespace marketwire {

// The client reads a payload length as a signed 16-bit number.
constexpr size_t kMaxPayload = 32767;
constexpr size_t kHeaderSize = 7;
// A request built in one of the 263-byte buffers carries at most this much payload.
constexpr size_t kSmallPayload = 256;
// The attribute of a request whose answer may come compressed.
constexpr uint8_t kAcceptCompressed = 2;

// A request payload built behind the 7-byte header in a buffer sized from what it carries, and
// refused whole (nothing sent) when it outgrows the wire's buffer for its type. The logins and
// the watch-list exchange carry passwords: the buffer is wiped as it grows and goes.
class Request {
public:
    explicit Request(size_t maxPayload = kMaxPayload);

    void u8(uint8_t v) { m_w.u8(v); }
    void i16(int16_t v) { m_w.i16(v); }
    void u16(uint16_t v) { m_w.u16(v); }
    void i32(int32_t v) { m_w.i32(v); }
    // A market string (16-bit length, then the bytes); a null text goes out empty.
    void str(std::string_view text);
    void str(const char* text) { str(std::string_view(text ? text : "")); }
    void code(const char* text) { str(text); }
    void raw(const void* bytes, size_t n) { m_w.bytes(bytes, n); }

    size_t payloadSize() const;
    bool fits(size_t more) const { return payloadSize() + more <= m_max; }
    // Header byte 3: 2 says a compressed answer is welcome.
    void setAttribute(uint8_t attribute) { m_attribute = attribute; }

    // Frames and sends; tagkind -1 keeps the kind of the previous request. False (nothing sent)
    // when the payload is longer than the type's buffer.
    bool send(DataEngine& engine, int datatype, int tagkind);
    bool send(DataEngine& engine, int datatype, int tagkind, uint8_t attribute)
    {
        setAttribute(attribute);
        return send(engine, datatype, tagkind);
    }

private:
    fnd::BasicByteWriter<fnd::SecretBytes> m_w { 64 };
    size_t m_max;
    uint8_t m_attribute { 0 };
    bool m_ok { true };
};

// A request of a type whose wire buffer holds Capacity bytes, header included.
template <size_t Capacity>
class FixedRequest : public Request {
public:
    FixedRequest() : Request(Capacity - kHeaderSize) {}
};

// The bytes a parse operation may read of a payload whose length came as a signed number.
inline size_t available(int length)
{
    return length > 0 ? size_t(length) : 0;
}

// A market string kept to at most limit bytes, cut on a UTF-8 character boundary and at a zero
// byte; the reader always moves past the whole string, so the fields behind stay in place.
std::string text(fnd::ByteReader& r, size_t limit);

// True when count records of at least minSize bytes can still follow; a negative count is a
// lie and fails here before anything is reserved for it.
inline bool countFits(const fnd::ByteReader& r, int count, size_t minSize)
{
    return r.ok() && count >= 0 && size_t(count) * minSize <= r.remaining();
}

// The same for answers where a count of 0 or below means no records.
inline bool entriesFit(const fnd::ByteReader& r, int count, size_t entrySize)
{
    return r.ok() && (count <= 0 || size_t(count) * entrySize <= r.remaining());
}

// The code of the open security, or null while none is open.
const char* openCode(const DataEngine& engine);

} // namespace marketwire
