#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeService.h"
#include "Simulator/TradeTexts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// The text as a plain packet (type 15) with a right CRC, as the trade service reads it off the wire.
std::vector<uint8_t> plainPacket(const std::string& text)
{
    std::vector<uint8_t> packet(22, 0);
    packet[5] = 15;
    const uint32_t length = uint32_t(text.size());
    std::memcpy(packet.data() + 14, &length, 4);
    std::memcpy(packet.data() + 18, &length, 4);
    packet.insert(packet.end(), text.begin(), text.end());
    const uint32_t crc = uint32_t(::crc32(0, packet.data() + 4, uInt(packet.size() - 4)));
    std::memcpy(packet.data(), &crc, 4);
    return packet;
}

} // namespace

// The back office fed request texts a client might send, split at 0xFF bytes, after a real
// login: "21010=@" stands for the session's token, so the texts reach the session functions.
// The byte before each text moves the session clock; a text that does not name its protocol
// gets "8=QEL1.0" SOH in front, so the inputs need only the function and its fields. Each text
// goes to the back office as a command would, then through the trade service's plain path as a
// plain packet, which must refuse whatever may not come in clear before the back office sees it.
// Inputs in seeds/ (given to the replay by ctest, and to libFuzzer by ./run fuzz with
// requests.dict) hold texts that name the function twice under disguised tags or the wrong head.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::setSimLogQuiet(true);
    static const sim::MarketData market(1);
    int minute = 100;
    sim::TradeBackOffice office(market, 1, [&minute] { return minute; });
    sim::EventLoop loop;
    sim::TradeService service(1);
    office.install(service);
    // What reaches the back office through the plain path, to hold the service to its refusals.
    int reached = 0;
    service.setReplyHook([&office, &reached](const sim::trade::Request& request, const std::string&) {
        ++reached;
        return office.answer(request);
    });
    sim::Connection connection(loop, service, -1, 1, "fuzz");
    service.onConnect(connection);

    std::string login = "8=QEL1.0\x01" "21004=11100\x01" "1030=111111\x01" "1005=0101\x01" "1016=10086001\x01"
                        "1205=10\x01" "1203=13800138000\x01" "1021=0\x01" "1019=10086001\x01";
    std::string reply = office.answer(login);
    size_t at = reply.find("21010=");
    std::string token = at == std::string::npos ? "" : reply.substr(at + 6, reply.find('\x01', at) - at - 6);

    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\xff', start);
        std::string text = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!text.empty()) {
            minute = 1 + uint8_t(text[0]) % 241;
            text.erase(0, 1);
        }
        for (size_t p = 0; (p = text.find("21010=@", p)) != std::string::npos; p += 6)
            text.replace(p + 6, 1, token);
        if (text.compare(0, 2, "8=") != 0)
            text.insert(0, "8=QEL1.0\x01");
        office.answer(text);
        const std::vector<uint8_t> packet = plainPacket(text);
        const int before = reached;
        service.onReceive(connection, std::span<const uint8_t>(packet));
        // A text whose tags or head are not written the protocol's one way never gets past the
        // plain check.
        if (reached != before && !sim::trade::Request::parse(text).readable())
            __builtin_trap();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    service.onClose(connection);
    return 0;
}
