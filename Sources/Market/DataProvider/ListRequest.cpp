/*
 * Builds a list request behind a reserved header and sends it through the engine; two helpers
 * check and read list answers.
 */
#include "Market/DataProvider/ListRequest.h"

#include "Core/Log.h"
#include "Market/DataProvider/DataEngine.h"

#include <cstring>

// Zeros hold the header's place until send knows the payload length.
ListRequest::ListRequest(size_t maxPayload) : m_max(maxPayload) { m_w.zeros(DataEngine::kHeaderSize); }

size_t ListRequest::payloadSize() const { return m_w.size() - DataEngine::kHeaderSize; }

bool ListRequest::send(DataEngine& engine, int datatype, int tagkind)
{
    const size_t length = payloadSize();
    // Refused before take, so an oversized payload stays in the writer.
    if (length > m_max) {
        base::log::system("--忽略请求: 类型%d 长度%zu--", datatype, length);
        return false;
    }
    std::vector<uint8_t> packet = m_w.take();
    DataEngine::setHeader(packet.data(), datatype, int(length));
    // Written after setHeader so that this value is the one that stands in byte 3.
    packet[3] = m_attribute;
    if (tagkind >= 0)
        engine.builderTag(tagkind, datatype);
    engine.sendRequest(packet.data(), int(packet.size()));
    return true;
}

std::string readListText(fnd::ByteReader& r, size_t limit)
{
    std::string_view v = r.strView();
    if (!r.ok())
        return {};
    // Cutting at the NUL first keeps padding from counting towards the limit.
    if (const void* nul = std::memchr(v.data(), 0, v.size()))
        v = v.substr(0, size_t(static_cast<const char*>(nul) - v.data()));
    // The limit counts bytes, so the cut moves to a character boundary.
    if (v.size() > limit)
        v = v.substr(0, fnd::characterBoundary(v, limit, fnd::Charset::UTF8));
    return std::string(v);
}

bool listCountFits(const fnd::ByteReader& r, int count, size_t minSize)
{
    // The sign is tested before the cast, which would turn -1 into a huge size. Ten rows of at
    // least 4 bytes need 40 remaining.
    return r.ok() && count >= 0 && size_t(count) * minSize <= r.remaining();
}
