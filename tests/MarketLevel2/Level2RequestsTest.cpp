/*
 * Checks the bytes the engine sends for Level-2 and capital-flow requests, and the engine state
 * those calls touch. Small builders assemble an expected packet from tag, data type and payload,
 * and a table of lambdas compares one request at a time with the captured output. The other tests
 * cover series emptied on sending, fields that record a request's arguments, increments with
 * nothing to extend, and codes too long for the buffer. No answer is delivered here, so the
 * effects seen come from the request calls alone.
 */
#include "Level2Fixture.h"

#include <functional>

namespace {

using Level2Requests = Level2Test;

// Requests and answers share one framing, so the fixture's answer builder also produces the
// expected request bytes.
Bytes header(uint8_t tag, int type, const Bytes& payload)
{
    return answer(tag, type, payload);
}

// The code goes in through putString, with its length ahead of the letters, and the fixed-width
// fields follow directly without padding.
Bytes codePayload(const std::string& code, const Bytes& rest = {})
{
    Bytes p;
    putString(p, code);
    p.insert(p.end(), rest.begin(), rest.end());
    return p;
}

// Each pair is a value and its width in bytes, written lowest byte first: { 1034, 4 } becomes 0A
// 04 00 00. The width must match the field on the wire, because higher bytes that do not fit are
// dropped silently.
Bytes le(std::initializer_list<std::pair<int64_t, int>> fields)
{
    Bytes b;
    for (auto [value, bytes] : fields)
        for (int i = 0; i < bytes; ++i)
            b.push_back(uint8_t(uint64_t(value) >> (8 * i)));
    return b;
}

// Each request as its table row says: data type, tag kind (request id 0x3B in bits 0-5), payload.
TEST_F(Level2Requests, EveryRequestIsFramedAsTheTableSays)
{
    struct Case {
        const char* name;
        std::function<void(DataEngine&)> send;
        Bytes expected;
    };
    // The two top bits of the tag carry the kind: 0x3B is kind 0, 0x7B adds 0x40 for kind 1 and
    // 0xBB adds 0x80 for kind 2. Among the minute increments only 2922 is marked this way; 2923
    // and 2924 go out as kind 0, like a full request. Rows without a code argument expect
    // "SZ000017", the security the fixture opened.
    const Case cases[] = {
        { "2915", [](DataEngine& e) { e.requestLevel2BuySellInfo("SH600103"); }, header(0x3B, 2915, codePayload("SH600103")) },
        { "2917", [](DataEngine& e) { e.requestDelegateQueue("SH600103", 77); },
          header(0x3B, 2917, codePayload("SH600103", le({ { 77, 4 } }))) },
        { "2918", [](DataEngine& e) { e.requestLevel2DDX("SH600103", 0, 50); },
          header(0x3B, 2918, codePayload("SH600103", le({ { 0, 4 }, { 50, 2 } }))) },
        { "2919", [](DataEngine& e) { e.requestLevel2DDY("SH600103", 20250101, 50); },
          header(0x3B, 2919, codePayload("SH600103", le({ { 20250101, 4 }, { 50, 2 } }))) },
        { "2920 marg", [](DataEngine& e) { e.requestMargLevel2DDZ(20250300, 100); },
          header(0x3B, 2920, codePayload("SZ000017", le({ { 20250300, 4 }, { 100, 2 } }))) },
        { "2922", [](DataEngine& e) { e.requestLevel2MinDDX("SH600103"); },
          header(0x3B, 2922, codePayload("SH600103", le({ { 0, 4 } }))) },
        { "2922 marg",
          [](DataEngine& e) {
              // The increment sends the number of minutes held as its position, so 31 goes out as
              // 1F 00 00 00. It is set inside the lambda because the full 2922 request in the row
              // above has just emptied the series.
              e.minddx_ddx.assign(31, 0.f);
              e.minddx_count = 31;
              e.requestMargLevel2MinDDX();
          },
          header(0x7B, 2922, codePayload("SZ000017", le({ { 31, 4 } }))) },
        { "2923 marg",
          [](DataEngine& e) {
              e.mindiffer_count = 12;
              e.requestMargLevel2MinDiffer();
          },
          header(0x3B, 2923, codePayload("SZ000017", le({ { 12, 4 } }))) },
        { "2924 marg",
          [](DataEngine& e) {
              e.level2minbuysellvollist.resize(9);
              e.requestMargLevel2BuySellVol();
          },
          header(0x3B, 2924, codePayload("SZ000017", le({ { 9, 4 } }))) },
        { "2931", [](DataEngine& e) { e.requestLevel2Scatter("SH600103", 0, 16); },
          header(0x3B, 2931, codePayload("SH600103", le({ { 0, 2 }, { 16, 2 } }))) },
        { "2927", [](DataEngine& e) { e.requestStockScatter("SH600103"); }, header(0x3B, 2927, codePayload("SH600103")) },
        { "2928 marg", [](DataEngine& e) { e.requestMargCapitalLine(20250010, 50); },
          header(0x3B, 2928, codePayload("SZ000017", le({ { 20250010, 4 }, { 50, 2 } }))) },
        // The market letters without a length, then type, pos and len: 7 bytes.
        { "2929", [](DataEngine& e) { e.requestIndexGX("SH000001", 1, 0, 30); },
          header(0x3B, 2929, Bytes { 'S', 'H', 1, 0, 0, 30, 0 }) },
        { "2930", [](DataEngine& e) { e.requestCapitalInfo("SH600103"); }, header(0x3B, 2930, codePayload("SH600103")) },
        { "2932", [](DataEngine& e) { e.requestIndexBigInfo("SZ399001", 0, 16); },
          header(0x3B, 2932, codePayload("SZ", le({ { 0, 2 }, { 16, 2 } }))) },
        { "2933", [](DataEngine& e) { e.requestBSPoint("SH600103", 0, 120); },
          header(0x3B, 2933, codePayload("SH600103", le({ { 0, 4 }, { 120, 2 } }))) },
        { "2933 older", [](DataEngine& e) { e.requestMargeBSPoint(20250500, 30, 0); },
          header(0x7B, 2933, codePayload("SZ000017", le({ { 20250500, 4 }, { 30, 2 } }))) },
        { "2933 newer", [](DataEngine& e) { e.requestMargeBSPoint(20251190, 80, 1); },
          header(0xBB, 2933, codePayload("SZ000017", le({ { 20251190, 4 }, { 80, 2 } }))) },
        { "2957", [](DataEngine& e) { e.requestInfoMinTime("SH600103", 1034); },
          header(0x3B, 2957, codePayload("SH600103", le({ { 1034, 4 } }))) },
        { "2958", [](DataEngine& e) { e.requestStockEXRight("SH600103", 1, false); },
          header(0x3B, 2958, codePayload("SH600103", le({ { 1, 1 } }))) },
        { "2960", [](DataEngine& e) { e.requestAttentionTrendStock("SH600103", 6); },
          header(0x3B, 2960, codePayload("SH600103", le({ { 6, 2 } }))) },
        { "2962", [](DataEngine& e) { e.requestAttentionTrendPlate("SH600103", 5); },
          header(0x3B, 2962, codePayload("SH600103", le({ { 5, 2 } }))) },
    };
    for (const Case& c : cases) {
        // All rows run on one engine, so the captured output is cleared and the tag set back to
        // 0x3B before each; otherwise a row could depend on the ones before it.
        CapturedNet::sent.clear();
        engine.__ctag = 0x3B;
        c.send(engine);
        // Stops the test when a request sent nothing or more than one buffer, which also keeps the
        // index below valid.
        ASSERT_EQ(sent().size(), 1u) << c.name;
        EXPECT_EQ(sent()[0], c.expected) << c.name;
    }
}

TEST_F(Level2Requests, FullRequestsEmptyWhatTheirAnswerRebuilds)
{
    engine.minddx_count = 5;
    engine.mindiffer_count = 5;
    engine.level2minbuysellvollist.resize(5);
    // The series are emptied when the request is sent, not when its answer arrives. An increment
    // still on its way therefore finds nothing to extend.
    engine.requestLevel2MinDDX("SZ000017");
    engine.requestLevel2MinDiffer("SZ000017");
    engine.requestLevel2BuySellVol("SZ000017");
    EXPECT_EQ(engine.minddx_count, 0);
    EXPECT_EQ(engine.mindiffer_count, 0);
    EXPECT_TRUE(engine.level2minbuysellvollist.empty());
}

TEST_F(Level2Requests, RequestsSideEffectsOnTheEngine)
{
    // These values differ from the 0, 30, 30 passed to the index request, so an overwrite of the
    // ranking list's record would show.
    engine.list_bDirect = 1;
    engine.list_wPos = 40;
    engine.list_wNum = 20;
    engine.requestIndexGX("SZ399001", 0, 30, 30);
    EXPECT_STREQ(engine.indexmarkettypel, "SZ399001");
    EXPECT_EQ(engine.indexgx_bType, 0);
    EXPECT_EQ(engine.indexgx_wPos, 30);
    EXPECT_EQ(engine.indexgx_wNum, 30);
    // A ranking list's own request record stays as it was.
    EXPECT_EQ(engine.list_bDirect, 1);
    EXPECT_EQ(engine.list_wPos, 40);
    EXPECT_EQ(engine.list_wNum, 20);
    engine.requestBSPoint("SZ000017", 20250100, 10);
    EXPECT_EQ(engine.requestDate, 20250100);
    // The type is stored only when the last argument is true: asking for type 0 with false leaves
    // the 2 in place, while type 1 with true replaces it.
    engine.stockERType = 2;
    engine.requestStockEXRight("SZ000017", 0, false);
    EXPECT_EQ(engine.stockERType, 2);
    engine.requestStockEXRight("SZ000017", 1, true);
    EXPECT_EQ(engine.stockERType, 1);
}

TEST_F(Level2Requests, IncrementsWithoutSecurityOrHeldDataSendNothing)
{
    // Eight increments that take their code from the open security and need bars or minutes
    // already held. Each pass below takes away one of these two conditions.
    auto sendAll = [&] {
        engine.requestMargLevel2DDX(0, 50);
        engine.requestMargLevel2DDY(0, 50);
        engine.requestMargLevel2DDZ(0, 50);
        engine.requestMargCapitalLine(0, 50);
        engine.requestMargeBSPoint(0, 50, 0);
        engine.requestMargLevel2MinDDX();
        engine.requestMargLevel2MinDiffer();
        engine.requestMargLevel2BuySellVol();
    };
    engine.stk_kline.clear();
    sendAll();  // a security, but no bars and no minutes
    holdBars(10);
    engine.minddx_ddx.assign(3, 0.f);
    engine.minddx_count = 3;
    engine.mindiffer_count = 3;
    engine.level2minbuysellvollist.resize(3);
    // Removed only after the bars and minutes are filled, so the missing security is the one
    // reason left for sending nothing.
    engine.securitystaticlist.reset();
    sendAll();  // everything held but no security
    // One check covers both passes, since the captured output is not cleared between them.
    EXPECT_TRUE(sent().empty());
}

TEST_F(Level2Requests, CodeTooLongForTheBufferIsRefused)
{
    // The terms taken off are the header (7), the code's length (2), the position (4) and the
    // count (2), which leaves 92 characters for the code.
    const std::string longest(107 - 7 - 2 - 4 - 2, '6');  // fills the 107-byte buffer exactly
    engine.requestLevel2DDX(longest.c_str(), 0, 50);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].size(), 107u);
    // One more character would need 108 bytes. The request is dropped whole rather than cut short,
    // and the count of sent buffers below stays at the one from the first call.
    engine.requestLevel2DDX((longest + "6").c_str(), 0, 50);
    engine.requestCapitalInfo(std::string(200, '6').c_str());
    EXPECT_EQ(sent().size(), 1u);
}

} // namespace
