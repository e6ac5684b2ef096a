/*
 * Plays the server end of a trade protocol. onReceive cuts one packet at a time from a
 * connection's bytes, checks it and passes it on by type. A key exchange makes a session with an
 * AES key; commands are decrypted and checked under that key, then answered by the script, the
 * reply hook or an echo, while plain requests take a similar path without a key. Sessions are
 * found by cookie, and a connection's Bond remembers which one its next key exchange must end. The
 * two mutexes are not recursive, so a helper that locks one must be called with it free.
 */
#include "Simulator/TradeService.h"

#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"
#include "Foundation/ByteReader.h"
#include "Foundation/Text.h"
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeFunctions.h"
#include "Simulator/TradeTexts.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <zlib.h>

namespace sim {

namespace {

// Four bytes of CRC, one compression flag, one type, then four 32-bit words: cookie, a word
// written as 0, raw length and carried length. 4 + 1 + 1 + 16 = 22.
constexpr size_t kHeader = 22;
// What precedes the text in a decrypted command: 16 bytes of MD5, 4 of sequence, 1 compression
// flag, 4 of expanded length and 4 of carried length, 29 in all.
constexpr size_t kInner = 29;
// Bounds both the body length a header may announce and the size a compressed body may expand to.
constexpr uint32_t kMaxBody = 1u << 20;
constexpr uint8_t kCommand = 12;
constexpr uint8_t kKeyExchange = 13;
constexpr uint8_t kPlain = 15;
constexpr uint32_t kFirstSequence = 1000;
constexpr double kWriteWhenLook = 0.005; // seconds between looks of a scripted write that waits
constexpr std::string_view kControlHead = "8=CTRL1.0\x01";

// Appends the bytes in the host's own order, which makes the wire little-endian on a little-endian
// host.
void put32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    out.insert(out.end(), raw, raw + 4);
}

uint32_t crcOf(const uint8_t* bytes, size_t size)
{
    return uint32_t(::crc32(0, bytes, uInt(size)));
}

std::vector<uint8_t> deflate(const uint8_t* bytes, size_t size)
{
    uLongf bound = ::compressBound(uLong(size));
    std::vector<uint8_t> out(bound);
    // An empty result can only mean failure, because a zlib stream has a header and checksum even
    // for empty input. framePacket relies on this to fall back to the plain body.
    if (::compress(out.data(), &bound, bytes, uLong(size)) != Z_OK)
        return {};
    out.resize(bound);
    return out;
}

bool inflate(const uint8_t* bytes, size_t size, size_t expected, std::vector<uint8_t>& out)
{
    // The announced size is checked before the buffer is made, so a false length cannot cause a
    // huge allocation.
    if (expected > kMaxBody)
        return false;
    out.resize(expected);
    uLongf produced = uLongf(expected);
    uint8_t none = 0;
    // The stream must give exactly the announced size: a longer one fails for lack of room, a
    // shorter one fails the comparison. The spare byte gives zlib a valid pointer when nothing is
    // expected, since an empty vector's data() may be null.
    return ::uncompress(expected ? out.data() : &none, &produced, bytes, uLong(size)) == Z_OK
        && produced == expected;
}

// Header and body, the body compressed when asked and worth it.
std::vector<uint8_t> framePacket(uint8_t type, uint32_t cookie, const std::vector<uint8_t>& body, bool compress)
{
    std::vector<uint8_t> carried = compress ? deflate(body.data(), body.size()) : body;
    bool compressed = compress && !carried.empty();
    if (!compressed)
        carried = body;
    // Four bytes are held for the CRC, which can be filled in only once the rest is in place. It
    // covers everything after itself: an uncompressed 100-byte body makes a 122-byte packet with
    // the CRC taken over 118 bytes.
    std::vector<uint8_t> packet(4, 0);
    packet.push_back(compressed ? 1 : 0);
    packet.push_back(type);
    put32(packet, cookie);
    put32(packet, 0);
    put32(packet, uint32_t(body.size()));
    put32(packet, uint32_t(carried.size()));
    packet.insert(packet.end(), carried.begin(), carried.end());
    uint32_t crc = crcOf(packet.data() + 4, packet.size() - 4);
    std::memcpy(packet.data(), &crc, 4);
    return packet;
}

std::string fieldText(const uint8_t* field, size_t size)
{
    // The field need not end in a NUL: text that fills all of it is taken whole, and shorter text
    // stops at the first NUL.
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
}

} // namespace

// What the service keeps for one cookie. It cannot be copied, so the key stays in the one map
// entry, and erasing that entry wipes it. explicit_bzero is used because a plain memset before
// destruction may be optimised away.
struct TradeService::Session {
    uint8_t key[16] {};
    uint32_t cookie { 0 };
    uint32_t sequence { 0 };
    double lastUsed { 0 };
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { explicit_bzero(key, sizeof key); }
};

// The session the connection's last key exchange made, which its next one replaces.
struct TradeService::Bond : Connection::Context {
    // 0 means that no session is tied to the connection; keyExchange never hands out 0 as a
    // cookie.
    uint32_t cookie { 0 };
};

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TradeService::TradeService(uint64_t seed)
    : m_random(seed ^ 0x7472616465ull)
    , m_clock(steadySeconds)
{
    // One account is there from the start, so a key exchange can succeed before addAccount is
    // called.
    m_accounts.push_back({ "云岫证券", "13800138000", "123456" });
}

TradeService::~TradeService() = default;

void TradeService::addAccount(Account account)
{
    m_accounts.push_back(std::move(account));
}

void TradeService::setClock(Clock clock)
{
    // An empty clock restores the steady one, as calling an empty std::function would throw.
    m_clock = clock ? std::move(clock) : Clock(steadySeconds);
}

size_t TradeService::sessions() const
{
    std::lock_guard lock(m_sessionsMutex);
    return m_sessions.size();
}

void TradeService::forgetSessions()
{
    // Only raises a flag, which onReceive acts on between packets. Clearing the map here could
    // pull a session away from a command in progress, and sessions() still counts the old ones
    // until then.
    m_forget = true;
}

// The pointer outlives the lock, which works because map nodes stay put when other entries come
// and go. It holds until this entry is erased, so it must not be kept across endSession,
// dropExpired or a later packet. Looking a session up does not count as using it; command() renews
// lastUsed itself.
TradeService::Session* TradeService::sessionOf(uint32_t cookie)
{
    std::lock_guard lock(m_sessionsMutex);
    auto found = m_sessions.find(cookie);
    if (found == m_sessions.end())
        return nullptr;
    // Strictly greater: with the default expiry a session idle for exactly 1800 seconds still
    // lives.
    if (m_clock() - found->second.lastUsed > m_expiry) {
        simLog("qel-sim: trade: session %u expired", cookie);
        m_sessions.erase(found);
        return nullptr;
    }
    return &found->second;
}

void TradeService::endSession(uint32_t cookie)
{
    std::lock_guard lock(m_sessionsMutex);
    m_sessions.erase(cookie);
}

// Also keeps the map bounded: past the limit the least recently used go first.
void TradeService::dropExpired()
{
    std::lock_guard lock(m_sessionsMutex);
    double now = m_clock();
    std::erase_if(m_sessions, [&](const auto& entry) { return now - entry.second.lastUsed > m_expiry; });
    // Stops one below the limit to leave room for the session keyExchange is about to add: 4096
    // entries are cut to 4095, and the new one makes 4096 again.
    while (m_sessions.size() >= kMaxSessions) {
        auto oldest = std::min_element(m_sessions.begin(), m_sessions.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        m_sessions.erase(oldest);
    }
}

void TradeService::onConnect(Connection& connection)
{
    // Must be in place before the first packet, since onReceive drops packets on a connection
    // without a Bond.
    connection.setContext(std::make_unique<Bond>());
    ++m_connections;
    simLog("qel-sim: trade connection from %s", connection.peer().c_str());
}

void TradeService::onClose(Connection& connection)
{
    simLog("qel-sim: trade connection from %s closed", connection.peer().c_str());
}

// Handles at most one packet and returns how many bytes it used up. 0 means the packet is not
// complete yet and the same bytes are needed again with more behind them. A packet that is dropped
// still returns its full length, so the next one starts at the right place.
size_t TradeService::onReceive(Connection& connection, std::span<const uint8_t> input)
{
    if (input.size() < kHeader)
        return 0;
    fnd::ByteReader r(input.data(), kHeader);
    uint32_t crc = r.u32();
    uint8_t compressed = r.u8();
    uint8_t type = r.u8();
    uint32_t cookie = r.u32();
    r.u32();
    uint32_t rawLength = r.u32();
    uint32_t bodyLength = r.u32();
    // Checked before waiting for the body, or a false length would leave the connection waiting
    // for up to 4 GB. With no believable length the next packet cannot be found, so the connection
    // is closed and all input is used up.
    if (bodyLength > kMaxBody) {
        simLog("qel-sim: trade: body length %u from %s, closing", bodyLength, connection.peer().c_str());
        connection.close();
        return input.size();
    }
    // The subtraction cannot wrap, because shorter input has already returned above.
    if (input.size() - kHeader < bodyLength)
        return 0;
    size_t consumed = kHeader + bodyLength;
    if (crcOf(input.data() + 4, consumed - 4) != crc) {
        simLog("qel-sim: trade: CRC mismatch, %u bytes dropped", bodyLength);
        return consumed;
    }
    const uint8_t* body = input.data() + kHeader;
    size_t size = bodyLength;
    // Declared outside the branch because body may point into it until the handler has returned.
    std::vector<uint8_t> expanded;
    if (compressed) {
        if (!inflate(body, size, rawLength, expanded)) {
            simLog("qel-sim: trade: body does not expand, dropped");
            return consumed;
        }
        body = expanded.data();
        size = expanded.size();
    }
    // The exchange takes the flag and resets it in one step, so one request clears the map once.
    // It comes before any session lookup, so this packet already finds its old cookie unknown.
    if (m_forget.exchange(false)) {
        std::lock_guard lock(m_sessionsMutex);
        m_sessions.clear();
    }
    Bond* bond = connection.context<Bond>();
    if (!bond)
        return consumed;
    if (type == kKeyExchange)
        keyExchange(connection, *bond, body, size);
    else if (type == kCommand)
        command(connection, *bond, cookie, body, size);
    else if (type == kPlain)
        plain(connection, bond->cookie ? sessionOf(bond->cookie) : nullptr, body, size);
    else
        simLog("qel-sim: trade: packet type %d dropped", int(type));
    return consumed;
}

// The body must hold at least 60 bytes: 20 of broker, 4 skipped, 20 of mobile number and 16 of
// client random. A shorter one is dropped before the connection's earlier session is touched.
void TradeService::keyExchange(Connection& connection, Bond& bond, const uint8_t* body, size_t size)
{
    fnd::ByteReader r(body, size);
    uint8_t broker[20];
    uint8_t mobile[20];
    uint8_t clientRandom[16];
    r.bytes(broker, sizeof broker);
    r.u32();
    r.bytes(mobile, sizeof mobile);
    r.bytes(clientRandom, sizeof clientRandom);
    if (!r.ok()) {
        simLog("qel-sim: trade: short key exchange (%zu bytes) dropped", size);
        return;
    }
    std::string number = fieldText(mobile, sizeof mobile);
    const Account* account = nullptr;
    // The loop does not stop at a match, so of several accounts with one number the last added
    // wins, also over the one from the constructor.
    for (const Account& a : m_accounts)
        if (a.mobile == number)
            account = &a;

    // Whatever the outcome, the client has let go of its earlier cookie.
    if (bond.cookie) {
        endSession(bond.cookie);
        bond.cookie = 0;
    }
    // Runs before the new session exists, so that neither the expiry nor the limit can take it
    // away.
    dropExpired();
    std::vector<uint8_t> reply;
    if (!account) {
        simLog("qel-sim: trade: key exchange for an unknown mobile number refused");
        // 37 zero bytes where the key material would stand, then the refusal text and its NUL.
        static constexpr char kText[] = "8=QEL1.0\x01" "21009=该手机号码尚未登记\x01";
        reply.resize(37 + sizeof kText);
        std::memcpy(reply.data() + 37, kText, sizeof kText);
        connection.send(framePacket(kKeyExchange, 0, reply, false));
        return;
    }

    uint32_t cookie = 0;
    // Setting the low bit keeps the cookie from being 0, and the lookup avoids one in use.
    // sessionOf takes the sessions mutex itself, so the lock for the insertion may be taken only
    // after this loop.
    while (cookie == 0 || sessionOf(cookie))
        cookie = uint32_t(m_random.next() | 1);
    Session* created = nullptr;
    {
        std::lock_guard lock(m_sessionsMutex);
        // Builds the entry in place, as a Session can be neither copied nor moved.
        created = &m_sessions[cookie];
    }
    Session& session = *created;
    session.cookie = cookie;
    session.lastUsed = m_clock();
    bond.cookie = cookie;

    uint8_t serverRandom[16];
    // Two 64-bit draws fill the 16 bytes.
    for (int i = 0; i < 16; i += 8) {
        uint64_t v = m_random.next();
        std::memcpy(serverRandom + i, &v, 8);
    }
    // The key: MD5 of the server random, the password in GB18030 and the client random.
    std::string password = fnd::utf8ToGB18030(account->password);
    md5_context md5ctx;
    md5_starts(md5ctx);
    md5_update(md5ctx, serverRandom, 16);
    md5_update(md5ctx, reinterpret_cast<const uint8_t*>(password.data()), int(password.size()));
    md5_update(md5ctx, clientRandom, 16);
    md5_finish(md5ctx, session.key);
    // Wipes the converted copy as soon as it has been hashed.
    explicit_bzero(password.data(), password.size());
    uint8_t proof[16];
    // The server random, sent both in clear and encrypted under the new key, lets the client check
    // that it derived the same key without the key being sent. It is exactly one AES block, so no
    // padding is needed.
    enc_aes(serverRandom, 16, session.key, 16, proof, sizeof proof);

    ++m_keyExchanges;
    // The number expected of the first command, which the reply tells the client.
    session.sequence = kFirstSequence;
    reply.push_back(1);
    reply.insert(reply.end(), serverRandom, serverRandom + 16);
    reply.insert(reply.end(), proof, proof + 16);
    put32(reply, session.sequence);
    // The fields before it take 1 + 16 + 16 + 4 = 37 bytes, so this zero sits at offset 37, where
    // a refusal has its text. The first byte tells the two apart: 1 here, 0 in a refusal.
    reply.push_back(0);
    simLog("qel-sim: trade: key exchange agreed for a known account, cookie %u", session.cookie);
    connection.send(framePacket(kKeyExchange, session.cookie, reply, false));
}

void TradeService::command(Connection& connection, Bond& bond, uint32_t cookie, const uint8_t* body, size_t size)
{
    // Goes by the cookie in the packet, not by the Bond, which is how a session carries on over a
    // new connection.
    Session* known = cookie ? sessionOf(cookie) : nullptr;
    if (!known) {
        // Without the key the command cannot be read, so the answer names no function.
        simLog("qel-sim: trade: command under cookie %u, which no session has: told the session ended", cookie);
        std::string text = kSessionEndedText;
        connection.send(framePacket(kPlain, cookie, std::vector<uint8_t>(text.begin(), text.end()), false));
        return;
    }
    Session& session = *known;
    // AES works in whole 16-byte blocks, so together the two tests make 32 bytes the smallest
    // command accepted.
    if (size < kInner || size % 16 != 0) {
        simLog("qel-sim: trade: command of %zu bytes dropped", size);
        return;
    }
    std::vector<uint8_t> plainBody(size);
    dec_aes(body, uint32_t(size), session.key, 16, plainBody.data(), plainBody.size());
    uint8_t digest[16];
    // The digest covers all that follows it, padding included. A body encrypted under another key
    // fails here, before it can tie the connection to the session.
    md5(plainBody.data() + 16, int(size - 16), digest);
    if (std::memcmp(digest, plainBody.data(), 16) != 0) {
        simLog("qel-sim: trade: command digest mismatch, dropped");
        return;
    }
    // This connection's next key exchange replaces the session.
    bond.cookie = cookie;
    fnd::ByteReader r(plainBody.data() + 16, size - 16);
    uint32_t sequence = r.u32();
    uint8_t compressed = r.u8();
    uint32_t expandedLength = r.u32();
    uint32_t carried = r.u32();
    // Padding may follow the text, so carried can be less than what remains but not more: a
    // 48-byte body has room for 48 - 29 = 19.
    if (!r.ok() || carried > size - kInner) {
        simLog("qel-sim: trade: command lengths do not fit, dropped");
        return;
    }
    std::string text;
    if (compressed) {
        std::vector<uint8_t> out;
        if (!inflate(plainBody.data() + kInner, carried, expandedLength, out))
            return;
        text.assign(out.begin(), out.end());
    } else {
        text.assign(reinterpret_cast<const char*>(plainBody.data()) + kInner, carried);
    }
    // A gap is logged but not refused, and counting goes on from the number received: 1005 where
    // 1001 was expected makes 1006 the next.
    if (sequence != session.sequence)
        simLog("qel-sim: trade: sequence %u, expected %u", sequence, session.sequence);
    session.sequence = sequence + 1;
    // Reached only by a command that decrypted and unpacked, so dropped packets do not keep a
    // session alive.
    session.lastUsed = m_clock();

    const trade::Request request = trade::Request::parse(text);
    const int function = request.function();
    simLog("qel-sim: trade: command %d, %zu bytes", function, text.size());
    {
        // Recorded before the function is judged, so refused commands are listed too. Plain
        // requests add a text but no sequence number, so the two lists do not match index by index
        // once one has come.
        std::lock_guard lock(m_receivedMutex);
        m_received.push_back(text);
        m_sequences.push_back(sequence);
    }
    if (!request.readable()) {
        ++m_commandsRefused;
        simLog("qel-sim: trade: command refused: its function cannot be read one way only");
        reply(connection, session, trade::Reply::unreadable());
        return;
    }
    // Answered ahead of the script and the reply hook, so neither sees it and loseReplies does not
    // affect it.
    if (function == trade::fn::kHeartbeat && text.starts_with(kControlHead)) {
        ++m_heartbeats;
        const int answered = trade::fn::replyTo(trade::fn::kHeartbeat);
        reply(connection, session, std::string(kControlHead) + "21004=" + std::to_string(answered) + "\x01");
        return;
    }
    if (m_script) {
        // Lives only for this call, so the hook must not keep the reference. Delayed writes copy
        // what they need.
        Script script(*this, connection, &session);
        m_script(script, function, text);
        return;
    }
    std::string answer = m_replyHook ? m_replyHook(request, text) : echoReply(function, text);
    // Asked only when there is an answer, so a command that gets no reply does not use up one of
    // the losses.
    if (!answer.empty() && loseReply(function))
        return;
    if (!answer.empty())
        reply(connection, session, answer);
}

// Carried out, but its reply never goes out: the connection stays open, as a broker's that lost
// it keeps it.
bool TradeService::loseReply(int function)
{
    std::lock_guard lock(m_receivedMutex);
    auto lost = m_repliesToLose.find(function);
    // The count runs down to 0 and the entry stays: set to 2, two replies are lost and the third
    // goes out.
    if (lost == m_repliesToLose.end() || lost->second <= 0)
        return false;
    --lost->second;
    simLog("qel-sim: trade: the reply to %d is lost, as asked; the connection stays open", function);
    return true;
}

void TradeService::loseReplies(int function, int count)
{
    std::lock_guard lock(m_receivedMutex);
    // Replaces a count still pending instead of adding to it; 0 calls the loss off.
    m_repliesToLose[function] = count;
}

// The functions a client may send before it has a session key: the mobile-number checks and the
// fund lists that need no login, whose plain forms carry the session fields empty. Anything else
// plain would carry a password, a token or an order in clear.
bool TradeService::plainAllowed(const trade::Request& request)
{
    switch (request.function()) {
    case trade::fn::kMobileCheck: case trade::fn::kRegisteredCheck: case trade::fn::kRegistration:
    case trade::fn::kRegisterNumber:
        return true;
    case trade::fn::kFundInformation: case trade::fn::kFundCompanies:
        // value() gives an empty string for a missing field too, so leaving the fields out passes
        // as well as sending them empty.
        return request.value(1030).empty() && request.value(21010).empty();
    default:
        return false;
    }
}

// The session may be null and matters only to a script, which can use it to seal packets. Answers
// go out under cookie 0.
void TradeService::plain(Connection& connection, Session* session, const uint8_t* body, size_t size)
{
    std::string text(reinterpret_cast<const char*>(body), size);
    const trade::Request request = trade::Request::parse(text);
    const int function = request.function();
    simLog("qel-sim: trade: plain request %d, %zu bytes", function, size);
    {
        std::lock_guard lock(m_receivedMutex);
        m_received.push_back(text);
    }
    if (!request.readable() || !plainAllowed(request)) {
        ++m_plainRefused;
        simLog("qel-sim: trade: plain request %d refused: unreadable, or it travels only encrypted", function);
        // The refusal names the function only when the request was readable; otherwise there is no
        // number to quote.
        std::string refusal = request.readable() ? plainRefusal(function) : trade::Reply::unreadable();
        connection.send(framePacket(kPlain, 0, std::vector<uint8_t>(refusal.begin(), refusal.end()), false));
        return;
    }
    if (m_script) {
        Script script(*this, connection, session);
        m_script(script, function, text);
        return;
    }
    std::string answer = m_replyHook ? m_replyHook(request, text) : echoReply(function, text);
    if (answer.empty())
        return;
    std::vector<uint8_t> out(answer.begin(), answer.end());
    // Plain packets have no inner header, so the Inner setting leaves them uncompressed.
    connection.send(framePacket(kPlain, 0, out, m_compression == Compression::Outer));
}

void TradeService::reply(Connection& connection, Session& session, const std::string& text)
{
    connection.send(sealReply(session, text));
}

// Builds the mirror image of what command() takes apart. The sequence number is read but not
// advanced: after command 1000 the session holds 1001, and each packet a script seals for that
// command carries 1001.
std::vector<uint8_t> TradeService::sealReply(Session& session, const std::string& text)
{
    std::vector<uint8_t> carried(text.begin(), text.end());
    bool inner = m_compression == Compression::Inner;
    if (inner)
        carried = deflate(carried.data(), carried.size());
    // Room for the digest, which is written last because it covers the padded rest.
    std::vector<uint8_t> plainBody(16, 0);
    put32(plainBody, session.sequence);
    plainBody.push_back(inner ? 1 : 0);
    put32(plainBody, uint32_t(text.size()));
    put32(plainBody, uint32_t(carried.size()));
    plainBody.insert(plainBody.end(), carried.begin(), carried.end());
    // Rounds up to whole AES blocks: 40 bytes of uncompressed text make 29 + 40 = 69, padded to
    // 80. The carried length in the inner header tells the reader where the text ends.
    plainBody.resize((plainBody.size() + 15) / 16 * 16, 0);
    md5(plainBody.data() + 16, int(plainBody.size() - 16), plainBody.data());
    std::vector<uint8_t> sealed(plainBody.size());
    enc_aes(plainBody.data(), uint32_t(plainBody.size()), session.key, 16, sealed.data(), sealed.size());
    return framePacket(kCommand, session.cookie, sealed, m_compression == Compression::Outer);
}

TradeService::Script::Script(TradeService& service, Connection& connection, Session* session)
    : m_service(service)
    , m_connection(connection)
    , m_session(session)
{
}

std::vector<uint8_t> TradeService::Script::sealed(const std::string& text)
{
    Session* session = m_session;
    // A script for a plain request may have no session, and without a key there is nothing to seal
    // with, so the result is empty.
    if (!session)
        return {};
    return m_service.sealReply(*session, text);
}

std::vector<uint8_t> TradeService::Script::plainPacket(const std::string& text)
{
    std::vector<uint8_t> body(text.begin(), text.end());
    return framePacket(kPlain, 0, body, m_service.m_compression == Compression::Outer);
}

// Sends the body as given, neither encrypted nor compressed whatever the service is set to, under
// the session's cookie or 0 without one.
std::vector<uint8_t> TradeService::Script::packet(uint8_t type, const std::vector<uint8_t>& body, bool brokenCrc)
{
    Session* session = m_session;
    std::vector<uint8_t> out = framePacket(type, session ? session->cookie : 0, body, false);
    // The CRC fills the first four bytes, and inverting one of them is sure to make it wrong.
    if (brokenCrc)
        out[0] ^= 0xFF;
    return out;
}

void TradeService::Script::write(const std::vector<uint8_t>& bytes)
{
    m_connection.send(bytes.data(), bytes.size());
}

void TradeService::Script::close()
{
    m_connection.closeWhenFlushed();
}

void TradeService::Script::writeAfter(double seconds, const std::vector<uint8_t>& bytes)
{
    if (!m_service.m_loop) {
        write(bytes);
        return;
    }
    // A weak reference keeps the timer from holding a closed connection alive, and the bytes are
    // copied because the caller's vector may be gone when it fires.
    std::weak_ptr<Connection> weak = m_connection.weak();
    m_service.m_loop->after(seconds, [weak, bytes] {
        if (auto connection = weak.lock(); connection && connection->isOpen())
            connection->send(bytes.data(), bytes.size());
    });
}

void TradeService::Script::writeWhen(std::function<bool()> ready, const std::vector<uint8_t>& bytes)
{
    // Without a loop the bytes go out at once and ready() is not even asked, since nothing could
    // look again later.
    if (!m_service.m_loop || ready()) {
        write(bytes);
        return;
    }
    // The state of one waiting write. Only the timer's callback owns it, through the shared
    // pointer it captures, so it frees itself when look() returns without setting another timer.
    // Storing that pointer inside the struct would make a cycle that never ends.
    struct Pending {
        EventLoop* loop;
        std::weak_ptr<Connection> connection;
        std::function<bool()> ready;
        std::vector<uint8_t> bytes;
        void look(const std::shared_ptr<Pending>& self)
        {
            auto open = connection.lock();
            // Checked before ready(), so the test's condition is no longer called once the
            // connection has closed.
            if (!open || !open->isOpen())
                return;
            if (!ready()) {
                loop->after(kWriteWhenLook, [self] { self->look(self); });
                return;
            }
            open->send(bytes.data(), bytes.size());
        }
    };
    auto pending = std::make_shared<Pending>(Pending { m_service.m_loop, m_connection.weak(), std::move(ready), bytes });
    m_service.m_loop->after(kWriteWhenLook, [pending] { pending->look(pending); });
}

std::vector<std::string> TradeService::received() const
{
    std::lock_guard lock(m_receivedMutex);
    // Returns a copy made under the lock, so the caller can read it while packets keep arriving.
    return m_received;
}

std::vector<uint32_t> TradeService::sequences() const
{
    std::lock_guard lock(m_receivedMutex);
    return m_sequences;
}

std::string TradeService::plainRefusal(int function)
{
    return "8=QEL1.0\x01" "21004=" + std::to_string(function) + "\x01" "21008=-120\x01" "21009=该功能须加密传送\x01";
}

// The request's fields back under the reply's number.
std::string TradeService::echoReply(int function, const std::string& text)
{
    std::string out = "8=QEL1.0\x01" "21004=" + std::to_string(trade::fn::replyTo(function)) + "\x01";
    size_t at = 0;
    while (at < text.size()) {
        size_t soh = text.find('\x01', at);
        std::string field = text.substr(at, soh == std::string::npos ? std::string::npos : soh - at);
        // Drops empty fields and the two that the new head replaces. For "8=QEL1.0", "21004=N",
        // "1206=0" the answer is the head with N's reply number, then "1206=0". A last field
        // without its SOH is kept and gets one.
        if (!field.empty() && field.compare(0, 2, "8=") != 0 && field.compare(0, 6, "21004=") != 0)
            out += field + "\x01";
        if (soh == std::string::npos)
            break;
        at = soh + 1;
    }
    return out;
}

} // namespace sim
