/*
 * Drives SendRing through pushes, takes and clears, and checks which packets wait and where the
 * head stands. Each packet is filled with its own id, so a packet lost or out of order shows as
 * wrong content. The ring holds 16 packets, and pushing onto a full one succeeds by giving up the
 * oldest.
 */
#include "Socket/SendRing.h"

#include <gtest/gtest.h>

namespace {

fnd::SecretBytes packet(uint8_t id, int size = 3)
{
    return fnd::SecretBytes(size, id);
}

struct RingCase {
    const char* name;
    int pushes;        // packets 0, 1, 2 … pushed in order
    // Takes start only after the last push, so any drops have already moved the head.
    int takes;         // then taken
    int count;
    int head;
    uint8_t oldest;    // id of the oldest waiting packet, when any
};

TEST(SendRing, FillDropAndTakeFollowTheSlots)
{
    // Each drop and each take moves the head one slot, modulo 16. For "full then take", 17 pushes
    // drop packet 0 (head 1) and three takes remove 1 to 3, leaving head 4 and 13 waiting. Taking
    // everything leaves the head where it stopped, at 5, not back at 0.
    const RingCase cases[] = {
        { "one", 1, 0, 1, 0, 0 },
        { "full", 16, 0, 16, 0, 0 },
        { "one over drops the oldest", 17, 0, 16, 1, 1 },
        { "four over", 20, 0, 16, 4, 4 },
        { "wraps twice", 40, 0, 16, 24 % 16, 24 },
        { "take two", 5, 2, 3, 2, 2 },
        { "take all", 5, 5, 0, 5, 0 },
        { "full then take", 17, 3, 13, 4, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendRing ring;
        for (int i = 0; i < c.pushes; ++i) {
            auto p = packet(uint8_t(i));
            ASSERT_TRUE(ring.push(p.data(), int(p.size())));
        }
        fnd::SecretBytes out;
        for (int i = 0; i < c.takes; ++i)
            ASSERT_TRUE(ring.take(out));
        EXPECT_EQ(ring.count(), c.count);
        EXPECT_EQ(ring.head(), c.head);
        // With nothing waiting there is no oldest packet to compare.
        if (c.count > 0) {
            EXPECT_EQ(ring.waiting(0), packet(c.oldest));
            // The rest follow in order: the ring holds the newest, oldest first.
            for (int i = 1; i < c.count; ++i)
                EXPECT_EQ(ring.waiting(i), packet(uint8_t(c.oldest + i)));
        }
    }
}

TEST(SendRing, TakeHandsOutOldestFirstAndEmptyRingGivesNothing)
{
    SendRing ring;
    fnd::SecretBytes out;
    EXPECT_FALSE(ring.take(out));
    auto a = packet(7, 5), b = packet(8, 2);
    ring.push(a.data(), 5);
    ring.push(b.data(), 2);
    ASSERT_TRUE(ring.take(out));
    EXPECT_EQ(out, a);
    ASSERT_TRUE(ring.take(out));
    EXPECT_EQ(out, b);
    EXPECT_FALSE(ring.take(out));
}

TEST(SendRing, RefusesEmptyPackets)
{
    SendRing ring;
    // A readable byte, so the first two refusals can only come from the length.
    uint8_t byte = 1;
    EXPECT_FALSE(ring.push(&byte, 0));
    EXPECT_FALSE(ring.push(&byte, -4));
    EXPECT_FALSE(ring.push(nullptr, 3));
    EXPECT_EQ(ring.count(), 0);
}

TEST(SendRing, ClearWithFiveWaitingLeavesCountAndHeadZero)
{
    SendRing ring;
    fnd::SecretBytes out;
    for (int i = 0; i < 7; ++i) {
        auto p = packet(uint8_t(i));
        ring.push(p.data(), 3);
    }
    ring.take(out);
    ring.take(out);
    // Two of the seven packets were taken, so the head is at 2 with five waiting; clear has to
    // reset both values.
    ring.clear();
    EXPECT_EQ(ring.count(), 0);
    EXPECT_EQ(ring.head(), 0);
    EXPECT_FALSE(ring.take(out));
}

TEST(SendRing, UnstartedPacketGivesWayOnlyBehindMoreThanEight)
{
    // Both conditions must hold: no byte sent yet and more than eight waiting. So 0 sent with 9
    // waiting drops, while 8 waiting, or a single byte sent, keeps the packet.
    struct { size_t sent; int waiting; bool drops; } cases[] = {
        { 0, 9, true }, { 0, 16, true }, { 0, 8, false }, { 0, 0, false },
        { 1, 9, false }, { 100, 16, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendRing::dropsUnstarted(c.sent, c.waiting), c.drops) << c.sent << "/" << c.waiting;
}

} // namespace
