/*
 * Feeds hand-built answer packets to the engine and checks which broadcasts a recording observer
 * hears and whether the request's pending entry survives. A packet is a tag byte (request id in
 * the low six bits, kind in the top two), a little-endian 16-bit type, two further bytes, a
 * little-endian 16-bit length and the payload. The usual path is pend, deliver, then heard or log,
 * then pending. The log keeps growing across deliveries, so a test that delivers in stages clears
 * it between them.
 */
#include "IntakeFixture.h"

#include "Core/Log.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using Names = std::vector<std::string>;

// After SetUp the current request id is 60, so a tag built on 60 answers the latest request and
// one built on 59 is an old answer. The tests below hard-code both numbers and depend on this
// starting point.
struct Dispatch : IntakeFixture {
    // One 2939 request moves a fresh engine's request id from 59 to 60.
    void SetUp() override
    {
        IntakeFixture::SetUp();
        engine.bInitStatus = false;
        // Tag 0x7B is id 59 with kind 1 (0x40 | 0x3B), 0x7B 0x0B reads as 0x0B7B = 2939, and the
        // last two bytes give a payload length of zero.
        const uint8_t staticRequest[] = { 0x7B, 0x7B, 0x0B, 0x00, 0x00, 0x00, 0x00 };
        engine.sendRequest(staticRequest, sizeof staticRequest);
        // A fatal failure in SetUp keeps the test body from running, so a different starting id
        // shows up here and not as puzzling stale or fresh results later.
        ASSERT_EQ(engine.__ctag & 0x3F, 60);
        // The request above was needed only to move the id. Clearing it lets pending(2939) reflect
        // what a test pends itself.
        engine.clearRequestObserver(2939);
    }
};

// One answer type that is checked against the request id. entryClearedWhenStale tells whether a
// dropped old answer still takes the pending entry with it.
struct StaleCase {
    uint16_t datatype;
    uint8_t kind;
    std::string heardWhenFresh;
    bool entryClearedWhenStale;
};

class Stale : public Dispatch, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(Stale, OldRequestIdIsDroppedCurrentOneIsDispatched)
{
    const StaleCase c = GetParam();
    pend(c.datatype);
    // The kind is shifted into the top two bits above the id: 59 with kind 0 gives 0x3B, with kind
    // 1 it would give 0x7B.
    deliver(packet(uint8_t(59 | (c.kind << 6)), c.datatype, { 1, 0, 0, 0 }));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pending(c.datatype), !c.entryClearedWhenStale);

    // Pended again because a stale answer may have removed the entry, as 2944 does; otherwise the
    // last check would pass without the fresh answer clearing anything.
    pend(c.datatype);
    deliver(packet(uint8_t(60 | (c.kind << 6)), c.datatype, { 1, 0, 0, 0 }));
    ASSERT_FALSE(log.empty());
    // Looks at the first broadcast only, since one answer may cause several: 2939 is followed by
    // responseSwitchMin.
    EXPECT_EQ(log.front().name, c.heardWhenFresh);
    EXPECT_FALSE(pending(c.datatype));
}

// Only 2944 gives up its pending entry on a stale answer. The other types keep waiting for the
// answer to the current request.
INSTANTIATE_TEST_SUITE_P(Types, Stale,
                         ::testing::Values(StaleCase { 2201, 0, "responseMinute", false },
                                           StaleCase { 2203, 0, "responseDynamic", false },
                                           StaleCase { 2204, 0, "responseBuySell", false },
                                           StaleCase { 2206, 0, "responseUpDown", false },
                                           StaleCase { 2939, 0, "responseSecurityStatic", false },
                                           StaleCase { 2940, 0, "responseSecurityDynamic", false },
                                           StaleCase { 2941, 0, "responseSecurityMin", false },
                                           StaleCase { 2942, 0, "responseSecurityMinVal", false },
                                           StaleCase { 2944, 0, "responseKline", true }),
                         [](const auto& info) {
                             return "Type" + std::to_string(info.param.datatype) + "Kind" + std::to_string(info.param.kind);
                         });

TEST_F(Dispatch, TypesOutsideTheStaleListIgnoreTheRequestId)
{
    // Id 59 is already old here, yet the report is broadcast: 2205 is not compared with the
    // current id.
    deliver(packet(59, 2205, { 1 }));
    EXPECT_EQ(heard(), Names { "responseReport" });
}

// Rule C: the order book of the current security, its entry cleared, one broadcast.
TEST_F(Dispatch, OrderBookAnswerClearsItsEntryAndBroadcasts)
{
    pend(2204);
    // Tag 0x3C is id 60 with kind 0, 0x089C is 2204, and the length 4 matches the four payload
    // bytes.
    const std::vector<uint8_t> book = { 0x3C, 0x9C, 0x08, 0x00, 0x00, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00 };
    deliver(book);
    EXPECT_EQ(heard(), Names { "responseBuySell" });
    EXPECT_FALSE(pending(2204));
}

// Rule K: the account error is said once.
TEST_F(Dispatch, AccountErrorIsBroadcastOnce)
{
    // Type 0x0B5B is 2907, and the length is zero: the type alone carries the error.
    const std::vector<uint8_t> accountError = { 0x3C, 0x5B, 0x0B, 0x00, 0x00, 0x00, 0x00 };
    engine.bUserStatus = 0;
    // Two errors in one batch and a third in a batch of its own, so the rule is tested both within
    // a walk and across calls. The status moving from 0 to 2 is what remains afterwards.
    deliver(accountError + accountError);
    deliver(accountError);
    EXPECT_EQ(heard(), Names { "responseACCOUNTERR" });
    EXPECT_EQ(engine.bUserStatus, 2);
}

// The log names each dropped stale answer of the open stock; the minutes by their form.
TEST_F(Dispatch, StaleStockAnswersNameThemselvesInTheLog)
{
    // Minutes held (one, 09:30), so that a stale increment reaches the stale check.
    deliver(packet(60, 2201,
                   { 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00,
                     0xA2, 0x03, 0, 0, 0xE8, 0x03, 0, 0, 0x05, 0, 0, 0, 0xE8, 0x03, 0, 0 }));
    // In the payload above, 01 00 at offset 18 is the count of minutes, and A2 03 is 0x03A2 = 930,
    // the 09:30 minute. Both asserts are fatal, so a null series is never dereferenced.
    ASSERT_TRUE(engine.stk_minute);
    ASSERT_EQ(engine.stk_minute->mins.size(), 1u);
    // Removes the broadcast of the full minutes just delivered, which would otherwise fail the
    // final check that nothing was heard.
    log.clear();
    struct Case {
        uint8_t tag;
        uint16_t datatype;
        const char* line;
    };
    // All tags carry the old id 59. The two 2201 cases differ only in kind: 59 is a full series,
    // 59 | 0x40 = 0x7B an increment, and each has its own log line.
    const Case cases[] = {
        { 59, 2201, "--忽略全量分钟线--" },
        { 59 | 0x40, 2201, "--忽略增量分钟线--" },
        { 59, 2203, "--忽略动态数据--" },
        { 59, 2204, "--忽略买卖盘数据--" },
    };
    for (const Case& c : cases) {
        // The system log is switched on for one delivery at a time and captured separately, so a
        // line can only come from the answer under test. It goes off again before the next case.
        base::log::setSystemEnabled(true);
        testing::internal::CaptureStderr();
        deliver(packet(c.tag, c.datatype, { 0x01, 0x00 }));
        const std::string out = testing::internal::GetCapturedStderr();
        base::log::setSystemEnabled(false);
        EXPECT_NE(out.find(c.line), std::string::npos) << c.datatype << " " << out;
    }
    EXPECT_TRUE(heard().empty());
}

// A complete packet with its expected result. name labels failures and also becomes the test's
// name; entryStays says whether the 2955 request is still waiting afterwards.
struct ListCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Names heard;
    bool entryStays;
};

class Lists : public Dispatch, public ::testing::WithParamInterface<ListCase> {};

// Rule P: the 2955 lists by tag kind and row id.
TEST_P(Lists, RouteByKindAndRowId)
{
    const ListCase& c = GetParam();
    pend(2955);
    deliver(c.bytes);
    EXPECT_EQ(heard(), c.heard) << c.name;
    EXPECT_EQ(pending(2955), c.entryStays) << c.name;
}

// Type 0x0B8B is 2955. With kind 0 the first payload word picks the list: 2D 01 is 301 and goes to
// the plane list, C8 00 is 200 and goes to the plain list. 2D 81 is negative as a signed 16-bit
// value, and must not be taken for 301 by dropping its top bit. Kinds 1 and 3 (0x7C, 0xFC)
// broadcast nothing here and keep the entry, while kind 2 (0xBC) is the edit list. A one-byte
// payload is too short for a row id: silent, but the entry goes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Lists,
    ::testing::Values(
        ListCase { "empty", { 0x3C, 0x8B, 0x0B, 0x00, 0x00, 0x00, 0x00 }, { "responseNoData" }, false },
        ListCase { "sector row 301", { 0x3C, 0x8B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x2D, 0x01 }, { "responsePlaneList" }, false },
        ListCase { "row 200", { 0x3C, 0x8B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0xC8, 0x00 }, { "responseList" }, false },
        ListCase { "negative row", { 0x3C, 0x8B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x2D, 0x81 }, { "responseList" }, false },
        ListCase { "middle page", { 0x7C, 0x8B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x6B, 0x00 }, {}, true },
        ListCase { "last page", { 0xFC, 0x8B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x6B, 0x00 }, {}, true },
        ListCase { "edit list", { 0xBC, 0x8B, 0x0B, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00 }, { "responseSelfStock" }, false },
        ListCase { "row id cut short", { 0x3C, 0x8B, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x2D }, {}, false }),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "sector
        // row 301" becomes "sector_row_301". The cast is needed because isalnum is undefined for
        // negative char values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Rule Q: the related-information marker follows the tag kind.
TEST_F(Dispatch, RelatedInfoCarriesTheKindMarker)
{
    // Type 0x0A28 is 2600. The three tags share id 60 and differ in kind: 0, 1 and 3. Kind 0
    // yields marker 0x23, the other two 0x24.
    deliver({ 0x3C, 0x28, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x00 });
    deliver({ 0x7C, 0x28, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x00 });
    deliver({ 0xFC, 0x28, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x00 });
    // Fatal, because the lines below index the log. The parentheses around Names keep the macro
    // from splitting the braced list at its commas.
    ASSERT_EQ(heard(), (Names { "responseStockRelInfo", "responseStockRelInfo", "responseStockRelInfo" }));
    EXPECT_EQ(log[0].value, 0x23);
    EXPECT_EQ(log[1].value, 0x24);
    EXPECT_EQ(log[2].value, 0x24);
}

// Rule R: the registration result goes out by reference to the engine's field.
TEST_F(Dispatch, RegistrationResultIsHandedByReference)
{
    // Type 0x0B57 is 2903. The single payload byte 0xFE is read as signed, which gives -2.
    deliver({ 0x3C, 0x57, 0x0B, 0x00, 0x00, 0x01, 0x00, 0xFE });
    ASSERT_EQ(heard(), Names { "responseUserReg" });
    // Compares addresses, not values: an observer handed a copy of the result would fail here.
    EXPECT_EQ(log[0].pointer, &engine.regresult);
    EXPECT_EQ(engine.regresult, -2);
}

TEST_F(Dispatch, EmptyBrowserAnswerSaysNoDataAndClearsItsEntry)
{
    // The browser answer has type 0, so its pending entry is kept under 0 as well.
    pend(0);
    deliver({ 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 });
    EXPECT_EQ(heard(), Names { "responseNoData" });
    EXPECT_FALSE(pending(0));
}

TEST_F(Dispatch, IncrementWithoutHeldMinutesIsLeftAlone)
{
    pend(2201);
    // Kind 1 marks an increment, and its id is current, so it is not staleness that stops it. With
    // no series to add to, nothing is broadcast and the request stays pending.
    deliver(packet(0x40 | 60, 2201, { 1, 2, 3, 4 }));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(pending(2201));
}

TEST_F(Dispatch, IncrementWithHeldMinutesIsBroadcastAsIncrement)
{
    // One default minute is enough to count as a held series; this is the only difference in setup
    // from the test before.
    engine.stk_minute = std::make_unique<StkMinute>();
    engine.stk_minute->mins.resize(1);
    pend(2201);
    deliver(packet(0x40 | 60, 2201, { 1, 2, 3, 4 }));
    ASSERT_EQ(heard(), Names { "responseMinute" });
    // The broadcast value 1 tells observers that this is an increment.
    EXPECT_EQ(log[0].value, 1);
    EXPECT_FALSE(pending(2201));
}

TEST_F(Dispatch, LateSubscriberLoginIsIgnored)
{
    // With login status 1 the 2936 answer is swallowed; with 2 the same packet is broadcast.
    engine.nLoginStatus = 1;
    deliver(packet(60, 2936, { 0 }));
    EXPECT_TRUE(log.empty());
    engine.nLoginStatus = 2;
    deliver(packet(60, 2936, { 0 }));
    EXPECT_EQ(heard(), Names { "responseNewMobileLogin" });
}

TEST_F(Dispatch, UserDataReachesTheBroadcastsThatCarryIt)
{
    int token = 0;
    std::vector<uint8_t> bytes = packet(60, 2938, { 1 }) + packet(60, 2939, { 1 }) + packet(60, 2943, { 1 });
    // Calls procResponse directly to pass a user pointer. Three packets give four broadcasts,
    // because 2939 causes two, and responseSwitchMin is the one that carries no user data.
    engine.procResponse(bytes.data(), int(bytes.size()), &token);
    ASSERT_EQ(heard(), (Names { "responseProductList", "responseSecurityStatic", "responseSwitchMin", "responseSecurityQuery" }));
    EXPECT_EQ(log[0].pointer, &token);
    EXPECT_EQ(log[1].pointer, &token);
    EXPECT_EQ(log[2].pointer, nullptr);
    EXPECT_EQ(log[3].pointer, &token);
}

TEST_F(Dispatch, CompressedAnswerThatFailsToExpandIsNotBroadcast)
{
    for (uint16_t type : { 2201, 2942, 2944 }) {
        pend(type);
        // The id is current, so the drop comes from the failed expansion. The pending entry is
        // cleared all the same: a broken answer still counts as an answer.
        deliver(packet(60, type, { 0xFF, 0xFF, 0xFF }, 2));
        EXPECT_TRUE(log.empty()) << type;
        EXPECT_FALSE(pending(type)) << type;
    }
}

// Bits go out least significant first, as the expanders read them.
struct BitWriter {
    std::vector<uint8_t> bytes;
    // Total bits written so far. A multiple of eight means the last byte is full, or none exists
    // yet, and a new one is begun.
    size_t bits = 0;
    // Appends the low count bits of value; count may be at most 32, the width of value. A value
    // may straddle bytes: after a two-bit code, a 32-bit number starts at bit 2 and ends in the
    // fifth byte.
    void put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++bits) {
            if (bits % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() |= uint8_t(1 << (bits % 8));
        }
    }
};

// A compressed 2944 answer of daily bars, every value written absolute (code 111 and 32 bits;
// the date with code 11).
std::vector<uint8_t> compressedDailyBars(int count)
{
    // Each bar takes 2 + 32 + 6 * 35 = 244 bits. Three bars fill 92 bytes, the last one half used;
    // 400 bars fill 12200.
    BitWriter w;
    for (int i = 0; i < count; ++i) {
        w.put(0b11, 2);
        // Counts up as a plain number, so each bar gets a larger value than the one before; from
        // the eighteenth bar on (20100132) it is no calendar date.
        w.put(20100115 + i, 32);
        for (int field = 0; field < 6; ++field) {
            w.put(0b111, 3);
            w.put(1000 + field, 32);
        }
    }
    // The bar count goes in as a little-endian word at offset 3: 400 is 0x0190, stored as 90 01.
    // The bit stream starts after these six bytes.
    std::vector<uint8_t> payload = { 0x00, 0x00, 0x00, uint8_t(count), uint8_t(count >> 8), 0x07 };
    payload.insert(payload.end(), w.bytes.begin(), w.bytes.end());
    // The length covers the six leading bytes and the bit stream: 98 for three bars, 12206 (AE 2F)
    // for 400. As it has only 16 bits, count must stay at or below 2148.
    std::vector<uint8_t> p = { 60, 0x80, 0x0B, 0x02, 0x00, uint8_t(payload.size()), uint8_t(payload.size() >> 8) };
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

TEST_F(Dispatch, CompressedKlinesAreExpandedAndBroadcast)
{
    pend(2944);
    deliver(compressedDailyBars(3));
    EXPECT_EQ(heard(), Names { "responseKline" });
    EXPECT_FALSE(pending(2944));
}

// 400 bars need more than the usual 10240 bytes: the expander says how much, and gets it.
TEST_F(Dispatch, ExpansionLargerThanTheUsualBufferIsRetried)
{
    deliver(compressedDailyBars(400));
    EXPECT_EQ(heard(), Names { "responseKline" });
}

TEST_F(Dispatch, PacketLongerThanItsBatchStopsTheWalk)
{
    std::vector<uint8_t> bytes = packet(60, 2205, { 1 }) + packet(60, 2205, { 1, 2, 3 });
    // The batch is said to be one byte shorter than it is, so the second packet's declared length
    // runs past the end. The first report is still broadcast; the second is not read in part.
    engine.procResponse(bytes.data(), int(bytes.size()) - 1, nullptr);
    EXPECT_EQ(heard(), Names { "responseReport" });
}

// What one type and kind broadcasts, first with a two-byte payload and then with an empty one.
struct RowCase {
    uint16_t datatype;
    uint8_t kind;
    Names withPayload;
    Names withoutPayload;
};

class Rows : public Dispatch, public ::testing::WithParamInterface<RowCase> {};

// Every row of the table reaches its broadcast; an empty payload follows the row's empty rule.
// A K-line answer without bars comes first, so that the rows hanging on the series find one.
TEST_P(Rows, RouteToTheirBroadcast)
{
    const RowCase& c = GetParam();
    const uint8_t tag = uint8_t(60 | (c.kind << 6));
    deliver(packet(60, 2944, { 0x00, 0x00, 0x00 }));
    // Keeps anything the preparatory K-line answer caused out of the row's own result.
    log.clear();
    pend(c.datatype);
    deliver(packet(tag, c.datatype, { 0x01, 0x00 }));
    EXPECT_EQ(heard(), c.withPayload) << c.datatype;
    log.clear();
    // Sent to the same engine after the answer with payload, so it meets whatever state that one
    // left behind.
    deliver(packet(tag, c.datatype, {}));
    EXPECT_EQ(heard(), c.withoutPayload) << c.datatype << " empty";
}

const Names none;
Names one(const char* name) { return Names { name }; }

// Each row reads type, kind, broadcasts with payload, broadcasts when empty. An empty answer is
// either silent, repeats the row's usual broadcast, or turns into responseNoData. Rows with none
// twice, such as 2906, 2925 and 1234, pin down that nothing is heard at all.
INSTANTIATE_TEST_SUITE_P(
    Table, Rows,
    ::testing::Values(
        RowCase { 1000, 0, one("responseServerList"), none }, RowCase { 1001, 0, one("responseDelegateInfo"), none },
        RowCase { 1904, 0, one("responseComPws"), none }, RowCase { 1902, 0, one("responseCrmSelfStock"), none },
        RowCase { 1903, 0, one("responseComService"), none }, RowCase { 2000, 0, one("responseKeyQuery"), none },
        RowCase { 2201, 0, one("responseMinute"), none }, RowCase { 2201, 2, none, none },
        // An empty quote, book or breadth of the open security says it has none: heard, to clear.
        RowCase { 2203, 0, one("responseDynamic"), one("responseDynamic") },
        RowCase { 2204, 0, one("responseBuySell"), one("responseBuySell") },
        RowCase { 2205, 0, one("responseReport"), none },
        RowCase { 2206, 0, one("responseUpDown"), one("responseUpDown") },
        RowCase { 2207, 0, one("responseIndex"), none }, RowCase { 2300, 0, one("responseOpenFundStockList"), none },
        RowCase { 2301, 0, one("responseOpenFundMemList"), none },
        RowCase { 2310, 0, one("responseOpenFundInfo"), one("responseOpenFundInfo") },
        RowCase { 2311, 0, one("responseOpenFundTrend"), one("responseOpenFundTrend") },
        RowCase { 2312, 0, one("responseOpenFundHolderStock"), one("responseOpenFundHolderStock") },
        RowCase { 2313, 0, one("responseOpenFundShares"), none }, RowCase { 2314, 0, one("responseOpenFundStruct"), none },
        RowCase { 2315, 0, one("responseOpenFundDetail"), none }, RowCase { 2320, 0, one("responseOpenNewsList"), none },
        RowCase { 2321, 0, one("responseOpenNewsCentent"), none }, RowCase { 2500, 0, one("responseRMBRate"), none },
        RowCase { 2600, 0, one("responseStockRelInfo"), none }, RowCase { 2902, 0, one("responseImageAd"), none },
        RowCase { 2903, 0, one("responseUserReg"), none }, RowCase { 2904, 0, one("responseValidReg"), none },
        RowCase { 2906, 0, none, none }, RowCase { 2908, 0, one("responseMobilePhone"), none },
        RowCase { 2910, 0, one("responseUserLevel"), none }, RowCase { 2911, 2, one("responseMobileSelfSel"), none },
        RowCase { 2912, 1, one("responseNameSelfSel"), none }, RowCase { 2913, 0, one("responseScrollText"), none },
        RowCase { 2914, 0, one("responseHomePage"), none },
        RowCase { 2915, 0, one("responseLevel2BuySellInfo"), none },
        RowCase { 2917, 0, one("responseDelegateQueue"), none },
        RowCase { 2918, 0, one("responseLevel2DDX"), none }, RowCase { 2919, 0, one("responseLevel2DDY"), none },
        RowCase { 2920, 0, one("responseLevel2DDZ"), none },
        RowCase { 2931, 0, one("responseLevel2Scatter"), one("responseLevel2Scatter") },
        RowCase { 2922, 1, one("responseLevel2MinDDX"), one("responseLevel2MinDDX") },
        RowCase { 2923, 0, one("responseLevel2MinDiffer"), one("responseLevel2MinDiffer") },
        RowCase { 2924, 0, one("responseLevel2BuySellVol"), one("responseLevel2BuySellVol") },
        RowCase { 2927, 0, one("responseStockScatter"), none }, RowCase { 2928, 0, one("responseCapitalLine"), none },
        RowCase { 2929, 0, one("responseIndexGX"), one("responseNoData") },
        RowCase { 2930, 0, one("responseCapitalInfo"), none }, RowCase { 2932, 0, one("responseIndexBigInfo"), none },
        RowCase { 2933, 3, one("responseBSPoint"), none },
        RowCase { 2936, 0, one("responseNewMobileLogin"), none },
        RowCase { 2937, 0, one("responseProductCategroy"), none },
        RowCase { 2938, 0, one("responseProductList"), none },
        RowCase { 2939, 0, Names { "responseSecurityStatic", "responseSwitchMin" }, none },
        RowCase { 2940, 0, one("responseSecurityDynamic"), one("responseSecurityDynamic") },
        RowCase { 2941, 1, one("responseSecurityMin"), one("responseNoData") },
        RowCase { 2942, 1, one("responseSecurityMinVal"), none }, RowCase { 2943, 0, one("responseSecurityQuery"), none },
        RowCase { 2944, 3, one("responseKline"), none },
        RowCase { 2945, 0, one("responseScrollWML"), one("responseNoData") },
        RowCase { 2946, 0, one("responseBulletin"), none }, RowCase { 2947, 0, one("responsePrompt"), none },
        RowCase { 2948, 0, one("responseLoginId"), none }, RowCase { 2949, 0, one("responseSPoolConfig"), none },
        RowCase { 2950, 0, one("responseSPoolStockList"), one("responseNoData") },
        RowCase { 2951, 0, one("responseSPoolList"), none }, RowCase { 2952, 0, one("responseSPoolNewer"), none },
        RowCase { 2953, 0, one("responseSPoolMessageNote"), none }, RowCase { 2954, 0, one("responseUITextInfo"), none },
        RowCase { 2957, 0, one("responseInfoMineTime"), none }, RowCase { 2958, 0, one("responseStockEXRight"), none },
        RowCase { 2960, 0, one("responseAttentionTrendStock"), one("responseNoData") },
        RowCase { 2962, 0, one("responseAttentionTrendPlate"), one("responseNoData") },
        RowCase { 2925, 0, none, none }, RowCase { 1234, 0, none, none }),
    [](const auto& info) {
        // GoogleTest needs unique names within a suite; the index keeps them so even if a type and
        // kind are listed twice.
        return "Type" + std::to_string(info.param.datatype) + "Kind" + std::to_string(info.param.kind) + "_"
            + std::to_string(info.index);
    });

// A screen that closes a view inside its handler: the view hears nothing more of the batch, and a
// view opened there hears from the next answer on, before the screens.
TEST_F(Dispatch, ObserversChangedInsideAHandlerTakeEffectBetweenAnswers)
{
    RecordingObserver oldView(&log, true), newView(&log, true);
    engine.observer.attachObserver(&oldView);
    // The swap happens while the 2203 answer is being broadcast, after oldView has already heard
    // it and with the 2205 answer of the same batch still to come.
    recorder.onCall = [&](const std::string& name) {
        if (name == "responseDynamic") {
            engine.observer.deatchObserver(&oldView);
            engine.observer.attachObserver(&newView);
        }
    };
    deliver(packet(60, 2203, { 1 }) + packet(60, 2205, { 1 }));
    // Built in log order, so entry n names the observer behind the n-th broadcast.
    std::vector<const RecordingObserver*> who;
    for (const auto& call : log)
        who.push_back(call.who);
    EXPECT_EQ(heard(), (Names { "responseDynamic", "responseDynamic", "responseReport", "responseReport" }));
    // oldView and the recorder hear the first answer, newView and the recorder the second. newView
    // misses the answer during which it was attached, and then comes ahead of the recorder.
    EXPECT_EQ(who, (std::vector<const RecordingObserver*> { &oldView, &recorder, &newView, &recorder }));
}

TEST_F(Dispatch, TypesWithoutARowOnlyLeaveThePendingList)
{
    pend(2925);
    // The id is current and the payload is not empty, so the silence is due to the type alone. Its
    // request is still taken as answered.
    deliver(packet(60, 2925, { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(pending(2925));
}

} // namespace
