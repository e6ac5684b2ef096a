/*
 * Checks the engine's packet handling without a connection: requests are read back from its queue,
 * and replies are handed to it as raw bytes. A key exchange comes first, since requestD draws the
 * client random and the accepting reply then gives the session key, the cookie and the first
 * sequence number. Commands are sealed under that key and numbered when they leave. Fixed random
 * bytes and a fixed password make the recorded packets repeat exactly, while sealRaw and frame
 * build the ones with false lengths, whose dropping shows in an unchanged recorder.
 */
#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradePacket.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "Trade/DataProvider/crc32_crypto.h"
#include "tests/TradeTransport/TradeFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

namespace {

std::string S(const char* bytes, size_t size) { return std::string(bytes, size); }
// sizeof keeps the zero bytes inside the data, where strlen would stop at the first. It takes
// string literals only; for a pointer, sizeof would give the pointer's size.
#define BYTES(literal) S(literal, sizeof(literal) - 1)

// Vectors worked out from the packet tables with an independent AES, MD5, CRC-32 and zlib:
// broker "QEL", mobile "13800138000", client random 00..0F, communication password "密码1"
// (GB18030 C3 DC C2 EB 31), server random A0..AF, first sequence 100, cookie 0x12345678.
const std::string kKeyRequest = BYTES(
    "\x4E\x4A\x72\xEF\x00\x0D\x00\x00\x00\x00\x00\x00\x00\x00\x40\x00"
    "\x00\x00\x40\x00\x00\x00\x51\x45\x4C\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x31\x33"
    "\x38\x30\x30\x31\x33\x38\x30\x30\x30\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D"
    "\x0E\x0F\x00\x00\x00\x00");
const std::string kSessionKey = BYTES("\xFA\xA5\x51\x4B\x11\x99\x0B\x8C\x8F\xCA\x1E\xE7\x40\xB6\x81\x4B");
const std::string kKeyReply = BYTES(
    "\xC6\xE2\xB4\x75\x00\x0D\x78\x56\x34\x12\x00\x00\x00\x00\x26\x00"
    "\x00\x00\x26\x00\x00\x00\x01\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8"
    "\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xEA\x01\x65\xD6\x51\x2F\xA6\xB0\xEE"
    "\x5C\x74\x43\x49\xEF\xC2\x94\x64\x00\x00\x00\x00");
// "8=QEL1.0" SOH "21004=11116" SOH, sequence 100.
const std::string kCommand11116 = BYTES(
    "\x64\x06\xCF\x96\x00\x0C\x78\x56\x34\x12\x00\x00\x00\x00\x40\x00"
    "\x00\x00\x40\x00\x00\x00\x81\x2A\x54\xBC\x9E\xA7\x92\xB4\xBD\x1D"
    "\xDC\xE7\x84\xB7\x8D\x0E\x9D\x0B\xDB\x72\x23\x9F\xB8\x25\xC3\x6A"
    "\x74\xFA\x33\x07\x73\x7C\x4C\x8A\xDE\x46\xA1\xCB\x23\xC6\x3C\x17"
    "\x3D\xD3\xE5\xF9\x84\x11\xC5\x0E\x19\x24\xCC\x35\x84\x7B\xF6\xBA"
    "\x6C\xAE\x0E\xDF\x34\x0F");
// Replies carrying "8=QEL1.0" SOH "21004=11117" SOH "21009=ok" SOH: as is, with the text
// compressed inside the CHeader, and with the whole body compressed in the outer header.
const std::string kReplyText = BYTES("8=QEL1.0\x01" "21004=11117\x01" "21009=ok\x01");
const std::string kReplyPlain = BYTES(
    "\xE2\x26\x38\x79\x00\x0C\x78\x56\x34\x12\x00\x00\x00\x00\x40\x00"
    "\x00\x00\x40\x00\x00\x00\xAD\xFA\xD6\x79\xFD\xE6\x00\xC5\x41\x12"
    "\xDF\x0F\x9E\x7E\x22\x01\x7C\xE3\x7B\x57\x5D\x4A\xAC\xF2\x31\xCF"
    "\xEC\x63\x14\x69\xE6\x5C\x4C\x8A\xDE\x46\xA1\xCB\x23\xC6\x3C\x17"
    "\x3D\xD3\xE5\xF9\x84\x11\xC9\x86\xE0\x0F\xEB\xBF\x08\xB0\xDF\xE4"
    "\xB2\xC7\xF7\x68\xA7\xC2");
const std::string kReplyInner = BYTES(
    "\xEB\x37\xC4\xA3\x00\x0C\x78\x56\x34\x12\x00\x00\x00\x00\x40\x00"
    "\x00\x00\x40\x00\x00\x00\x5F\x52\x35\xDC\x89\x33\x1B\x97\x20\x82"
    "\xEE\x2A\x74\xC0\x4F\xA9\xB6\x6F\x58\xD0\xD4\x65\x05\x6D\x9A\x29"
    "\xF1\x49\x9E\x3D\x6C\x36\x77\x3D\x23\xDE\x97\x88\x64\x72\xDC\x33"
    "\xDF\x8F\xB0\x76\xD5\xBD\xC5\x3D\x65\xCF\x9C\x66\xA2\x16\xDA\x31"
    "\x80\xA3\xAC\x35\x4B\xE4");
const std::string kReplyOuter = BYTES(
    "\x86\x1E\xB7\x5D\x01\x0C\x78\x56\x34\x12\x00\x00\x00\x00\x40\x00"
    "\x00\x00\x4B\x00\x00\x00\x78\x9C\x01\x40\x00\xBF\xFF\xF7\xCC\xDD"
    "\xE4\x94\x58\x07\xFD\x17\x51\xCC\x0D\x3E\x31\xB8\x37\x49\x5C\x21"
    "\x80\xEC\x62\x02\x59\x9C\x2D\x86\x72\x06\x9F\x2B\xF9\x4C\x8A\xDE"
    "\x46\xA1\xCB\x23\xC6\x3C\x17\x3D\xD3\xE5\xF9\x84\x11\xC9\x86\xE0"
    "\x0F\xEB\xBF\x08\xB0\xDF\xE4\xB2\xC7\xF7\x68\xA7\xC2\xF7\x56\x21"
    "\x56");

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A command body with any CHeader values, sealed with the codecs directly.
std::string sealRaw(const std::string& key, uint32_t sequence, uint8_t flag, uint32_t expanded, uint32_t carried,
                    const std::string& text)
{
    // The first 29 bytes are the CHeader: MD5 at 0, sequence at 16, compression flag at 20,
    // expanded length at 21, carried length at 25. The lengths are written as given, with no check
    // against the text, so that a test can state false ones.
    std::string plain(29, '\0');
    std::memcpy(&plain[16], &sequence, 4);
    plain[20] = char(flag);
    std::memcpy(&plain[21], &expanded, 4);
    std::memcpy(&plain[25], &carried, 4);
    plain += text;
    // Rounds up to whole AES blocks: 29 + 3 = 32 stays 32, 29 + 4 = 33 becomes 48. The MD5 covers
    // everything after itself, padding included, so it is taken after this step and before the
    // encryption.
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    md5(U(plain) + 16, int(plain.size() - 16), reinterpret_cast<uint8_t*>(&plain[0]));
    std::string out(plain.size(), '\0');
    enc_aes(U(plain), uint32_t(plain.size()), U(key), 16, reinterpret_cast<uint8_t*>(&out[0]), out.size());
    return out;
}

struct PacketRecorder : WTDataEngineOberverInterface {
    void responseC(int function, void*) override { functions.push_back(function); }
    void responseD(int result, void*) override { keyReplies.push_back(result); }
    std::vector<int> functions;
    std::vector<int> keyReplies;
};

// Gives 0, 1, 2 and so on, which for 16 bytes is the client random the recorded vectors were made
// with.
void pinnedRandom(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i);
}

class TradePacketTest : public testing::Test {
protected:
    void SetUp() override
    {
        WT_ClearServerInfo(); // no server: packets stay in the engine's queue for inspection
        engine.setRandomSource(pinnedRandom);
        // Reads the member at each call, so a test can change password after SetUp and before
        // requestD.
        engine.selectedAccountPassword = [this] { return password; };
        engine.observer.attachObserver(&recorder);
    }

    std::string queued() const
    {
        if (engine.requestQueue.empty())
            return {};
        const auto& data = engine.requestQueue.back().data;
        return std::string(data.begin(), data.end());
    }
    void receive(const std::string& bytes) { engine.procResponse(U(bytes), bytes.size(), nullptr); }
    // Leaves the engine with the session key, cookie 0x12345678 and next sequence 100. It works
    // only while password still has its default, since the recorded reply carries a proof made
    // with that one.
    void agree()
    {
        engine.requestD("QEL", 0, "13800138000", 2);
        receive(kKeyReply);
        ASSERT_EQ(1, engine.Judgekey);
    }
    std::string key() const { return std::string(reinterpret_cast<const char*>(engine.privatepws), 16); }

    // UTF-8 here; the engine converts it to GB18030 before use, as the byte-exact request test
    // checks.
    std::string password { "密码1" };
    TradeDataEngine engine;
    PacketRecorder recorder;
};

TEST(TradeCrc32, KnownValues)
{
    // 0xCBF43926 is the usual check value of CRC-32. The split run further down, 5 bytes and then
    // 4, must give the same, so the update function takes and returns a finished CRC.
    EXPECT_EQ(0xCBF43926u, crc32_crypto("123456789", 9));
    EXPECT_EQ(0u, crc32_crypto("", 0));
    EXPECT_EQ(0x414FA339u, crc32_crypto("The quick brown fox jumps over the lazy dog", 43));
    uint32_t running = crc32_crypto_update(0, "12345", 5);
    EXPECT_EQ(0xCBF43926u, crc32_crypto_update(running, "6789", 4));
}

TEST(TradeFunctionNumber, FoundOnlyAtAFieldStart)
{
    // A field starts at the beginning of the text or after a SOH, so 121004= and a 21004= inside
    // another field's value do not count. Zero stands for no usable number: tag absent, value
    // empty or not all digits. The last field may lack its closing SOH.
    const std::pair<const char*, int> cases[] = {
        { "8=QEL1.0\x01" "21004=11117\x01", 11117 },
        { "21004=10\x01", 10 },
        { "8=QEL1.0\x01" "121004=5\x01", 0 },
        { "8=QEL1.0\x01" "1=21004=5\x01", 0 },
        { "8=QEL1.0\x01" "21004=12x\x01", 0 },
        { "8=QEL1.0\x01" "21004=\x01", 0 },
        { "8=QEL1.0\x01" "21004=13029", 13029 },
        { "", 0 },
    };
    for (auto [text, number] : cases)
        EXPECT_EQ(number, tradeFunctionNumber(text)) << text;
}

TEST_F(TradePacketTest, KeyExchangeRequestIsByteExact)
{
    // A leftover cookie that requestD must reset; the expected header carries zero there.
    engine.m_cookie = 77;
    engine.requestD("QEL", 0, "13800138000", 2);
    EXPECT_EQ(kKeyRequest, queued());
    EXPECT_EQ(2, engine.DType);
    EXPECT_EQ(0u, engine.m_cookie);
    // Split literal: the digit 1 would otherwise be read as part of the hex escape.
    EXPECT_STREQ("\xC3\xDC\xC2\xEB" "1", engine.pws);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i, engine.m_rs[i]);
}

TEST_F(TradePacketTest, ClientRandomComesFromTheKernel)
{
    // Null puts the engine back on its own random source. Each value is copied out at once,
    // because the next requestD overwrites m_rs.
    engine.setRandomSource(nullptr);
    engine.requestD("QEL", 0, "13800138000", 0);
    std::string first(reinterpret_cast<const char*>(engine.m_rs), 16);
    engine.requestD("QEL", 0, "13800138000", 0);
    std::string second(reinterpret_cast<const char*>(engine.m_rs), 16);
    EXPECT_NE(std::string(16, '\0'), first);
    EXPECT_NE(first, second);
    // The packet carries the random it keeps.
    const auto& packet = engine.requestQueue.front().data;
    // 22 bytes of header, then body offset 44, where the 20-byte mobile number field that begins
    // at 24 ends. The front packet is the earlier of the two requests, so it is compared with
    // first.
    EXPECT_EQ(first, std::string(reinterpret_cast<const char*>(packet.data()) + 22 + 44, 16));
}

TEST_F(TradePacketTest, LongFieldsAreCutOnCharacterBoundaries)
{
    engine.requestD("国泰君安证券股份有限公司", 0, "138001380001380013800", 0);
    std::string body = queued().substr(22);
    // 20 bytes hold six three-byte characters; the seventh does not fit.
    EXPECT_EQ(std::string("国泰君安证券") + std::string(2, '\0'), body.substr(0, 20));
    EXPECT_EQ("13800138000138001380", body.substr(24, 20));
}

TEST_F(TradePacketTest, KeyReplyWithTheRightProofAgreesOnTheKey)
{
    // The proof in the recorded reply fits only this password together with the pinned client
    // random, so the engine can accept it only if its own derivation gives the same bytes.
    engine.requestD("QEL", 0, "13800138000", 2);
    receive(kKeyReply);
    EXPECT_EQ(1, engine.Judgekey);
    EXPECT_EQ(kSessionKey, key());
    EXPECT_EQ(100u, engine.m_seq);
    EXPECT_EQ(0x12345678u, engine.m_cookie);
    EXPECT_EQ(std::vector<int> { 0 }, recorder.keyReplies);
    // The password was only needed for the derivation.
    EXPECT_EQ(std::string(100, '\0'), std::string(engine.pws, 100));
}

TEST_F(TradePacketTest, WrongPasswordGivesJudgekey0AndLaterRepliesAreDropped)
{
    // The server's reply still says yes; it is the engine that finds the proof not fitting its own
    // password. The observer is told once all the same.
    password = "wrong";
    engine.requestD("QEL", 0, "13800138000", 2);
    receive(kKeyReply);
    EXPECT_EQ(0, engine.Judgekey);
    EXPECT_EQ(std::string(16, '\0'), key());
    EXPECT_EQ(1u, recorder.keyReplies.size());
    receive(kReplyPlain);
    EXPECT_TRUE(recorder.functions.empty());
}

TEST_F(TradePacketTest, KeyReplyWithoutARequestIsDropped)
{
    receive(kKeyReply);
    EXPECT_TRUE(recorder.keyReplies.empty());
    EXPECT_EQ(0, engine.Judgekey);
    EXPECT_EQ(0u, engine.m_cookie);
    // Only one reply per exchange.
    agree();
    // A marker that none of the outcomes tested here uses, so a second handling of the reply would
    // show by overwriting it.
    engine.Judgekey = 5;
    receive(kKeyReply);
    EXPECT_EQ(5, engine.Judgekey);
    EXPECT_EQ(1u, recorder.keyReplies.size());
}

TEST_F(TradePacketTest, RefusalsAlwaysLeaveJudgekey2AndNoKey)
{
    const std::pair<std::string, std::string> cases[] = {
        { BYTES("21009=通讯密码错误\x01"), "通讯密码错误" },
        { BYTES("8=QEL1.0\x01" "21009=busy\x01" "21008=-1\x01"), "busy" },
        { "no tag here", "no tag here" },
        { "", "" },
    };
    for (const auto& [text, reason] : cases) {
        // Each round starts from an agreed key, so that there is something for the refusal to
        // wipe.
        agree();
        engine.Str21009 = "stale";
        engine.requestD("QEL", 0, "13800138000", 2);
        // A first byte of zero means refused, where an accepting reply has 1; the reason starts at
        // body offset 37 and ends with a zero byte. With a 21009 field its value is the reason,
        // otherwise the whole text is, and the stale reason is replaced even by an empty one.
        std::string body(37, '\0');
        body += text;
        body.push_back('\0');
        receive(frame(13, 9, body));
        EXPECT_EQ(2, engine.Judgekey) << text;
        EXPECT_EQ(reason, engine.Str21009) << text;
        EXPECT_EQ(std::string(16, '\0'), key()) << text;
        EXPECT_EQ(9u, engine.m_cookie);
    }
    // A bare refusal byte, no text at all.
    agree();
    engine.requestD("QEL", 0, "13800138000", 2);
    receive(frame(13, 9, std::string(1, '\0')));
    EXPECT_EQ(2, engine.Judgekey);
    EXPECT_EQ(std::string(16, '\0'), key());
}

TEST_F(TradePacketTest, ShortAcceptingKeyReplyIsIgnored)
{
    engine.requestD("QEL", 0, "13800138000", 2);
    // 30 of the 38 body bytes: the accepting byte is there, but the reply ends too early. Cookie 9
    // must not be taken from it.
    receive(frame(13, 9, kKeyReply.substr(22, 30)));
    EXPECT_TRUE(recorder.keyReplies.empty());
    EXPECT_EQ(0u, engine.m_cookie);
    // The exchange is still outstanding: the whole reply is taken.
    receive(kKeyReply);
    EXPECT_EQ(1, engine.Judgekey);
}

TEST_F(TradePacketTest, CommandPacketIsByteExact)
{
    agree();
    engine.requestD("QEL", 0, "13800138000", 2); // left in the queue; the command clears it
    engine.requestCBase("8=QEL1.0\x01" "21004=11116\x01");
    // The key exchange above reset the cookie; a real session keeps the reply's.
    ASSERT_EQ(1u, engine.requestQueue.size());
    // The values the recorded packet was made with; the command is then built again, since the one
    // above carries cookie 0.
    engine.m_cookie = 0x12345678;
    engine.m_seq = 100;
    engine.requestQueue.clear();
    engine.requestCBase("8=QEL1.0\x01" "21004=11116\x01");
    EXPECT_EQ(kCommand11116, queued());
    EXPECT_EQ(100u, engine.m_seq) << "taken as it goes out";
    // Numbered as it goes out, with nothing before it: the same bytes, and the number is taken.
    WTDataBlock& block = engine.requestQueue.back();
    ASSERT_NE(nullptr, block.stamp);
    // prepare seals the current number into the packet; the counter itself moves only with
    // wentOut.
    block.stamp->prepare(block.data);
    block.stamp->wentOut();
    EXPECT_EQ(kCommand11116, queued());
    EXPECT_EQ(101u, engine.m_seq);
}

// The sequence number and the text of a queued command packet, opened with the session key.
std::pair<uint32_t, std::string> openedCommand(const TradeDataEngine& engine, const fnd::SecretBytes& packet)
{
    std::vector<uint8_t> scratch;
    std::string text;
    if (packet.size() < 22 || commPackCrc(packet.data(), packet.size() - 22) != *reinterpret_cast<const uint32_t*>(packet.data())
        || !openCommand(packet.data() + 22, packet.size() - 22, engine.privatepws, scratch, text))
        return { 0, "unreadable" };
    // The opened body keeps its CHeader in scratch, with the sequence after the 16-byte MD5.
    uint32_t sequence;
    std::memcpy(&sequence, scratch.data() + 16, 4);
    return { sequence, text };
}

// Commands and heartbeats take their numbers as they go out, in the order they go, not as they
// are built; a try at the first byte that wrote nothing takes none, nor does a packet dropped
// unsent.
TEST_F(TradePacketTest, SequenceIsTakenAsEachCommandAndHeartbeatGoesOut)
{
    agree();
    const std::string command = "8=QEL1.0\x01" "21004=11100\x01";
    const std::string heart = "8=CTRL1.0\x01" "21004=10\x01";
    engine.requestCBase(command.c_str());
    engine.setprotecttime(30);
    engine.requestheart();
    EXPECT_GE(engine.protecttime(), 30) << "a heartbeat is no command";
    // The heartbeat does not clear the queue.
    ASSERT_EQ(2u, engine.requestQueue.size());
    EXPECT_EQ(100u, engine.m_seq);
    // Copies, because the next command clears the queue that holds the originals.
    WTDataBlock first = engine.requestQueue[0];
    WTDataBlock second = engine.requestQueue[1];
    const std::vector<uint8_t> built(first.data.begin(), first.data.end());

    // The heartbeat goes first; its first try writes nothing.
    second.stamp->prepare(second.data);
    // The repeat must reuse number 100, as only wentOut moves the counter: the heartbeat goes out
    // as 100, the command as 101, and m_seq ends at 102.
    second.stamp->prepare(second.data);
    second.stamp->wentOut();
    first.stamp->prepare(first.data);
    first.stamp->wentOut();
    EXPECT_EQ(std::make_pair(100u, heart), openedCommand(engine, second.data));
    EXPECT_EQ(std::make_pair(101u, command), openedCommand(engine, first.data));
    EXPECT_EQ(102u, engine.m_seq);
    EXPECT_EQ(std::vector<uint8_t>(built.begin() + 4, built.begin() + 22),
              std::vector<uint8_t>(first.data.begin() + 4, first.data.begin() + 22))
        << "the header but for its CRC is as built";

    // A command clears the queue; one prepared but dropped unsent leaves its number to the next.
    engine.requestCBase("8=QEL1.0\x01" "21004=11102\x01");
    EXPECT_EQ(1u, engine.requestQueue.size());
    EXPECT_LT(engine.protecttime(), 30) << "a command restarts the idle count";
    WTDataBlock dropped = engine.requestQueue.back();
    // Sealed with 102 but never reported as gone, so the following command gets 102 too and m_seq
    // ends at 103.
    dropped.stamp->prepare(dropped.data);
    engine.requestCBase("8=QEL1.0\x01" "21004=11104\x01");
    WTDataBlock& next = engine.requestQueue.back();
    next.stamp->prepare(next.data);
    next.stamp->wentOut();
    EXPECT_EQ(std::make_pair(102u, std::string("8=QEL1.0\x01" "21004=11104\x01")), openedCommand(engine, next.data));
    EXPECT_EQ(103u, engine.m_seq);
}

// A sealed command takes another number and stays whole; under another key it is left untouched.
TEST(TradeRenumber, RenumbersUnderItsKeyOnly)
{
    const std::string key = kSessionKey;
    const std::string text = "8=QEL1.0\x01" "21004=11116\x01";
    for (uint32_t number : { 100u, 101u, 0xFFFFFFFFu }) {
        std::vector<uint8_t> packet(kCommand11116.begin(), kCommand11116.end());
        ASSERT_TRUE(renumberCommand(packet.data(), packet.size(), number, U(key))) << number;
        const std::string body(packet.begin() + 22, packet.end());
        // The expected body is sealed afresh, so the MD5 and the padding have to fit the new
        // number as well.
        EXPECT_EQ(sealRaw(key, number, 0, uint32_t(text.size()), uint32_t(text.size()), text), body) << number;
        uint32_t crc;
        std::memcpy(&crc, packet.data(), 4);
        EXPECT_EQ(commPackCrc(packet.data(), packet.size() - 22), crc) << number;
        EXPECT_EQ(kCommand11116.substr(4, 18), std::string(packet.begin() + 4, packet.begin() + 22)) << number;
    }
    EXPECT_EQ(kCommand11116, [&] {
        std::vector<uint8_t> packet(kCommand11116.begin(), kCommand11116.end());
        EXPECT_FALSE(renumberCommand(packet.data(), packet.size(), 7, U(std::string(16, 'k'))));
        return std::string(packet.begin(), packet.end());
    }());
    // In turn: nothing, a header without a body, a single block that cannot hold the 29-byte
    // CHeader, and a body one byte short of whole blocks.
    for (size_t size : { size_t(0), size_t(22), size_t(22 + 16), kCommand11116.size() - 1 }) {
        std::vector<uint8_t> packet(kCommand11116.begin(), kCommand11116.begin() + long(size));
        EXPECT_FALSE(renumberCommand(packet.data(), packet.size(), 7, U(key))) << size;
    }
}

TEST_F(TradePacketTest, BodiesArePaddedToWholeBlocks)
{
    agree();
    // The body is 29 bytes of CHeader plus the text, rounded up to 16: 29 + 19 = 48 fits exactly,
    // 29 + 20 = 49 takes 64. The largest body is 5120, so 5091 characters still fit and 5092 are
    // refused with nothing queued.
    const std::pair<size_t, size_t> cases[] = { { 3, 32 }, { 4, 48 }, { 19, 48 }, { 20, 64 }, { 5091, 5120 } };
    for (auto [textLength, bodyLength] : cases) {
        std::string text(textLength, 'x');
        ASSERT_TRUE(engine.requestCBase(text.c_str()));
        EXPECT_EQ(22 + bodyLength, queued().size()) << textLength;
    }
    std::string tooLong(5092, 'x');
    engine.requestQueue.clear();
    EXPECT_FALSE(engine.requestCBase(tooLong.c_str()));
    EXPECT_TRUE(engine.requestQueue.empty());
}

TEST_F(TradePacketTest, RepliesOpenPlainAndCompressed)
{
    agree();
    const std::pair<const char*, const std::string*> cases[] = {
        { "as is", &kReplyPlain }, { "inner zlib", &kReplyInner }, { "outer zlib", &kReplyOuter },
    };
    for (auto [name, reply] : cases) {
        recorder.functions.clear();
        receive(*reply);
        EXPECT_EQ(std::vector<int> { 11117 }, recorder.functions) << name;
    }
    std::vector<uint8_t> scratch;
    std::string text;
    // The outer form is left out: its body has to be expanded before openCommand can read it.
    for (const std::string* reply : { &kReplyPlain, &kReplyInner }) {
        ASSERT_TRUE(openCommand(U(*reply) + 22, reply->size() - 22, U(kSessionKey), scratch, text));
        EXPECT_EQ(kReplyText, text);
    }
}

TEST_F(TradePacketTest, CrcBrokenPacketIsDroppedAndTheNextOneHandled)
{
    agree();
    // None of these offsets touches the lengths at 14 to 21, so the engine can still find where
    // the broken packet ends. Only the second packet is handled, hence a single 11117.
    const std::pair<const char*, size_t> flips[] = { { "CRC", 0 }, { "header", 9 }, { "body", 40 } };
    for (auto [name, at] : flips) {
        recorder.functions.clear();
        std::string broken = kReplyPlain;
        broken[at] = char(broken[at] ^ 0x20);
        receive(broken + kReplyInner);
        EXPECT_EQ(std::vector<int> { 11117 }, recorder.functions) << name;
    }
}

TEST_F(TradePacketTest, LyingInnerLengthsAreDropped)
{
    agree();
    std::string key = kSessionKey;
    std::string compressed(64, '\0');
    uLongf size = compressed.size();
    ::compress(reinterpret_cast<Bytef*>(&compressed[0]), &size, U(kReplyText), kReplyText.size());
    compressed.resize(size);
    struct Case {
        const char* name;
        std::string body;
    };
    // kReplyText has 30 bytes. Carried as 400 it would run past the 64-byte body; an expanded
    // length of 10 contradicts the 30 carried uncompressed; 99 is more than the stream yields.
    // frame gives each body a right CRC, so it is the inner checks that must drop them.
    const Case cases[] = {
        { "carried past the body", sealRaw(key, 1, 0, 400, 400, kReplyText) },
        { "expanded differs from carried", sealRaw(key, 1, 0, 10, uint32_t(kReplyText.size()), kReplyText) },
        { "expansion beyond the maximum", sealRaw(key, 1, 1, 2u << 20, uint32_t(compressed.size()), compressed) },
        { "expansion shorter than said", sealRaw(key, 1, 1, 99, uint32_t(compressed.size()), compressed) },
        { "not a zlib stream", sealRaw(key, 1, 1, 30, 12, "not zlib....") },
        { "not whole blocks", sealRaw(key, 1, 0, 3, 3, "abc").substr(0, 31) },
        { "shorter than a CHeader", sealRaw(key, 1, 0, 0, 0, "").substr(0, 16) },
        { "wrong key", sealRaw(std::string(16, 'k'), 1, 0, uint32_t(kReplyText.size()), uint32_t(kReplyText.size()), kReplyText) },
    };
    for (const Case& c : cases) {
        receive(frame(12, 1, c.body));
        EXPECT_TRUE(recorder.functions.empty()) << c.name;
    }
    // The same compressed text with true lengths is handled, which shows that the cases above fail
    // for their faults and not for how they are built.
    receive(frame(12, 1, sealRaw(key, 1, 1, uint32_t(kReplyText.size()), uint32_t(compressed.size()), compressed)));
    EXPECT_EQ(std::vector<int> { 11117 }, recorder.functions);
}

TEST_F(TradePacketTest, OuterExpansionFaultsAreDropped)
{
    agree();
    std::string body = kReplyOuter.substr(22);
    receive(frame(12, 1, body, 1, 63));           // expands to more than said
    receive(frame(12, 1, body, 1, 2u << 20));     // beyond the maximum
    receive(frame(12, 1, "garbage", 1, 64));      // not zlib
    EXPECT_TRUE(recorder.functions.empty());
    receive(frame(12, 1, body, 1, 64));
    EXPECT_EQ(std::vector<int> { 11117 }, recorder.functions);
}

TEST_F(TradePacketTest, PlainRepliesOnlyForFunctionsSentPlain)
{
    auto plain = [](const char* function) {
        return frame(15, 0, std::string("8=QEL1.0\x01" "21004=") + function + "\x01" "2002=x\x01");
    };
    // A type 15 packet has no seal, so the function number decides whether it may pass; 11117, for
    // one, is the reply to a sealed command and is dropped here.
    const std::pair<const char*, bool> cases[] = {
        { "13029", true }, { "13055", true }, { "13057", true }, { "13065", true },
        { "13028", true }, // a failed 13028 answers with its own number
        { "11117", false }, { "10", false }, { "11917", false }, { "11925", false }, { "0", false },
    };
    for (auto [function, dispatched] : cases) {
        recorder.functions.clear();
        receive(plain(function));
        EXPECT_EQ(dispatched, !recorder.functions.empty()) << function;
    }
    receive(frame(15, 0, "no function at all"));

    // 11916 and 11924 answer plain only after their plain form.
    recorder.functions.clear();
    // Sending 11916 plain lets 11917 in but not 11925, whose request 11924 was not sent. Sending
    // 11916 sealed below takes the permission away again.
    ASSERT_TRUE(engine.requestPlain("8=QEL1.0\x01" "21004=11916\x01", 11916));
    receive(plain("11917"));
    receive(plain("11925"));
    EXPECT_EQ(std::vector<int> { 11917 }, recorder.functions);
    agree();
    engine.requestCBase("8=QEL1.0\x01" "21004=11916\x01");
    recorder.functions.clear();
    receive(plain("11917"));
    EXPECT_TRUE(recorder.functions.empty());
}

TEST_F(TradePacketTest, Request13028IsAPlainPacket)
{
    ASSERT_TRUE(engine.request13028("13800138000", "7"));
    // The second argument is kept in the engine as a number and does not go into the packet.
    EXPECT_EQ(7, engine.TYPE13028);
    std::string text = BYTES("8=QEL1.0\x01" "21004=13028\x01" "2002=13800138000\x01");
    EXPECT_EQ(frame(15, 0, text), queued());
    // A value that would start a field of its own is refused.
    engine.requestQueue.clear();
    EXPECT_FALSE(engine.request13028("138\x01" "21004=1", "7"));
    EXPECT_TRUE(engine.requestQueue.empty());
}

TEST_F(TradePacketTest, EmptyAndTruncatedInputChangesNothing)
{
    agree();
    receive("");
    // One byte less than a header, then a whole header with a body one byte short. The last two
    // are whole packets, one with an empty sealed body and one of type 99, for which nothing is
    // heard.
    receive(kReplyPlain.substr(0, 21));
    receive(kReplyPlain.substr(0, kReplyPlain.size() - 1));
    receive(frame(12, 1, ""));
    receive(frame(99, 1, "x"));
    EXPECT_TRUE(recorder.functions.empty());
}

} // namespace
