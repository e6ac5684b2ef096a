/*
 * Checks the server list exchange: the bytes of the request, how the answer is split into market
 * servers, trade servers, texts and flags, and how server lists reach the socket layer. Helpers
 * build payloads field by field, and parse hands one straight to the engine, without a packet
 * header or the receive path. The engine's isonce flag ties both halves together: it stays set
 * until a complete answer has been parsed, and it changes what the next request sends. SocketList
 * adds cleanup for the socket layer's list and the dispatch environment variable, since both
 * outlive a single test.
 */
#include "LifecycleFixture.h"

#include "Socket/Socket.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using Bytes = std::vector<uint8_t>;

// A market string: 16-bit little-endian length, then the bytes.
Bytes s(const std::string& text)
{
    Bytes out(2 + text.size());
    // The length counts bytes, not characters, low byte first: a text of 600 bytes starts with
    // 0x58, 0x02. Texts over 65535 bytes would not fit the field.
    out[0] = uint8_t(text.size());
    out[1] = uint8_t(text.size() >> 8);
    std::copy(text.begin(), text.end(), out.begin() + 2);
    return out;
}

// A braced part such as { 1, 0 } becomes a vector of those two bytes, not a size with a fill
// value.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes i16(int16_t n)
{
    // The cast to unsigned keeps the sign out of the shift: -5 is 0xFFFB and gives 0xFB, 0xFF.
    return { uint8_t(n), uint8_t(uint16_t(n) >> 8) };
}

// Two market servers, one trade server, notice, version, download address, flags 1 and 0.
const Bytes kAnswer = cat({ i16(2), s("10.0.0.1:8080"), s("quotes.example:9000"), i16(1), s("127.0.0.1:7001"),
                            s("欢迎使用"), s("2.0.1"), s("https://example.com/qel"), { 1, 0 } });

struct ServerList : LifecycleFixture {
    void SetUp() override
    {
        // Has to come first, as it creates the engine. The fixed version and id then make the
        // request bytes predictable.
        LifecycleFixture::SetUp();
        engine().strCurVerNo = "1.0.0";
        ASSERT_TRUE(engine().setUserInfoValue("DeviceID", fnd::plist::Value("2131234567890123456")));
    }
    void parse(const Bytes& payload) { engine().parseServerlistData(payload.data(), int(payload.size())); }
};

TEST_F(ServerList, RequestMarksTheDeviceIdWhileOnce)
{
    engine().requestServerlist(0);
    ASSERT_EQ(LifecycleNet::sent.size(), 1u);
    // The length field covers the body alone: 7 bytes for the version, 22 for the id with its R, 8
    // for "iphone" and 1 for the last byte make 38.
    const Bytes expected {
        0x7B, 0xE8, 0x03, 0x00, 0x00, 0x26, 0x00,                 // tag, 1000, attributes, 38
        0x05, 0x00, '1', '.', '0', '.', '0',                      // version
        0x14, 0x00, '2', '1', '3', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6', 'R',
        0x06, 0x00, 'i', 'p', 'h', 'o', 'n', 'e',
        0x00,                                                     // bUserStatus 1: not logged in
    };
    EXPECT_EQ(LifecycleNet::sent[0], expected);
    EXPECT_EQ(engine().iptype, 0);
}

// A first start makes its id for the request and saves it once the request is out; every later
// request, this start's or the next one's, sends that same id.
TEST_F(ServerList, AFirstStartsNewIdIsSentThenSavedAndKept)
{
    // Wipes the id saved by SetUp, which puts the engine back to a first start.
    ASSERT_TRUE(engine().setUserInfoValue("DeviceID", fnd::plist::Value("")));
    const auto sentId = [](const Bytes& packet) {
        // The id's text begins at 16. Taking 19 bytes from there leaves out the R that follows it
        // while isonce is set.
        const size_t at = 7 + 2 + 5 + 2;  // header, version, the id's length
        return std::string(packet.begin() + at, packet.begin() + at + 19);
    };
    engine().requestServerlist(0);
    ASSERT_EQ(LifecycleNet::sent.size(), 1u);
    const std::string id = sentId(LifecycleNet::sent[0]);
    EXPECT_EQ(id.substr(0, 3), "213");
    // Called for its return value, which must be the id already sent and not a newly made one.
    EXPECT_EQ(engine().setDeviceID(), id) << "saved as sent";
    engine().requestServerlist(0);
    ASSERT_EQ(LifecycleNet::sent.size(), 2u);
    EXPECT_EQ(sentId(LifecycleNet::sent[1]), id);
}

TEST_F(ServerList, RequestAfterAnAnswerHasNoMarkAndTheInvertedLoggedInByte)
{
    parse(kAnswer);
    ASSERT_FALSE(engine().isonce);
    // Status 0 sends 1, while 1 and 2 both send 0, so the byte tells zero from non-zero and does
    // not copy the status.
    for (auto [status, byte] : { std::pair { 0, 1 }, std::pair { 1, 0 }, std::pair { 2, 0 } }) {
        LifecycleNet::sent.clear();
        engine().bUserStatus = status;
        engine().requestServerlist(0);
        ASSERT_EQ(LifecycleNet::sent.size(), 1u);
        const Bytes& packet = LifecycleNet::sent[0];
        // Without the R the id field takes 21 bytes instead of 22, which makes the body 37. The
        // id's length sits at 7 + 7 = 14 and its last digit at 14 + 2 + 18 = 34.
        ASSERT_EQ(packet.size(), 7u + 7 + 21 + 8 + 1);
        EXPECT_EQ(packet[5], 37);
        EXPECT_EQ(Bytes(packet.begin() + 14, packet.begin() + 16), (Bytes { 0x13, 0x00 }));
        EXPECT_EQ(packet[14 + 2 + 18], '6') << "no R after the id";
        EXPECT_EQ(packet.back(), byte) << "bUserStatus " << status;
    }
}

TEST_F(ServerList, AnswerFillsListsNoticeVersionAndFlagsAndClosesTheDispatchConnection)
{
    parse(kAnswer);
    DataEngine& e = engine();
    ASSERT_EQ(e.serverAddrlist.size(), 2u);
    EXPECT_EQ(e.serverAddrlist[0].seraddress, "10.0.0.1");
    EXPECT_EQ(e.serverAddrlist[0].port, 8080);
    EXPECT_EQ(e.serverAddrlist[1].seraddress, "quotes.example");
    EXPECT_EQ(e.serverAddrlist[1].port, 9000);
    ASSERT_EQ(e.wtserverAddrlist.size(), 1u);
    EXPECT_EQ(e.wtserverAddrlist[0].seraddress, "127.0.0.1");
    EXPECT_EQ(e.wtserverAddrlist[0].port, 7001);
    // Besides filling the list, parsing makes its first entry the current address and port.
    EXPECT_STREQ(e.serverAddr, "10.0.0.1");
    EXPECT_EQ(e.serverPort, 8080);
    EXPECT_EQ(e.loginnews, "欢迎使用");
    EXPECT_EQ(e.newverno, "2.0.1");
    EXPECT_EQ(e.downloadaddrs, "https://example.com/qel");
    EXPECT_TRUE(e.isupdate);
    EXPECT_FALSE(e.isforceupdate);
    EXPECT_FALSE(e.isonce);
    EXPECT_EQ(LifecycleNet::endCalls, 1);
}

TEST_F(ServerList, AnswerAfterStartUpKeepsTheConnection)
{
    // This flag alone decides: the same answer parsed without this line ends the connection once.
    engine().bInitStatus = false;
    parse(kAnswer);
    EXPECT_EQ(engine().serverAddrlist.size(), 2u);
    EXPECT_EQ(LifecycleNet::endCalls, 0);
}

TEST_F(ServerList, EntriesSplitAtTheLastColon)
{
    // Text without a colon counts wholly as the port, and "nocolon" is no number, so the port is
    // 0. Such an entry still takes its place in the list, with an empty address.
    parse(cat({ i16(3), s("nocolon"), s("fe80::1:8443"), s("host:"), i16(0), s(""), s(""), s(""), { 0, 0 } }));
    const auto& list = engine().serverAddrlist;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].seraddress, "");
    EXPECT_EQ(list[0].port, 0);
    EXPECT_EQ(list[1].seraddress, "fe80::1");
    EXPECT_EQ(list[1].port, 8443);
    EXPECT_EQ(list[2].seraddress, "host");
    EXPECT_EQ(list[2].port, 0);
}

TEST_F(ServerList, ReadStringAddressTable)
{
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        const char* port;
    };
    // A buffer of 50 holds 49 characters and the terminator, so 49 is the longest part that fits
    // and 50 the shortest that fails. The strings are named because the table keeps only pointers
    // into them.
    const std::string host49(49, 'h'), host50(50, 'h');
    const std::string long49 = host49 + ":1", long50 = host50 + ":1", port50 = "h:" + std::string(50, '9');
    const Case cases[] = {
        { "192.168.1.20:8080", true, "192.168.1.20", "8080" },
        { "nocolon", true, "", "nocolon" },
        { "a:b:99", true, "a:b", "99" },
        { ":7", true, "", "7" },
        { "", true, "", "" },
        { long49.c_str(), true, host49.c_str(), "1" },
        { long50.c_str(), false, "", "" },
        { port50.c_str(), false, "", "" },
    };
    for (const Case& c : cases) {
        char address[50];
        char port[50];
        // Filled with a visible letter so that an untouched or unterminated buffer cannot pass for
        // an empty string. On failure both parts must come back empty, even the one that would
        // have fitted, like the "1" of long50.
        std::memset(address, 'x', sizeof address);
        std::memset(port, 'x', sizeof port);
        EXPECT_EQ(DataEngine::readStringAddress(c.text, address, sizeof address, port, sizeof port), c.ok) << c.text;
        EXPECT_STREQ(address, c.address) << c.text;
        EXPECT_STREQ(port, c.port) << c.text;
    }
}

TEST_F(ServerList, CountOfZeroOrLessKeepsThePreviousList)
{
    parse(kAnswer);
    // Each list goes by its own count: the two market servers stay, while the single trade server
    // is replaced by two.
    parse(cat({ i16(0), i16(2), s("1.1.1.1:1"), s("2.2.2.2:2"), s(""), s(""), s(""), { 0, 0 } }));
    EXPECT_EQ(engine().serverAddrlist.size(), 2u);
    ASSERT_EQ(engine().wtserverAddrlist.size(), 2u);
    EXPECT_EQ(engine().wtserverAddrlist[1].seraddress, "2.2.2.2");
    // The counts are signed. A negative one means that no entries follow, so the texts start right
    // after the two counts.
    parse(cat({ i16(-1), i16(-5), s(""), s(""), s(""), { 0, 0 } }));
    EXPECT_EQ(engine().serverAddrlist.size(), 2u);
    EXPECT_EQ(engine().wtserverAddrlist.size(), 2u);
    EXPECT_EQ(engine().downloadaddrs, "") << "texts are replaced";
}

TEST_F(ServerList, OnlyAnUpgradeByteOfOneSetsTheFlags)
{
    // The first round sets both flags and the second must clear them again. The values 2 and 255
    // show that a byte is compared with 1, not tested for non-zero.
    for (auto [update, force, isupdate, isforce] :
         { std::tuple { 1, 1, true, true }, std::tuple { 2, 0, false, false }, std::tuple { 0, 255, false, false } }) {
        parse(cat({ i16(0), i16(0), s(""), s(""), s(""), { uint8_t(update), uint8_t(force) } }));
        EXPECT_EQ(engine().isupdate, isupdate) << update;
        EXPECT_EQ(engine().isforceupdate, isforce) << force;
    }
}

TEST_F(ServerList, ShortOrLyingAnswersChangeNothing)
{
    // Tries every proper prefix except the empty one. Even an answer short of just its last flag
    // must leave no trace, so nothing may be stored before the whole payload has been read.
    for (size_t cut = 1; cut < kAnswer.size(); ++cut) {
        parse(Bytes(kAnswer.begin(), kAnswer.begin() + cut));
        ASSERT_TRUE(engine().serverAddrlist.empty()) << cut;
        ASSERT_TRUE(engine().isonce) << cut;
    }
    Bytes lying = kAnswer;
    // Changes the low byte of the market count from 2 to 64, with no further data behind it.
    lying[0] = 0x40;  // 64 servers announced
    parse(lying);
    EXPECT_TRUE(engine().serverAddrlist.empty());
    // Covers the cut answers as well: a rejected answer must not end the connection.
    EXPECT_EQ(LifecycleNet::endCalls, 0);
}

TEST_F(ServerList, OverlongEntryIsLeftOutAndTheRestKept)
{
    // Sixty characters exceed the 49 that fit a 50-byte address buffer. The current server is then
    // the first entry kept, not the first announced.
    parse(cat({ i16(2), s(std::string(60, 'a') + ":80"), s("10.1.1.1:81"), i16(0), s(""), s(""), s(""), { 0, 0 } }));
    ASSERT_EQ(engine().serverAddrlist.size(), 1u);
    EXPECT_STREQ(engine().serverAddr, "10.1.1.1");
}

TEST_F(ServerList, NoticeIsCutAt511Bytes)
{
    // The version is still found after the cut notice, so reading must move on by the announced
    // 600 bytes and not by the 511 kept. The version in turn is cut from 120 bytes to 99.
    parse(cat({ i16(0), i16(0), s(std::string(600, 'n')), s(std::string(120, 'v')), s(""), { 0, 0 } }));
    EXPECT_EQ(engine().loginnews.size(), 511u);
    EXPECT_EQ(engine().newverno.size(), 99u);
}

// The socket layer's list is process-wide: each case leaves it empty.
struct SocketList : ServerList {
    void SetUp() override
    {
        ServerList::SetUp();
        ClearServerInfo();
        // A value inherited from the shell would replace the default table that these cases
        // expect.
        unsetenv("QEL_DISPATCH");
    }
    void TearDown() override
    {
        ClearServerInfo();
        unsetenv("QEL_DISPATCH");
        ServerList::TearDown();
    }
};

TEST_F(SocketList, MarketServersFillTheLayerUpToItsLimit)
{
    // One of the 30 entries is made unusable below, which leaves 29, and the layer must still stop
    // at kNetServerMax.
    for (int i = 0; i < 30; ++i)
        engine().serverAddrlist.push_back(ServerInfo { "10.0.0." + std::to_string(i), 9000 + i });
    engine().serverAddrlist[1].seraddress.clear();  // unusable: skipped, the rest still loads
    engine().InitSockServerList();
    EXPECT_EQ(getServerCount(), kNetServerMax);
}

TEST_F(SocketList, EmptyMarketListAddsNothing)
{
    engine().InitSockServerList();
    EXPECT_EQ(getServerCount(), 0);
}

TEST_F(SocketList, DispatchServersDefaultToLoopbackWithTheFirstTwice)
{
    auto table = DataEngine::dispatchServerList();
    ASSERT_EQ(table.size(), 4u);
    for (const ServerInfo& server : table) {
        EXPECT_EQ(server.seraddress, "127.0.0.1");
        EXPECT_EQ(server.port, 12346);
    }
    // The four entries are identical and all are counted, so the layer does not drop duplicates.
    engine().InitSockMangeServerList();
    EXPECT_EQ(getServerCount(), 4);
}

TEST_F(SocketList, DispatchSettingOverridesTheTable)
{
    // Two servers fill the four places with ports 4000, 4001, 4000, 4000: the first comes round
    // again in the third place and once more in the last.
    setenv("QEL_DISPATCH", "10.9.8.7:4000,10.9.8.6:4001", 1);
    auto table = DataEngine::dispatchServerList();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].seraddress, "10.9.8.7");
    EXPECT_EQ(table[0].port, 4000);
    EXPECT_EQ(table[1].port, 4001);
    EXPECT_EQ(table[2].port, 4000);
    EXPECT_EQ(table[3].seraddress, "10.9.8.7");
    EXPECT_EQ(table[3].port, 4000);

    // The final 1 lets setenv overwrite the value set above; with 0 the old servers would stay.
    setenv("QEL_DISPATCH", "nonsense", 1);
    EXPECT_EQ(DataEngine::dispatchServerList()[0].port, 12346) << "an unusable setting keeps the defaults";
}

} // namespace
