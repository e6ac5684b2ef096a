#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeService.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The back office fed request texts a client might send, split at 0xFF bytes, after a real
// login: "21010=@" stands for the session's token, so the texts reach the session functions.
// The byte before each text moves the session clock.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::setSimLogQuiet(true);
    static const sim::MarketData market(1);
    int minute = 100;
    sim::TradeBackOffice office(market, 1, [&minute] { return minute; });
    std::string login = "8=QEL1.0\x01" "21004=11100\x01" "1030=111111\x01" "1005=0101\x01" "1016=10086001\x01"
                        "1205=10\x01" "1203=13800138000\x01" "1021=0\x01" "1019=10086001\x01";
    std::string reply = office.answer(11100, login);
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
        office.answer(sim::TradeService::functionNumber(text), text);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return 0;
}
