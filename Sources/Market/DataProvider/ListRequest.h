#pragma once

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Foundation/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

class DataEngine;

// A request payload of the watch-list, broker, list and security messages, built behind the
// 7-byte header and refused whole when it would outgrow the wire's buffer for its type.
class ListRequest {
public:
    explicit ListRequest(size_t maxPayload);

    void u8(uint8_t v) { m_w.u8(v); }
    void i16(int16_t v) { m_w.i16(v); }
    void u16(uint16_t v) { m_w.u16(v); }
    void i32(int32_t v) { m_w.i32(v); }
    void str(std::string_view text) { m_w.str(text); }
    void str(const char* text) { m_w.str(text ? std::string_view(text) : std::string_view()); }
    size_t payloadSize() const;
    bool fits(size_t more) const { return payloadSize() + more <= m_max; }
    void setAttribute(uint8_t attribute) { m_attribute = attribute; }

    // tagkind -1 keeps the kind of the previous request. False (nothing sent) when too long.
    bool send(DataEngine& engine, int datatype, int tagkind);

private:
    fnd::ByteWriter m_w { 64 };
    size_t m_max;
    uint8_t m_attribute { 0 };
};

// A market string as UTF-8 text of at most limit bytes, cut on a character boundary and at a
// zero byte; the reader always moves past the whole string.
std::string readListText(fnd::ByteReader& r, size_t limit);
// True when count records of at least minSize bytes can still follow.
bool listCountFits(const fnd::ByteReader& r, int count, size_t minSize);
