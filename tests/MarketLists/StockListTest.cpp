/*
 * Tests the quote lists in both directions: the bytes the engine sends for a list request, and
 * what it holds after an answer. Requests are captured and compared byte by byte; answers are
 * built here with the put helpers and delivered with a tag whose top two bits give the page kind.
 * Kind 0 is a single page, 1 and 3 are the first and last of a paged list, and 2 asks for names.
 * Ordinary lists, sector members, by-code lists and names land in separate engine lists, and
 * listener.heard records which completion was announced.
 */
#include "ListsFixture.h"

namespace {

using QuoteLists = ListsTest;

// Numbering starts at 1, so the code at index 50 is SZ000051. Each code is 8 characters long,
// which the page size sums below rely on.
std::vector<std::string> someCodes(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "SZ%06d", i + 1);
        out.push_back(text);
    }
    return out;
}

// Splits a captured write into its packets: (tag, data type, payload).
struct Packet {
    uint8_t tag;
    int datatype;
    Bytes payload;
};
std::vector<Packet> packets(const Bytes& write)
{
    std::vector<Packet> out;
    size_t at = 0;
    while (at + 7 <= write.size()) {
        // The header is 7 bytes: tag, data type in two bytes, two bytes not read here, then the
        // payload length, low byte first. Adding 7 + n leads to the next packet of the same write.
        const size_t n = write[at + 5] | (write[at + 6] << 8);
        out.push_back({ write[at], write[at + 1] | (write[at + 2] << 8),
                        Bytes(write.begin() + long(at + 7), write.begin() + long(at + 7 + n)) });
        at += 7 + n;
    }
    return out;
}

TEST_F(QuoteLists, OrdinaryAndMemberRequestBytes)
{
    struct Case {
        const char* name;
        uint16_t row, field, typeId;
        uint8_t direction;
        int pos;
        uint16_t num;
        Bytes expected;
    };
    // The expected bytes are row, field, sort column, direction, position and count. Column and
    // direction take one byte each and the rest two, low byte first: field 509 is 0x01FD, sent as
    // 0xFD, 1. Column 0x1234 goes out as its low byte 0x34, and a start of -20 goes out as 0.
    const Case cases[] = {
        { "ranking by change", 0, 509, 1, 0, 20, 20, { 0, 0, 0xFD, 1, 1, 0, 20, 0, 20, 0 } },
        { "sector list", 105, 17, 2, 1, 0, 19, { 105, 0, 17, 0, 2, 1, 0, 0, 19, 0 } },
        { "sort column above 255", 11, 2177, 0x1234, 0, 40, 20, { 11, 0, 0x81, 8, 0x34, 0, 40, 0, 20, 0 } },
        { "negative start", 21, 509, 2, 0, -20, 20, { 21, 0, 0xFD, 1, 2, 0, 0, 0, 20, 0 } },
        { "members", 4001, 129, 1, 0, 0, 19, { 0xA1, 0x0F, 129, 0, 1, 0, 0, 0, 19, 0 } },
    };
    for (const Case& c : cases) {
        // The payload check expects a single captured write, so the previous case's has to go
        // first.
        CapturedNet::sent.clear();
        engine->requestStockList(c.row, c.field, c.typeId, c.direction, c.pos, c.num);
        EXPECT_EQ(onlyPayload(2955, 0x3B), c.expected) << c.name;
    }
    // The member request came last and is remembered in the pk_ fields alone. The list_ fields
    // still describe the request before it, row 21, with its start of -20 stored as 0.
    EXPECT_EQ(engine->pk_wRow, 4001);
    EXPECT_EQ(engine->pk_wField, 129);
    EXPECT_EQ(engine->list_wRow, 21);
    EXPECT_EQ(engine->list_wPos, 0);
    EXPECT_EQ(engine->list_wTypeid, 2);

    // The by-code lists keep the paging of the last ordinary list.
    engine->list_wTypeid = 0;
    // The remembered sort column keeps its full 16 bits, although one byte of it is sent.
    engine->requestStockList(11, 509, 0x1234, 0, 40, 20);
    EXPECT_EQ(engine->list_wTypeid, 0x1234);
    // A by-code request changes the remembered row but not the position or count: 40 and 20
    // survive the 0 and 100 passed here.
    engine->requestStockList(107, 509, 1, 0, 0, 100);
    EXPECT_EQ(engine->list_wPos, 40);
    EXPECT_EQ(engine->list_wNum, 20);
    EXPECT_EQ(engine->list_wRow, 107);
}

TEST_F(QuoteLists, WatchAndHistoryPages)
{
    // Empty: one page with no codes, kind 0.
    engine->selfselstocklist.clear();
    // The by-code payload starts with 6 bytes: row, field and the number of codes, two bytes each.
    // With no codes nothing follows them.
    engine->requestStockList(107, 509, 1, 0, 0, 100);
    EXPECT_EQ(onlyPayload(2955, 0x3B), (Bytes { 107, 0, 0xFD, 1, 0, 0 }));

    // 30 codes: one page, kind 0.
    CapturedNet::sent.clear();
    engine->historystocklist = someCodes(30);
    engine->requestStockList(106, 17, 1, 0, 0, 100);
    Bytes page = onlyPayload(2955, 0x3B);
    // A code takes 10 bytes, a two-byte length and 8 characters, so 30 codes make 306 bytes with
    // the head.
    EXPECT_EQ(page.size(), 6u + 30u * 10u);
    EXPECT_EQ(page[4], 30);

    // 60 codes: two pages in one write, kinds 1 then 3, each announcing 60.
    CapturedNet::sent.clear();
    engine->selfselstocklist = someCodes(60);
    engine->requestStockList(107, 509, 1, 0, 0, 100);
    ASSERT_EQ(sent().size(), 1u);
    auto pages = packets(sent()[0]);
    ASSERT_EQ(pages.size(), 2u);
    // The page kind is in the tag's top two bits: 0x7B gives 1 and 0xFB gives 3.
    EXPECT_EQ(pages[0].tag >> 6, 1);
    EXPECT_EQ(pages[1].tag >> 6, 3);
    // A page holds at most 50 codes, so 60 split into 50 and 10.
    EXPECT_EQ(pages[0].payload.size(), 6u + 50u * 10u);
    EXPECT_EQ(pages[1].payload.size(), 6u + 10u * 10u);
    EXPECT_EQ(pages[1].payload[4], 60);
    Bytes first;
    putString(first, "SZ000051");
    // The second page must go on with the 51st code. Its codes start at byte 6, after the head.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), pages[1].payload.begin() + 6));

    // Num 20 over 60 codes: one page, kind 0, of the codes from Pos on (five are left).
    CapturedNet::sent.clear();
    engine->requestStockList(107, 509, 1, 0, 55, 20);
    page = onlyPayload(2955, 0x3B);
    EXPECT_EQ(page.size(), 6u + 5u * 10u);

    // A code longer than 99 bytes goes as an empty string.
    CapturedNet::sent.clear();
    engine->selfselstocklist = { std::string(120, 'X') };
    // The code count stays 1 and the entry is just a zero length, so the number of entries still
    // matches the count.
    engine->requestStockList(107, 509, 1, 0, 0, 100);
    EXPECT_EQ(onlyPayload(2955, 0x3B), (Bytes { 107, 0, 0xFD, 1, 1, 0, 0, 0 }));

    // Names of the watch list: kind 2, mask 0, at most the asked codes.
    CapturedNet::sent.clear();
    engine->selfselstocklist = someCodes(3);
    // Starting at place 1 skips the first of the three codes. The head still announces 3, the size
    // of the whole watch list, although two codes follow.
    engine->requestSelfStockList(1, 50);
    Bytes names { 107, 0, 0, 0, 3, 0 };
    putString(names, "SZ000002");
    putString(names, "SZ000003");
    EXPECT_EQ(onlyPayload(2955, 0xBB), names);
}

// A row with every optional group (mask 4095), each field a distinct value.
Bytes fullRow(const std::string& code, bool sector)
{
    Bytes b;
    putString(b, code);
    putString(b, "东方科技");
    put8(b, 2);
    // The type is a signed byte, and 0xF6 read as signed is 0xF6 - 256 = -10.
    put8(b, 0xF6);  // type -10
    put32(b, 1250);
    put32(b, 1240);
    put32(b, 1234);
    put32(b, 1260);
    put32(b, 1220);
    put32(b, 98765);
    // The list id is in sector rows only and is not governed by the mask. It sits between the six
    // fixed numbers and the first optional group, so reading it for a plain row would shift the
    // fields after it.
    if (sector)
        put16(b, 4001);
    // From here the groups follow in mask bit order. Bit 0 covers both unit and vol, bits 1 to 7
    // one field each, bit 8 the two ratios, bit 9 sellone and buyone, bit 10 the four 7 and 30 day
    // figures and bit 11 the rest.
    put16(b, 100);     // unit
    put32(b, 123456);  // vol
    put32(b, 60000);   // sellvol
    put32(b, 88);      // xs
    put16(b, 150);     // ratio
    put16(b, 123);     // hs
    // Negative 16-bit values are written as their unsigned pattern: 65536 - 45 = 0xFFD3, and for
    // ddx 65536 - 1500 = 0xFA24.
    put16(b, 0xFFD3);  // speedUp -45
    put16(b, 250);     // wb
    put8(b, 3);        // bulletinNum
    put32(b, 40000);   // syRatio
    put32(b, 123);     // sjRatio
    put32(b, 500);     // sellone
    put32(b, 700);     // buyone
    put32(b, 1111);
    put32(b, 2222);
    put32(b, -3333);
    put32(b, 4444);
    put16(b, 0xFA24);  // ddx -1500
    put16(b, 1600);
    put32(b, -1700);
    put32(b, 1800);
    put32(b, 1900);
    put8(b, 7);
    put8(b, 2);
    return b;
}

// The total is the size of the whole list and the count is the number of rows in this answer. They
// are separate so that a test can make them disagree.
Bytes listHead(int row, int mask, int total, int count)
{
    Bytes b;
    put16(b, row);
    put16(b, mask);
    put16(b, total);
    put16(b, count);
    return b;
}

TEST_F(QuoteLists, EveryOptionalFieldDecoded)
{
    // Mask 4095 sets all twelve group bits. Total 77 over one row shows that stocklistcount comes
    // from the head and not from the rows held.
    Bytes p = listHead(105, 4095, 77, 1);
    Bytes row = fullRow("SH600103", true);
    p.insert(p.end(), row.begin(), row.end());
    deliver(answer(0x3B, 2955, p));
    ASSERT_EQ(engine->stocklistlist.size(), 1u);
    const StockList& s = engine->stocklistlist[0];
    EXPECT_EQ(s.code, "SH600103");
    EXPECT_EQ(s.name, "东方科技");
    // The row has no market field, so the engine has to work this value out itself.
    EXPECT_EQ(s.market, 1);
    EXPECT_EQ(s.bit, 2);
    EXPECT_EQ(s.nType, -10);
    EXPECT_EQ(s.lastcloseprice, 1250);
    EXPECT_EQ(s.openprice, 1240);
    EXPECT_EQ(s.newprice, 1234);
    EXPECT_EQ(s.highprice, 1260);
    EXPECT_EQ(s.lowprice, 1220);
    EXPECT_EQ(s.amount, 98765);
    EXPECT_EQ(s.pid, 4001);
    EXPECT_EQ(s.unit, 100);
    EXPECT_EQ(s.vol, 123456);
    EXPECT_EQ(s.sellvol, 60000);
    EXPECT_EQ(s.xs, 88);
    EXPECT_EQ(s.ratio, 150);
    EXPECT_EQ(s.hs, 123);
    EXPECT_EQ(s.speedUp, -45);
    EXPECT_EQ(s.wb, 250);
    EXPECT_EQ(s.bulletinNum, 3);
    EXPECT_EQ(s.syRatio, 40000);
    EXPECT_EQ(s.sjRatio, 123);
    EXPECT_EQ(s.sellone, 500);
    EXPECT_EQ(s.buyone, 700);
    EXPECT_EQ(s.zf7day, 1111);
    EXPECT_EQ(s.hs7day, 2222);
    EXPECT_EQ(s.zf30day, -3333);
    EXPECT_EQ(s.hs30day, 4444);
    EXPECT_EQ(s.ddx, -1500);
    EXPECT_EQ(s.ddy, 1600);
    EXPECT_EQ(s.ddz, -1700);
    EXPECT_EQ(s.ddx60, 1800);
    EXPECT_EQ(s.ddy60, 1900);
    EXPECT_EQ(s.ddxRedDayNum, 7);
    EXPECT_EQ(s.ddxRedNum, 2);
    EXPECT_EQ(engine->stocklistcount, 77);
    // No request was sent in this test: row and field are taken over from the answer's head.
    EXPECT_EQ(engine->list_wRow, 105);
    EXPECT_EQ(engine->list_wField, 4095);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "list" }));
}

TEST_F(QuoteLists, MaskGroupsArePlacedInBitOrder)
{
    // Each single group alone: the row's next row must still start right.
    for (int bit = 0; bit < 12; ++bit) {
        const int mask = 1 << bit;
        Bytes p = listHead(0, mask, 2, 2);
        // Two rows are needed, because a group read with the wrong length shows up as a shifted
        // start of the second one.
        for (const char* code : { "SH600000", "SZ000001" }) {
            Bytes row;
            putString(row, code);
            putString(row, "x");
            put8(row, 2);
            put8(row, 1);
            for (int i = 0; i < 6; ++i)
                put32(row, 1000 + i);
            // Bytes per group, indexed by mask bit. They must match the layout in fullRow: bit 0
            // is 2 + 4 for unit and vol, and bit 11 is 2 + 2 + 4 * 3 + 1 + 1 = 18.
            const int sizes[12] = { 6, 4, 4, 2, 2, 2, 2, 1, 8, 8, 16, 18 };
            for (int i = 0; i < sizes[bit]; ++i)
                put8(row, 1);
            p.insert(p.end(), row.begin(), row.end());
        }
        deliver(answer(0x3B, 2955, p));
        ASSERT_EQ(engine->stocklistlist.size(), 2u) << bit;
        EXPECT_EQ(engine->stocklistlist[1].code, "SZ000001") << bit;
        // The amount is the last of the six fixed numbers, 1000 + 5, so it is right only if the
        // row before it was read to its exact end.
        EXPECT_EQ(engine->stocklistlist[1].amount, 1005) << bit;
    }
}

TEST_F(QuoteLists, ARowThatDoesNotFitEndsTheList)
{
    // The request sets the page start of 20, on which the total falls back when an answer holds
    // fewer rows than it claims.
    engine->requestStockList(0, 4095, 1, 0, 20, 20);
    Bytes p = listHead(0, 4095, 500, 3);
    for (const char* code : { "SH600000", "SH600001", "SH600002" }) {
        Bytes row = fullRow(code, false);
        p.insert(p.end(), row.begin(), row.end());
    }
    // Five bytes off the end cut into the third row's last group, so the first two rows stay
    // whole.
    p.resize(p.size() - 5);
    deliver(answer(0x3B, 2955, p));
    ASSERT_EQ(engine->stocklistlist.size(), 2u);
    EXPECT_EQ(engine->stocklistlist[1].code, "SH600001");
    EXPECT_EQ(engine->stocklistcount, 22);  // 20 before the page and 2 held

    // A lying count with nothing behind it leaves an empty list and its total at the page start.
    deliver(answer(0x3B, 2955, listHead(0, 509, 500, 30000)));
    EXPECT_TRUE(engine->stocklistlist.empty());
    EXPECT_EQ(engine->stocklistcount, 20);
    // A header alone that is cut: nothing changes.
    deliver(answer(0x3B, 2955, Bytes { 0, 0, 1 }));
    EXPECT_EQ(engine->stocklistcount, 20);
}

TEST_F(QuoteLists, MemberListStartsWithItsSector)
{
    Bytes sectors = listHead(105, 129, 2, 2);
    for (const char* code : { "BI000001", "BI000002" }) {
        Bytes row;
        putString(row, code);
        putString(row, "板块");
        put8(row, 2);
        put8(row, 0);
        for (int i = 0; i < 6; ++i)
            put32(row, 1000 + i);
        // The last character of the code picks the list id: BI000001 gets 4000 and BI000002 gets
        // 4001, the id that the member answers below carry.
        put16(row, code[7] == '1' ? 4000 : 4001);
        put16(row, 100);
        put32(row, 5555);
        put8(row, 1);
        sectors.insert(sectors.end(), row.begin(), row.end());
    }
    deliver(answer(0x3B, 2955, sectors));
    ASSERT_EQ(engine->stocklistlist.size(), 2u);

    auto members = [&](int count) {
        Bytes p = listHead(4001, 129, 40, count);
        for (int i = 0; i < count; ++i) {
            Bytes row;
            // With 19 rows the codes repeat after ten. Rows are expected to be kept as they come,
            // without merging equal codes.
            putString(row, "SH60000" + std::to_string(i % 10));
            putString(row, "成员");
            put8(row, 2);
            put8(row, 1);
            for (int k = 0; k < 6; ++k)
                put32(row, 2000 + k);
            put16(row, 100);
            put32(row, 777);
            put8(row, 0);
            p.insert(p.end(), row.begin(), row.end());
        }
        return p;
    };
    // Place 1 is the second sector of the overview, BI000002, whose list id is that of the member
    // answer.
    engine->parentPlantItemIndex = 1;
    deliver(answer(0x3B, 2955, members(19)));
    // The 19 members come after one row made from the sector itself.
    ASSERT_EQ(engine->planklist.size(), 20u);
    const PlantList& sector = engine->planklist[0];
    EXPECT_EQ(sector.code, "BI000002");
    // The sector's row is not a full copy: its price, volume and bulletin count come over from the
    // overview, but the open price of 1001 is left at 0.
    EXPECT_EQ(sector.openprice, 0);
    EXPECT_EQ(sector.newprice, 1002);
    EXPECT_EQ(sector.vol, 5555);
    EXPECT_EQ(sector.bulletinNum, 1);
    EXPECT_EQ(engine->planklist[1].openprice, 2001);
    EXPECT_EQ(engine->planklist[1].vol, 777);
    // The total stays the 40 of the answer's head; the added sector row is not counted in it.
    EXPECT_EQ(engine->stocklistcountpk, 40);
    EXPECT_EQ(engine->pk_wRow, 4001);

    // No place tapped, or one past the overview (asked again, sorted anew): the sector is found by
    // its list id wherever the overview holds it.
    for (int place : { -1, 2 }) {
        engine->parentPlantItemIndex = place;
        deliver(answer(0x3B, 2955, members(19)));
        ASSERT_EQ(engine->planklist.size(), 20u) << place;
        EXPECT_EQ(engine->planklist[0].code, "BI000002") << place;
        // The place found by list id is written back, so later answers start from the right one.
        EXPECT_EQ(engine->parentPlantItemIndex, 1) << place;
    }
    // The overview holds the sector no more (another list replaced it): the members lead.
    engine->parentPlantItemIndex = 1;
    // Place 1 is still inside the overview, so the changed list id alone has to keep the wrong
    // sector from leading the members.
    engine->stocklistlist[1].pid = 4002;
    deliver(answer(0x3B, 2955, members(19)));
    ASSERT_EQ(engine->planklist.size(), 19u);
    EXPECT_EQ(engine->planklist[0].name, "成员");
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "list", "plane", "plane", "plane", "plane" }));
}

// Mask 0 leaves just the fixed part of a row. Total and count both cover the codes of this page
// alone, not of the whole watch list.
Bytes quoteRows(int id, const std::vector<std::string>& codes)
{
    Bytes p = listHead(id, 0, int(codes.size()), int(codes.size()));
    for (const auto& code : codes) {
        putString(p, code);
        putString(p, "n");
        put8(p, 2);
        put8(p, 1);
        for (int k = 0; k < 6; ++k)
            put32(p, 1000);
    }
    return p;
}

TEST_F(QuoteLists, PagedWatchListCompletesOnce)
{
    const auto codes = someCodes(60);
    engine->selfselstocklist = codes;
    // Tag 0x7B is kind 1, the first page. Its 50 rows are held, but nothing may be announced until
    // the page of kind 3, tag 0xFB, arrives.
    deliver(answer(0x7B, 2955, quoteRows(107, std::vector<std::string>(codes.begin(), codes.begin() + 50))));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(engine->responseselfsellist.size(), 50u);
    deliver(answer(0xFB, 2955, quoteRows(107, std::vector<std::string>(codes.begin() + 50, codes.end()))));
    EXPECT_EQ(engine->responseselfsellist.size(), 60u);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "list" }));

    // The watch list changed meanwhile: no completion.
    listener.heard.clear();
    deliver(answer(0x7B, 2955, quoteRows(107, std::vector<std::string>(codes.begin(), codes.begin() + 50))));
    // Sixty rows now come back for 59 codes, so the answer no longer fits the watch list and must
    // not be announced as complete.
    engine->selfselstocklist.pop_back();
    deliver(answer(0xFB, 2955, quoteRows(107, std::vector<std::string>(codes.begin() + 50, codes.end()))));
    EXPECT_TRUE(listener.heard.empty());

    // An empty list answer: the held rows go, and the dispatcher tells.
    deliver(answer(0x3B, 2955, quoteRows(107, {})));
    EXPECT_TRUE(engine->responseselfsellist.empty());
    // Unlike the answer above, which has a head and no rows, this one has no payload at all and is
    // heard as nodata instead of list.
    deliver(answer(0x3B, 2955, {}));
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "list", "nodata" }));
}

TEST_F(QuoteLists, NamesOfTheWatchList)
{
    Bytes p = listHead(107, 0, 2, 3);
    for (const char* code : { "SH600000", "SZ000001" }) {
        putString(p, code);
        putString(p, "名称");
        // These 26 bytes stand for the rest of the fixed part, 1 + 1 + 6 * 4. The names answer
        // does not use them but must step over them to reach the next code.
        for (int k = 0; k < 26; ++k)
            put8(p, 9);
    }
    putString(p, "SZ000002");  // cut short
    deliver(answer(0xBB, 2955, p));
    // The head claims 3 rows. The third ends after its code, so it is dropped and the two whole
    // ones stay.
    ASSERT_EQ(engine->selstockeditlist.size(), 2u);
    EXPECT_EQ(engine->selstockeditlist[1].code, "SZ000001");
    EXPECT_EQ(engine->selstockeditlist[1].name, "名称");
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "selfstock" }));
}

} // namespace
