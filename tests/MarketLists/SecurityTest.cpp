#include "ListsFixture.h"

namespace {

using Securities = ListsTest;

Bytes tradesAnswer(bool product, int32_t pos, int count, int32_t firstTime)
{
    Bytes b;
    put8(b, product ? 1 : 0);
    put32(b, pos);
    put16(b, count);
    for (int i = 0; i < count; ++i) {
        put32(b, firstTime + i);
        put32(b, 1000 + i);
        put32(b, 10 * (i + 1));
        if (product)
            put32(b, 5000 + i);
    }
    return b;
}

Bytes minutesAnswer(int16_t pos, int count, int32_t firstTime, bool product = false)
{
    Bytes b;
    put8(b, product ? 1 : 0);
    put16(b, 0);
    put16(b, pos);
    put16(b, count);
    for (int i = 0; i < count; ++i) {
        put32(b, firstTime + i);
        put32(b, 2000 + i);
        put32(b, 100 * (i + 1));
        put32(b, 1990);
        if (product)
            put32(b, 77);
    }
    return b;
}

TEST_F(Securities, RequestBytes)
{
    struct Case {
        const char* name;
        std::function<void(DataEngine&)> send;
        int datatype;
        uint8_t tag;
        uint8_t attribute;
        Bytes payload;
    };
    auto code = [](const char* c, Bytes tail = {}) {
        Bytes b;
        putString(b, c);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    const Case cases[] = {
        { "product list", [](DataEngine& e) { e.requestProductList(0x0102, 0x0203, 1, 40, 20); }, 2938, 0xBB, 0,
          { 2, 1, 1, 3, 40, 0, 20, 0 } },
        { "product list from before the start", [](DataEngine& e) { e.requestProductList(7, 1, 0, -20, 20); }, 2938,
          0xBB, 0, { 7, 0, 0, 1, 0, 0, 20, 0 } },
        { "static", [](DataEngine& e) { e.requestSecuritySData("IF2612"); }, 2939, 0x3C, 0, code("IF2612") },
        { "dynamic", [](DataEngine& e) { e.requestSecurityDData("IF2612"); }, 2940, 0x3B, 0, code("IF2612") },
        { "trades", [](DataEngine& e) { e.requestSecurityMinTrade("IF2612", -1, -14); }, 2941, 0x3B, 0,
          code("IF2612", { 0xFF, 0xFF, 0xFF, 0xFF, 0xF2, 0xFF }) },
        { "window", [](DataEngine& e) { e.requestIncrementalMinTrade("IF2612", 300, 20); }, 2941, 0x7B, 0,
          code("IF2612", { 0x2C, 1, 0, 0, 20, 0 }) },
        { "minutes", [](DataEngine& e) { e.requestSecurityMinValue("IF2612", 0); }, 2942, 0x3B, 2,
          code("IF2612", { 0, 0 }) },
        { "more minutes", [](DataEngine& e) { e.requestSecurityMinValue("IF2612", 120); }, 2942, 0x7B, 2,
          code("IF2612", { 120, 0 }) },
        { "search", [](DataEngine& e) { e.requestSecurityQuery("IF"); }, 2943, 0x3B, 0, code("IF") },
    };
    for (const Case& c : cases) {
        CapturedNet::sent.clear();
        engine->__ctag = 0x3B;
        c.send(*engine);
        ASSERT_EQ(sent().size(), 1u) << c.name;
        EXPECT_EQ(sent()[0][3], c.attribute) << c.name;
        EXPECT_EQ(onlyPayload(c.datatype, c.tag), c.payload) << c.name;
    }
    EXPECT_EQ(engine->pdt_wPos, 0);
    EXPECT_EQ(engine->pvl_wRow, 211);

    // Categories keep the tag kind of the request before.
    CapturedNet::sent.clear();
    engine->__ctag = 0xBB;
    engine->requestProductCategory();
    EXPECT_EQ(onlyPayload(2937, 0xBB), Bytes {});
}

TEST_F(Securities, RunningTradeWindow)
{
    auto window = [&](int32_t pos, int count, int32_t firstTime) {
        deliver(answer(0x7B, 2941, tradesAnswer(false, pos, count, firstTime)));
    };
    window(100, 20, 1);  // 20 trades: replaces
    ASSERT_EQ(engine->mintradelistex.size(), 20u);
    EXPECT_EQ(engine->mintradelistex.front().dtime, 20);  // newest first
    EXPECT_EQ(engine->mintradelistex.back().dtime, 1);

    window(120, 5, 21);
    ASSERT_EQ(engine->mintradelistex.size(), 20u);
    EXPECT_EQ(engine->mintradelistex.front().dtime, 25);
    EXPECT_EQ(engine->mintradelistex[4].dtime, 21);
    EXPECT_EQ(engine->mintradelistex.back().dtime, 6);
    EXPECT_EQ(engine->securitymindatalistex->num, 20);
    EXPECT_EQ(engine->securitymindatalistex->pos, 120 - 15);

    // 5 held and 18 new: the 3 oldest held go.
    window(0, 5, 1);  // position 0 replaces
    ASSERT_EQ(engine->mintradelistex.size(), 5u);
    window(200, 18, 6);
    ASSERT_EQ(engine->mintradelistex.size(), 20u);
    EXPECT_EQ(engine->mintradelistex.back().dtime, 4);
    EXPECT_EQ(engine->mintradelistex.front().dtime, 23);

    // Few held, few new: both stay.
    window(0, 3, 1);
    window(50, 4, 4);
    EXPECT_EQ(engine->mintradelistex.size(), 7u);
    EXPECT_EQ(engine->securitymindatalistex->num, 7);
    EXPECT_EQ(engine->securitymindatalistex->pos, 47);

    // Starting over empties the window before the answer comes.
    engine->requestIncrementalMinTrade("IF2612", -1, -20);
    EXPECT_TRUE(engine->mintradelistex.empty());

    // A full page goes to the price-volume list; a product carries open interest.
    deliver(answer(0x3B, 2941, tradesAnswer(true, 7, 3, 930)));
    ASSERT_EQ(engine->pricevolumeList.size(), 3u);
    EXPECT_EQ(engine->pricevolumelistcount, 3);
    EXPECT_EQ(engine->pricevolumeList[2].position, 5002);
    EXPECT_EQ(engine->securitymindatalist->pos, 7);
    // A lying count changes nothing.
    Bytes lying = tradesAnswer(false, 7, 2, 1);
    lying[5] = 9;
    deliver(answer(0x3B, 2941, lying));
    EXPECT_EQ(engine->pricevolumeList.size(), 3u);
}

TEST_F(Securities, MinuteSeriesMerges)
{
    deliver(answer(0x7B, 2942, minutesAnswer(0, 3, 931)));
    EXPECT_EQ(engine->securityminvallist, nullptr);  // no series to extend

    deliver(answer(0x3B, 2942, minutesAnswer(0, 100, 930)));
    ASSERT_TRUE(engine->securityminvallist);
    ASSERT_EQ(engine->securityminvallist->minvallist.size(), 100u);
    deliver(answer(0x7B, 2942, minutesAnswer(99, 3, 1029)));
    // Minute 99 rewritten, two appended.
    const auto& mins = engine->securityminvallist->minvallist;
    ASSERT_EQ(mins.size(), 102u);
    EXPECT_EQ(mins[98].dtime, 1028);
    EXPECT_EQ(mins[99].dtime, 1029);
    EXPECT_EQ(mins[99].newprice, 2000);
    EXPECT_EQ(mins[101].dtime, 1031);
    EXPECT_EQ(mins[101].xs, 0);
    EXPECT_EQ(engine->securityminvallist->pos, 99);
    EXPECT_EQ(engine->securityminvallist->num, 3);

    deliver(answer(0x3B, 2942, minutesAnswer(0, 2, 930, true)));
    EXPECT_EQ(engine->securityminvallist->minvallist.size(), 2u);
    EXPECT_EQ(engine->securityminvallist->minvallist[1].position, 77);
}

// Incremental minute answers over 100 minutes held (times 0 to 99), placed by their minutes'
// times: the series' times rise whatever the answer, and no held minute is written over by one
// of another time. One that does not fit the day held (its position against its times, a hole)
// says the day held is not the broker's any more: it goes, to be loaded whole.
TEST_F(Securities, IncrementalMinutesArePlacedByTheirTimes)
{
    struct Case {
        const char* name;
        int16_t pos;
        int count;
        int32_t firstTime;
        size_t held;          // minutes held after it
        int32_t lastTime;     // the last one's time
        bool replacedTheLast; // minute 99 took the answer's values
        bool left { false };  // the day held went
    };
    const Case cases[] = {
        { "InPlace", 99, 3, 99, 102, 101, true },
        { "Overlapping", 97, 5, 97, 102, 101, true },
        { "AfterTheLast", 100, 2, 100, 102, 101, false },
        { "LateToAnEarlierAsk", 95, 3, 95, 100, 99, false },
        { "PositionTooEarlyForItsTimes", 1, 3, 1000, 0, 0, false, true },
        { "PositionTooLateForItsTimes", 100, 3, 99, 0, 0, false, true },
        { "Hole", 101, 3, 101, 0, 0, false, true },
        { "PositionPastTheEnd", 120, 3, 100, 0, 0, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->__ctag = 0x3B;
        deliver(answer(0x3B, 2942, minutesAnswer(0, 100, 0)));
        ASSERT_TRUE(engine->securityminvallist);
        deliver(answer(0x7B, 2942, minutesAnswer(c.pos, c.count, c.firstTime)));
        if (c.left) {
            EXPECT_EQ(engine->securityminvallist, nullptr) << "no minute of it drawn on";
            continue;
        }
        ASSERT_TRUE(engine->securityminvallist);
        const auto& mins = engine->securityminvallist->minvallist;
        EXPECT_EQ(mins.size(), c.held);
        for (size_t i = 1; i < mins.size(); ++i)
            ASSERT_LT(mins[i - 1].dtime, mins[i].dtime) << "at " << i;
        for (size_t i = 0; i < std::min<size_t>(99, mins.size()); ++i)
            EXPECT_EQ(mins[i].dtime, int32_t(i));
        if (!mins.empty()) {
            EXPECT_EQ(mins.back().dtime, c.lastTime);
        }
        ASSERT_GE(mins.size(), 100u);
        EXPECT_EQ(mins[99].newprice != 2000 + 99, c.replacedTheLast);
    }
}

// An increment whose first minute comes before the held one at its position is of another day
// (the broker started its day over), and so is one answered from another position than asked
// (the broker holds fewer minutes than held: its times may fit, as minute times repeat from one
// day to the next): nothing of it is pieced onto the day held, which goes at once, with the
// quote that may be of the new day, so that the refresh loads the day whole.
TEST_F(Securities, AnIncrementOfAnotherDayIsNotPiecedOntoTheDayHeld)
{
    const struct {
        const char* name;
        int16_t pos;
        int32_t firstTime;
    } cases[] = { { "first minute before the held one", 99, 930 }, { "answered from the day's first minute", 0, 930 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine->__ctag = 0x3B;
        deliver(answer(0x3B, 2942, minutesAnswer(0, 100, 930)));
        ASSERT_FALSE(engine->futuresMinutesOutlived());
        engine->requestSecurityMinValue("IF2612", int16_t(engine->securityminvallist->askFrom()));
        engine->__ctag = 0x3B;  // the answer of that request
        deliver(answer(0x7B, 2942, minutesAnswer(c.pos, 2, c.firstTime)));
        EXPECT_EQ(engine->securityminvallist, nullptr) << "the day the broker left is not drawn on";
        EXPECT_EQ(engine->securitydynamiclist, nullptr);
    }
}

// A contract's quote whose day's volume fell below the last one's (on the same connection) is of
// the broker's next day, whatever the device's clock says: the minutes held, of the day before,
// are not kept under it.
TEST_F(Securities, AQuoteWhoseDaysVolumeFellDropsTheMinutesHeld)
{
    const auto quote = [&](int32_t volume) {
        Bytes d;
        put8(d, 0);
        for (int32_t v : { 4127, 4100, 4130, 4090, volume, 100, 50, 1, 4110 })
            put32(d, v);
        put16(d, 0);
        put16(d, 0);
        deliver(answer(0x3B, 2940, d));
    };
    engine->__ctag = 0x3B;
    quote(90000);
    deliver(answer(0x3B, 2942, minutesAnswer(0, 100, 930)));
    ASSERT_TRUE(engine->securityminvallist);
    quote(90500);
    ASSERT_TRUE(engine->securityminvallist) << "the day goes on";
    EXPECT_FALSE(engine->futuresMinutesOutlived());
    quote(878);
    EXPECT_EQ(engine->securityminvallist, nullptr) << "the day before under the next day's quote";
}

TEST_F(Securities, StaticDynamicCategoriesListAndSearch)
{
    engine->historystocklist = { "SH600000" };
    Bytes s;
    putString(s, "IF2612");
    putString(s, "沪深300期货2612");
    put8(s, 9);
    put8(s, 1);
    put16(s, 300);
    for (int v : { 390000, 429000, 351000, 12345, 389800 })
        put32(s, v);
    deliver(answer(0x3C, 2939, s));  // the request id moved with the request
    EXPECT_TRUE(engine->securitystaticlist == nullptr);  // stale: not the current id
    engine->__ctag = 0x3C;
    deliver(answer(0x3C, 2939, s));
    ASSERT_TRUE(engine->securitystaticlist);
    EXPECT_EQ(engine->securitystaticlist->name, "沪深300期货2612");
    EXPECT_EQ(engine->securitystaticlist->totalequity, 389800);
    EXPECT_EQ(engine->securitystaticlist->unit, 300);
    EXPECT_EQ(engine->historystocklist, (std::vector<std::string> { "IF2612", "SH600000" }));

    Bytes d;
    put8(d, 0);
    for (int i = 0; i < 9; ++i)
        put32(d, 100 + i);
    put16(d, 150);
    put16(d, 2);
    for (int v : { 10, 11, 12, 13 })
        put32(d, v);
    deliver(answer(0x3C, 2940, d));
    ASSERT_TRUE(engine->securitydynamiclist);
    EXPECT_EQ(engine->securitydynamiclist->avgprice, 108);
    EXPECT_EQ(engine->securitydynamiclist->settlement, 0);
    EXPECT_EQ(engine->securitydynamiclist->ratio, 150);
    ASSERT_EQ(engine->securitydynamiclist->buysellitems.size(), 2u);
    EXPECT_EQ(engine->securitydynamiclist->buysellitems[1].num, 13);

    Bytes c;
    put16(c, 2);
    for (auto [name, cls] : { std::pair { "股指期货", 1 }, std::pair { "商品期货", 2 } }) {
        putString(c, name);
        put8(c, 1);
        put8(c, 2);
        put8(c, 3);
        put16(c, cls);
    }
    put8(c, 0);  // a cut category is no category
    deliver(answer(0x3B, 2937, c));
    EXPECT_EQ(engine->dicProductCategory["Name"], (std::vector<std::string> { "股指期货", "商品期货" }));
    EXPECT_EQ(engine->dicProductCategory["ClassID"], (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(engine->dicProductCategory["NodeType"], (std::vector<std::string> { "3", "3" }));

    Bytes l;
    put16(l, 40);
    put16(l, 2);
    for (const char* code : { "IF2612", "IH2612" }) {
        putString(l, code);
        putString(l, "期货");
        put8(l, 1);
        put16(l, 300);
        for (int i = 0; i < 11; ++i)
            put32(l, 1000 * (i + 1));
    }
    l.resize(l.size() - 1);
    deliver(answer(0x3B, 2938, l));
    ASSERT_EQ(engine->productlist.size(), 1u);  // the cut row ends the list
    EXPECT_EQ(engine->productlistcount, 40);
    EXPECT_EQ(engine->productlist[0].yposition, 11000);
    EXPECT_EQ(engine->productlist[0].ysettlement, 9000);

    Bytes q;
    put16(q, 1);
    putString(q, "IF2612");
    putString(q, "沪深300期货2612");
    put8(q, 9);
    deliver(answer(0x3B, 2943, q));
    ASSERT_EQ(engine->securityQueryData.size(), 1u);
    EXPECT_EQ(engine->securityQueryData[0].type, 9);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "static", "dynamic", "category", "product", "query" }));
}

} // namespace
