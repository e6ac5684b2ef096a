/*
 * Answers the server-list request with the addresses, texts and flags held in an Answer. The
 * header passes connection events on to the inner MarketService, whose one handler, installed by
 * the constructor, reads the request, logs it and encodes m_answer afresh, so a change made
 * through answer() shows in the next reply.
 */
#include "Simulator/DispatchService.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/Connection.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/SimLog.h"

#include <algorithm>

namespace sim {

namespace {

// The client reads these into buffers of 256, 512, 100 and 100 bytes.
constexpr size_t kServerMax = 255;
constexpr size_t kNoticeMax = 511;
constexpr size_t kTextMax = 99;

std::string_view cut(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // Steps back while the first byte left out is a continuation byte. In a text of 3-byte
    // characters cut at 511, a character starts at 510, so n goes from 511 to 510 and that
    // character is dropped whole.
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;  // never half a UTF-8 character
    return std::string_view(text).substr(0, n);
}

void servers(fnd::ByteWriter& w, const std::vector<std::string>& list)
{
    // The count travels as a signed 16-bit number, so entries past 32767 are left out rather than
    // turning it negative.
    const size_t n = std::min<size_t>(list.size(), 0x7FFF);
    w.i16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i)
        w.str(cut(list[i], kServerMax));
}

} // namespace

DispatchService::DispatchService()
{
    m_wire.handle(datatype::kServerList, [this](Connection& connection, const MarketService::Request& request) {
        fnd::ByteReader r(request.payload.data(), request.payload.size());
        std::string version = r.str();
        std::string device = r.str();
        std::string platform = r.str();
        uint8_t loggedIn = r.u8();
        if (!r.ok()) {
            simLog("qel-sim: dispatch: short server-list request from %s ignored", connection.peer().c_str());
            return;
        }
        simLog("qel-sim: dispatch: server list for %s %s on %s (logged in %u)", device.c_str(), version.c_str(),
               platform.c_str(), unsigned(loggedIn));
        MarketService::answer(connection, request, serverListPayload(m_answer));
    });
}

std::vector<uint8_t> DispatchService::serverListPayload(const Answer& answer)
{
    fnd::ByteWriter w(256);
    servers(w, answer.marketServers);
    servers(w, answer.tradeServers);
    w.str(cut(answer.notice, kNoticeMax));
    w.str(cut(answer.version, kTextMax));
    w.str(cut(answer.download, kTextMax));
    w.u8(answer.upgrade ? 1 : 0);
    w.u8(answer.forceUpgrade ? 1 : 0);
    return w.take();
}

} // namespace sim
