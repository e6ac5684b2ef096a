#pragma once

#include "Simulator/Random.h"
#include "Simulator/Service.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The trade server's wire: 22-byte packet headers with a CRC-32, the key exchange (type 13)
// that proves the client knows the mobile account's communication password, AES-128 ECB
// command packets (type 12) behind an MD5-checked inner header, and plain packets (type 15).
// Replies come from the reply hook; without one a command is echoed back under its function
// number plus one.
//
// A session lives by its cookie, not by its connection: the client reconnects after an idle
// close and goes on under the same cookie. A session ends at the next key exchange of the
// connection that last used it, or once unused for the expiry. A command under a cookie the
// service does not know gets a plain packet under that cookie with the failure text
// kSessionEndedText (no function number: without the key the command cannot be read). A plain
// packet of a function that must travel encrypted is refused, as a broker would, and so is any
// text whose function cannot be read one way only (trade::Request).
class EventLoop;

namespace trade {
class Request;
}

class TradeService final : public Service {
    struct Session;
    struct Bond;

public:
    static constexpr double kDefaultSessionExpiry = 30 * 60;
    static constexpr size_t kMaxSessions = 4096;
    static constexpr const char* kSessionEndedText = "8=QEL1.0\x01" "21008=-110\x01" "21009=交易会话已结束，请重新登录\x01";
    // Seconds on some steady clock.
    using Clock = std::function<double()>;

    struct Account {
        std::string qsname;   // broker name, UTF-8
        std::string mobile;
        std::string password; // communication password, UTF-8
    };
    // A reply text for a readable request, or empty for no reply.
    using ReplyHook = std::function<std::string(const trade::Request& request, const std::string& text)>;

    // Scripted mode: what a test sends back for one request, packet by packet, built with the
    // connection's session key.
    class Script {
    public:
        // A command reply sealed under the session key, compressed as the service is set.
        std::vector<uint8_t> sealed(const std::string& text);
        std::vector<uint8_t> plainPacket(const std::string& text);
        // Any body under a header with a right CRC (or a broken one).
        std::vector<uint8_t> packet(uint8_t type, const std::vector<uint8_t>& body, bool brokenCrc = false);
        void write(const std::vector<uint8_t>& bytes);
        // Written seconds from now (the service needs its event loop for this).
        void writeAfter(double seconds, const std::vector<uint8_t>& bytes);
        // Written once ready() holds, looked at every few milliseconds on the service's loop; never
        // once the connection has closed (a test decides when a late reply comes).
        void writeWhen(std::function<bool()> ready, const std::vector<uint8_t>& bytes);
        // Ends the connection once what was written has gone out, as a broker that went away.
        void close();

    private:
        friend class TradeService;
        Script(TradeService& service, Connection& connection, Session* session);
        TradeService& m_service;
        Connection& m_connection;
        Session* m_session;
    };
    using ScriptHook = std::function<void(Script& script, int function, const std::string& text)>;

    explicit TradeService(uint64_t seed = 1);
    ~TradeService() override;

    // When set, requests (commands and plain ones, not heartbeats) go to the script instead of
    // the reply hook.
    void setScript(ScriptHook script) { m_script = std::move(script); }
    void setEventLoop(EventLoop* loop) { m_loop = loop; }
    // Seconds a session may go unused (heartbeats count as use); a clock for tests.
    void setSessionExpiry(double seconds) { m_expiry = seconds; }
    void setClock(Clock clock);
    // Sessions held now, key exchanges agreed and connections accepted since the start (tests,
    // from any thread).
    size_t sessions() const;
    int keyExchanges() const { return m_keyExchanges.load(); }
    int connections() const { return m_connections.load(); }
    // Forgets every session, as a restart would, before the next packet is read (tests).
    void forgetSessions();
    // Heartbeats received (each answered with "8=CTRL1.0" SOH "21004=11" SOH).
    int heartbeats() const { return m_heartbeats.load(); }

    void addAccount(Account account);
    void setReplyHook(ReplyHook hook) { m_replyHook = std::move(hook); }
    // Replies compressed inside the command header, the outer header, or not at all.
    enum class Compression { None, Inner, Outer };
    void setCompression(Compression compression) { m_compression = compression; }

    // The command texts received, oldest first (tests, from any thread).
    std::vector<std::string> received() const;
    // The sequence numbers of the command packets received (heartbeats too), in the order they
    // came; the service logs "sequence N, expected M" for one that is not the last one's plus one.
    std::vector<uint32_t> sequences() const;
    // The next `count` replies to commands of `function` are lost: the command is carried out (an
    // order placed), its reply never sent, the connection left open.
    void loseReplies(int function, int count);

    const char* name() const override { return "trade"; }
    void onConnect(Connection& connection) override;
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override;
    void onClose(Connection& connection) override;

    // Whether a request may come plain (no session key): 13028, 13054, 13056, 13064, and 11916
    // and 11924 with their password and token fields empty.
    static bool plainAllowed(const trade::Request& request);
    // The failure a plain request of any other function gets, under its own number.
    static std::string plainRefusal(int function);
    // Plain requests refused since the start, and commands refused as unreadable (tests, from
    // any thread).
    int plainRefused() const { return m_plainRefused.load(); }
    int commandsRefused() const { return m_commandsRefused.load(); }
    static std::string echoReply(int function, const std::string& text);

private:
    void keyExchange(Connection& connection, Bond& bond, const uint8_t* body, size_t size);
    // The live session of the cookie, nullptr when unknown or expired (then forgotten).
    Session* sessionOf(uint32_t cookie);
    void endSession(uint32_t cookie);
    void dropExpired();
    void command(Connection& connection, Bond& bond, uint32_t cookie, const uint8_t* body, size_t size);
    void plain(Connection& connection, Session* session, const uint8_t* body, size_t size);
    void reply(Connection& connection, Session& session, const std::string& text);
    std::vector<uint8_t> sealReply(Session& session, const std::string& text);
    bool loseReply(int function);

    std::vector<Account> m_accounts;
    ReplyHook m_replyHook;
    Compression m_compression { Compression::None };
    Random m_random;
    mutable std::mutex m_receivedMutex;
    std::vector<std::string> m_received;
    std::vector<uint32_t> m_sequences;
    std::map<int, int> m_repliesToLose; // under m_receivedMutex
    ScriptHook m_script;
    EventLoop* m_loop { nullptr };
    std::atomic<int> m_heartbeats { 0 };
    std::atomic<int> m_keyExchanges { 0 };
    std::atomic<int> m_connections { 0 };
    std::atomic<int> m_plainRefused { 0 };
    std::atomic<int> m_commandsRefused { 0 };
    std::atomic<bool> m_forget { false };
    Clock m_clock;
    double m_expiry { kDefaultSessionExpiry };
    mutable std::mutex m_sessionsMutex; // guards the map against the test's reads only
    std::map<uint32_t, Session> m_sessions;
};

} // namespace sim
