/*
 * Feeds hand-built answer packets to the engine's dispatcher and checks what they leave in its
 * records and which observer callbacks follow. The helpers write payloads in wire order, answer()
 * wraps one in a header with tag and data type, and deliver() hands it over. A full answer builds
 * a record, while a plain increment is merged into minutes already held and so needs a full answer
 * before it to have an effect. Cut or inconsistent packets must leave the held records alone. The
 * listener's list shows the order and number of the broadcasts.
 */
#include "QuotesFixture.h"

#include <memory>

namespace {

using QuoteParse = QuotesTest;

struct Minute {
    int32_t time, price, vol, ave;
};

// The head takes 20 bytes (three i32, two single bytes, an i32 and an i16) and each minute adds
// four i32, 16 bytes. The count comes from the list unless the caller gives another one, which
// lets a test announce records that the payload doesn't carry.
Bytes minutePayload(int32_t close, int32_t vol, int32_t amount, uint8_t bomb, int8_t star, int32_t pos,
                    const std::vector<Minute>& minutes, int16_t count = -32768)
{
    Bytes p;
    put32(p, close);
    put32(p, vol);
    put32(p, amount);
    p.push_back(bomb);
    p.push_back(uint8_t(star));
    put32(p, pos);
    // -32768 means "use the real size", so that one value can't itself be sent as a count.
    put16(p, count == -32768 ? int(minutes.size()) : count);
    for (const Minute& m : minutes) {
        put32(p, m.time);
        put32(p, m.price);
        put32(p, m.vol);
        put32(p, m.ave);
    }
    return p;
}

void expectMinute(const StkMinuteItem& item, const Minute& m)
{
    EXPECT_EQ(item.time, m.time);
    EXPECT_EQ(item.price, m.price);
    EXPECT_EQ(item.vol, m.vol);
    EXPECT_EQ(item.ave, m.ave);
}

TEST_F(QuoteParse, FullMinuteAnswerFillsTheSeries)
{
    // The head values differ from one another and star is negative, so a swapped field or a star
    // read as unsigned shows up: -3 travels as the byte 0xFD.
    deliver(answer(kFull, 2201,
                   minutePayload(1235, 900, 111, 1, -3, 77, { { 930, 1240, 100, 1240 }, { 931, 1236, 250, 1238 } })));
    ASSERT_TRUE(engine.stk_minute);
    const StkMinute& m = *engine.stk_minute;
    EXPECT_EQ(m.closeprice, 1235);
    EXPECT_EQ(m.vol, 900);
    EXPECT_EQ(m.amount, 111);
    EXPECT_TRUE(m.isbomb);
    EXPECT_EQ(m.star, -3);
    EXPECT_EQ(m.pos, 77);
    EXPECT_EQ(m.count, 2);
    ASSERT_EQ(m.mins.size(), 2u);
    expectMinute(m.mins[0], { 930, 1240, 100, 1240 });
    expectMinute(m.mins[1], { 931, 1236, 250, 1238 });
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "minute0" }));
}

TEST_F(QuoteParse, IsbombIsSetOnlyByTheByteOne)
{
    // The byte is 2, which a check for non-zero would take as true.
    deliver(answer(kFull, 2201, minutePayload(1, 0, 0, 2, 0, 0, {})));
    ASSERT_TRUE(engine.stk_minute);
    EXPECT_FALSE(engine.stk_minute->isbomb);
}

TEST_F(QuoteParse, EmptyFullAnswerLeavesNoMinutesAndTheIncrementIsThenIgnored)
{
    deliver(answer(kFull, 2201, minutePayload(1235, 0, 0, 0, 0, 0, {})));
    ASSERT_TRUE(engine.stk_minute);
    EXPECT_TRUE(engine.stk_minute->mins.empty());
    // A record exists but holds no minute, so the increment has no last minute to rewrite. It is
    // dropped without a broadcast, and heard keeps its single "minute0".
    deliver(answer(kIncrement, 2201, minutePayload(1235, 5, 5, 0, 0, 0, { { 930, 1, 2, 3 } })));
    EXPECT_TRUE(engine.stk_minute->mins.empty());
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "minute0" }));
}

// Three held minutes: h is 2; the first record rewrites minute 2, the rest are appended.
TEST_F(QuoteParse, IncrementRewritesTheLastHeldMinuteAndAppendsTheRest)
{
    deliver(answer(kFull, 2201,
                   minutePayload(1000, 30, 3, 0, 0, 0,
                                 { { 930, 1001, 10, 1001 }, { 931, 1002, 20, 1001 }, { 932, 1003, 30, 1002 } })));
    deliver(answer(kIncrement, 2201,
                   minutePayload(1001, 60, 6, 1, 2, 5,
                                 { { 932, 1004, 35, 1002 }, { 933, 1005, 50, 1003 }, { 934, 1006, 60, 1003 } })));
    const StkMinute& m = *engine.stk_minute;
    // The head values are taken from the increment, except count further down.
    EXPECT_EQ(m.closeprice, 1001);
    EXPECT_EQ(m.vol, 60);
    EXPECT_EQ(m.amount, 6);
    EXPECT_TRUE(m.isbomb);
    EXPECT_EQ(m.star, 2);
    EXPECT_EQ(m.pos, 5);
    EXPECT_EQ(m.count, 3);  // of the last full answer
    // Two minutes in front of the rewritten one plus three records make five.
    ASSERT_EQ(m.mins.size(), 5u);
    expectMinute(m.mins[1], { 931, 1002, 20, 1001 });
    expectMinute(m.mins[2], { 932, 1004, 35, 1002 });
    expectMinute(m.mins[3], { 933, 1005, 50, 1003 });
    expectMinute(m.mins[4], { 934, 1006, 60, 1003 });
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "minute0", "minute1" }));
}

TEST_F(QuoteParse, IncrementOfOneRecordChangesTheLastMinuteInPlace)
{
    deliver(answer(kFull, 2201, minutePayload(1000, 20, 2, 0, 0, 0, { { 930, 1001, 10, 1001 }, { 931, 1002, 20, 1001 } })));
    // With two held minutes the rewritten index is 1, so a single record leaves the size at two.
    deliver(answer(kIncrement, 2201, minutePayload(1000, 25, 2, 0, 0, 0, { { 931, 1002, 25, 1001 } })));
    ASSERT_EQ(engine.stk_minute->mins.size(), 2u);
    expectMinute(engine.stk_minute->mins[1], { 931, 1002, 25, 1001 });
    // No records: only the head changes.
    deliver(answer(kIncrement, 2201, minutePayload(999, 26, 3, 0, 0, 0, {})));
    EXPECT_EQ(engine.stk_minute->closeprice, 999);
    EXPECT_EQ(engine.stk_minute->mins.size(), 2u);
}

// The broker gone on to another day answers an increment from a minute of its own day: nothing of
// it is pieced into the held day, which goes at once (with the Level-2 minute series of it): the
// next refresh loads the day afresh.
TEST_F(QuoteParse, IncrementOfAnotherTimeForTheRewrittenMinuteLeavesTheHeldDay)
{
    deliver(answer(kFull, 2201, minutePayload(1000, 20, 2, 0, 0, 0, { { 930, 1001, 10, 1001 }, { 931, 1002, 20, 1001 } })));
    ASSERT_FALSE(engine.minutesOutlived());
    // Arbitrary Level-2 minute values, there to show that they are dropped together with the price
    // minutes.
    engine.mindiffer_value = { 3, 4 };
    engine.mindiffer_count = 2;
    // The last held minute is 931 but the first record says 959; that mismatch is what marks the
    // packet as belonging to another day.
    deliver(answer(kIncrement, 2201, minutePayload(1002, 5, 1, 0, 0, 0, { { 959, 990, 5, 995 }, { 1000, 991, 6, 995 } })));
    EXPECT_EQ(engine.stk_minute, nullptr) << "the day the broker left is not drawn on";
    EXPECT_EQ(engine.mindiffer_count, 0);
    EXPECT_TRUE(engine.mindiffer_value.empty());
    deliver(answer(kFull, 2201, minutePayload(1002, 5, 1, 0, 0, 0, { { 930, 990, 5, 995 } })));
    ASSERT_NE(engine.stk_minute, nullptr);
    EXPECT_EQ(engine.stk_minute->mins.size(), 1u);
    EXPECT_FALSE(engine.minutesOutlived()) << "the new day loaded";
}

TEST_F(QuoteParse, IncrementWithoutHeldMinutesAndOtherKindsAreIgnored)
{
    // Here stk_minute is null rather than an empty record; the increment must neither create one
    // nor be broadcast.
    deliver(answer(kIncrement, 2201, minutePayload(1000, 5, 5, 0, 0, 0, { { 930, 1, 2, 3 } })));
    EXPECT_EQ(engine.stk_minute, nullptr);
    // Bits 6 and 7 of the tag hold the kind, the lower six the request id. 0xBB and 0xFB still
    // carry the current id 0x3B, so it is the kind alone that gets them ignored.
    deliver(answer(0xBB, 2201, minutePayload(1000, 5, 5, 0, 0, 0, { { 930, 1, 2, 3 } })));  // kind 2
    deliver(answer(0xFB, 2201, minutePayload(1000, 5, 5, 0, 0, 0, { { 930, 1, 2, 3 } })));  // kind 3
    EXPECT_EQ(engine.stk_minute, nullptr);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(QuoteParse, StaleMinuteAnswerIsDropped)
{
    // Tag 0x05 is kind 0 with request id 5, not the engine's current 0x3B.
    deliver(answer(0x05, 2201, minutePayload(1000, 5, 5, 0, 0, 0, { { 930, 1, 2, 3 } })));
    EXPECT_EQ(engine.stk_minute, nullptr);
    EXPECT_TRUE(listener.heard.empty());
}

// Stream bits LSB first, as the expander reads them.
struct Bits {
    Bytes bytes;
    size_t count { 0 };
    void put(uint64_t value, int n)
    {
        // A new byte is opened whenever count reaches a multiple of eight, and unused high bits of
        // the last byte stay zero. put(1, 2) writes the bits 1, 0, which is the code "10".
        for (int i = 0; i < n; ++i, ++count) {
            if (count % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() |= uint8_t(1 << (count % 8));
        }
    }
};

// Two coded minutes against the period table 09:30-11:30: the first absolute (code 11111 and
// 32 bits), the second price unchanged (0), volume +10 (10, four bits), average +1 (10, two bits).
Bytes compressedMinutes()
{
    // Count 2 with an empty list: the head announces two minutes, whose data follows as a coded
    // stream instead of plain records.
    Bytes p = minutePayload(1000, 60, 6, 0, 0, 9, {}, 2);
    put16(p, 2);  // N1
    put16(p, 0);  // N2
    p.push_back(1);  // step
    // Counted in bytes: four 16-bit values follow.
    p.push_back(8);  // table length
    put16(p, 0);
    put16(p, 1);
    put16(p, 930);
    put16(p, 1130);
    Bits bits;
    // Price, volume and average of the first minute, 37 bits apiece.
    for (int32_t absolute : { 1000, 50, 1000 }) {
        bits.put(31, 5);
        bits.put(uint32_t(absolute), 32);
    }
    // Changes against the first minute: the price stays 1000, the volume becomes 50 + 10 = 60 and
    // the average 1000 + 1 = 1001. With the 111 bits before them these 11 make 122, so the stream
    // takes 16 bytes.
    bits.put(0, 1);
    bits.put(1, 2), bits.put(10, 4);
    bits.put(1, 2), bits.put(1, 2);
    p.insert(p.end(), bits.bytes.begin(), bits.bytes.end());
    return p;
}

TEST_F(QuoteParse, CompressedFullAnswerIsExpandedThenParsed)
{
    deliver(answer(kFull, 2201, compressedMinutes(), 2));
    ASSERT_TRUE(engine.stk_minute);
    EXPECT_EQ(engine.stk_minute->pos, 9);
    ASSERT_EQ(engine.stk_minute->mins.size(), 2u);
    // The stream carries no times. They come from the period table: its start, 930, and one step
    // later, 931.
    expectMinute(engine.stk_minute->mins[0], { 930, 1000, 50, 1000 });
    expectMinute(engine.stk_minute->mins[1], { 931, 1000, 60, 1001 });
}

TEST_F(QuoteParse, CompressedIncrementReplacesTheSeriesAndIsBroadcastAsIncrement)
{
    deliver(answer(kFull, 2201,
                   minutePayload(1000, 30, 3, 0, 0, 0,
                                 { { 930, 1, 1, 1 }, { 931, 2, 2, 2 }, { 932, 3, 3, 3 }, { 933, 4, 4, 4 } })));
    // Four minutes are held and the packet expands to two, so a final size of two shows that the
    // series was replaced, not merged. The broadcast still carries kind 1.
    deliver(answer(kIncrement, 2201, compressedMinutes(), 2));
    ASSERT_EQ(engine.stk_minute->mins.size(), 2u);
    expectMinute(engine.stk_minute->mins[1], { 931, 1000, 60, 1001 });
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "minute0", "minute1" }));
}

Bytes dynamicPayload()
{
    Bytes p;
    // Field v carries v * 1001, from 1001 up to 16016, so a value tells its position and two
    // swapped fields can't pass.
    for (int32_t v = 1; v <= 16; ++v)
        put32(p, v * 1000 + v);
    return p;
}

TEST_F(QuoteParse, DynamicQuoteTakesSixteenFieldsInWireOrder)
{
    deliver(answer(kFull, 2203, dynamicPayload()));
    ASSERT_TRUE(engine.stk_dynamic);
    const Stkdynamic& d = *engine.stk_dynamic;
    const int32_t fields[] = { d.newprice, d.vol, d.amount, d.high, d.low, d.open, d.lastclose, d.gb,
                               d.wb, d.lb, d.shindex, d.shindexlast, d.szindex, d.szindexlast, d.innervol, d.xs };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fields[i], (i + 1) * 1001) << i;
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "dynamic" }));
}

Bytes bookPayload(int32_t lastclose, int levels)
{
    // Last close and level count are followed by price and volume pairs of eight bytes. Prices
    // fall by 1 and volumes rise by 100 a level, so a record can be recognised by either number.
    Bytes p;
    put32(p, lastclose);
    put16(p, levels);
    for (int i = 0; i < levels; ++i) {
        put32(p, 1010 - i);  // highest price first
        put32(p, 100 * (i + 1));
    }
    return p;
}

// A ten-record book becomes slots 5 to 14 of the ladder, in order; the outer ten slots are zero.
TEST_F(QuoteParse, TenLevelBookLaysOutTheMiddleOfTheLadder)
{
    deliver(answer(kFull, 2204, bookPayload(1000, 10)));
    ASSERT_TRUE(engine.buyselldata);
    EXPECT_EQ(engine.buyselldata->lastclose, 1000);
    EXPECT_EQ(engine.buyselldata->count, 10);
    ASSERT_EQ(engine.buyselldata->buysellitem.size(), 10u);
    EXPECT_EQ(engine.buyselldata->buysellitem[0].price, 1010);
    EXPECT_EQ(engine.buyselldata->buysellitem[9].vol, 1000);
    ASSERT_TRUE(engine.l2exbuysellinfo);
    const auto& slots = engine.l2exbuysellinfo->L2Exbuyselllist;
    ASSERT_EQ(slots.size(), 20u);
    // Book record k lands in slot k + 5: slot 5 has price 1010 and volume 100, slot 14 has price
    // 1001 and volume 1000.
    for (int i = 0; i < 20; ++i) {
        if (i >= 5 && i < 15) {
            EXPECT_EQ(slots[size_t(i)].price, 1010 - (i - 5)) << i;
            EXPECT_EQ(slots[size_t(i)].vol, 100 * (i - 4)) << i;
        } else {
            EXPECT_EQ(slots[size_t(i)].price, 0) << i;
            EXPECT_EQ(slots[size_t(i)].vol, 0) << i;
        }
    }
    EXPECT_EQ(engine.l2exbuysellinfo->count, 0);
    EXPECT_EQ(engine.l2exbuysellinfo->buyvol, 0);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "buysell" }));
}

TEST_F(QuoteParse, BookOfOtherLevelCountsLeavesTheLadderEmpty)
{
    // A ten-level book comes first so that the ladder has slots to lose. Merely skipping the other
    // level counts would keep those slots and fail here.
    deliver(answer(kFull, 2204, bookPayload(1000, 10)));
    for (int levels : { 5, 0, 12 }) {
        deliver(answer(kFull, 2204, bookPayload(1000, levels)));
        ASSERT_TRUE(engine.l2exbuysellinfo);
        EXPECT_TRUE(engine.l2exbuysellinfo->L2Exbuyselllist.empty()) << levels;
        // The book itself is taken over with the count that was sent, even where the ladder gets
        // nothing from it.
        EXPECT_EQ(engine.buyselldata->buysellitem.size(), size_t(levels));
    }
}

TEST_F(QuoteParse, TickPageAndBreadth)
{
    // Last close, position and record count, then time, price and volume for each of the two
    // ticks.
    Bytes ticks;
    put32(ticks, 1000);
    put32(ticks, 40);
    put16(ticks, 2);
    for (int32_t v : { 1459, 1001, 7, 1500, 1002, 9 })
        put32(ticks, v);
    deliver(answer(0x05, 2205, ticks));  // not bound to the request id
    ASSERT_TRUE(engine.reportdata);
    EXPECT_EQ(engine.reportdata->lastclose, 1000);
    EXPECT_EQ(engine.reportdata->pos, 40);
    ASSERT_EQ(engine.reportdata->reportlist.size(), 2u);
    EXPECT_EQ(engine.reportdata->reportlist[1].time, 1500);
    EXPECT_EQ(engine.reportdata->reportlist[1].price, 1002);
    EXPECT_EQ(engine.reportdata->reportlist[1].vol, 9);

    Bytes breadth;
    put16(breadth, 812);
    put16(breadth, 0xFFFF);  // -1 on the wire stays -1
    put16(breadth, 300);
    for (int32_t v : { 1234, 1250, 400000, 300000 })
        put32(breadth, v);
    deliver(answer(kFull, 2206, breadth));
    ASSERT_TRUE(engine.updowninfo);
    EXPECT_EQ(engine.updowninfo->uprise, 812);
    EXPECT_EQ(engine.updowninfo->pin, -1);
    EXPECT_EQ(engine.updowninfo->getPinString(), "--");
    EXPECT_EQ(engine.updowninfo->downfall, 300);
    EXPECT_EQ(engine.updowninfo->ave, 1234);
    EXPECT_EQ(engine.updowninfo->qave, 1250);
    EXPECT_EQ(engine.updowninfo->marketamount, 400000);
    EXPECT_EQ(engine.updowninfo->qmarketamount, 300000);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "report", "updown" }));
}

TEST_F(QuoteParse, RelatedInformationTextAndMarker)
{
    Bytes info;
    put32(info, 42);
    putString(info, "公司公告");
    deliver(answer(0x3B, 2600, info));
    EXPECT_EQ(engine.stk_sid, 42);
    EXPECT_EQ(engine.stk_scontent, "公司公告");

    // Four bytes or fewer change nothing but are still broadcast; an empty answer is not.
    deliver(answer(0x7B, 2600, { 1, 0, 0, 0 }));
    // The listener gets a pointer to a marker, '#' for a kind-0 answer and '$' for kind 1. Both
    // short packets are announced although nothing was stored, while the empty one adds no fourth
    // entry.
    deliver(answer(0x3B, 2600, { 9 }));
    deliver(answer(0x3B, 2600, {}));
    EXPECT_EQ(engine.stk_sid, 42);
    EXPECT_EQ(engine.stk_scontent, "公司公告");
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "relinfo#", "relinfo$", "relinfo#" }));
}

TEST_F(QuoteParse, OverlongRelatedTextIsCutOnACharacterBoundary)
{
    std::string text;
    while (text.size() < 30000)
        text += "信";  // three bytes each
    Bytes info;
    put32(info, 1);
    putString(info, text);
    deliver(answer(0x3B, 2600, info));
    // One more character would end at byte 24642, past what is kept, so the text stops at 8213 * 3
    // = 24639. A cut inside a character would leave broken UTF-8 at the end.
    EXPECT_EQ(engine.stk_scontent.size(), 24639u);  // 8213 whole characters
    EXPECT_EQ(engine.stk_scontent, text.substr(0, 24639));
}

// Counts that run past the payload, and payloads cut short: the held record stays as it was.
TEST_F(QuoteParse, ShortOrLyingAnswersChangeNothing)
{
    deliver(answer(kFull, 2201, minutePayload(1000, 10, 1, 0, 0, 0, { { 930, 1000, 10, 1000 } })));
    deliver(answer(kFull, 2203, dynamicPayload()));
    deliver(answer(kFull, 2204, bookPayload(1000, 10)));
    // 22 bytes is the exact length of a breadth answer: three i16 and four i32.
    Bytes breadth(22, 1);
    deliver(answer(kFull, 2206, breadth));
    Bytes info;
    put32(info, 7);
    putString(info, "x");
    deliver(answer(0x3B, 2600, info));
    // The addresses are noted to show later that the records were not rebuilt, which equal
    // contents alone would not prove.
    const StkMinute* minute = engine.stk_minute.get();
    const Stkdynamic* dynamic = engine.stk_dynamic.get();
    const BuySellData* book = engine.buyselldata.get();
    const UpDownInfo* updown = engine.updowninfo.get();

    // Announces five minutes and carries one. It is sent both as a full answer and as an
    // increment, since the count has to be checked on either path.
    Bytes lyingMinutes = minutePayload(1, 2, 3, 0, 0, 0, { { 931, 1, 1, 1 } }, 5);
    deliver(answer(kFull, 2201, lyingMinutes));
    deliver(answer(kIncrement, 2201, lyingMinutes));
    // One byte short of the 20-byte head.
    deliver(answer(kIncrement, 2201, Bytes(19, 0)));
    Bytes dynamic63 = dynamicPayload();
    // Sixteen i32 need 64 bytes; 63 must not fill the first fifteen fields.
    dynamic63.pop_back();
    deliver(answer(kFull, 2203, dynamic63));
    Bytes lyingBook = bookPayload(2000, 10);
    // The tenth level loses its last byte, so the announced ten no longer fit.
    lyingBook.resize(lyingBook.size() - 1);
    deliver(answer(kFull, 2204, lyingBook));
    // One byte less than the 22 needed.
    deliver(answer(kFull, 2206, Bytes(21, 2)));
    Bytes lyingInfo;
    put32(lyingInfo, 8);
    // The text claims ten bytes and has one. The new id 8 in front of it is complete, yet it must
    // not be stored either: stk_sid stays 7.
    put16(lyingInfo, 10);
    lyingInfo.push_back('y');
    deliver(answer(0x3B, 2600, lyingInfo));
    Bytes lyingTicks;
    put32(lyingTicks, 1);
    put32(lyingTicks, 1);
    // 32767 records announced, none sent. No tick page was held before, so reportdata must stay
    // null.
    put16(lyingTicks, 0x7FFF);
    deliver(answer(0x3B, 2205, lyingTicks));

    EXPECT_EQ(engine.stk_minute.get(), minute);
    EXPECT_EQ(minute->closeprice, 1000);
    ASSERT_EQ(minute->mins.size(), 1u);
    expectMinute(minute->mins[0], { 930, 1000, 10, 1000 });
    EXPECT_EQ(engine.stk_dynamic.get(), dynamic);
    EXPECT_EQ(engine.buyselldata.get(), book);
    EXPECT_EQ(book->lastclose, 1000);
    EXPECT_EQ(engine.updowninfo.get(), updown);
    EXPECT_EQ(engine.stk_sid, 7);
    EXPECT_EQ(engine.stk_scontent, "x");
    EXPECT_EQ(engine.reportdata, nullptr);
}

// A packet whose header claims more bytes than arrived is not dispatched at all.
TEST_F(QuoteParse, TruncatedPacketIsNotDispatched)
{
    Bytes packet = answer(kFull, 2203, dynamicPayload());
    // The header still announces 64 payload bytes while 54 remain.
    packet.resize(packet.size() - 10);
    deliver(packet);
    EXPECT_EQ(engine.stk_dynamic, nullptr);
    EXPECT_TRUE(listener.heard.empty());
}

} // namespace
