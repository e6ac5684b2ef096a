/*
 * Builds market requests and reads the strings of the answers. A Request gathers its payload
 * behind an empty header, and send fills that header in once the length is final. A refused string
 * or an oversize payload stops the request before the engine's tag is touched.
 */
#include "Market/DataProvider/MarketWire.h"

#include "Core/Log.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"

#include <cstring>

namespace marketwire {

static_assert(kHeaderSize == size_t(DataEngine::kHeaderSize));

Request::Request(size_t maxPayload) : m_max(maxPayload) { m_w.zeros(DataEngine::kHeaderSize); }

void Request::str(std::string_view text)
{
    // Longer than a market string can say: the request is refused rather than cut.
    if (text.size() > 0xFFFF) {
        m_ok = false;
        return;
    }
    m_w.str(text);
}

size_t Request::payloadSize() const { return m_w.size() - DataEngine::kHeaderSize; }

bool Request::send(DataEngine& engine, int datatype, int tagkind)
{
    const size_t length = payloadSize();
    if (!m_ok || length > m_max || length > kMaxPayload) {
        base::log::system("--忽略请求: 类型%d 长度%zu--", datatype, length);
        return false;
    }
    // The length was measured above, before take() hands the buffer over.
    fnd::SecretBytes packet = m_w.take();
    DataEngine::setHeader(packet.data(), datatype, int(length));
    packet[3] = m_attribute;
    // A negative kind skips the tag, so the engine's current one stands.
    if (tagkind >= 0)
        engine.builderTag(tagkind, datatype);
    engine.sendRequest(packet.data(), int(packet.size()));
    return true;
}

std::string text(fnd::ByteReader& r, size_t limit)
{
    std::string_view v = r.strView();
    if (!r.ok() || v.empty())
        return {};
    if (const void* nul = std::memchr(v.data(), 0, v.size()))
        v = v.substr(0, size_t(static_cast<const char*>(nul) - v.data()));
    // With a limit of 4, two three-byte characters are cut to the first one, 3 bytes.
    if (v.size() > limit)
        v = v.substr(0, fnd::characterBoundary(v, limit, fnd::Charset::UTF8));
    return std::string(v);
}

const char* openCode(const DataEngine& engine)
{
    return engine.securitystaticlist ? engine.securitystaticlist->code.c_str() : nullptr;
}

} // namespace marketwire
