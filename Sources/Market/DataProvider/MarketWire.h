#pragma once

#include "Core/Log.h"
#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/DataEngine.h"

#include <cstring>
#include <string>
#include <string_view>

// Small helpers of the account, start-up, notice, fund and pool messages.
namespace marketwire {

// The client reads a payload length as a signed 16-bit number.
constexpr size_t kMaxPayload = 32767;

// A request payload built in a buffer sized from what it carries, behind the 7-byte header.
class Request {
public:
    Request() { m_w.zeros(DataEngine::kHeaderSize); }

    void u8(uint8_t v) { m_w.u8(v); }
    void i16(int16_t v) { m_w.i16(v); }
    void u16(uint16_t v) { m_w.u16(v); }
    void i32(int32_t v) { m_w.i32(v); }
    // A market string; a null text goes out empty. Longer than a string can say: refused.
    void str(const char* text) { str(std::string_view(text ? text : "")); }
    void str(std::string_view text)
    {
        if (text.size() > 0xFFFF) {
            m_ok = false;
            return;
        }
        m_w.str(text);
    }

    // Frames and sends; false (nothing sent) when the payload is longer than a packet carries.
    bool send(DataEngine& engine, int datatype, int tagkind)
    {
        const size_t length = m_w.size() - DataEngine::kHeaderSize;
        if (!m_ok || length > kMaxPayload) {
            base::log::system("--忽略请求: 类型%d 长度%zu--", datatype, length);
            return false;
        }
        std::vector<uint8_t> packet = m_w.take();
        DataEngine::setHeader(packet.data(), datatype, int(length));
        engine.builderTag(tagkind, datatype);
        engine.sendRequest(packet.data(), int(packet.size()));
        return true;
    }

private:
    fnd::ByteWriter m_w { 64 };
    bool m_ok { true };
};

inline size_t available(int length)
{
    return length > 0 ? size_t(length) : 0;
}

// A market string kept to at most limit bytes, cut on a UTF-8 character boundary and at a zero
// byte; the reader always moves past the whole string, so the fields behind stay in place.
inline std::string text(fnd::ByteReader& r, size_t limit)
{
    std::string_view v = r.strView();
    if (v.empty())
        return {};
    if (const void* nul = std::memchr(v.data(), 0, v.size()))
        v = v.substr(0, size_t(static_cast<const char*>(nul) - v.data()));
    if (v.size() > limit)
        v = v.substr(0, fnd::characterBoundary(v, limit, fnd::Charset::UTF8));
    return std::string(v);
}

// True when count records of at least minSize bytes can still follow; a lying count fails here
// before anything is reserved for it.
inline bool countFits(const fnd::ByteReader& r, int count, size_t minSize)
{
    return r.ok() && count >= 0 && size_t(count) * minSize <= r.remaining();
}

} // namespace marketwire
