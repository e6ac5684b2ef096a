#include "Market/DataProvider/DataEngine.h"
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketService.h"
#include "Simulator/SimLog.h"
#include "Socket/Socket.h"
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
