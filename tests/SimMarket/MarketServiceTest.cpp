#include "Market/DataProvider/DataEngine.h"
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/FundPoolAnswers.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/MarketData.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketService.h"
#include "Simulator/SimLog.h"
#include "Socket/Socket.h"
#include "Foundation/ByteWriter.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct Seen {
    uint8_t tag;
    uint16_t datatype;
    Bytes payload;
    uint64_t sessionId;
    bool operator==(const Seen&) const = default;
};

class MarketServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::setSimLogQuiet(true);
        for (uint16_t type : { 2939, 2940, 2942 })
            service.handle(type, [this](sim::Connection& connection, const sim::MarketService::Request& request) {
                seen.push_back({ request.tag, request.datatype, Bytes(request.payload.begin(), request.payload.end()),
                                 request.sessionId });
                if (request.datatype == 2940) {
                    const Bytes answer { 1, 2, 3 };
                    sim::MarketService::answer(connection, request, answer, request.attribute == 2);
                }
            });
        ASSERT_TRUE(listener.listen(0));
    }
    void TearDown() override
    {
        if (client >= 0)
            ::close(client);
        listener.close();
        sim::setSimLogQuiet(false);
    }

    void connectClient()
    {
        client = testing_support::connectLoopback(listener.port());
        ASSERT_GE(client, 0);
    }
    void write(const Bytes& bytes) { ASSERT_EQ(::send(client, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    void pumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500 && !done(); ++i)
            loop.runOnce(0.01);
    }
    Bytes readAnswer(size_t count)
    {
        Bytes got;
        uint8_t buffer[256];
        pumpUntil([&] {
            ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
            return got.size() >= count;
        });
        return got;
    }

    sim::EventLoop loop;
    sim::MarketService service;
    sim::Listener listener { loop, service };
    std::vector<Seen> seen;
    int client { -1 };
};

TEST_F(MarketServiceTest, GroupPackBehindASessionPacketArrivesAsItsRequests)
{
    connectClient();
    write({ 0x7B, 0x6D, 0x0B, 0x00, 0x00, 0x08, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
            0x3C, 0x7B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x41, 0x42,
            0x3C, 0x7C, 0x0B, 0x00, 0x00, 0x00, 0x00,
            0x7C, 0x7E, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x09 });
    pumpUntil([&] { return seen.size() >= 3; });
    const std::vector<Seen> expected {
        { 0x3C, 2939, { 0x41, 0x42 }, 0x0102030405060708ULL },
        { 0x3C, 2940, {}, 0x0102030405060708ULL },
        { 0x7C, 2942, { 0x09 }, 0x0102030405060708ULL },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(service.requestCount(), 3u);
}

TEST_F(MarketServiceTest, PacketCutAcrossWritesWaitsForItsRest)
{
    connectClient();
    write({ 0x3B, 0x7B, 0x0B, 0x00 });
    loop.runOnce(0.02);
    write({ 0x00, 0x03, 0x00, 0x61 });
    loop.runOnce(0.02);
    EXPECT_TRUE(seen.empty());
    write({ 0x62, 0x63 });
    pumpUntil([&] { return !seen.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Seen { 0x3B, 2939, { 0x61, 0x62, 0x63 }, 0 }));
}

TEST_F(MarketServiceTest, AnswerCarriesTheRequestTagAndMarksCompression)
{
    connectClient();
    write({ 0xBB, 0x7C, 0x0B, 0x00, 0x00, 0x00, 0x00 });
    EXPECT_EQ(readAnswer(10), (Bytes { 0xBB, 0x7C, 0x0B, 0x00, 0x00, 0x03, 0x00, 0x01, 0x02, 0x03 }));
    write({ 0x05, 0x7C, 0x0B, 0x02, 0x00, 0x00, 0x00 });
    EXPECT_EQ(readAnswer(10), (Bytes { 0x05, 0x7C, 0x0B, 0x02, 0x00, 0x03, 0x00, 0x01, 0x02, 0x03 }));
}

TEST_F(MarketServiceTest, TypeWithoutHandlerIsSkippedAndTheStreamGoesOn)
{
    connectClient();
    write({ 0x3B, 0xE7, 0x03, 0x00, 0x00, 0x02, 0x00, 0xAA, 0xBB,
            0x3B, 0x7C, 0x0B, 0x00, 0x00, 0x00, 0x00 });
    EXPECT_EQ(readAnswer(10), (Bytes { 0x3B, 0x7C, 0x0B, 0x00, 0x00, 0x03, 0x00, 0x01, 0x02, 0x03 }));
    EXPECT_EQ(service.requestCount(), 2u);
}

namespace {

// A K-line request for SH600103's 5-minute bars: the newest (date 0) or those before a date.
Bytes klineRequest(uint8_t tag, int32_t date)
{
    fnd::ByteWriter payload;
    payload.str("SH600103");
    payload.i8(2);
    payload.i32(date);
    payload.u16(48);
    Bytes packet { tag, 0x80, 0x0B, 0x00, 0x00, uint8_t(payload.size()), 0x00 };
    const Bytes body = payload.take();
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

} // namespace

// Answers lost as asked (--market-lose-reply): of the requests of one type (K-lines: of one
// ask), those after the first `skip` lose their answers, `count` of them, each logged; the
// connection stays open and the requests after are answered, in their order.
TEST_F(MarketServiceTest, AnswersLostAsAskedLeaveTheConnectionOpenAndTheNextAnswered)
{
    service.handle(2944, [](sim::Connection& connection, const sim::MarketService::Request& request) {
        const Bytes answer { 7 };
        sim::MarketService::answer(connection, request, answer);
    });
    const int32_t page = 0x1A2B3C4D;
    struct Case {
        const char* what;
        uint16_t datatype;
        sim::KlineAsk ask;
        int count, skip;
        std::vector<Bytes> requests;   // tags 1, 2, 3, … in order
        std::vector<uint8_t> answered; // the tags answered
    };
    const Bytes other { 0x09, 0x7C, 0x0B, 0x00, 0x00, 0x00, 0x00 };  // 2940, tag 9, always answered
    const Case cases[] = {
        { "the first of a type", 2944, sim::KlineAsk::Any, 1, 0,
          { klineRequest(1, 0), klineRequest(2, page), klineRequest(3, 0) }, { 2, 3 } },
        { "two after one", 2944, sim::KlineAsk::Any, 2, 1,
          { klineRequest(1, 0), klineRequest(2, page), klineRequest(3, 0), klineRequest(4, 0) }, { 1, 4 } },
        { "a page", 2944, sim::KlineAsk::Page, 1, 0,
          { klineRequest(1, 0), klineRequest(2, page), klineRequest(3, page) }, { 1, 3 } },
        { "the newest after a full load", 2944, sim::KlineAsk::Newest, 1, 1,
          { klineRequest(1, 0), klineRequest(2, page), klineRequest(3, 0), klineRequest(4, 0) }, { 1, 2, 4 } },
        { "another type's", 2945, sim::KlineAsk::Any, 1, 0,
          { klineRequest(1, 0), klineRequest(2, page) }, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.loseAnswers(c.datatype, c.count, c.skip, sim::klineAsking(c.ask));
        connectClient();
        sim::setSimLogQuiet(false);
        ::testing::internal::CaptureStderr();
        // Each request after the one before was seen, then one of another type: its answer
        // comes after those of the K-line requests answered, none of the lost ones among them.
        Bytes got;
        for (const Bytes& request : c.requests)
            write(request);
        write(other);
        got = readAnswer(8 * c.answered.size() + 10);
        const std::string log = ::testing::internal::GetCapturedStderr();
        sim::setSimLogQuiet(true);
        Bytes expected;
        for (uint8_t tag : c.answered)
            expected.insert(expected.end(), { tag, 0x80, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x07 });
        expected.insert(expected.end(), { 0x09, 0x7C, 0x0B, 0x00, 0x00, 0x03, 0x00, 0x01, 0x02, 0x03 });
        EXPECT_EQ(got, expected);
        const size_t lost = c.requests.size() - c.answered.size();
        size_t lines = 0;
        for (size_t at = log.find("the answer to 2944 is lost"); at != std::string::npos;
             at = log.find("the answer to 2944 is lost", at + 1))
            ++lines;
        EXPECT_EQ(lines, lost) << log;
        // The connection still open: the next request answered on it.
        write(klineRequest(0x21, 0));
        EXPECT_EQ(readAnswer(8), (Bytes { 0x21, 0x80, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x07 }));
        ::close(client);
        client = -1;
    }
}

// A K-line request's date tells a page from a request for the newest bars; a short one is neither.
TEST(MarketServiceKlineAsk, TheDateTellsAPageFromTheNewest)
{
    const Bytes newest = klineRequest(1, 0), page = klineRequest(1, 20261210);
    const std::span<const uint8_t> newestPayload(newest.begin() + 7, newest.end()),
        pagePayload(page.begin() + 7, page.end()), shortPayload(page.begin() + 7, page.end() - 4);
    EXPECT_TRUE(sim::klineAsks(sim::KlineAsk::Newest, newestPayload));
    EXPECT_FALSE(sim::klineAsks(sim::KlineAsk::Page, newestPayload));
    EXPECT_TRUE(sim::klineAsks(sim::KlineAsk::Page, pagePayload));
    EXPECT_FALSE(sim::klineAsks(sim::KlineAsk::Newest, pagePayload));
    EXPECT_FALSE(sim::klineAsks(sim::KlineAsk::Page, shortPayload));
    EXPECT_FALSE(sim::klineAsks(sim::KlineAsk::Newest, shortPayload));
    EXPECT_TRUE(sim::klineAsks(sim::KlineAsk::Any, shortPayload));
}

// Pools that shrink (--pool-shrink-at): up to the minute before, each pool's stocks and list
// pages count all its members; from that minute on the first six only, the rows past them gone,
// and a page past them empty. The pools that hold six or fewer stay as they were.
TEST_F(MarketServiceTest, PoolsShrinkFromTheirMinuteOn)
{
    const sim::MarketData market(1, 20261211);
    int minute = 100;
    sim::addPoolAnswers(service, market, [](uint64_t) { return ~uint64_t(0); }, [&minute] { return minute; },
                        { 101, 6, [&minute] { return minute; } });
    connectClient();
    // The pool's total and the rows of the page from `pos`, as the stocks (2950) or the list (2951)
    // answer them, behind a session packet that carries the pools' right.
    auto ask = [&](uint16_t type, int pool, int pos) {
        fnd::ByteWriter w;
        w.u8(0x3C);
        w.u16(2925);
        w.u16(0);
        w.u16(8);
        w.u64(42);
        w.u8(0x3C);
        w.u16(type);
        w.u16(0);
        w.u16(type == 2950 ? 6 : 8);
        w.i16(int16_t(pool));
        w.i16(int16_t(pos));
        w.i16(20);
        if (type == 2951) {
            w.u8(0);
            w.u8(8);
        }
        write(w.take());
        Bytes got = readAnswer(7);
        // The rest of the answer, by its length.
        const size_t length = got.size() >= 7 ? size_t(got[5] | got[6] << 8) : 0;
        const Bytes rest = readAnswer(7 + length - got.size());
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got.size(), 7 + length);
        const int total = got.size() >= 11 ? int16_t(got[9] | got[10] << 8) : -1;
        const size_t rowsAt = type == 2950 ? 15 : 11;
        const int rows = got.size() >= rowsAt + 2 ? int16_t(got[rowsAt] | got[rowsAt + 1] << 8) : -1;
        return std::pair { total, rows };
    };
    for (uint16_t type : { 2950, 2951 })
        for (int pool : sim::pools::subPoolIds()) {
            SCOPED_TRACE(testing::Message() << type << ", pool " << pool);
            minute = 100;
            const auto [before, rows] = ask(type, pool, 0);
            ASSERT_GT(before, 0);
            EXPECT_EQ(rows, before);
            minute = 101;
            EXPECT_EQ(ask(type, pool, 0), std::pair(std::min(before, 6), std::min(before, 6)));
            EXPECT_EQ(ask(type, pool, 6), std::pair(std::min(before, 6), 0)) << "nothing past the sixth";
            minute = 102;
            EXPECT_EQ(ask(type, pool, 3).first, std::min(before, 6)) << "and on";
        }
}

TEST(MarketServiceFrame, AnswerLongerThanTheClientReadsIsRefused)
{
    sim::setSimLogQuiet(true);
    Bytes big(32768), fits(32767);
    EXPECT_TRUE(sim::MarketService::frameAnswer(0x3B, 2940, big).empty());
    auto packet = sim::MarketService::frameAnswer(0x3B, 2940, fits);
    ASSERT_EQ(packet.size(), 7u + 32767u);
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 7), (Bytes { 0x3B, 0x7C, 0x0B, 0x00, 0x00, 0xFF, 0x7F }));
    sim::setSimLogQuiet(false);
}

// The client's engine, its socket thread and the simulator's market service together.
TEST_F(MarketServiceTest, EngineGroupPackReachesTheSimulatorThroughTheSocketThread)
{
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", listener.port()), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        // The session given on the connection open (a new one would start with the silent login).
        engine.doSendRequest();
        engine.cur_sessionid = 77;
        engine.beginGroupPack();
        for (int type : { 2939, 2942 }) {
            Bytes packet(7);
            DataEngine::setHeader(packet.data(), type, 0);
            engine.sendRequest(packet.data(), int(packet.size()));
        }
        engine.endGroupPack();
        pumpUntil([&] { return seen.size() >= 2; });
        EndInstance();
        WaitEndInstance(testing_support::kPatienceMs);
    }
    ClearServerInfo();
    const std::vector<Seen> expected { { 0x3C, 2939, {}, 77 }, { 0x3C, 2942, {}, 77 } };
    EXPECT_EQ(seen, expected);
}

} // namespace
