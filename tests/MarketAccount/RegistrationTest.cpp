/*
 * Checks binding, verification, login and watch-list messages by their exact bytes, in both
 * directions. Requests are compared with payloads built by the same put helpers; answers go in
 * through deliver, after which the engine's fields, the saved user file and the observers' record
 * are read. For the watch-list messages 2911 and 2912 the operation decides what an answer may
 * change: 0 replaces the list, 1 stores it on the server and 2 copies into a temporary list. Tests
 * fill the fields beforehand with recognisable values, so that an unwanted overwrite shows.
 */
#include "AccountFixture.h"

namespace {

using fnd::plist::Value;
using Registration = AccountTest;

// Builds consecutive codes of eight characters: codes(0, 2) gives SH610000 and SH610001,
// codes(500, 1) gives SH610500. Different starting points give lists that can be told apart.
std::vector<std::string> codes(int from, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back("SH6" + std::to_string(10000 + from + i));
    return out;
}

TEST_F(Registration, RequestsCarryTheirPayloads)
{
    auto str = [](const std::string& s) {
        Bytes b;
        putString(b, s);
        return b;
    };
    // The numeric code precedes the mobile number in the payload, although requestValidReg takes
    // them the other way round.
    Bytes valid;
    put32(valid, 123456);
    putString(valid, "13912345678");
    Bytes pc = str("alice");
    putString(pc, "pw");
    const RequestCase cases[] = {
        { "bind", [](DataEngine& e) { e.requestUserReg("13912345678"); }, 2903, str("13912345678") },
        { "verify", [](DataEngine& e) { e.requestValidReg("13912345678", 123456); }, 2904, valid },
        { "pc login", [](DataEngine& e) { e.requestPcUserLogiin("alice", "pw"); }, 2906, pc },
        // An empty user name, one number.
        { "recommend", [](DataEngine& e) { e.requestMobilePhone({ "13800000000" }, ""); }, 2908,
          { 0, 0, 1, 0, 11, 0, '1', '3', '8', '0', '0', '0', '0', '0', '0', '0', '0' } },
        { "level", [](DataEngine& e) { e.requestUserLevel(); }, 2910, {} },
        { "fetch by mobile", [](DataEngine& e) { e.requestSelStockByMobilePhone(0, 0x01020304, "139"); }, 2911,
          { 0, 4, 3, 2, 1, 3, 0, '1', '3', '9' } },
        { "copy by name", [](DataEngine& e) { e.requestSelStockByUserName(2, "bob", "x"); }, 2912,
          { 2, 1, 0, 'x', 3, 0, 'b', 'o', 'b' }, 2 },
    };
    expectRequests(cases);
}

// The store sends the first 100 codes however many are held and however long the credentials:
// the buffer follows the content.
TEST_F(Registration, StoreSendsAtMostHundredCodesBehindLongCredentials)
{
    engine->selfselstocklist = codes(0, 120);
    const std::string name(600, 'n');
    const std::string password(900, 'p');
    engine->requestSelStockByUserName(1, name.c_str(), password.c_str());
    // Operation, password, name, count, codes: the password goes before the name, the reverse of
    // the call's arguments. With two length bytes per string this makes 1 + 902 + 602 + 2 + 100 *
    // 10 = 2507 bytes.
    Bytes expected { 1 };
    putString(expected, password);
    putString(expected, name);
    put16(expected, 100);
    for (const std::string& code : codes(0, 100))
        putString(expected, code);
    EXPECT_EQ(lastPayload(2912, 1), expected);

    // Below the limit the count is the real number of codes. The mobile variant has a 32-bit
    // number and the mobile number where the other has password and name.
    engine->selfselstocklist = codes(0, 3);
    engine->requestSelStockByMobilePhone(1, 77, "13900000000");
    Bytes mobile { 1 };
    put32(mobile, 77);
    putString(mobile, "13900000000");
    put16(mobile, 3);
    for (const std::string& code : codes(0, 3))
        putString(mobile, code);
    EXPECT_EQ(lastPayload(2911, 1), mobile);
}

TEST_F(Registration, UnknownOperationSendsNothing)
{
    // Operations 0, 1 and 2 are the ones sent; one value above and one below that range must queue
    // nothing.
    engine->requestSelStockByUserName(3, "a", "b");
    engine->requestSelStockByMobilePhone(-1, 1, "b");
    EXPECT_TRUE(CapturedNet::sent.empty());
}

TEST_F(Registration, BindingAndRecommendationResults)
{
    // The result is a signed byte, so 0xFF reads as -1.
    deliver(2903, { 0xFF });
    EXPECT_EQ(engine->regresult, -1);
    // Observers get the address of the engine's own field, not a copy, so what they see through it
    // changes with the next answer. Message 2908 writes its result into the same field.
    EXPECT_EQ(listener.userRegArg, &engine->regresult);
    deliver(2908, { 3 });
    EXPECT_EQ(engine->regresult, 3);
    deliver(2903, {});  // empty: neither parsed nor broadcast
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "userreg", "mobilephone" }));
}

TEST_F(Registration, SuccessfulVerificationWritesTheUserFile)
{
    Value info = Value::makeDictionary();
    // Of these 22 characters the first 19 are kept and an A is added, making 20. Running the
    // result through the same rule changes nothing, which the second success relies on.
    info.set("DeviceID", Value("2131234567890123456789"));
    info.set("Timer1", Value(9));
    writeUserInfo(info);
    // The answer carries only a result and a user id. The number saved as Phone must therefore be
    // in place before the answer comes.
    engine->bindMobileNoTmp = "13912345678";

    Bytes ok { 0 };
    put32(ok, 4242);
    deliver(2904, ok);
    EXPECT_EQ(engine->vaild_uservaild, 0);
    EXPECT_EQ(engine->vaild_userid, 4242);
    EXPECT_STREQ(engine->reg_mobilephone, "13912345678");
    EXPECT_EQ(listener.validRegArg, &engine->vaild_uservaild);
    Value saved = userInfo();
    EXPECT_EQ(saved.get("userid"), Value(4242));
    EXPECT_EQ(saved.get("Phone"), Value("13912345678"));
    EXPECT_EQ(saved.get("DeviceID"), Value("2131234567890123456A"));
    // Writing the file must preserve keys that have nothing to do with the binding.
    EXPECT_EQ(saved.get("Timer1"), Value(9));

    // A second success gives the same 20 characters again.
    deliver(2904, ok);
    EXPECT_EQ(userInfo().get("DeviceID"), Value("2131234567890123456A"));
}

TEST_F(Registration, FailedOrShortVerificationLeavesTheFileAlone)
{
    Value info = Value::makeDictionary();
    // At 19 characters this id would gain an A if the file were rewritten, so equality with info
    // proves it was not.
    info.set("DeviceID", Value("2131234567890123456"));
    writeUserInfo(info);
    engine->vaild_userid = 99;

    deliver(2904, { 3 });
    EXPECT_EQ(engine->vaild_uservaild, 3);
    // A refused code says nothing of the id bound before, which the file keeps too.
    EXPECT_EQ(engine->vaild_userid, 99);
    EXPECT_EQ(userInfo(), info);

    // Result 0 without its user id: dropped.
    engine->vaild_uservaild = 5;
    // Result 0 needs four more bytes for the id and only two follow. The marker 5 shows that even
    // the result byte is not taken over.
    deliver(2904, { 0, 1, 2 });
    EXPECT_EQ(engine->vaild_uservaild, 5);
    EXPECT_EQ(userInfo(), info);
}

TEST_F(Registration, AccountErrorIsToldOnce)
{
    // The status has to start at something other than 2, because the news is told on the change:
    // two answers, one of them empty, make one broadcast.
    engine->bUserStatus = 0;
    deliver(2907, {});
    deliver(2907, { 1, 2, 3 });
    EXPECT_EQ(engine->bUserStatus, 2);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "accounterr" }));
}

TEST_F(Registration, UserLevelAndPcLogin)
{
    Bytes level;
    put32(level, 1500);
    put32(level, 4);
    // Scores come first, then the level, each as 32 bits.
    deliver(2910, level);
    EXPECT_EQ(engine->userscores, 1500);
    EXPECT_EQ(engine->userlevel, 4);
    deliver(2910, { 1, 2, 3 });  // short: kept
    EXPECT_EQ(engine->userscores, 1500);
    deliver(2906, { 0, 1, 2 });
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "userlevel", "userlevel" }));
}

// Builds a watch-list answer. A non-zero result stands alone, with no count or codes behind it. A
// count of -1 means the true size of the list; any other value is written as given, so that a test
// can announce more codes than follow.
Bytes codeAnswer(int result, const std::vector<std::string>& list, int count = -1)
{
    Bytes b { uint8_t(result) };
    if (result != 0)
        return b;
    put16(b, count < 0 ? int(list.size()) : count);
    for (const std::string& code : list)
        putString(b, code);
    return b;
}

TEST_F(Registration, FetchReplacesTheWatchListWithTheServersCodes)
{
    engine->selfselstocklist = codes(0, 10);
    // The last argument of deliver is the operation, which also ends the name the observers hear,
    // as in nameselfsel0.
    deliver(2912, codeAnswer(0, { "SZ000001", "SH600000", "SZ300059" }), 0);
    EXPECT_EQ(engine->selfselstocklist, (std::vector<std::string> { "SZ000001", "SH600000", "SZ300059" }));
    EXPECT_EQ(engine->selStk_Result, 0);

    // The copy goes to the temporary list only.
    deliver(2911, codeAnswer(0, { "SH600001" }), 2);
    EXPECT_EQ(engine->selfselstocklisttmp, (std::vector<std::string> { "SH600001" }));
    EXPECT_EQ(engine->selfselstocklist.size(), 3u);

    // A store answer and a refusal only keep the result.
    deliver(2912, codeAnswer(0, {}), 1);
    deliver(2912, codeAnswer(4, {}), 0);
    EXPECT_EQ(engine->selStk_Result, 4);
    EXPECT_EQ(engine->selfselstocklist.size(), 3u);
    EXPECT_EQ(listener.heard,
              (std::vector<std::string> { "nameselfsel0", "mobileselfsel2", "nameselfsel1", "nameselfsel0" }));
}

TEST_F(Registration, FetchOfMoreThanHundredCodesKeepsTheFirstHundred)
{
    // The old codes start at 500 and share none with the answer, so a leftover would break the
    // comparison.
    engine->selfselstocklist = codes(500, 10);
    deliver(2911, codeAnswer(0, codes(0, 130)), 0);
    EXPECT_EQ(engine->selfselstocklist, codes(0, 100));
}

TEST_F(Registration, LyingOrOversizedCodesNeverMisalign)
{
    engine->selfselstocklist = codes(0, 5);
    // A count beyond the payload: nothing changes.
    deliver(2912, codeAnswer(0, { "SH600000" }, 40), 0);
    EXPECT_EQ(engine->selfselstocklist, codes(0, 5));
    // A code of 150 bytes is skipped; the one behind it is read in place.
    deliver(2912, codeAnswer(0, { std::string(150, 'X'), "SZ000002" }), 0);
    EXPECT_EQ(engine->selfselstocklist, (std::vector<std::string> { "SZ000002" }));
}

} // namespace
