/*
 * Feeds the engine hand-built answers to its start-up requests and checks the fields, files and
 * broadcasts that result. Request tests compare the message number and payload bytes of a call.
 * Answer tests build a Bytes payload with the put helpers, pass it to deliver under its message
 * number, and then read the engine and the listener's record. Numbers travel low byte first and a
 * string follows its 16-bit length. The tests on saved data clear fields in memory and call
 * loadUserData to play the next start.
 */
#include "AccountFixture.h"

#include "Simulator/ContentAnswers.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Patience.h"
#include "tests/Support/WriteFaults/WriteFaults.h"

#include <chrono>
#include <cstring>

namespace {

using fnd::plist::Value;
using StartupContent = AccountTest;

TEST_F(StartupContent, RequestsCarryTheirPayloads)
{
    // A row holds a label, the call, the message number and the expected payload. Some arguments
    // are wider than their field and only the low byte travels: 0x1FE goes out as 0xFE and login
    // id 0x105 as 5. An imageid of -1, no advert held, is sent as 0.
    const RequestCase cases[] = {
        { "index", [](DataEngine& e) { e.requestIndex(); }, 2207, {} },
        { "advert none", [](DataEngine& e) { e.imageid = -1, e.requestImageAd(); }, 2902, { 0, 0, 0, 0 } },
        { "advert held", [](DataEngine& e) { e.imageid = 0x0203, e.requestImageAd(); }, 2902, { 3, 2, 0, 0 } },
        { "scroll text", [](DataEngine& e) { e.requestScrollText(); }, 2913, { 1 } },
        { "home page", [](DataEngine& e) { e.requestHomePage(0x1FE); }, 2914, { 0xFE } },
        { "notice", [](DataEngine& e) { e.requestScrollWml(); }, 2945, {} },
        { "bulletin", [](DataEngine& e) { e.requestPopBulletin(0x01020304); }, 2946, { 4, 3, 2, 1 } },
        { "prompts", [](DataEngine& e) { e.requestPromptText(); }, 2947, {} },
        { "login id", [](DataEngine& e) { e.requestLoginId(0x105, "ab"); }, 2948, { 5, 2, 0, 'a', 'b' } },
        { "ui texts", [](DataEngine& e) { e.requestUITextInfo(1, 300); }, 2954, { 1, 0, 0x2C, 0x01 } },
    };
    expectRequests(cases);
}

// The name comes first, then one byte and three 32-bit values. A bit of -1 travels as the byte
// 0xFF, so the engine has to read it back signed.
Bytes indexRow(const std::string& name, int bit, int32_t price, int32_t close, int32_t amount)
{
    Bytes b;
    putString(b, name);
    put8(b, bit);
    put32(b, price);
    put32(b, close);
    put32(b, amount);
    return b;
}

TEST_F(StartupContent, IndexAnswerReplacesTheList)
{
    Bytes p;
    // The row count leads, and the rows follow with nothing between them, so a misread name length
    // would shift all that comes after it.
    put16(p, 2);
    for (const Bytes& row : { indexRow("上证指数", 2, 325012, 320000, 98765), indexRow("深证成指", -1, 1, 2, 3) })
        p.insert(p.end(), row.begin(), row.end());
    deliver(2207, p);
    ASSERT_EQ(engine->indexlist.size(), 2u);
    EXPECT_EQ(engine->indexlist[0].indexname, "上证指数");
    EXPECT_EQ(engine->indexlist[0].bit, 2);
    EXPECT_EQ(engine->indexlist[0].price, 325012);
    EXPECT_EQ(engine->indexlist[0].closeprice, 320000);
    EXPECT_EQ(engine->indexlist[0].amount, 98765);
    EXPECT_EQ(engine->indexlist[1].bit, -1);

    // A count running past the payload keeps the list; n = 0 empties it.
    Bytes lying;
    // Three rows are declared and one follows.
    put16(lying, 3);
    Bytes row = indexRow("A", 2, 1, 1, 1);
    lying.insert(lying.end(), row.begin(), row.end());
    deliver(2207, lying);
    EXPECT_EQ(engine->indexlist.size(), 2u);
    deliver(2207, { 0, 0 });
    EXPECT_TRUE(engine->indexlist.empty());
    // The refused answer is broadcast too: three deliveries, three entries.
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "index", "index", "index" }));
}

TEST_F(StartupContent, LongIndexNameIsCutAndTheRowStaysInPlace)
{
    Bytes p;
    put16(p, 1);
    std::string name;
    // The character takes 3 bytes in UTF-8, so the name is far over the 255 bytes kept. 255 is 85
    // whole characters, so the cut splits none.
    for (int i = 0; i < 100; ++i)
        name += "指";  // 300 bytes
    Bytes row = indexRow(name, 2, 7, 8, 9);
    p.insert(p.end(), row.begin(), row.end());
    deliver(2207, p);
    ASSERT_EQ(engine->indexlist.size(), 1u);
    EXPECT_EQ(engine->indexlist[0].indexname.size(), 255u);
    // The amount comes out right only if the reader steps over all 300 bytes sent, not just the
    // 255 it keeps.
    EXPECT_EQ(engine->indexlist[0].amount, 9);
}

// The default lengthField means the image's true size. It lies far outside 16 bits so that small
// negative lengths, such as the -2 used below, can still be asked for.
Bytes advert(int32_t id, const Bytes& image, int lengthField = -100000)
{
    Bytes b;
    put32(b, id);
    put16(b, lengthField == -100000 ? int(image.size()) : lengthField);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

TEST_F(StartupContent, NewAdvertIsKeptAndWrittenForTheNextStart)
{
    const Bytes png = sim::content::advertPng(40, 12);
    deliver(2902, advert(3, png));
    EXPECT_EQ(engine->imageid, 3);
    EXPECT_EQ(engine->login_image_data, png);
    ASSERT_FALSE(engine->login_image.isNull());
    EXPECT_EQ(engine->login_image.size().width, 40);

    // The file is an array of two items in fixed order, the id and then the image bytes as
    // received.
    Value saved = fnd::plist::readFile(file("ad.ad"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.at(0), Value(3));
    ASSERT_TRUE(saved.at(1).data());
    EXPECT_EQ(*saved.at(1).data(), png);

    // Read back by the next start.
    engine->imageid = -1;
    // With id and image cleared in memory, what loadUserData leaves there can only have come from
    // ad.ad.
    engine->login_image = {};
    engine->loadUserData();
    EXPECT_EQ(engine->imageid, 3);
    EXPECT_FALSE(engine->login_image.isNull());
}

// The advert's file is written by the save writer: a disk that takes 4 s to write it holds the
// main thread about the 1 s a change waits at most, and the file is there soon after.
TEST_F(StartupContent, TheAdvertIsWrittenOffTheMainThread)
{
    const Bytes png = sim::content::advertPng(40, 12);
    const write_faults::Scope faults;
    write_faults::slow(write_faults::Step::Write, "ad.ad", std::chrono::seconds(4));
    const auto began = std::chrono::steady_clock::now();
    deliver(2902, advert(3, png));
    // The bound sits between the 1 s a change may wait and the 4 s of the slow disk: a write on
    // this thread fails the test, while a loaded machine still has 1.5 s to spare.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(2500));
    EXPECT_EQ(engine->imageid, 3);
    // The file may be absent or incomplete on early tries, so the size is tested before the first
    // item is read.
    EXPECT_TRUE(testing_support::waitFor([this] {
        const Value saved = fnd::plist::readFile(file("ad.ad"));
        return saved.size() == 2 && saved.at(0) == Value(3);
    }, testing_support::kPatienceSeconds));
}

TEST_F(StartupContent, AdvertFileOfOneItemGivesTheIdWithoutImage)
{
    // An array with the id alone, lacking the second item that holds the image bytes.
    Value::Array items;
    items.emplace_back(7);
    ASSERT_TRUE(fnd::plist::writeFile(file("ad.ad"), Value(std::move(items))));
    engine->loadUserData();
    EXPECT_EQ(engine->imageid, 7);
    EXPECT_TRUE(engine->login_image.isNull());
}

TEST_F(StartupContent, UnchangedBrokenOrUndecodableAdvertsChangeNothingButAreBroadcast)
{
    const Bytes png = sim::content::advertPng(8, 8);
    deliver(2902, advert(3, png));
    // Kept as text, so that a change to either the id or the image bytes shows in one comparison.
    const std::string before = fnd::plist::readFile(file("ad.ad")).toXml();

    struct Case {
        const char* name;
        Bytes payload;
    };
    // The advert with the held id carries a 9 by 9 picture instead of the 8 by 8 one, so taking it
    // by mistake would change the bytes. The last payload is 3 bytes long and ends inside the
    // 4-byte id.
    const Case cases[] = {
        { "id 0", advert(0, png) },
        { "id held", advert(3, sim::content::advertPng(9, 9)) },
        { "negative length", advert(5, png, -2) },
        { "length past payload", advert(5, png, int(png.size()) + 1) },
        { "short", { 5, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deliver(2902, c.payload);
        EXPECT_EQ(engine->imageid, 3);
        EXPECT_EQ(engine->login_image_data, png);
        EXPECT_EQ(fnd::plist::readFile(file("ad.ad")).toXml(), before);
    }
    // One broadcast for the first advert and one for each of the five cases.
    EXPECT_EQ(listener.heard.size(), 6u);

    // Bytes that do not decode: id and bytes kept, the file not.
    deliver(2902, advert(6, { 1, 2, 3, 4 }));
    EXPECT_EQ(engine->imageid, 6);
    EXPECT_EQ(engine->login_image_data, (Bytes { 1, 2, 3, 4 }));
    EXPECT_TRUE(engine->login_image.isNull());
    // The file still holds advert 3 with its png, so the next start loads a picture that decodes
    // and not these four bytes.
    EXPECT_EQ(fnd::plist::readFile(file("ad.ad")).toXml(), before);
}

TEST_F(StartupContent, HomePageTextStopsAtZeroAndAtItsBuffer)
{
    // The letter after the zero byte must not show up in the text.
    Bytes p { 'a', 'b', 0, 'c' };
    deliver(2914, p);
    EXPECT_STREQ(engine->homepagetext, "ab");
    // No zero byte is sent here, so the engine has to end the text itself. It keeps one byte of
    // the buffer for that, hence the size less one.
    Bytes big(20000, 'z');
    deliver(2914, big);
    EXPECT_EQ(std::strlen(engine->homepagetext), DataEngine::kHomePageTextSize - 1);
}

TEST_F(StartupContent, NoticeIsKeptWholeAndAnEmptyOneTellsNoData)
{
    const std::string doc = sim::content::noticeDocument();
    deliver(2945, Bytes(doc.begin(), doc.end()));
    EXPECT_EQ(engine->scrolldata, Bytes(doc.begin(), doc.end()));
    // An empty answer leaves the notice in place and is told as "nodata" instead of "scrollwml".
    deliver(2945, {});
    EXPECT_EQ(engine->scrolldata, Bytes(doc.begin(), doc.end()));
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "scrollwml", "nodata" }));
}

TEST_F(StartupContent, BulletinAndLoginId)
{
    Bytes b;
    put32(b, 12);
    putString(b, "公告");
    deliver(2946, b);
    EXPECT_EQ(engine->bultn_newid, 12);
    EXPECT_EQ(engine->bultn_data, "公告");

    Bytes longer;
    put32(longer, 13);
    // Longer than the engine keeps: the text is cut to 2047 bytes and the new id is still taken.
    putString(longer, std::string(3000, 'q'));
    deliver(2946, longer);
    EXPECT_EQ(engine->bultn_newid, 13);
    EXPECT_EQ(engine->bultn_data.size(), 2047u);

    Bytes id;
    putString(id, "13800138000");
    put32(id, 555);
    deliver(2948, id);
    EXPECT_EQ(engine->mobileno, "13800138000");
    EXPECT_EQ(engine->login_userid, 555);
    deliver(2948, { 11, 0, '1' });  // short: kept
    EXPECT_EQ(engine->login_userid, 555);
    deliver(2946, {});
    // The short login answer is broadcast although its content is dropped, while the empty
    // bulletin adds no entry to this list.
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "bulletin", "bulletin", "loginid", "loginid" }));
}

TEST_F(StartupContent, UserInterfaceTextKeepsItsCheckValueAcrossStarts)
{
    // The other key is there to show that storing the check value changes one entry and keeps the
    // rest of the file.
    Value info = Value::makeDictionary();
    info.set("UI_CRC", Value(0));
    info.set("Name", Value("kept"));
    writeUserInfo(info);
    Bytes p;
    // The answer is the 16-bit check value followed by the text.
    put16(p, 300);
    putString(p, "<card title=\"说明\"><p>一</p></card>");
    deliver(2954, p);
    EXPECT_EQ(engine->nCrcText, 300);
    EXPECT_EQ(engine->uiTextString, "<card title=\"说明\"><p>一</p></card>");
    EXPECT_EQ(userInfo().get("UI_CRC"), Value(300));
    EXPECT_EQ(userInfo().get("Name"), Value("kept"));

    // The next request echoes it.
    engine->requestUITextInfo(1, engine->nCrcText);
    // 300 is 0x012C, so it goes out as 0x2C, 0x01 behind the 16-bit first argument.
    EXPECT_EQ(lastPayload(2954), (Bytes { 1, 0, 0x2C, 0x01 }));

    // Zeroed in memory, so the 300 seen after loading must come from the file.
    engine->nCrcText = 0;
    engine->loadUserData();
    EXPECT_EQ(engine->nCrcText, 300);
}

// A settings file gone while qel runs is written again whole, never as the one key the answer sets.
TEST_F(StartupContent, UserInterfaceTextWithoutSettingsFileWritesTheRunsSettingsWithIt)
{
    Bytes p;
    put16(p, 9);
    putString(p, "x");
    deliver(2954, p);
    EXPECT_EQ(engine->nCrcText, 9);
    EXPECT_EQ(userInfo().get("UI_CRC"), Value(9));
    // The answer carries neither of these two settings, so they can only have been written from
    // the engine's current values.
    EXPECT_EQ(userInfo().get("Timer1"), Value(engine->t1));
    EXPECT_EQ(userInfo().get("AutoLogin"), Value(engine->bAutoLogin));
}

} // namespace

namespace {

using StartupTexts = AccountTest;

// A negative count means the true number of rows; any other value is sent as given, to declare
// more rows than follow. The id is one byte, so -1 travels as 0xFF.
Bytes textRows(const std::vector<std::pair<int, std::string>>& rows, int count = -1)
{
    Bytes b;
    put16(b, count < 0 ? int(rows.size()) : count);
    for (const auto& [id, text] : rows) {
        put8(b, id);
        putString(b, text);
    }
    return b;
}

TEST_F(StartupTexts, ScrollingTextsAreAppended)
{
    deliver(2913, textRows({ { 0, "a" }, { -1, "b" }, { 2, std::string(1200, 'c') } }));
    deliver(2913, textRows({ { 3, "d" }, { 4, "e" }, { 5, "f" } }));
    // Three rows from each answer: the second adds to the first. The type -1 comes back signed,
    // and the 1200-byte text is cut to 999.
    ASSERT_EQ(engine->scrolltext.size(), 6u);
    EXPECT_EQ(engine->scrolltext[1].scroll_type, -1);
    EXPECT_EQ(engine->scrolltext[2].text.size(), 999u);
    EXPECT_EQ(engine->scrolltext[5].text, "f");
    deliver(2913, textRows({ { 1, "x" } }, 2));  // lying count: nothing appended
    EXPECT_EQ(engine->scrolltext.size(), 6u);
}

TEST_F(StartupTexts, PromptTextsReplaceTheList)
{
    deliver(2947, textRows({ { 1, "一" }, { 2, "二" } }));
    ASSERT_EQ(engine->prompttextlist.size(), 2u);
    EXPECT_EQ(engine->prmpt_infonum, 2);
    EXPECT_EQ(engine->prompttextlist[1].prmpt_infoid, 2);
    EXPECT_EQ(engine->prompttextlist[1].prmpt_data, "二");
    // A count of 0 is a valid answer, not a short one: it empties the list, sets the number to 0
    // and is broadcast like the first.
    deliver(2947, textRows({}));
    EXPECT_TRUE(engine->prompttextlist.empty());
    EXPECT_EQ(engine->prmpt_infonum, 0);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "prompt", "prompt" }));
}

} // namespace
