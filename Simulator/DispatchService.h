#pragma once

#include "Simulator/MarketService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The dispatch server: speaks the market wire and answers the server-list request (type 1000)
// with the market and trade servers this simulator listens on, a login notice, the newest
// version, a download address and the two upgrade flags.
class DispatchService final : public Service {
public:
    struct Answer {
        std::vector<std::string> marketServers;  // "address:port"
        std::vector<std::string> tradeServers;
        std::string notice { "欢迎使用云岫证券行情交易系统" };
        std::string version { "1.0.0" };
        std::string download { "http://127.0.0.1:12345/download/index.html" };
        bool upgrade { false };
        bool forceUpgrade { false };
    };

    DispatchService();

    Answer& answer() { return m_answer; }
    // The payload of a type-1000 answer; strings the wire cannot carry are cut.
    static std::vector<uint8_t> serverListPayload(const Answer& answer);

    const char* name() const override { return "dispatch"; }
    void onConnect(Connection& connection) override { m_wire.onConnect(connection); }
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override
    {
        return m_wire.onReceive(connection, input);
    }
    void onClose(Connection& connection) override { m_wire.onClose(connection); }

private:
    Answer m_answer;
    MarketService m_wire { "dispatch" };
};

} // namespace sim
