/*
 * Checks the engine's stock code lists and the packets that go with them: local adds, deletes and
 * history, the merge with a server copy, and the CRM, broker and key query exchanges. A test sets
 * the engine's lists directly or calls a request, then reads the sent bytes through onlyPayload,
 * or hands deliver an answer built field by field and looks at the engine's state. The listener
 * gathers outcomes and notifications and CapturedNet::sent gathers packets, so a test clears them
 * where a later check must not see earlier entries. Strings in the packets carry a two-byte
 * length, low byte first.
 */
#include "ListsFixture.h"

#include "Foundation/PropertyList.h"

#include <algorithm>

namespace {

using WatchList = ListsTest;

// Consecutive codes, the number padded to five digits: codes(0, 3) gives SH600000, SH600001 and
// SH600002. Calls with separate ranges share no code, which the merge cases rely on for their
// counts of new codes.
std::vector<std::string> codes(int from, int count, const char* prefix = "SH6")
{
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%05d", prefix, i);
        out.push_back(text);
    }
    return out;
}

// The codes of a 2912 upload: u8 operation, password, user name, i16 count, codes.
std::vector<std::string> uploadedCodes(const Bytes& payload)
{
    // Starts past the operation byte, which the caller checks itself.
    size_t at = 1;
    // Reads one string at the cursor and moves the cursor past it. The cursor is captured by
    // reference, so successive calls walk through the payload in order.
    auto str = [&] {
        size_t n = payload[at] | (payload[at + 1] << 8);
        std::string s(payload.begin() + long(at + 2), payload.begin() + long(at + 2 + n));
        at += 2 + n;
        return s;
    };
    // Password and user name are read just to step over them; their lengths vary, so the count has
    // no fixed offset.
    str();
    str();
    int count = payload[at] | (payload[at + 1] << 8);
    at += 2;
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(str());
    return out;
}

TEST_F(WatchList, OutcomesOfAddsAndDeletes)
{
    // Two places are left below the limit of 100, so the first two adds succeed and the third
    // meets a full list.
    engine->selfselstocklist = codes(0, 98);
    engine->addSelfSelStock("SZ000001");            // 99
    engine->addSelfSelStock("SZ000002");            // the 100th
    engine->addSelfSelStock("SZ000003");            // full
    engine->addSelfSelStock("SH600010");            // present, not moved
    engine->addSelfSelStock(nullptr);
    // Five calls give four outcomes, because the null add reports nothing. SH600010 gives 2
    // although the list is full, so being present takes precedence over the limit.
    EXPECT_EQ(listener.outcomes, (std::vector<int> { 0, 0, 3, 2 }));
    ASSERT_EQ(engine->selfselstocklist.size(), 100u);
    EXPECT_EQ(engine->selfselstocklist[0], "SZ000002");
    // New codes go in at the front: the two successful adds moved SH600010 from index 10 to 12.
    EXPECT_EQ(engine->selfselstocklist[12], "SH600010");
    EXPECT_TRUE(engine->isExistSelStock("SZ000001"));
    EXPECT_FALSE(engine->isExistSelStock("SZ000003"));
    EXPECT_FALSE(engine->isExistSelStock(nullptr));

    listener.outcomes.clear();
    // The code is listed twice to show that one delete removes both copies. Deleting an absent
    // code reports 1 as well, and a null code reports nothing.
    engine->selfselstocklist = { "SH600000", "SZ000001", "SH600000" };
    engine->delSelfSelStock("SH600000");
    engine->delSelfSelStock("SH999999");
    engine->delSelfSelStock(nullptr);
    EXPECT_EQ(listener.outcomes, (std::vector<int> { 1, 1 }));
    EXPECT_EQ(engine->selfselstocklist, (std::vector<std::string> { "SZ000001" }));
}

// A single add or delete is on disk at once, as the batch editor's are: a kill or a lost
// display right after it loses nothing.
TEST_F(WatchList, ASingleAddOrDeleteIsSavedWhenMade)
{
    const std::string file = folder.file(engine->QSSX + "selfselfile.stk");
    // Reads the file anew at each call, so a step is compared with what is on disk and not with
    // the engine's list in memory.
    auto saved = [&file] {
        std::vector<std::string> out;
        const fnd::plist::Value list = fnd::plist::readFile(file);
        for (size_t i = 0; i < list.size(); ++i)
            out.push_back(list.at(i).toString());
        return out;
    };
    // The steps build on one another from this list: the first add writes the new code together
    // with this one, and the last delete leaves nothing.
    engine->selfselstocklist = { "SH000001" };
    struct Step {
        const char* action;
        const char* code;
        std::vector<std::string> onDisk;
    } steps[] = {
        { "add", "SH600103", { "SH600103", "SH000001" } },
        { "add", "SH600103", { "SH600103", "SH000001" } },  // already there: nothing to save
        { "delete", "SH000001", { "SH600103" } },
        { "delete", "SH000001", { "SH600103" } },
        { "delete", "SH600103", {} },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " " + step.code);
        if (std::string(step.action) == "add")
            engine->addSelfSelStock(step.code);
        else
            engine->delSelfSelStock(step.code);
        EXPECT_EQ(saved(), step.onDisk);
    }
}

TEST_F(WatchList, HistoryKeepsFiftyMostRecentFirst)
{
    engine->historystocklist = codes(0, 50);
    // A code already in the history moves to the front instead of being added again, so the size
    // stays 50 and the former first code, SH600000, is now second.
    engine->addHistoryStock("SH600020");
    EXPECT_EQ(engine->historystocklist.size(), 50u);
    EXPECT_EQ(engine->historystocklist[0], "SH600020");
    EXPECT_EQ(engine->historystocklist[1], "SH600000");
    engine->addHistoryStock("SZ000001");
    EXPECT_EQ(engine->historystocklist.size(), 50u);
    EXPECT_EQ(engine->historystocklist[0], "SZ000001");
    EXPECT_EQ(engine->historystocklist.back(), "SH600048");  // SH600049 dropped
    // A null code neither adds an entry nor pushes one out.
    engine->addHistoryStock(nullptr);
    EXPECT_EQ(engine->historystocklist.size(), 50u);
}

TEST_F(WatchList, MergeWithTheServerCopy)
{
    struct Case {
        const char* name;
        std::vector<std::string> local, server;
        // The merged list may reach 101 codes while the upload stops at 100, so the two sizes are
        // expected separately.
        size_t merged;
        size_t uploaded;
    };
    // The server copy becomes 0, 1, 2, 1, 9, 9. Against the local codes 0 and 1 just 2 and 9 are
    // new, and 9 must be taken once, which makes four.
    std::vector<std::string> dup = codes(0, 3);
    dup.push_back("SH600001");
    dup.push_back("SZ000009");
    dup.push_back("SZ000009");
    const Case cases[] = {
        { "99 local and 5 new", codes(0, 99), codes(200, 5), 101, 100 },
        { "100 local still takes one", codes(0, 100), codes(200, 5), 101, 100 },
        { "server holds only local codes", codes(0, 10), codes(0, 10), 10, 10 },
        { "duplicates in the server copy", codes(0, 2), dup, 4, 4 },
    };
    for (const Case& c : cases) {
        CapturedNet::sent.clear();
        engine->selfselstocklist = c.local;
        engine->selfselstocklisttmp = c.server;
        engine->syncSelfStock();
        const auto& merged = engine->selfselstocklist;
        EXPECT_EQ(merged.size(), c.merged) << c.name;
        // Sorting brings equal codes together for adjacent_find. It works on a copy because the
        // checks below depend on the merged order.
        auto sorted = merged;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.name;
        // The local codes keep their order at the head of the merged list, and the server's new
        // ones follow.
        EXPECT_TRUE(std::equal(c.local.begin(), c.local.end(), merged.begin())) << c.name;
        Bytes upload = onlyPayload(2912, 0x7B);
        ASSERT_FALSE(upload.empty()) << c.name;
        EXPECT_EQ(upload[0], 1) << c.name;
        auto sent = uploadedCodes(upload);
        EXPECT_EQ(sent.size(), c.uploaded) << c.name;
        // What is uploaded is the head of the merged list, so with 101 merged codes it is the last
        // one that stays behind.
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), merged.begin())) << c.name;
    }
}

TEST_F(WatchList, CrmExchangeBytes)
{
    // The last argument does not appear in the payload: the expected bytes end with the second
    // code.
    engine->requestCrmSelfStock("13800000000", "pw", 5, { "SH600000", "SZ000001" }, 1);
    Bytes expected;
    putString(expected, "13800000000");
    putString(expected, "pw");
    put8(expected, 5);
    put16(expected, 2);
    putString(expected, "SH600000");
    putString(expected, "SZ000001");
    // No tag kind of its own: the engine's current one (0) stays.
    EXPECT_EQ(onlyPayload(1902, 0x3B), expected);
    EXPECT_EQ(engine->SEND1902COUNT, 1);

    // More codes than the packet holds: only those that fit are announced and sent.
    CapturedNet::sent.clear();
    // A code of 99 characters takes 101 bytes with its length. The fields before the codes take 3
    // + 3 + 1 + 2 = 9 bytes, so 98 codes make 9907 bytes, and a 99th would make 10008, over the
    // limit of 10000.
    std::vector<std::string> many(200, std::string(99, 'X'));
    engine->requestCrmSelfStock("u", "p", 0, many, 2);
    Bytes big = onlyPayload(1902, 0x3B);
    ASSERT_FALSE(big.empty());
    EXPECT_LE(big.size(), 10000u);
    // The count follows the two one-letter strings of 3 bytes each and the single byte, hence
    // offset 7.
    const int count = big[7] | (big[8] << 8);
    EXPECT_EQ(count, 98);
    EXPECT_EQ(big.size(), 9u + 98u * 101u);

    CapturedNet::sent.clear();
    // The second argument stays out of the packet and is kept in commpwstype.
    engine->requestComPws("13800000000", 3);
    Bytes pws;
    putString(pws, "13800000000");
    EXPECT_EQ(onlyPayload(1904, 0x3B), pws);
    EXPECT_EQ(engine->commpwstype, 3);
    CapturedNet::sent.clear();
    engine->requestComService("13800000000", "secret");
    Bytes service;
    putString(service, "13800000000");
    putString(service, "secret");
    EXPECT_EQ(onlyPayload(1903, 0x3B), service);
}

// Payload of a 1902 answer. The count and the codes follow the result byte just when the result is
// 1, so a failed answer is a single byte whatever list is passed.
Bytes crmAnswer(int result, const std::vector<std::string>& list)
{
    Bytes b;
    put8(b, result);
    if (result == 1) {
        put16(b, int(list.size()));
        for (const auto& c : list)
            putString(b, c);
    }
    return b;
}

// A download answered after an upload was sent is still read as a download.
TEST_F(WatchList, CrmAnswerIsReadWithItsOwnRequest)
{
    engine->stkarray = { "OLD" };
    engine->requestCrmSelfStock("u", "p", 0, {}, 3);  // download
    engine->requestCrmSelfStock("u", "p", 0, {}, 2);  // upload, sent before the first answer
    // Answers are matched to requests in the order sent, so this one belongs to the download and
    // its codes replace OLD.
    deliver(answer(0x3B, 1902, crmAnswer(1, { "SH600000", "SZ000001" })));
    EXPECT_EQ(engine->stkarray, (std::vector<std::string> { "SH600000", "SZ000001" }));
    // This answer belongs to the upload: its result is taken, but its code must not replace the
    // downloaded ones.
    deliver(answer(0x3B, 1902, crmAnswer(1, { "SH999999" })));
    EXPECT_EQ(engine->stkarray, (std::vector<std::string> { "SH600000", "SZ000001" }));
    EXPECT_EQ(engine->synchResult, 1);

    // A failed answer keeps the codes; a lying count changes nothing.
    engine->requestCrmSelfStock("u", "p", 0, {}, 3);
    deliver(answer(0x3B, 1902, crmAnswer(-2, {})));
    EXPECT_EQ(engine->synchResult, -2);
    EXPECT_EQ(engine->stkarray.size(), 2u);
    engine->requestCrmSelfStock("u", "p", 0, {}, 3);
    Bytes lying = crmAnswer(1, { "SH600000" });
    // Overwrites the low byte of the count, which comes right after the result byte: 50 codes are
    // announced and one is there.
    lying[1] = 50;
    deliver(answer(0x3B, 1902, lying));
    EXPECT_EQ(engine->stkarray.size(), 2u);

    // A request whose answer never came is forgotten after its lifetime.
    engine->requestCrmSelfStock("u", "p", 0, {}, 2);
    // Moves time past the lifetime of the unanswered upload. If it were still waiting, the next
    // answer would be taken as the upload's and SZ300001 would not be stored.
    clock.set(clock.now() + 20);
    engine->requestCrmSelfStock("u", "p", 0, {}, 3);
    deliver(answer(0x3B, 1902, crmAnswer(1, { "SZ300001" })));
    EXPECT_EQ(engine->stkarray, (std::vector<std::string> { "SZ300001" }));
    // One notification for each of the five answers delivered, including the failed one and the
    // one with the wrong count.
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "crm"), 5);
}

TEST_F(WatchList, PasswordAndServiceTexts)
{
    Bytes pws;
    // The result is a signed byte, so 0xFE reads as -2.
    put8(pws, 0xFE);
    putString(pws, std::string(200, 'a'));
    deliver(answer(0x3B, 1904, pws));
    EXPECT_EQ(engine->tradeLoginResult, -2);
    // A text of 200 characters is cut to 123, in the string and in the character array alike.
    EXPECT_EQ(engine->tLoginStr, std::string(123, 'a'));
    EXPECT_EQ(std::string(engine->commpws), std::string(123, 'a'));

    Bytes service;
    putString(service, "客服: 13800000000");
    deliver(answer(0x3B, 1903, service));
    EXPECT_EQ(engine->ServiceInfo, "客服: 13800000000");
    EXPECT_STREQ(engine->commser, "客服: 13800000000");
    // A string running past the payload leaves the text as it was.
    Bytes cut { 0x10, 0x00, 'x' };
    deliver(answer(0x3B, 1903, cut));
    EXPECT_EQ(engine->ServiceInfo, "客服: 13800000000");
    // The truncated answer is still announced, which accounts for the second comservice.
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "compws", "comservice", "comservice" }));
}

TEST_F(WatchList, BrokerInformationBothShapes)
{
    engine->requestDelegateAddress(3);
    EXPECT_EQ(onlyPayload(1001, 0x3B), (Bytes { 4, 1, 3, 0 }));

    // The first byte of the answer tells the shapes apart: 0 is followed by broker names, 1 by
    // addresses.
    Bytes brokers { 0 };
    put16(brokers, 2);
    putString(brokers, "华瑞证券");
    putString(brokers, "东方证券");
    deliver(answer(0x3B, 1001, brokers));
    EXPECT_EQ(engine->securitiysend, 0);
    EXPECT_EQ(engine->securitiesTrader, (std::vector<std::string> { "华瑞证券", "东方证券" }));

    // Two lists follow, each with its own count: the first fills delegateInfo, the second
    // hangqingInfo. In these answers the second byte is 1 where a second list is present.
    Bytes addresses { 1, 1, 1 };
    put16(addresses, 2);
    putString(addresses, "10.0.0.1");
    put16(addresses, 8002);
    putString(addresses, "95555");
    put16(addresses, 50000);  // above 32767: still a port
    put16(addresses, 1);
    putString(addresses, "10.0.0.9");
    put16(addresses, 7709);
    // Accepted on the strength of the request at the top of the test; the broker names that
    // arrived in between did not use it up.
    deliver(answer(0x3B, 1001, addresses));
    EXPECT_EQ(engine->securitiysend, 1);
    EXPECT_TRUE(engine->delegateDic);
    ASSERT_EQ(engine->delegateInfo.size(), 2u);
    EXPECT_EQ(engine->delegateInfo[0].getAddrString(), "10.0.0.1");
    EXPECT_EQ(engine->delegateInfo[0].port, 8002);
    EXPECT_EQ(engine->delegateInfo[1].port, 50000);
    ASSERT_EQ(engine->hangqingInfo.size(), 1u);
    EXPECT_EQ(engine->hangqingInfo[0].port, 7709);
    EXPECT_EQ(engine->securitiesTrader.size(), 2u);  // the broker names stay

    // Without the second list the old one goes; the broker list answer keeps the addresses.
    Bytes single { 1, 0, 0 };
    put16(single, 1);
    putString(single, "10.0.0.2");
    put16(single, 8003);
    // Addresses nobody asked for are dropped: they would repoint the trade server.
    deliver(answer(0x3B, 1001, single));
    EXPECT_EQ(engine->delegateInfo[0].getAddrString(), "10.0.0.1");
    EXPECT_FALSE(engine->delegateAnswerTaken);
    // The earlier request was spent on the first addresses, so the same bytes are taken only after
    // asking again.
    engine->requestDelegateAddress(3);
    deliver(answer(0x3B, 1001, single));
    EXPECT_TRUE(engine->delegateAnswerTaken);
    EXPECT_TRUE(engine->hangqingInfo.empty());
    EXPECT_FALSE(engine->delegateDic);
    // An empty broker list is a valid answer and clears the names, unlike a wrong count.
    Bytes none { 0 };
    put16(none, 0);
    deliver(answer(0x3B, 1001, none));
    EXPECT_TRUE(engine->securitiesTrader.empty());
    EXPECT_EQ(engine->delegateInfo.size(), 1u);

    // Lying counts change nothing.
    Bytes lyingNames { 0 };
    // Announces 300 names where one follows, so not even the readable "x" may be stored.
    put16(lyingNames, 300);
    putString(lyingNames, "x");
    deliver(answer(0x3B, 1001, lyingNames));
    Bytes lyingAddresses { 1, 1, 0 };
    put16(lyingAddresses, 1);
    putString(lyingAddresses, "10.0.0.3");
    put16(lyingAddresses, 1);
    put16(lyingAddresses, 5);  // five more promised, none there
    deliver(answer(0x3B, 1001, lyingAddresses));
    EXPECT_TRUE(engine->securitiesTrader.empty());
    ASSERT_EQ(engine->delegateInfo.size(), 1u);
    EXPECT_EQ(engine->delegateInfo[0].Addr, "10.0.0.2");
    // Seven answers were delivered and each is announced, the dropped one included.
    EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), "delegate"), 7);
}

TEST_F(WatchList, KeyQuery)
{
    engine->requestKeyQuery("600");
    Bytes keys;
    putString(keys, "600");
    EXPECT_EQ(onlyPayload(2000, 0x3B), keys);
    Bytes results;
    // The count is of code and name pairs, so 2 stands for the four strings that follow.
    put16(results, 2);
    putString(results, "SH600000");
    putString(results, "浦江银行");
    putString(results, "SH600001");
    putString(results, std::string(300, 'n'));
    deliver(answer(0x3B, 2000, results));
    ASSERT_EQ(engine->keyquery.size(), 2u);
    EXPECT_EQ(engine->keyquery[0].name, "浦江银行");
    // The name of 300 characters is cut to 255, and the entry itself is kept.
    EXPECT_EQ(engine->keyquery[1].name.size(), 255u);
}

} // namespace
