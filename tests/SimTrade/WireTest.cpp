/*
 * Drives the simulated trade service over a real loopback socket, building and reading the packets
 * byte by byte. A key exchange yields the AES key, the cookie and the first command number. Later
 * commands are sealed with that key and sent under that cookie, while plain packets go out under
 * cookie 0. Client and service share one thread, so the service gets to work while a read turns
 * the event loop. The tests then change one thing at a time (connection, cookie, clock or field
 * layout) and compare the answers with the service's own counters and the back office's audit.
 */
#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeService.h"
#include "Simulator/TradeTexts.h"
#include "tests/Support/SimLoopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the four bytes in the machine's own order, with no swap, so the header fields match
// get32 on the same host.
void put32(Bytes& out, uint32_t v)
{
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    out.insert(out.end(), raw, raw + 4);
}

// Copies rather than casts because the fields read here sit at odd or unaligned offsets, such as
// 25 and 33. The caller must make sure that four bytes are readable at p.
uint32_t get32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Builds the 22-byte header and the body: checksum at 0, a zero byte at 4, type at 5, cookie at 6,
// four zero bytes at 10, the body size at 14 and again at 18, body from 22. readPacket relies on
// the same offsets.
Bytes packet(uint8_t type, uint32_t cookie, const Bytes& body)
{
    Bytes out(4, 0);
    out.push_back(0);
    out.push_back(type);
    put32(out, cookie);
    put32(out, 0);
    put32(out, uint32_t(body.size()));
    put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers everything after its own four bytes, body included, so it has to be
    // computed last and written into the space kept at the front.
    uint32_t crc = uint32_t(::crc32(0, out.data() + 4, uInt(out.size() - 4)));
    std::memcpy(out.data(), &crc, 4);
    return out;
}

// A client that speaks the trade wire by hand: key exchange for a mobile number, then sealed
// commands, so the back office is reached exactly as the installed hook is.
class Wire : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::setSimLogQuiet(true);
        // The office is attached to the service before the client connects, so its functions are
        // in place when the first packet is handled.
        office.install(service);
        client = testing_support::listenAndConnect(listener);
        ASSERT_GE(client, 0);
    }
    void TearDown() override
    {
        testing_support::hangUp(client, listener);
    }

    // Hands the bytes to the socket and no more: the service sees them once readPacket runs the
    // loop. A failed assertion here ends write() alone, and the calling helper goes on.
    void write(const Bytes& bytes) { ASSERT_EQ(ssize_t(bytes.size()), ::send(client, bytes.data(), bytes.size(), 0)); }
    // One whole packet: its type and body.
    std::pair<uint8_t, Bytes> readPacket()
    {
        // Bounds the wait, so a service that stays silent makes the read give up after 500 turns
        // of the loop. The result is then type 0 with an empty body, which the tests take as
        // "nothing came back".
        for (int i = 0; i < 500; ++i) {
            uint8_t buffer[4096];
            // The read must not block: the service runs on this same thread, and a blocking recv
            // would keep the loop below from ever producing the answer.
            ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                break;
            if (n > 0)
                pending.insert(pending.end(), buffer, buffer + n);
            // TCP may deliver a packet in pieces or several at once, so bytes gather in pending
            // until the header and the whole body are there. With a body size of 40, nothing is
            // returned before 62 bytes have arrived.
            if (pending.size() >= 22 && pending.size() >= 22 + get32(pending.data() + 18)) {
                size_t length = get32(pending.data() + 18);
                std::pair<uint8_t, Bytes> out { pending[5], Bytes(pending.begin() + 22, pending.begin() + 22 + long(length)) };
                lastCookie = get32(pending.data() + 6);
                // Removes just the packet being returned; bytes of a following one stay for the
                // next call.
                pending.erase(pending.begin(), pending.begin() + 22 + long(length));
                return out;
            }
            loop.runOnce(0.01);
        }
        return { 0, {} };
    }

    // Sends the number and 16 client bytes, then derives the session key from the answer. The
    // password is not in the packet; it only goes into the digest. The number may be at most 20
    // bytes long, the size of its zero-padded field. On false, key, sequence and cookie keep their
    // former values.
    bool exchangeKeys(const std::string& mobile, const std::string& password)
    {
        Bytes body(20, 0);
        put32(body, 0);
        Bytes number(20, 0);
        std::memcpy(number.data(), mobile.data(), mobile.size());
        body.insert(body.end(), number.begin(), number.end());
        uint8_t clientRandom[16];
        // Fixed values, 1, 8, 15 and so on up to 106, so each run sends the same exchange.
        for (int i = 0; i < 16; ++i)
            clientRandom[i] = uint8_t(i * 7 + 1);
        body.insert(body.end(), clientRandom, clientRandom + 16);
        write(packet(13, 0, body));
        auto [type, reply] = readPacket();
        // 37 is the least size that holds what is read below: the status byte, the 16 bytes from
        // offset 1 and the four-byte command number at 33.
        if (type != 13 || reply.size() < 37 || reply[0] != 1)
            return false;
        // The order of the three parts is part of the protocol: service bytes, password, client
        // bytes. Another order gives another key, and the service could not open the commands.
        md5_context ctx;
        md5_starts(ctx);
        md5_update(ctx, reply.data() + 1, 16);
        md5_update(ctx, reinterpret_cast<const uint8_t*>(password.data()), int(password.size()));
        md5_update(ctx, clientRandom, 16);
        md5_finish(ctx, key);
        sequence = get32(reply.data() + 33);
        // The session's cookie comes in the header of the reply, not in its body, so it is taken
        // from what readPacket noted.
        cookie = lastCookie;
        return true;
    }

    // Leaves the connection (the service keeps the session) and comes back on a new one.
    void reconnect()
    {
        ::close(client);
        // Leftover bytes of the old connection would otherwise be read as the start of the first
        // packet on the new one. Key, sequence and cookie are left alone, which is what lets the
        // session go on.
        pending.clear();
        client = testing_support::connectLoopback(listener.port());
        ASSERT_GE(client, 0);
    }

    // The text as a plain packet; the answer's body, or empty when the answer is not plain.
    std::string plain(const std::string& text)
    {
        // Cookie 0 ties the packet to no session, even when the fixture holds one.
        write(packet(15, 0, Bytes(text.begin(), text.end())));
        auto [type, reply] = readPacket();
        lastType = type;
        return type == 15 ? std::string(reply.begin(), reply.end()) : std::string();
    }

    // Seals a text, sends it and returns the opened reply with bars for separators. An empty
    // string means no sealed reply of a sound size came; lastType and lastBody then tell silence
    // (type 0) from a plain answer (type 15).
    std::string command(const std::string& text)
    {
        Bytes plain(16, 0);
        // The number is used up when the command is built, whether or not an answer comes, so the
        // next command goes out under a new one.
        put32(plain, sequence++);
        plain.push_back(0);
        put32(plain, uint32_t(text.size()));
        put32(plain, uint32_t(text.size()));
        plain.insert(plain.end(), text.begin(), text.end());
        // AES works on blocks of 16 bytes, so the end is filled with zeros; the size fields tell
        // the text from the filling. kHoldings has 29 bytes: 29 + 29 = 58, which is rounded up to
        // 64.
        plain.resize((plain.size() + 15) / 16 * 16, 0);
        // The digest fills the 16 bytes kept at the front and covers the rest, padding included.
        // It therefore has to come after the resize and before the sealing.
        md5(plain.data() + 16, int(plain.size() - 16), plain.data());
        Bytes sealed(plain.size());
        enc_aes(plain.data(), uint32_t(plain.size()), key, 16, sealed.data(), uint32_t(sealed.size()));
        write(packet(12, cookie, sealed));
        auto [type, reply] = readPacket();
        lastType = type;
        lastBody.assign(reply.begin(), reply.end());
        if (type != 12 || reply.empty() || reply.size() % 16)
            return "";
        Bytes opened(reply.size());
        dec_aes(reply.data(), uint32_t(reply.size()), key, 16, opened.data(), uint32_t(opened.size()));
        // The reply has the same inner layout as the command: text size at 25, text from 29. The
        // size is checked against the opened bytes before use, widened to size_t so that a huge
        // value cannot wrap round the sum.
        uint32_t carried = get32(opened.data() + 25);
        if (29 + size_t(carried) > opened.size())
            return "";
        std::string out(reinterpret_cast<const char*>(opened.data()) + 29, carried);
        // Bars keep the expected texts and failure messages readable. plain() does not do this, so
        // its results are compared with the raw separator.
        for (char& c : out)
            if (c == '\x01')
                c = '|';
        return out;
    }

    // Declaration order matters: the office takes the market, and the listener takes the loop and
    // the service, so those must be built first and are destroyed later.
    sim::MarketData market { 1 };
    sim::TradeBackOffice office { market, 1, [] { return 120; } };
    sim::TradeService service { 1 };
    sim::EventLoop loop;
    sim::Listener listener { loop, service };
    int client { -1 };
    Bytes pending;
    uint8_t key[16] {};
    uint32_t sequence { 0 };
    // The cookie that commands are sent under; tests overwrite it to pose as another session.
    // lastCookie is the one in the header of the last packet read, and keeps its value when
    // nothing arrives.
    uint32_t cookie { 0 };
    uint32_t lastCookie { 0 };
    uint8_t lastType { 0 };
    std::string lastBody;
};

TEST_F(Wire, SecondMobileNumberExchangesKeysAndLogsIn)
{
    ASSERT_TRUE(exchangeKeys("13900139000", "654321"));
    // The literals are split after each separator because a hex escape takes in every hex digit
    // that follows: "\x0121004" would be one oversized escape, not a separator and a tag.
    std::string accounts = command("8=QEL1.0\x01" "21004=13008\x01\x01" "1205=10\x01" "2002=13900139000\x01"
                                   "2007=654321\x01" "32003=-1\x01");
    EXPECT_EQ("8=QEL1.0|21004=13009|21000=1|21002=0|1005=0201|1016=20017001|1021=0|21003=|21001=|32003=0|32002=|",
              accounts);
    std::string login = command("8=QEL1.0\x01" "21004=11100\x01" "1030=444444\x01" "1005=0201\x01" "1016=20017001\x01"
                                "1205=10\x01" "1203=13900139000\x01" "1021=0\x01" "1019=20017001\x01");
    // Only the head is compared, as the token that follows 21010= is not known beforehand. The
    // account 20017001 in the login is the one the previous reply listed.
    EXPECT_EQ(0u, login.find("8=QEL1.0|21004=11101|21000=1|21002=0|21010=")) << login;
}

TEST_F(Wire, UnknownNumberIsRefusedAtTheKeyExchange)
{
    EXPECT_FALSE(exchangeKeys("13012345678", "000000"));
}

// A command for tests about sessions, not holdings. They send it without a login 11100 and look at
// most at the head of the reply, so its contents do not matter to them.
constexpr const char* kHoldings = "8=QEL1.0\x01" "21004=11146\x01" "1205=10\x01";

// Whether the last command got the service's "session ended" answer: a plain packet under the
// cookie the command carried.
testing::AssertionResult toldSessionEnded(uint8_t type, const std::string& body, uint32_t cookie, uint32_t sent)
{
    // The type comes first because after a silent read lastCookie still holds an older packet's
    // value. The cast prints the type as a number; a uint8_t would be streamed as a character.
    if (type != 15)
        return testing::AssertionFailure() << "packet type " << int(type);
    if (cookie != sent)
        return testing::AssertionFailure() << "cookie " << cookie << ", sent " << sent;
    if (body != sim::TradeService::kSessionEndedText)
        return testing::AssertionFailure() << "text " << body;
    return testing::AssertionSuccess();
}

TEST_F(Wire, SessionOutlivesItsConnection)
{
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    ASSERT_NE("", command("8=QEL1.0\x01" "21004=13008\x01" "1205=10\x01" "2002=13800138000\x01" "2007=123456\x01"
                          "32003=-1\x01"));
    for (int connection = 0; connection < 3; ++connection) {
        SCOPED_TRACE(connection);
        reconnect();
        std::string reply = command(kHoldings);
        EXPECT_EQ(0u, reply.find("8=QEL1.0|21004=")) << reply;
        EXPECT_EQ(cookie, lastCookie);
    }
    // One exchange and one session after three reconnections show that the service picked up the
    // old session each time and did not open new ones.
    EXPECT_EQ(1, service.keyExchanges());
    EXPECT_EQ(1u, service.sessions());
}

// A reply asked to be lost is not sent: the command is read and carried out, the connection stays
// open and the next command of the function is answered. The numbers of the commands are kept as
// they came, a skipped one too.
TEST_F(Wire, ALostReplyIsNotSentAndTheNumbersAreKeptAsTheyCame)
{
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    service.loseReplies(11146, 1);
    EXPECT_EQ("", command(kHoldings));
    EXPECT_EQ(0, lastType) << "nothing came back";
    // Skips 1001 on purpose. The lost command went out as 1000, so the next one carries 1002, and
    // the service must take the gap and record it.
    ++sequence;
    EXPECT_EQ(0u, command(kHoldings).find("8=QEL1.0|21004=")) << "the next one answered, on that connection";
    EXPECT_EQ(2u, service.received().size());
    EXPECT_EQ((std::vector<uint32_t> { 1000, 1002 }), service.sequences());
}

TEST_F(Wire, CommandUnderACookieWithoutSessionIsToldTheSessionEnded)
{
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    const uint32_t issued = cookie;
    struct Case {
        const char* name;
        uint32_t cookie;
        bool restart;
    };
    // The restart comes last, so the first two cookies are refused while a valid session exists.
    // That shows the cookie itself is the cause, not an empty session table.
    for (const Case& c : { Case { "never issued", issued + 2, false }, Case { "none", 0, false },
                           Case { "issued, then the service restarted", issued, true } }) {
        SCOPED_TRACE(c.name);
        if (c.restart)
            service.forgetSessions();
        cookie = c.cookie;
        EXPECT_EQ("", command(kHoldings));
        EXPECT_TRUE(toldSessionEnded(lastType, lastBody, lastCookie, c.cookie));
    }
    EXPECT_EQ(0u, service.sessions());
    // Nothing of the command reached the back office.
    EXPECT_TRUE(service.received().empty());
}

TEST_F(Wire, KeyExchangeReplacesTheSessionOfItsConnection)
{
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    ASSERT_NE("", command(kHoldings));
    const uint32_t first = cookie;
    reconnect();
    // Using the session once on the new connection puts it in use there before the second key
    // exchange arrives on that same connection.
    ASSERT_NE("", command(kHoldings));
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    ASSERT_NE(first, cookie);
    ASSERT_NE("", command(kHoldings));
    const uint32_t second = cookie;
    // Just the cookie goes back; key and sequence stay those of the second exchange. Restoring the
    // second cookie afterwards shows that the refused command did no harm to the live session.
    cookie = first;
    EXPECT_EQ("", command(kHoldings));
    EXPECT_TRUE(toldSessionEnded(lastType, lastBody, lastCookie, first));
    EXPECT_EQ(1u, service.sessions());
    cookie = second;
    EXPECT_NE("", command(kHoldings));
}

TEST_F(Wire, SessionExpiresAfterTheConfiguredTimeUnused)
{
    double now = 1000;
    service.setClock([&now] { return now; });
    service.setSessionExpiry(600);
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    // Every command, heartbeats too, counts as use.
    for (const char* text : { kHoldings, "8=CTRL1.0\x01" "21004=10\x01", kHoldings }) {
        // Steps of exactly 600 test the limit itself: uses at 1600, 2200 and 2800 all still pass.
        // If the heartbeat at 2200 did not count, the command at 2800 would come 1200 after the
        // last use and fail.
        now += 600;
        EXPECT_NE("", command(text)) << "at " << now;
    }
    // The clock now stands at 3400.5, which is 600.5 after the last use and so just past the
    // limit.
    now += 600.5;
    const uint32_t sent = cookie;
    EXPECT_EQ("", command(kHoldings));
    EXPECT_TRUE(toldSessionEnded(lastType, lastBody, lastCookie, sent));
    EXPECT_EQ(0u, service.sessions());
    // A new key exchange starts a new session.
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    EXPECT_NE("", command(kHoldings));
}

} // namespace

namespace {

// A plain fund list as the client sends it: every session field present, the password and the
// token as given.
std::string plainFundList(int function, const char* password, const char* token)
{
    // The password and token fields are written even when empty. The test below can so show that a
    // value in them causes the refusal, not the presence of the tag.
    std::string text = "8=QEL1.0\x01" "21004=" + std::to_string(function) + "\x01";
    if (function == 11916)
        text += "1090=QJLC\x01" "1115=\x01";
    text += "1206=0\x01" "1277=10\x01";
    if (function == 11924)
        text += "1011=\x01";
    text += "1207=\x01" "1205=\x01" "1203=\x01" "1005=\x01" "1016=\x01" "1030=" + std::string(password) + "\x01"
            "21010=" + std::string(token) + "\x01";
    return text;
}

// Only the functions used before a session key exists come plain, as a broker takes them; any
// other plain packet (a login with its password, an order) is refused under its own number and
// never reaches the back office, and so is a plain fund list that carries a password or token.
TEST_F(Wire, PlainPacketsOnlyForTheFunctionsThatNeedNoKey)
{
    const struct {
        const char* name;
        std::string text;
        bool taken;
    } cases[] = {
        { "mobile check 13028", "8=QEL1.0\x01" "21004=13028\x01\x01" "2002=13800138000\x01", true },
        { "registration check 13054", "8=QEL1.0\x01" "21004=13054\x01\x01" "2002=13800138000\x01", true },
        { "plain fund companies 11924", plainFundList(11924, "", ""), true },
        { "plain fund information 11916", plainFundList(11916, "", ""), true },
        { "fund companies with a password", plainFundList(11924, "111111", ""), false },
        { "fund information with a token", plainFundList(11916, "", "TOKEN"), false },
        { "login 11100", "8=QEL1.0\x01" "21004=11100\x01" "1030=111111\x01" "1005=0101\x01" "1016=10086001\x01"
                         "1205=10\x01" "1203=13800138000\x01" "1021=0\x01" "1019=10086001\x01", false },
        { "buy 11116", "8=QEL1.0\x01" "21004=11116\x01\x01" "1026=0\x01" "1021=3\x01" "1019=A08600101\x01"
                       "1036=600103\x01" "1041=10.00\x01" "1029=1\x01" "1040=100\x01", false },
    };
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = plain(c.text);
        // Taken or refused, the answer is a plain packet, so the type cannot tell the two apart
        // and the body has to.
        ASSERT_EQ(15, lastType);
        const std::string refusal = sim::TradeService::plainRefusal(sim::trade::Request::parse(c.text).function());
        if (c.taken) {
            EXPECT_NE(refusal, body);
        } else {
            EXPECT_EQ(refusal, body);
            ++refused;
        }
    }
    // The expected count comes from the table, so a case can be added without changing a number
    // here.
    EXPECT_EQ(refused, service.plainRefused());
    EXPECT_TRUE(office.audit().orders.empty());
    EXPECT_EQ(0u, service.sessions());
}

// The fields that follow the function field in a login. It starts without a separator and ends
// with one, so the text before it must end with one.
constexpr const char* kLogin = "1030=111111\x01" "1005=0101\x01" "1016=10086001\x01" "1205=10\x01"
                                "1203=13800138000\x01" "1021=0\x01" "1019=10086001\x01";

// A packet whose function is not the second field alone, written one way, is refused before the
// back office sees it, in clear or sealed: read another way, a plain mobile check would be a login
// whose token comes back in clear, or an order. The refusal names no function, as none can be
// told; the sound forms go through.
TEST_F(Wire, FunctionIsReadFromTheSecondFieldOnly)
{
    ASSERT_TRUE(exchangeKeys("13800138000", "123456"));
    const std::string sealedLogin = command("8=QEL1.0\x01" "21004=11100\x01" + std::string(kLogin));
    ASSERT_EQ(0u, sealedLogin.find("8=QEL1.0|21004=11101|21000=1|21002=0|21010=")) << sealedLogin;
    // Skips the six characters of "21010=" and takes what stands before the next bar. The
    // assertion above guarantees that the field is there.
    const size_t at = sealedLogin.find("21010=") + 6;
    const std::string token = sealedLogin.substr(at, sealedLogin.find('|', at) - at);
    // The price comes from the simulated market, and the token from a real login, so the order is
    // one that can be booked. The last part of the test books it, which shows that the refusals
    // were not due to a bad order.
    const std::string price = sim::trade::formatDecimal(market.security(size_t(market.indexOf("SH600103"))).prevClose, 2);
    const std::string order = "\x01" "21010=" + token + "\x01" "1205=10\x01" "1207=7\x01" "1203=13800138000\x01"
                              "1005=0101\x01" "1016=10086001\x01" "1030=111111\x01" "1026=0\x01" "1021=3\x01"
                              "1019=A08600101\x01" "1036=600103\x01" "1041=" + price + "\x01" "1029=1\x01" "1040=100\x01";
    const std::string mobileCheck = "8=QEL1.0\x01" "21004=13028\x01" "2002=13800138000\x01";
    // Most refused rows spoil one detail of a text that is otherwise sound. An empty field is no
    // fault after the function, as the cases of the previous test show, but before it the function
    // is no longer the second field.
    const struct {
        const char* name;
        std::string text;
        bool taken;
    } cases[] = {
        { "the plain mobile check", mobileCheck, true },
        { "a mobile check that names a login too", "8=QEL1.0\x01" "21004=13028\x01" "21004=11100\x01" + std::string(kLogin), false },
        { "a mobile check that names an order too", "8=QEL1.0\x01" "21004=13028\x01" "21004=11116\x01" + order, false },
        { "a login under a tag with a leading zero", "8=QEL1.0\x01" "021004=11100\x01" + std::string(kLogin), false },
        { "a mobile check, then a login under a zero-led tag", "8=QEL1.0\x01" "21004=13028\x01" "021004=11100\x01" + std::string(kLogin), false },
        { "the function as the third field", "8=QEL1.0\x01\x01" "21004=13028\x01" "2002=13800138000\x01", false },
        { "the function as the first field", "21004=13028\x01" "8=QEL1.0\x01" "2002=13800138000\x01", false },
        { "a function number with a leading zero", "8=QEL1.0\x01" "21004=013028\x01" "2002=13800138000\x01", false },
        // The function tag again after the function, written so that it might pass for another
        // tag or for none.
        { "a registration, then an order under a tag padded with zeros",
          "8=QEL1.0\x01" "21004=13064\x01" "0021004=11116\x01" + order, false },
        { "a tag padded with three zeros", "8=QEL1.0\x01" "21004=13064\x01" "00021004=11116\x01" "1205=15\x01", false },
        { "a tag led by a space", "8=QEL1.0\x01" "21004=13064\x01" " 21004=11116\x01" "1205=15\x01", false },
        { "a tag with a space before the equals sign", "8=QEL1.0\x01" "21004=13064\x01" "21004 =11116\x01", false },
        { "a tag signed plus", "8=QEL1.0\x01" "21004=13064\x01" "+21004=11116\x01" "1205=15\x01", false },
        { "a tag signed minus", "8=QEL1.0\x01" "21004=13064\x01" "-21004=11116\x01" "1205=15\x01", false },
        { "a function number signed minus", "8=QEL1.0\x01" "21004=-13064\x01" "1205=15\x01", false },
        { "a function number signed plus", "8=QEL1.0\x01" "21004=+13028\x01" "2002=13800138000\x01", false },
        { "a function number led by a space", "8=QEL1.0\x01" "21004= 13028\x01" "2002=13800138000\x01", false },
        { "the function tag repeated as it is", "8=QEL1.0\x01" "21004=13064\x01" "21004=13064\x01" "1205=15\x01", false },
        { "a data tag padded with a zero", "8=QEL1.0\x01" "21004=13064\x01" "01205=15\x01", false },
        { "a field without a tag", "8=QEL1.0\x01" "21004=13064\x01" "1205\x01", false },
        { "a field with an empty tag", "8=QEL1.0\x01" "21004=13064\x01" "=15\x01", false },
        { "a tag of seven digits", "8=QEL1.0\x01" "21004=13064\x01" "1021004=11116\x01", false },
        // "8=CTRL1.0" heads the heartbeat alone, and the heartbeat has no other head.
        { "a registration under the heartbeat's head", "8=CTRL1.0\x01" "21004=13064\x01" "1205=15\x01", false },
        { "a mobile check under the heartbeat's head", "8=CTRL1.0\x01" "21004=13028\x01" "2002=13800138000\x01", false },
        { "the heartbeat under the request head", "8=QEL1.0\x01" "21004=10\x01", false },
    };
    const std::string unreadable = sim::trade::Reply::unreadable();
    // command() turns separators into bars, so the sealed half needs the expected refusal in that
    // form too.
    std::string unreadableBars = unreadable;
    std::replace(unreadableBars.begin(), unreadableBars.end(), '\x01', '|');
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = plain(c.text);
        ASSERT_EQ(15, lastType);
        EXPECT_EQ(0u, lastCookie);
        if (c.taken) {
            // A reply bears the number of its request plus one: 13028 is answered by 13029, just
            // as 11116 is by 11117.
            EXPECT_EQ(0u, body.find("8=QEL1.0\x01" "21004=13029\x01")) << body;
        } else {
            EXPECT_EQ(unreadable, body);
            EXPECT_EQ(std::string::npos, body.find("21010=")) << body;
            ++refused;
        }
    }
    EXPECT_EQ(refused, service.plainRefused());

    // Sealed, the same texts are refused too: the back office reads a function one way, whatever
    // the wire.
    int sealedRefused = 0;
    // The second pass sends the same table through the session opened at the top. Refusals of
    // sealed commands have a counter of their own, so the plain ones above do not add to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("sealed: ") + c.name);
        const std::string reply = command(c.text);
        if (c.taken) {
            EXPECT_EQ(0u, reply.find("8=QEL1.0|21004=13029|")) << reply;
        } else {
            EXPECT_EQ(unreadableBars, reply);
            ++sealedRefused;
        }
    }
    EXPECT_EQ(sealedRefused, service.commandsRefused());
    EXPECT_TRUE(office.audit().orders.empty());
    // No separator is written after the function here because order begins with one. In the table
    // rows it follows a separator, which leaves an empty field between them.
    const std::string booked = command("8=QEL1.0\x01" "21004=11116" + order);
    EXPECT_EQ(0u, booked.find("8=QEL1.0|21004=11117|")) << booked;
    EXPECT_EQ(1u, office.audit().orders.size());
    // None of the refused registrations reached the back office: the first number is still free.
    const std::string registered = plain("8=QEL1.0\x01" "21004=13064\x01" "1205=15\x01");
    EXPECT_EQ(0u, registered.find("8=QEL1.0\x01" "21004=13065\x01" "2002=13700100001\x01")) << registered;
}

} // namespace
