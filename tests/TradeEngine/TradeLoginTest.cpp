/*
 * Checks the two text ends of the engine without a network: what its requests put in the queue,
 * and what its parser makes of reply texts. Replies go through dispatch straight into
 * ExplanFixString, already in the clear, and the results are read from the engine's fields right
 * after the call. Several tests send a second reply on purpose, because what a bad reply clears
 * and what it leaves alone differs from one function to the next.
 */
#include "tests/TradeEngine/TradeEngineFixture.h"

using namespace trade_engine_test;

namespace {

class TradeLogin : public EngineOnManualClock {
protected:
    void dispatch(const std::string& text)
    {
        std::string reply = soh(text);
        engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    }
    // Dereferences without a check, so it is only for replies that have a dictionary; for others,
    // such as 99999, dictionary returns null.
    const TradeDataEngine::ColumnDictionary& dict(int reply) { return *engine.dictionary(reply); }
};

// The last call uses the shorter form, whose values follow the argument order except for the tags:
// "1" becomes 1030, "2" 1005, "3" 1016, and so on to the empty string, which is still sent as
// "1324=".
TEST_F(TradeLogin, LoginTextForFixedInputs)
{
    ASSERT_TRUE(engine.request11100("135790", "0101", "880001", "10", "13800138000", "1", "880001", "-1", "", "1", 1));
    EXPECT_EQ(1, engine.LoginWTType);
    ASSERT_TRUE(engine.request11100("135790", "0101", "880001", "10", "13800138000", "1", "880001", "abc", "", "1", 0));
    ASSERT_TRUE(engine.request11100("1", "2", "3", "10", "4", "5", "3", "", 0));
    // Each command replaced the previous one in the queue; the texts are read as sent.
    auto texts = queuedTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(soh("8=QEL1.0|21004=11100|1030=1|1005=2|1016=3|1205=10|1203=4|1021=5|1019=3|1324=|"), texts[0]);
}

// In the long form "-1" leaves tag 1324 out altogether, while "888" puts it between 1019 and the
// dictionary list in 1325. The empty argument after it is still sent, as "1329=".
TEST_F(TradeLogin, LongFormCarriesTheDictionaryList)
{
    ASSERT_TRUE(engine.request11100("135790", "0101", "880001", "10", "13800138000", "1", "880001", "-1", "", "1", 1));
    EXPECT_EQ(std::vector<std::string> { soh(
                  "8=QEL1.0|21004=11100|1030=135790|1005=0101|1016=880001|1205=10|1203=13800138000|1021=1|"
                  "1019=880001|1325=21,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,"
                  "11149,11917,11909,11913,11907,11927,12097,12099,12093|1329=|1330=1|") },
              queuedTexts());
    ASSERT_TRUE(engine.request11100("135790", "0101", "880001", "10", "13800138000", "1", "880001", "888", "", "1", 1));
    EXPECT_NE(std::string::npos, queuedTexts()[0].find(soh("|1324=888|1325=")));
}

// The reply holds three blocks, each closed by 21001: the session, two shareholder rows and three
// dictionary rows. A dictionary entry reads reply number, field count, then field=title pairs, and
// the colon that ends a title is dropped.
TEST_F(TradeLogin, LoginReplyBlocks)
{
    dispatch("8=QEL1.0|21004=11101|21000=1|21002=0|21010=TK|1016=880001|21003=|21001=|"
             "21000=2|1019=A1|1020=x|1021=1|21003=|1021=2|21003=|21001=|"
             "21000=3|1111=11147,2,1036=证券代码:,1037=证券名称:,|21003=|"
             "1111=11105,1,1078=可用=资金:,|1112=99999,1,1=x:,|21003=|"
             "1111=11105,1,1065=市值:,|21001=|21003=|1111=11141,1,1=late:,|21003=|");
    // The second row has no 1019 and adds nothing to that list, so here the two lists differ in
    // length and cannot be matched by index.
    EXPECT_EQ(std::vector<std::string> { "A1" }, engine.GDYD1019);
    EXPECT_EQ((std::vector<std::string> { "1", "2" }), engine.GDYD1021);
    EXPECT_EQ((std::vector<std::string> { "证券代码", "证券名称" }), dict(11147).Headers);
    EXPECT_EQ((std::vector<std::string> { "1036", "1037" }), dict(11147).fields);
    // A second field for 11105 extends its dictionary; the title may hold "=".
    EXPECT_EQ((std::vector<std::string> { "可用=资金", "市值" }), dict(11105).Headers);
    EXPECT_TRUE(engine.hasDictionary(11105));
    // Nothing after the end of the block.
    EXPECT_FALSE(engine.hasDictionary(11141));
    EXPECT_EQ(nullptr, engine.dictionary(99999));
}

// The announced field count need not be met: 11135 promises three fields and keeps its one
// complete pair, dropping the bare 1037. An entry broken off early leaves its own dictionary
// empty, and the entries after it are still read, even the last one without its closing comma.
TEST_F(TradeLogin, BrokenDictionarySyntaxDoesNotStopTheParse)
{
    dispatch("8=QEL1.0|21004=11101|21000=0|21001=|21000=0|21001=|21000=1|"
             "1111=11147|1111=11135,3,1036=代码:,1037|1111=11141,2,1036|1111=11133,x,1=y:,|"
             "1111=11147,9,1036=代码:,|1111=11137,1,1038=日期:|21003=|");
    EXPECT_EQ(std::vector<std::string> { "代码" }, dict(11135).Headers);
    EXPECT_TRUE(dict(11141).Headers.empty());
    EXPECT_EQ(std::vector<std::string> { "1036" }, dict(11147).fields);
    EXPECT_EQ(std::vector<std::string> { "日期" }, dict(11137).Headers);
}

// The first block's row must be numbered 0. With 21002=1 the parse ends before the old lists are
// cleared, so both survive, unlike a bad reply to 12064 or 11154, which empties them.
TEST_F(TradeLogin, WrongFirstBlockMarkerLeavesTheListsUntouched)
{
    engine.GDYD1019 = { "old" };
    engine.columnDictionaries[0].Headers = { "kept" };
    dispatch("8=QEL1.0|21004=11101|21000=1|21002=1|21003=|21001=|21000=1|1019=new|21003=|");
    EXPECT_EQ(std::vector<std::string> { "old" }, engine.GDYD1019);
    EXPECT_EQ(std::vector<std::string> { "kept" }, engine.columnDictionaries[0].Headers);
}

TEST_F(TradeLogin, DictionaryReplyAndShareholderReply)
{
    // For 12065 a 1289 ahead of the row count makes the reply malformed: it clears all the
    // dictionaries and loads none. The same text without 1289 loads normally.
    engine.columnDictionaries[0].Headers = { "kept" };
    dispatch("8=QEL1.0|21004=12065|1289=1|21000=1|1111=11147,1,1036=代码:,|21003=|");
    for (const auto& d : engine.columnDictionaries)
        EXPECT_TRUE(d.Headers.empty());
    dispatch("8=QEL1.0|21004=12065|21000=1|1111=11147,1,1036=代码:,|21003=|");
    EXPECT_EQ(std::vector<std::string> { "代码" }, dict(11147).Headers);

    engine.GDYD1019 = { "old" };
    // Here the rule is the other way round: 11155 must carry 1289, and without it the old list is
    // emptied and the row ignored.
    dispatch("8=QEL1.0|21004=11155|21000=1|1019=A|21003=|");
    EXPECT_TRUE(engine.GDYD1019.empty());
    dispatch("8=QEL1.0|21004=11155|1289=2|21000=2|1019=A|1021=1|21003=|1019=B|1021=2|21003=|");
    EXPECT_EQ((std::vector<std::string> { "A", "B" }), engine.GDYD1019);
    EXPECT_EQ((std::vector<std::string> { "1", "2" }), engine.GDYD1021);
}

// Without a dictionary a holding fills fixed fields: a repeated tag keeps its last value, so 1061
// ends as 200, and an absent one reads as null. The second row is cut short by 21001 and dropped,
// while CGMXCOUNT takes 7 from 1289 whatever the number of rows.
TEST_F(TradeLogin, HoldingsInFixedAndDictionaryMode)
{
    const std::string reply = "8=QEL1.0|21004=11147|1289=7|21000=2|1036=600000|1061=300|1061=200|9999=x|21003=|"
                              "1036=000001|21001=|21003=|";
    dispatch(reply);
    ASSERT_EQ(1u, engine.CGMX11146.size());
    EXPECT_EQ(7, engine.CGMXCOUNT);
    const HoldingTableList& fixed = engine.CGMX11146[0];
    ASSERT_NE(nullptr, fixed.get1061String());
    EXPECT_EQ("200", *fixed.get1061String());
    EXPECT_EQ("600000", *fixed.get1036String());
    EXPECT_EQ(nullptr, fixed.get1037String());
    EXPECT_EQ(nullptr, fixed.getWTHead());

    // Once a dictionary for 11147 is loaded, the same reply is kept as parallel lists of tags and
    // values, in order of arrival, with both 1061 values and even 9999, which the dictionary does
    // not name.
    dispatch("8=QEL1.0|21004=12065|21000=1|1111=11147,2,1036=代码:,1061=可用:,|21003=|");
    dispatch(reply);
    ASSERT_EQ(1u, engine.CGMX11146.size());
    const HoldingTableList& byDictionary = engine.CGMX11146[0];
    EXPECT_EQ(nullptr, byDictionary.get1061String());
    ASSERT_NE(nullptr, byDictionary.getWTHead());
    EXPECT_EQ((std::vector<std::string> { "1036", "1061", "1061", "9999" }), *byDictionary.getWTHead());
    EXPECT_EQ((std::vector<std::string> { "600000", "300", "200", "x" }), *byDictionary.getWTField());

    // Rows announced and absent are made up only to the count asked for.
    fillSession();
    TradeTextBuilder ask;
    engine.beginSessionText(ask, 11146, true);
    // Tag 1277 carries the count asked for. The reply announces 500 rows and brings one; the list
    // ends up with three.
    ask.field(1206, "0").field(1277, "3");
    ASSERT_TRUE(engine.sendCommandText(ask, 11146));
    dispatch("8=QEL1.0|21004=11147|1289=500|21000=500|1036=1|21003=|");
    EXPECT_EQ(3u, engine.CGMX11146.size());

    // A malformed reply still replaces the list.
    dispatch("8=QEL1.0|21004=11147|21000=1|1036=1|21003=|");
    EXPECT_TRUE(engine.CGMX11146.empty());
}

// An account row may name its account by 1016 or 1019, and in the third row the later 1019=A33
// replaces 880003. A missing value becomes an empty string, which keeps the three arrays in step
// with ACCO13008.
TEST_F(TradeLogin, BoundAccountsOneEntryPerRow)
{
    dispatch("8=QEL1.0|21004=13009|21000=3|21002=0|1005=0101|1016=880001|1021=1|21003=|"
             "21002=1|1005=0102|1019=A22|1021=3|21003=|21002=2|1016=880003|1019=A33|21003=|21001=|"
             "32003=0|32002=0101|");
    ASSERT_EQ(3u, engine.ACCO13008.size());
    EXPECT_EQ("A22", *engine.ACCO13008[1].get1016String());
    EXPECT_EQ((std::vector<std::string> { "0101", "0102", "" }), engine.Array1005);
    EXPECT_EQ((std::vector<std::string> { "880001", "A22", "A33" }), engine.Array1016);
    EXPECT_EQ((std::vector<std::string> { "1", "3", "" }), engine.Array1021);
    ASSERT_EQ(1u, engine.JUDGE13008.size());
    EXPECT_EQ("0", *engine.JUDGE13008[0].get32003String());
    EXPECT_EQ("0101", *engine.JUDGE13008[0].get32002String());

    // After the rows 32003 is expected before 32002. Sent the other way round, only 32002 is taken
    // and 32003 stays null.
    dispatch("8=QEL1.0|21004=13009|21000=1|21002=0|1016=1|21003=|21001=|32002=0101|32003=1|");
    EXPECT_EQ("0101", *engine.JUDGE13008[0].get32002String());
    EXPECT_EQ(nullptr, engine.JUDGE13008[0].get32003String());

    // A first row not numbered 0 empties the account list but leaves JUDGE13008 from the reply
    // before, so its 32003=5 is not read.
    dispatch("8=QEL1.0|21004=13009|21000=1|21002=1|1016=1|21003=|21001=|32003=5|");
    EXPECT_TRUE(engine.ACCO13008.empty());
    EXPECT_EQ("0101", *engine.JUDGE13008[0].get32002String());
}

TEST_F(TradeLogin, AccountKindsAndVerificationTexts)
{
    dispatch("8=QEL1.0|21004=12011|21000=2|21002=0|1021=1|1021=3|21003=|21002=1|1021=2|21003=|");
    EXPECT_EQ((std::vector<std::string> { "1", "3", "2" }), engine.NSMA12011);

    dispatch("8=QEL1.0|21004=13029|1208=欢迎使用|");
    EXPECT_EQ("欢迎使用", engine.NSS13029);
    dispatch("8=QEL1.0|21004=13055|2007=ENC0D3D|");
    EXPECT_EQ("ENC0D3D", engine.STR13055);
    // 2007 has to come first: with 1208 ahead of it the reply yields an empty string, which also
    // replaces the value held before.
    dispatch("8=QEL1.0|21004=13055|1208=x|2007=ENC|");
    EXPECT_EQ("", engine.STR13055);

    // 2007 alternates names and numbers, separated by commas. An odd count leaves a last name
    // without a number, so the two arrays may differ in length.
    dispatch("8=QEL1.0|21004=13057|1208=ZC|2007=移动,1065800,联通|");
    EXPECT_EQ((std::vector<std::string> { "移动", "联通" }), engine.name13057array);
    EXPECT_EQ(std::vector<std::string> { "1065800" }, engine.value13057array);
    EXPECT_EQ("注册方法:用户需发送短信“ZC”至以下号码进行注册,注册成功后,在上方输入框中输入您的手机号码点击验证即可登录软件",
              engine.STR13057);

    dispatch("8=QEL1.0|21004=13065|2002=13800138000|2007=SECRET|");
    EXPECT_EQ("13800138000", engine.STRSJHM);
    EXPECT_EQ("SECRET", engine.STR13065);
    engine.clearVerificationSecrets();
    EXPECT_TRUE(engine.STR13065.empty());
}

TEST_F(TradeLogin, PasswordMessagesRegionsAndBranches)
{
    // With several rows the 1208 of the last one stands.
    dispatch("8=QEL1.0|21004=11107|21000=2|21002=0|1208=first|21003=|21002=1|1208=修改成功|21003=|");
    EXPECT_EQ("修改成功", engine.XGMM1208);
    dispatch("8=QEL1.0|21004=11109|21000=0|");
    EXPECT_EQ("", engine.STR11109);

    // Five rows are sent against a total of 3 in 1289, and reading stops at the third.
    std::string regions = "8=QEL1.0|21004=12059|21000=5|1289=3|21000=5|";
    for (int i = 0; i < 5; ++i)
        regions += "1295=R" + std::to_string(i) + "|1296=区" + std::to_string(i) + "|21003=|";
    dispatch(regions);
    EXPECT_EQ((std::vector<std::string> { "R0", "R1", "R2" }), engine.Array1295);
    EXPECT_EQ(3u, engine.Array1296.size());

    std::string branches = "8=QEL1.0|21004=12057|1289=150|21000=150|";
    for (int i = 0; i < 150; ++i)
        branches += "1005=B" + std::to_string(i) + "|1006=营业部|21003=|";
    dispatch(branches);
    // The branch list is capped at 100 entries, though 150 were announced and sent.
    EXPECT_EQ(100u, engine.DepartArray1005.size());
    EXPECT_EQ(100u, engine.Array1006.size());
    // The branch list reads on past its total: the closing 21001 is no branch.
    dispatch("8=QEL1.0|21004=12057|1289=2|21000=2|1005=B0|1006=甲|21003=|1005=B1|1006=乙|21003=|21001=|");
    EXPECT_EQ((std::vector<std::string> { "B0", "B1" }), engine.DepartArray1005);
    EXPECT_EQ((std::vector<std::string> { "甲", "乙" }), engine.Array1006);

    // A row without its code keeps the lists paired.
    dispatch("8=QEL1.0|21004=12059|1289=2|21000=2|1296=无代码|21003=|1295=R1|1296=有|21003=|");
    EXPECT_EQ((std::vector<std::string> { "", "R1" }), engine.Array1295);
    EXPECT_EQ((std::vector<std::string> { "无代码", "有" }), engine.Array1296);
}

TEST_F(TradeLogin, AccountRequestsAsSent)
{
    fillSession();
    // Starts and ends with a bar, so most cases join it without one. The 12010 text adds its own
    // bar before it, which makes two SOH bytes in a row part of the expected text.
    const std::string head = "|21010=TOKEN|1205=10|1207=7|1203=13800138000|1005=0101|1016=880001|1030=135790|";
    const struct {
        std::function<bool()> send;
        std::string text;
    } cases[] = {
        { [&] { return engine.request13008("10", "13800138000", "pw", "-1", 2); },
          "8=QEL1.0|21004=13008|1205=10|2002=13800138000|2007=pw|32003=-1|" },
        { [&] { return engine.request12010("0", "10", 2); }, "8=QEL1.0|21004=12010|" + head + "1208=0|1205=10|" },
        { [&] { return engine.request13006("138", "pw", "1", "880001", "880001", "0101"); },
          "8=QEL1.0|21004=13006|2002=138|2007=pw|1021=1|1016=880001|1019=880001|1005=0101|" },
        { [&] { return engine.request11106("654321"); }, "8=QEL1.0|21004=11106" + head + "1032=654321|" },
        { [&] { return engine.request11108("0", "a", "b"); }, "8=QEL1.0|21004=11108" + head + "1349=0|1031=a|1033=b|" },
        { [&] { return engine.request12056("0", "50", "138", "R1"); },
          "8=QEL1.0|21004=12056|1206=0|1277=50|1203=138|1295=R1|" },
        { [&] { return engine.request11154("0", "40", 1); }, "8=QEL1.0|21004=11154" + head + "1206=0|1277=40|" },
    };
    // Comparing with a list of one works because each command takes the place of the one queued
    // before it.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.send());
        EXPECT_EQ(std::vector<std::string> { soh(c.text) }, queuedTexts()) << c.text;
    }
    // Both requests that set this passed 2 as their last argument; the 1 given to 11154 goes to
    // GDSearchType instead.
    EXPECT_EQ(2, engine.AccoMsgType);
    EXPECT_EQ(1, engine.GDSearchType);
}

} // namespace
