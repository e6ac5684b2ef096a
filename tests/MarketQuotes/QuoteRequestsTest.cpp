/*
 * Checks the byte layout of the quote requests and the cases in which nothing is sent. A request
 * goes out through the fixture's captured network calls, or waits in an open group pack, and the
 * tests read the bytes back with sent(). A packet is a seven-byte header followed by the payload,
 * with numbers stored low byte first. Some requests also read or clear engine state, so that state
 * has to be set before the call.
 */
#include "QuotesFixture.h"

#include <functional>
#include <memory>

namespace {

using QuoteRequests = QuotesTest;

// Expected bytes written out from the request table: tag (id 0x3B with the tag kind in bits
// 6-7), data type, attribute bytes 3 and 4, payload length, payload.
TEST_F(QuoteRequests, EveryRequestIsFramedAsTheTableSays)
{
    auto staticOf = [](const char* code) {
        auto s = std::make_unique<SecurityStatic>();
        s->code = code;
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(DataEngine&)> send;
        Bytes expected;
    };
    // Reading the first row: 0x99 0x08 is data type 2201 and 0x0E 0x00 a payload of 14 bytes, made
    // of the code's length (2), the code (8) and an i32 (4). A code has no terminator.
    const Case cases[] = {
        { "minute", [](DataEngine& e) { e.requestMinute("SH600103"); },
          { 0x3B, 0x99, 0x08, 0x02, 0x00, 0x0E, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3',
            0x00, 0x00, 0x00, 0x00 } },
        { "margminute",
          [&](DataEngine& e) {
              e.securitystaticlist = staticOf("SZ000017");
              e.stk_minute = std::make_unique<StkMinute>();
              // The increment request reports how many minutes are held: 131 is the 0x83 in its
              // last field. Its code comes from the static record, not from an argument.
              e.stk_minute->mins.resize(131);
              e.requestMargMinute();
          },
          { 0x7B, 0x99, 0x08, 0x02, 0x00, 0x0E, 0x00, 0x08, 0x00, 'S', 'Z', '0', '0', '0', '0', '1', '7',
            0x83, 0x00, 0x00, 0x00 } },
        { "dynamic", [](DataEngine& e) { e.requestDynamic("SH600103"); },
          { 0x3B, 0x9B, 0x08, 0x00, 0x00, 0x0A, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3' } },
        { "buysell", [](DataEngine& e) { e.requestBuySell("SZ000017"); },
          { 0x3B, 0x9C, 0x08, 0x00, 0x00, 0x0A, 0x00, 0x08, 0x00, 'S', 'Z', '0', '0', '0', '0', '1', '7' } },
        { "report", [](DataEngine& e) { e.requestReport("SH600103", 300, 50); },
          { 0x3B, 0x9D, 0x08, 0x00, 0x00, 0x10, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3',
            0x2C, 0x01, 0x00, 0x00, 0x32, 0x00 } },
        { "updown", [](DataEngine& e) { e.requestUpDown("SH000001"); },
          { 0x3B, 0x9E, 0x08, 0x00, 0x00, 0x0A, 0x00, 0x08, 0x00, 'S', 'H', '0', '0', '0', '0', '0', '1' } },
        { "relinfo0", [](DataEngine& e) { e.requestStockRelInfo("SH600103", 0, 0); },
          { 0x3B, 0x28, 0x0A, 0x00, 0x00, 0x10, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3',
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { "relinfo1", [](DataEngine& e) { e.requestStockRelInfo("SH600103", 1, 0x0102); },
          { 0x7B, 0x28, 0x0A, 0x00, 0x00, 0x10, 0x00, 0x08, 0x00, 'S', 'H', '6', '0', '0', '1', '0', '3',
            0x01, 0x00, 0x02, 0x01, 0x00, 0x00 } },
    };
    for (const Case& c : cases) {
        CapturedNet::sent.clear();
        // Set again for each row, so the expected 0x3B and 0x7B don't depend on what an earlier
        // request did to the id.
        engine.__ctag = 0x3B;
        c.send(engine);
        ASSERT_EQ(sent().size(), 1u) << c.name;
        EXPECT_EQ(sent()[0], c.expected) << c.name;
    }
}

TEST_F(QuoteRequests, FullMinuteRequestEmptiesTheHeldSeries)
{
    engine.stk_minute = std::make_unique<StkMinute>();
    // The series goes at the time of the request, before an answer has arrived.
    engine.requestMinute("SH600103");
    EXPECT_EQ(engine.stk_minute, nullptr);
}

TEST_F(QuoteRequests, RequestsThatHaveNothingToAskSendNothing)
{
    engine.requestMargMinute();  // neither static record nor minutes
    engine.securitystaticlist = std::make_unique<SecurityStatic>();
    engine.requestMargMinute();  // no minutes
    engine.securitystaticlist.reset();
    engine.stk_minute = std::make_unique<StkMinute>();
    engine.requestMargMinute();  // no static record
    // The rows above use types 0 and 1; 2 and -1 lie just outside and are refused.
    engine.requestStockRelInfo("SH600103", 2, 0);
    engine.requestStockRelInfo("SH600103", -1, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(QuoteRequests, CodeTooLongForTheRequestBufferIsRefused)
{
    const std::string longest(256 - 2 - 4, '6');  // code, i32: exactly fills 256 payload bytes
    engine.requestMinute(longest.c_str());
    ASSERT_EQ(sent().size(), 1u);
    // 256 payload bytes plus the 7 of the header.
    EXPECT_EQ(sent()[0].size(), 263u);
    // One character more would need 257 payload bytes. The request is dropped whole rather than
    // cut, so the number of packets stays at one.
    engine.requestMinute((longest + "6").c_str());
    engine.requestDynamic(std::string(300, '6').c_str());
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(QuoteRequests, RequestsJoinTheOpenGroupPack)
{
    engine.beginGroupPack();
    engine.requestDynamic("SH600103");
    engine.requestBuySell("SH600103");
    engine.requestMinute("SH600103");
    EXPECT_TRUE(sent().empty());
    engine.endGroupPack();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].size(), 17u + 17u + 21u);
    // The packets start at 0, 17 and 34. Offset 1 is the low byte of the data type, 0x9C for the
    // buy/sell request, and offset 3 the attribute byte, 0x02 for the minute request.
    EXPECT_EQ(sent()[0][17 + 1], 0x9C);
    EXPECT_EQ(sent()[0][34 + 3], 0x02);
}

} // namespace
