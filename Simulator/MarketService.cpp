/*
 * Cuts a connection's bytes into packets, one per call, and passes each request to the handler
 * registered for its data type. A session packet gets no answer: its id is kept with the
 * connection and copied into the requests that follow it. A request marked to be lost stops before
 * the handler lookup. Handlers answer through a framing step that writes the 7-byte header before
 * the payload and yields an empty packet when the payload is too long to send.
 */
#include "Simulator/MarketService.h"

#include "Foundation/ByteReader.h"
#include "Simulator/Connection.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/SimLog.h"

#include <memory>

namespace sim {

namespace {

struct MarketSession : Connection::Context {
    uint64_t sessionId { 0 };
};

// Made on first use, so callers need no null check. The reference stays good for as long as the
// connection holds this context.
MarketSession& sessionOf(Connection& connection)
{
    if (auto* session = connection.context<MarketSession>())
        return *session;
    auto session = std::make_unique<MarketSession>();
    // Taken before the move, which leaves `session` null; the object itself stays where it is on
    // the heap.
    MarketSession& held = *session;
    connection.setContext(std::move(session));
    return held;
}

} // namespace

void MarketService::handle(uint16_t datatype, Handler handler)
{
    // Replaces any earlier handler of the type, so code wrapping one has to fetch it with
    // handlerOf() first.
    m_handlers[datatype] = std::move(handler);
}

MarketService::Handler MarketService::handlerOf(uint16_t datatype) const
{
    const auto at = m_handlers.find(datatype);
    return at == m_handlers.end() ? Handler {} : at->second;
}

std::vector<uint8_t> MarketService::frameAnswer(uint8_t tag, uint16_t datatype, std::span<const uint8_t> payload,
                                                bool compressed)
{
    if (payload.size() > kMaxAnswerPayload) {
        simLog("qel-sim: market: answer %u of %zu bytes is too long, not sent", unsigned(datatype), payload.size());
        return {};
    }
    std::vector<uint8_t> packet;
    packet.reserve(kHeaderSize + payload.size());
    packet.push_back(tag);
    // Low byte first, as with the length below: type 2944 (0x0B80) goes out as 0x80, 0x0B.
    packet.push_back(uint8_t(datatype));
    packet.push_back(uint8_t(datatype >> 8));
    // Only marks the payload; the caller must have compressed it already.
    packet.push_back(compressed ? 2 : 0);
    packet.push_back(0);
    packet.push_back(uint8_t(payload.size()));
    packet.push_back(uint8_t(payload.size() >> 8));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

void MarketService::answer(Connection& connection, const Request& request, std::span<const uint8_t> payload,
                           bool compressed)
{
    auto packet = frameAnswer(request.tag, request.datatype, payload, compressed);
    // An empty payload still makes a 7-byte packet, so an empty vector can only mean the answer
    // was too long.
    if (!packet.empty())
        connection.send(std::move(packet));
}

void MarketService::loseAnswers(uint16_t datatype, int count, int skip, std::function<bool(const Request&)> which)
{
    m_lost = { datatype, count, skip, std::move(which) };
}

// Lost as a broker loses an answer: the request is read, nothing comes back and the connection
// stays open, so a client waiting on it has only its own clock to end the wait.
bool MarketService::loseAnswer(const Request& request)
{
    if (m_lost.count <= 0 || request.datatype != m_lost.datatype || (m_lost.which && !m_lost.which(request)))
        return false;
    // With count 2 and skip 1, the first matching request is answered, the next two are lost and
    // the fourth is answered again.
    if (m_lost.skip > 0) {
        --m_lost.skip;
        return false;
    }
    --m_lost.count;
    simLog("qel-sim: %s: the answer to %u is lost, as asked; the connection stays open", m_name,
           unsigned(request.datatype));
    return true;
}

void MarketService::onConnect(Connection& connection)
{
    simLog("qel-sim: %s connection from %s", m_name, connection.peer().c_str());
    sessionOf(connection);
}

size_t MarketService::onReceive(Connection& connection, std::span<const uint8_t> input)
{
    fnd::ByteReader header(input.data(), input.size());
    Request request;
    request.tag = header.u8();
    request.datatype = header.u16();
    request.attribute = header.u8();
    header.u8();
    size_t length = header.u16();
    // Returning 0 consumes nothing. With a length of 20, 26 bytes are still one short of the 27
    // needed. Fields read from a short header are dropped here, before use.
    if (!header.ok() || input.size() < kHeaderSize + length)
        return 0;  // wait for the rest
    // A view into `input`, not a copy: a handler that needs the bytes later must copy them.
    request.payload = input.subspan(kHeaderSize, length);
    const size_t consumed = kHeaderSize + length;

    MarketSession& session = sessionOf(connection);
    if (request.datatype == datatype::kSession) {
        fnd::ByteReader body(request.payload.data(), request.payload.size());
        uint64_t id = body.u64();
        if (body.ok())
            session.sessionId = id;
        else
            simLog("qel-sim: %s: short session packet from %s ignored", m_name, connection.peer().c_str());
        return consumed;
    }
    request.sessionId = session.sessionId;
    // Counts lost and unhandled requests too, but not session packets, which have returned by now.
    ++m_requests;
    if (loseAnswer(request))
        return consumed;
    auto handler = m_handlers.find(request.datatype);
    if (handler == m_handlers.end()) {
        simLog("qel-sim: %s: no answer for type %u (%zu bytes) from %s", m_name, unsigned(request.datatype), length,
               connection.peer().c_str());
        return consumed;
    }
    handler->second(connection, request);
    return consumed;
}

void MarketService::onClose(Connection& connection)
{
    simLog("qel-sim: %s connection from %s closed", m_name, connection.peer().c_str());
}

void serveBySecurity(
    MarketService& service, const MarketData& market, uint16_t type,
    std::function<void(Connection&, const MarketService::Request&, fnd::ByteReader&, size_t index)> answerFor)
{
    // `market` is captured by reference and must outlive the handler.
    service.handle(type, [&market, type, answerFor = std::move(answerFor)](Connection& connection,
                                                                           const MarketService::Request& request) {
        fnd::ByteReader r(request.payload.data(), request.payload.size());
        const std::string_view code = r.strView();
        // A payload too short for its code takes the same path as an unknown code.
        const int index = r.ok() ? market.indexOf(code) : -1;
        if (index < 0) {
            simLog("qel-sim: market: %u for unknown code \"%.*s\", answered empty", unsigned(type),
                   int(code.size()), code.data());
            MarketService::answer(connection, request, {});
            return;
        }
        answerFor(connection, request, r, size_t(index));
    });
}

} // namespace sim
