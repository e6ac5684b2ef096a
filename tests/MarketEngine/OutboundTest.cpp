#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "tests/MarketEngine/EngineRequest.h"
#include "tests/MarketEngine/FakeNet.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

class Outbound : public FakeNetEngineTest {
protected:
    void send(const Bytes& packet) { engine.sendRequest(packet.data(), int(packet.size())); }
    void advance(double seconds) { base::RunLoop::main().runFor(seconds); }
    FakeNet& net() { return FakeNet::current(); }
    std::vector<int> pendingTypes() const
    {
        std::vector<int> types;
        for (const auto& entry : engine.requestObserver)
            types.push_back(entry.reqId);
        return types;
    }
};

TEST(Framing, SetHeaderWritesTagTypeAttributesAndLength)
{
    struct { int type; int length; Bytes expected; } cases[] = {
        { 2939, 5, { 0x7B, 0x7B, 0x0B, 0x00, 0x00, 0x05, 0x00 } },
        { 1000, 300, { 0x7B, 0xE8, 0x03, 0x00, 0x00, 0x2C, 0x01 } },
        { 2962, 0, { 0x7B, 0x92, 0x0B, 0x00, 0x00, 0x00, 0x00 } },
    };
    for (const auto& c : cases) {
        Bytes header(7, 0xEE);
        DataEngine::setHeader(header.data(), c.type, c.length);
        EXPECT_EQ(header, c.expected) << c.type;
    }
}

TEST(Framing, WriteStringWritesLengthThenBytes)
{
    struct { const char* text; Bytes expected; } cases[] = {
        { "", { 0x00, 0x00 } },
        { "600000", { 0x06, 0x00, '6', '0', '0', '0', '0', '0' } },
        { "SH", { 0x02, 0x00, 'S', 'H' } },
    };
    for (const auto& c : cases) {
        Bytes out(c.expected.size() + 4, 0xEE);
        EXPECT_EQ(DataEngine::writeString(c.text, nullptr), int(c.expected.size()));
        EXPECT_EQ(DataEngine::writeString(c.text, out.data()), int(c.expected.size()));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.expected.size()), c.expected);
        EXPECT_EQ(out[c.expected.size()], 0xEE) << "wrote past the string";
    }
}

TEST_F(Outbound, FreshEngineFirstRequestCarriesId59InEveryTagKind)
{
    struct { int kind; uint8_t tag; } cases[] = { { 0, 0x3B }, { 1, 0x7B }, { 2, 0xBB }, { 3, 0xFB } };
    for (const auto& c : cases) {
        FakeNet::current() = FakeNet {};
        DataEngine fresh;
        fresh.setNetSocketCalls(FakeNet::calls());
        fresh.bInitStatus = false;
        fresh.builderTag(c.kind, 2940);
        Bytes packet = request(2940, { 0x41 });
        fresh.sendRequest(packet.data(), int(packet.size()));
        ASSERT_EQ(net().sent.size(), 1u);
        EXPECT_EQ(net().sent[0], (Bytes { c.tag, 0x7C, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x41 })) << c.kind;
    }
}

TEST_F(Outbound, SecurityRequestsStepTheIdAndSkipEight)
{
    for (int i = 0; i < 7; ++i) {
        engine.builderTag(1, 2939);
        send(request(2939));
    }
    Bytes tags;
    for (const auto& packet : net().sent)
        tags.push_back(packet[0]);
    // The id step also clears the tag kind.
    EXPECT_EQ(tags, (Bytes { 0x3C, 0x03, 0x04, 0x05, 0x06, 0x07, 0x03 }));

    for (int i = 0; i < 200; ++i) {
        engine.builderTag(i % 4, 2939);
        send(request(2939));
        uint8_t tag = net().sent.back()[0];
        EXPECT_NE(tag & 0x3F, 8);
        EXPECT_NE(tag, 0x48);
        EXPECT_NE(tag, 0x7D);
    }
}

TEST_F(Outbound, TagKindStaysUntilTheNextBuilderTag)
{
    engine.builderTag(2, 2940);
    send(request(2940));
    send(request(1000));   // no builderTag of its own
    send(request(2939));   // steps the id to 60 and clears the kind
    send(request(1902));
    engine.builderTag(3, 2941);
    send(request(2941));
    Bytes tags;
    for (const auto& packet : net().sent)
        tags.push_back(packet[0]);
    EXPECT_EQ(tags, (Bytes { 0xBB, 0xBB, 0x3C, 0x3C, 0xFC }));
}

TEST_F(Outbound, SecurityRequestAlreadyPendingInAGroupKeepsTheId)
{
    send(request(2939));  // id 60, now pending
    engine.beginGroupPack();
    send(request(2939));
    engine.endGroupPack();
    ASSERT_EQ(net().sent.size(), 2u);
    EXPECT_EQ(net().sent[1][0], 0x3C);

    engine.clearRequestObserver(2939);
    engine.beginGroupPack();
    send(request(2939));
    engine.endGroupPack();
    ASSERT_EQ(net().sent.size(), 3u);
    EXPECT_EQ(net().sent[2][0], 0x03);
}

TEST_F(Outbound, RepeatedPendingTypeRefreshesItsTimeAndStillGoesOut)
{
    send(request(2940));
    advance(10);
    send(request(2940));
    EXPECT_EQ(net().sent.size(), 2u);
    ASSERT_EQ(engine.requestObserver.size(), 1u);
    EXPECT_DOUBLE_EQ(engine.requestObserver[0].curDistance, 5010.0);
    advance(8);
    engine.clearRequestObserver(-1);
    EXPECT_EQ(engine.requestObserver.size(), 1u);  // 8 s since the refresh
}

// The connection open (a new one with a session held starts with the silent login).
void connected(DataEngine& engine)
{
    engine.doSendRequest();
}

TEST_F(Outbound, SessionPrefixLeadsASingleRequest)
{
    connected(engine);
    engine.cur_sessionid = 0x0102030405060708ULL;
    send(request(2940, { 0x41 }));
    ASSERT_EQ(net().sent.size(), 1u);
    EXPECT_EQ(net().sent[0], (Bytes { 0x7B, 0x6D, 0x0B, 0x00, 0x00, 0x08, 0x00,
                                      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                      0x7B, 0x7C, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x41 }));
}

TEST_F(Outbound, GroupOfThreeLeavesAsOneBufferBehindOnePrefix)
{
    connected(engine);
    engine.cur_sessionid = 0x1122334455667788ULL;
    engine.beginGroupPack();
    send(request(2939, { 0x01 }));
    send(request(2940, { 0x02, 0x03 }));
    engine.builderTag(1, 2942);
    send(request(2942));
    EXPECT_TRUE(net().sent.empty()) << "a group leaves only at its end";
    engine.endGroupPack();
    ASSERT_EQ(net().sent.size(), 1u);
    EXPECT_EQ(net().sent[0], (Bytes { 0x7B, 0x6D, 0x0B, 0x00, 0x00, 0x08, 0x00,
                                      0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                                      0x3C, 0x7B, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x01,
                                      0x3C, 0x7C, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x02, 0x03,
                                      0x7C, 0x7E, 0x0B, 0x00, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(pendingTypes(), (std::vector<int> { 2939, 2940, 2942 }));
    EXPECT_TRUE(engine.outbox().requestQueue().empty());
    EXPECT_FALSE(engine.outbox().isgrouppack());
}

TEST_F(Outbound, GroupWithoutBeginOrMembersQueuesNothing)
{
    engine.endGroupPack();
    engine.beginGroupPack();
    engine.endGroupPack();
    EXPECT_TRUE(net().sent.empty());
    EXPECT_TRUE(engine.outbox().requestQueue().empty());
    EXPECT_FALSE(engine.outbox().isgrouppack());
    EXPECT_EQ(net().initialCalls, 0);
}

TEST_F(Outbound, GroupIsDroppedOnlyWhenEveryMemberIsPendingAndTheRingIsBusy)
{
    struct { const char* name; bool firstPending; bool secondPending; int askNum; bool sent; } cases[] = {
        { "both pending, ring busy", true, true, 1, false },
        { "second new", true, false, 1, true },
        { "ring empty", true, true, 0, true },
        { "first new", false, true, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNet::current() = FakeNet {};
        DataEngine fresh;
        fresh.setNetSocketCalls(FakeNet::calls());
        fresh.bInitStatus = false;
        net().askNum = c.askNum;
        if (c.firstPending)
            fresh.addRequestObserver({ 2940, clock.now() });
        if (c.secondPending)
            fresh.addRequestObserver({ 2942, clock.now() });
        fresh.beginGroupPack();
        Bytes first = request(2940), second = request(2942);
        fresh.sendRequest(first.data(), int(first.size()));
        fresh.sendRequest(second.data(), int(second.size()));
        fresh.endGroupPack();
        EXPECT_EQ(net().sent.size(), c.sent ? 1u : 0u);
        EXPECT_FALSE(fresh.outbox().cancelgrouppack());
        EXPECT_EQ(fresh.requestObserver.size(), 2u) << "members stay pending either way";
    }
}

TEST_F(Outbound, SweepForgetsRequestsAtSeventeenSecondsAndPageLoadsAtTwentyThree)
{
    send(request(2940));
    engine.addRequestObserver({ 0, clock.now() });
    advance(16.9);
    engine.clearRequestObserver(-1);
    EXPECT_EQ(pendingTypes(), (std::vector<int> { 2940, 0 }));
    advance(0.1);
    engine.clearRequestObserver(-1);
    EXPECT_EQ(pendingTypes(), (std::vector<int> { 0 }));
    advance(5.9);
    engine.clearRequestObserver(-1);
    EXPECT_EQ(pendingTypes(), (std::vector<int> { 0 }));
    advance(0.1);
    engine.clearRequestObserver(-1);
    EXPECT_TRUE(engine.requestObserver.empty());
}

TEST_F(Outbound, OneSweepRemovesConsecutiveStaleEntries)
{
    send(request(2940));
    send(request(2941));
    advance(5);
    send(request(2942));
    advance(13);
    engine.clearRequestObserver(-1);
    EXPECT_EQ(pendingTypes(), (std::vector<int> { 2942 }));
}

TEST_F(Outbound, SweepTimerOnTheRunLoopForgetsStaleRequests)
{
    auto sweep = base::RunLoop::main().scheduleTimer(2.3, true, [this](base::Timer& t) { engine.timerListening(t); });
    send(request(2940));
    advance(16.5);  // sweeps at 2.3 … 16.1
    EXPECT_EQ(pendingTypes(), (std::vector<int> { 2940 }));
    EXPECT_TRUE(engine.networkActivityIndicatorVisible);
    advance(2.0);   // sweep at 18.4
    EXPECT_TRUE(engine.requestObserver.empty());
    EXPECT_FALSE(engine.networkActivityIndicatorVisible);
    sweep->invalidate();
}

TEST_F(Outbound, BusyFlagAndActivityIndicatorFollowTheNotifications)
{
    send(request(2940));
    EXPECT_TRUE(engine.isbusy);
    EXPECT_TRUE(engine.networkActivityIndicatorVisible);

    net().askNum = 3;
    engine.clearRequestObserver(2940);
    EXPECT_FALSE(engine.networkActivityIndicatorVisible);
    EXPECT_TRUE(engine.isbusy) << "packets still wait in the ring";

    net().askNum = 0;
    engine.clearRequestObserver(2940);
    EXPECT_FALSE(engine.isbusy);
}

// The socket thread drops a packet it could not start while more than 8 wait behind it: the
// ring is filled to 8 at most, so that every packet handed goes out.
TEST_F(Outbound, QueueDrainsOneEntryPerSendAndWaitsWhileTheRingIsFull)
{
    net().askNum = 8;
    send(request(2940));
    EXPECT_TRUE(net().sent.empty());
    EXPECT_EQ(engine.outbox().requestQueue().size(), 1u);

    net().askNum = 7;
    send(request(2941));
    ASSERT_EQ(net().sent.size(), 1u);
    EXPECT_EQ(net().sent[0][1], 0x7C) << "the head goes first";
    EXPECT_EQ(engine.outbox().requestQueue().size(), 1u);
    send(request(2942));
    ASSERT_EQ(net().sent.size(), 2u);
    EXPECT_EQ(net().sent[1][1], 0x7D);
}

TEST_F(Outbound, PacketsWithoutAValidTypeAreDiscarded)
{
    send(request(0));
    send(request(0x8000));
    EXPECT_TRUE(net().sent.empty());
    EXPECT_TRUE(engine.outbox().requestQueue().empty());
    Bytes shortPacket { 0x7B, 0x7C };
    engine.sendRequest(shortPacket.data(), 2);
    EXPECT_TRUE(engine.requestObserver.size() == 2u);
}

TEST_F(Outbound, FirstDrainStartsTheSocketThreadAndKeepsItsServer)
{
    send(request(2940));
    EXPECT_EQ(net().endCalls, 1);
    EXPECT_EQ(net().initialCalls, 1);
    EXPECT_EQ(net().endWaits, 1) << "the old thread lets go before a new one starts";
    EXPECT_EQ(net().pausedMs, 0) << "no fixed pause when the start succeeds";
    EXPECT_FALSE(engine.isCreatNewSockCtx);
    EXPECT_STREQ(engine.serverAddr, "127.0.0.1");
    EXPECT_EQ(engine.serverPort, 7709);

    send(request(2941));
    EXPECT_EQ(net().initialCalls, 1) << "a running thread is kept";
    EXPECT_EQ(net().sent.size(), 2u);
}

TEST_F(Outbound, UnstartableThreadKeepsThePacketsAndRetriesOnTheNextDrain)
{
    net().initialFails = true;
    send(request(2940));
    EXPECT_EQ(net().initialCalls, 11);
    EXPECT_EQ(net().pausedMs, 10 * 100) << "a short pause only between failed starts";
    EXPECT_EQ(net().endCalls, 2);
    EXPECT_TRUE(engine.isCreatNewSockCtx);
    EXPECT_TRUE(net().sent.empty());
    EXPECT_EQ(engine.outbox().requestQueue().size(), 1u);

    net().initialFails = false;
    send(request(2941));
    ASSERT_EQ(net().sent.size(), 1u);
    EXPECT_EQ(net().sent[0][1], 0x7C);
    EXPECT_FALSE(engine.isCreatNewSockCtx);
}

// A series that lost track of its requests (more asked than its bound while none could go) has
// the packets that carry them dropped unsent when it loads afresh; what the user gave to be sent
// among them (a communication password) still goes, once.
TEST_F(Outbound, ASeriesLoadedAfreshDropsItsUnsentPacketsButNotTheUsers)
{
    net().askNum = 8;  // the ring full: nothing is handed
    send(request(marketcmd::kComPws));
    for (int tick = 0; tick < 18; ++tick)
        engine.requestMinute("SH600103");
    size_t users = 0, minutes = 0;
    for (const DataBlock& block : engine.outbox().requestQueue()) {
        MarketOutbox::eachRequestOf(block, [&](int type) {
            users += type == marketcmd::kComPws;
            minutes += type == marketcmd::kMinute;
        });
    }
    EXPECT_EQ(users, 1u);
    EXPECT_EQ(minutes, 1u) << "the lost series' requests go; the one asked afresh stays";

    net().askNum = 0;
    send(request(2939));
    size_t sent = 0;
    for (const Bytes& packet : net().sent)
        sent += packet.size() >= 3 && (packet[1] | packet[2] << 8) == marketcmd::kComPws;
    EXPECT_EQ(sent, 1u);
}

TEST_F(Outbound, ClearRequestQueueEmptiesRingQueueAndPendingList)
{
    net().askNum = 11;
    send(request(2940));
    send(request(2941));
    engine.clearRequestQueue(0);
    EXPECT_EQ(net().cancelCalls, 1);
    EXPECT_TRUE(engine.outbox().requestQueue().empty());
    EXPECT_TRUE(engine.requestObserver.empty());
    EXPECT_FALSE(engine.networkActivityIndicatorVisible);
}

TEST_F(Outbound, StartUpWatchdogMovesWithEveryDrainAndRepeatsTheStep)
{
    int repeats = 0;
    engine.repeatStartupStep = [&] { ++repeats; };
    engine.bInit = true;
    engine.bInitStatus = true;
    send(request(1000));
    advance(20);
    send(request(1000));  // new 30 s deadline
    EXPECT_EQ(base::RunLoop::main().timerCount(), 1u);
    advance(29);
    EXPECT_EQ(repeats, 0);
    advance(1.5);
    EXPECT_EQ(repeats, 1);

    engine.bInitStatus = false;
    send(request(2207));  // 25 s once the server list is in
    advance(24.9);
    EXPECT_EQ(repeats, 1);
    advance(0.2);
    EXPECT_EQ(repeats, 2);

    engine.bInit = false;
    send(request(2207));
    EXPECT_EQ(base::RunLoop::main().timerCount(), 0u) << "no watchdog after start-up";
}

} // namespace
