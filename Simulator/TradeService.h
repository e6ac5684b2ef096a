#pragma once

#include "Simulator/Random.h"
#include "Simulator/Service.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// The trade server's wire: 22-byte packet headers with a CRC-32, the key exchange (type 13)
// that proves the client knows the mobile account's communication password, AES-128 ECB
// command packets (type 12) behind an MD5-checked inner header, and plain packets (type 15).
// Replies come from the reply hook; without one a command is echoed back under its function
// number plus one.
class TradeService final : public Service {
public:
    struct Account {
        std::string qsname;   // broker name, UTF-8
        std::string mobile;
        std::string password; // communication password, UTF-8
    };
    // A reply text for a request text of the function, or empty for no reply.
    using ReplyHook = std::function<std::string(int function, const std::string& text)>;

    explicit TradeService(uint64_t seed = 1);

    void addAccount(Account account);
    void setReplyHook(ReplyHook hook) { m_replyHook = std::move(hook); }
    // Replies compressed inside the command header, the outer header, or not at all.
    enum class Compression { None, Inner, Outer };
    void setCompression(Compression compression) { m_compression = compression; }

    // The last command texts received, oldest first (tests).
    const std::vector<std::string>& received() const { return m_received; }

    const char* name() const override { return "trade"; }
    void onConnect(Connection& connection) override;
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override;
    void onClose(Connection& connection) override;

    static int functionNumber(const std::string& text);
    static std::string echoReply(int function, const std::string& text);

private:
    struct Session;

    void keyExchange(Connection& connection, Session& session, const uint8_t* body, size_t size);
    void command(Connection& connection, Session& session, const uint8_t* body, size_t size);
    void plain(Connection& connection, const uint8_t* body, size_t size);
    void reply(Connection& connection, Session& session, const std::string& text);

    std::vector<Account> m_accounts;
    ReplyHook m_replyHook;
    Compression m_compression { Compression::None };
    Random m_random;
    std::vector<std::string> m_received;
};

} // namespace sim
