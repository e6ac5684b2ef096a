#include "IntakeFixture.h"
#include "Market/DataProvider/ConnectionHealth.h"

#include <cstring>

namespace {

using Names = std::vector<std::string>;

// A 2205 tick answer for request id 59, kind 0, with an 18-byte payload: 25 bytes in all.
const std::vector<uint8_t> kReport = {
    0x3B, 0x9D, 0x08, 0x00, 0x00, 0x12, 0x00,
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
};
// A 2205 answer with a 2-byte payload, and one with none.
const std::vector<uint8_t> kShortReport = { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x02, 0x00, 0xAA, 0xBB };

struct Intake : IntakeFixture {};

TEST_F(Intake, PacketInThreeReceivesIsDispatchedOnceAfterTheLast)
{
    receive(kReport, 0, 3);
    drain();
    receive(kReport, 3, 2);
    drain();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.receivedByteCount(), 5u);
    receive(kReport, 5, 20);
    drain();
    EXPECT_EQ(heard(), Names { "responseReport" });
    EXPECT_EQ(engine.receivedByteCount(), 0u);
}

TEST_F(Intake, TwoAndAHalfPacketsDispatchTwoAndKeepTheHalf)
{
    std::vector<uint8_t> bytes = kReport + kShortReport + kReport;
    receive(bytes, 0, kReport.size() + kShortReport.size() + 12);
    drain();
    EXPECT_EQ(heard(), (Names { "responseReport", "responseReport" }));
    EXPECT_EQ(engine.receivedByteCount(), 12u);
    receive(bytes, kReport.size() + kShortReport.size() + 12, kReport.size() - 12);
    drain();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Intake, EveryReceivePostsOnePassAndALatePassFindsNothing)
{
    receive(kShortReport);
    receive(kShortReport);
    drain();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Intake, BatchStartingWithZeroIsDroppedWhole)
{
    std::vector<uint8_t> zeroTag = kShortReport;
    zeroTag[0] = 0x00;
    pend(2205);
    deliver(zeroTag + kReport);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.receivedByteCount(), 0u);
    EXPECT_TRUE(pending(2205));
    deliver(kReport);
    EXPECT_EQ(heard(), Names { "responseReport" });
}

// An answer clears the status and the failure counts only when it comes within its request's
// lifetime: one late past it, or one to nothing asked, clears nothing (bytes alone are no sign
// that the broker answers in time); one past it counts as a failure itself.
TEST_F(Intake, OnlyAnAnswerInTimeResetsStatusAndFailureCounts)
{
    struct Case {
        const char* what;
        bool asked;
        double after;  // seconds from the request to its answer
        bool resets;
    };
    const Case cases[] = {
        { "at once", true, 0, true },
        { "16.9 s late", true, 16.9, true },
        { "17 s late", true, 17, false },
        { "nothing asked", false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asked)
            ask(2205);
        clock.set(clock.now() + c.after);
        engine.health().nNetWorkStatus = 4;
        engine.health().requestFailureCount = 2;
        engine.health().requestMaxFailCount = 9;
        deliver(kShortReport);
        EXPECT_EQ(heard().back(), "responseReport") << "parsed whatever its time";
        EXPECT_EQ(engine.health().nNetWorkStatus == 0, c.resets);
        EXPECT_EQ(engine.health().requestFailureCount == 0, c.resets);
        EXPECT_EQ(engine.health().requestMaxFailCount == 1, c.resets);
        if (c.after >= 17) {
            EXPECT_EQ(engine.health().requestFailureCount, 3) << "a failure counted";
        }
    }
}

TEST_F(Intake, ReceiveChangesNothingOfTheEngineBeforeTheMainLoopRuns)
{
    ask(2205);
    engine.health().requestFailureCount = 2;
    receive(kShortReport);
    EXPECT_EQ(engine.health().requestFailureCount, 2);
    EXPECT_TRUE(log.empty());
    drain();
    EXPECT_EQ(engine.health().requestFailureCount, 0);
}

TEST(GetTheEndPackage, CountsOnlyWholePackets)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int expected;
    } cases[] = {
        { {}, 0 },
        { { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x00 }, 0 },                     // six header bytes
        { { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x00, 0x00 }, 7 },               // empty payload
        { { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x02, 0x00, 0xAA }, 0 },         // payload one short
        { { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x01, 0x00, 0xAA, 0x3B }, 8 },   // whole packet and one byte
        { { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x00, 0x80, 0xAA }, 0 },         // length 32768 reads negative
        { { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3B, 0x9D, 0x08, 0x00, 0x00, 0xFF, 0xFF }, 7 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataEngine::getTheEndPackage(c.bytes.data(), int(c.bytes.size())), c.expected);
}

TEST_F(Intake, NegativeLengthEmptiesTheBufferAndReconnects)
{
    pend(2203);
    const std::vector<uint8_t> corrupt = { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x00, 0x80, 1, 2, 3 };
    deliver(kShortReport + corrupt + kReport);
    EXPECT_EQ(heard(), Names { "responseReport" }); // the good packet in front still counts
    EXPECT_EQ(engine.receivedByteCount(), 0u);
    EXPECT_TRUE(engine.isCreatNewSockCtx);
    EXPECT_EQ(FakeNet::endCalls, 1);
    EXPECT_FALSE(pending(2203));
    deliver(kReport);
    EXPECT_EQ(log.size(), 2u);
}

struct NotifyCase {
    uint32_t code;
    bool newSocket;
};

class Notify : public IntakeFixture, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(Notify, EmptiesTheHalfPacketAndClearsTheQueue)
{
    const NotifyCase c = GetParam();
    pend(2203);
    receive(kReport, 0, 10);
    drain();
    notify(c.code);
    EXPECT_EQ(engine.receivedByteCount(), 0u);
    EXPECT_FALSE(engine.isCreatNewSockCtx); // not before the main loop runs
    drain();
    EXPECT_EQ(engine.isCreatNewSockCtx, c.newSocket);
    EXPECT_EQ(engine.health().nNetWorkStatus, int(c.code));
    EXPECT_FALSE(pending(2203));
    EXPECT_EQ(FakeNet::cancelCalls, 1);
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, Notify,
                         ::testing::Values(NotifyCase { 1, true }, NotifyCase { 2, true }, NotifyCase { 3, true },
                                           NotifyCase { 4, true }));

// A thread that lost its connection dials again by itself and would send what it still held:
// answers to requests the engine has forgotten. Nothing it delivers after the notice is taken,
// and the connection is cut.
TEST_F(Intake, NothingDeliveredAfterALossIsTaken)
{
    pend(2203);
    notify(4);
    receive(kReport);
    drain();
    EXPECT_EQ(engine.receivedByteCount(), 0u);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(engine.isCreatNewSockCtx);
    EXPECT_GE(FakeNet::endCalls, 1);
    deliver(kReport);
    EXPECT_EQ(heard(), Names { "responseReport" });
}

TEST_F(Intake, NotifyDuringStartUpRepeatsTheStepInsteadOfClearing)
{
    int repeats = 0;
    engine.bInit = true;
    engine.repeatStartupStep = [&] { ++repeats; };
    pend(2207);
    notify(4);
    drain();
    EXPECT_EQ(repeats, 1);
    EXPECT_TRUE(pending(2207));
    EXPECT_EQ(FakeNet::cancelCalls, 0);
}

TEST_F(Intake, UnknownNotifyCodeOnlyLogs)
{
    pend(2203);
    receive(kReport, 0, 10);
    notify(9);
    drain();
    EXPECT_EQ(engine.receivedByteCount(), 10u);
    EXPECT_TRUE(pending(2203));
    EXPECT_EQ(engine.health().nNetWorkStatus, 0);
}

// Whole packets that arrived before the failure are good answers; only the cut-off tail goes.
TEST_F(Intake, NotifyKeepsWholePacketsWaitingForTheirPass)
{
    receive(kShortReport + std::vector<uint8_t>(kReport.begin(), kReport.begin() + 9));
    notify(4);
    drain();
    EXPECT_EQ(heard(), Names { "responseReport" });
    EXPECT_EQ(engine.receivedByteCount(), 0u);
}

TEST(ReadStringtoBuffer, BoundedByPayloadAndBuffer)
{
    struct Case {
        std::vector<uint8_t> bytes;
        size_t capacity;
        int consumed;
        std::string text;
    } cases[] = {
        { { 0x03, 0x00, 'a', 'b', 'c', 'x' }, 8, 5, "abc" },
        { { 0x00, 0x00 }, 8, 2, "" },
        { { 0x04, 0x00, 'a', 0x00, 'c', 'd' }, 8, 6, "a" },       // copying stops at a zero byte
        { { 0x05, 0x00, 'a', 'b', 'c', 'd', 'e' }, 4, 7, "abc" }, // cut to the buffer, still consumed whole
        { { 0x05, 0x00, 'a', 'b', 'c' }, 8, 0, "" },              // runs past the payload
        { { 0xFF, 0xFF, 'a', 'b' }, 8, 0, "" },                   // negative length
        { { 0x01 }, 8, 0, "" },                                   // no room for the length
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::memset(buffer, 'Z', sizeof buffer);
        int consumed = DataEngine::readStringtoBuffer(c.bytes.data(), c.bytes.size(), buffer, c.capacity,
                                                      fnd::Charset::UTF8);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(std::string(buffer), c.text);
        if (c.capacity < sizeof buffer) {
            EXPECT_EQ(buffer[c.capacity], 'Z'); // never written past the capacity
        }
    }
}

TEST(ReadStringtoBuffer, NeverCutsACharacterInHalf)
{
    // "中文" in UTF-8 is six bytes; a 5-byte buffer holds only the first character.
    const uint8_t bytes[] = { 0x06, 0x00, 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87 };
    char buffer[5];
    EXPECT_EQ(DataEngine::readStringtoBuffer(bytes, sizeof bytes, buffer, fnd::Charset::UTF8), 8);
    EXPECT_EQ(std::string(buffer), "\xE4\xB8\xAD");
}

} // namespace

// A header whose length claims more than ever comes (qel-sim --faults 99:0.3, "long-length"):
// later answers flow into it, so neither a whole packet nor the idle close ever comes. When a
// request expires behind a packet unfinished for as long, the stream is dropped.
TEST_F(Intake, PacketUnfinishedWhileRequestsExpireReconnects)
{
    const std::vector<uint8_t> lying = { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0xFF, 0x7F, 1, 2, 3 }; // 32767 claimed
    struct Case {
        const char* name;
        bool pending;    // a request waits for its answer
        bool completes;  // the packet is whole before the sweep
        bool dropped;
    } cases[] = {
        { "a request expires behind it", true, false, true },
        { "the packet completes in time", true, true, false },
        { "nothing asked", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNet::endCalls = 0;
        engine.isCreatNewSockCtx = false;
        engine.requestObserver.clear();
        if (c.pending)
            pend(2203);
        deliver(c.completes ? std::vector<uint8_t>(kReport.begin(), kReport.begin() + 9) : lying);
        clock.set(clock.now() + 16.9);
        deliver(c.completes ? std::vector<uint8_t>(kReport.begin() + 9, kReport.end()) : kReport);
        engine.clearRequestObserver(-1);
        EXPECT_EQ(FakeNet::endCalls, 0);
        clock.set(clock.now() + 0.2);
        engine.clearRequestObserver(-1);
        EXPECT_EQ(FakeNet::endCalls, c.dropped ? 1 : 0);
        EXPECT_EQ(engine.isCreatNewSockCtx, c.dropped);
        EXPECT_EQ(engine.receivedByteCount(), c.dropped || c.completes ? 0u : lying.size() + kReport.size());
        // The connection's loss drops what is left for the next case.
        notify(NET_NOTIFY_CONLOST);
        drain();
    }
}
