/*
 * Feeds hand-written server replies to the trade engine and checks what its public fields hold
 * afterwards. Each test builds a reply as text, sends it through the fixture's helpers into
 * ExplanFixString, and reads the engine's strings, lists and counts. Replies are read in two ways:
 * a fixed mode that fills known tags, and a dictionary mode, switched on by giveDictionary, that
 * keeps fields in the order sent. The engine lives through a whole test, so many checks depend on
 * what the reply before them left. The last test checks amount formatting and needs no engine.
 */
#include "tests/TradeEngine/TradeEngineFixture.h"

#include <functional>

using namespace trade_engine_test;

namespace {

// The replies share a layout: 21000 announces the rows, 21002 numbers a row from 0 where it is
// sent, 21003 ends a row, and 1289 gives a total that may exceed the rows carried.
class BusinessReplies : public EngineOnManualClock {
protected:
    void dispatch(const std::string& text)
    {
        // Kept in a variable because the engine is given a bare pointer and length, which must
        // stay valid through the call.
        std::string reply = soh(text);
        engine.ExplanFixString(reply.c_str(), reply.size(), nullptr);
    }
    void reply(int function, const std::string& fields)
    {
        // reply(11105, "21000=1|") sends "8=QEL1.0|21004=11105|21000=1|". Tag 21004 carries the
        // number of the reply, and the fields must bring their own closing '|'.
        dispatch("8=QEL1.0|21004=" + std::to_string(function) + "|" + fields);
    }
    // Puts one reply into dictionary mode for the rest of the test by giving its dictionary a
    // header. The two arrays run in parallel, so the index found in one serves the other. A number
    // not in kDictionaryReplies changes nothing and raises no failure, so check the number if a
    // dictionary test behaves as in fixed mode.
    void giveDictionary(int reply)
    {
        for (size_t i = 0; i < TradeDataEngine::kDictionaryReplies.size(); ++i)
            if (TradeDataEngine::kDictionaryReplies[i] == reply)
                engine.columnDictionaries[i].Headers = { "名称" };
    }
    // The buffer is cut into slots of 20 bytes, so slot(2) starts at byte 40. The string ends at
    // the first zero byte, so a slot must be terminated.
    std::string slot(int i) const { return std::string(R11103 + i * 20); }
};

TEST_F(BusinessReplies, OneValueRepliesKeepTheirLastTag)
{
    // A pointer to member names the engine string each reply fills, so one loop can run the same
    // checks on them all.
    const struct {
        int reply;
        int tag;
        std::string TradeDataEngine::*field;
    } cases[] = {
        { 11111, 1061, &TradeDataEngine::Str1061 },     { 11117, 1042, &TradeDataEngine::GPWT1042 },
        { 11115, 1208, &TradeDataEngine::WTCD1208 },    { 12021, 1042, &TradeDataEngine::QZXQ1042 },
        { 12073, 1042, &TradeDataEngine::GFZRWT1042 },  { 11901, 1042, &TradeDataEngine::KFJJ1042 },
        { 11903, 1208, &TradeDataEngine::NSS11903 },    { 11905, 1208, &TradeDataEngine::JJZH1208 },
        { 11915, 1208, &TradeDataEngine::FHFS1208 },    { 11919, 1042, &TradeDataEngine::JJKH1042 },
        { 12019, 1042, &TradeDataEngine::CNJJ1042 },    { 11123, 1208, &TradeDataEngine::YZZZ1208 },
        { 11127, 1194, &TradeDataEngine::YHYE1194 },    { 12095, 1208, &TradeDataEngine::ZJDB1208 },
        { 12101, 1208, &TradeDataEngine::ZJGJ1208 },
    };
    for (const auto& c : cases) {
        std::string tag = std::to_string(c.tag);
        SCOPED_TRACE(c.reply);
        reply(c.reply, "21000=1|21002=0|" + tag + "=123|21003=|");
        EXPECT_EQ("123", engine.*c.field);
        // The first field's tag is not compared, only its number.
        reply(c.reply, "99999=1|21002=0|9999=x|" + tag + "=456|21003=|");
        // The value is also found behind 9999, a tag this reply does not use.
        EXPECT_EQ("456", engine.*c.field);
        // Two rows: the second row's value.
        reply(c.reply, "21000=2|21002=0|" + tag + "=A|21003=|21002=1|" + tag + "=B|21003=|");
        EXPECT_EQ("B", engine.*c.field);
        // A row marker out of order: nothing read, the field was reset first.
        reply(c.reply, "21000=1|21002=1|" + tag + "=123|21003=|");
        // The field held "B" from the reply before, so an empty string proves the reset.
        EXPECT_EQ("", engine.*c.field);
        // Fills the field again, so that the emptiness checked next comes from the reply with a
        // blank 21000 and not from the one before it.
        reply(c.reply, "21000=1|21002=0|" + tag + "=123|21003=|");
        reply(c.reply, "21000=|");
        EXPECT_EQ("", engine.*c.field);
        // A failure reply runs no parser: the last value stays.
        reply(c.reply, "21000=1|21002=0|" + tag + "=789|21003=|");
        // The failure comes under the number one below the reply, such as 11116 for 11117. Its
        // text goes to Str21009.
        reply(c.reply - 1, "21008=-1|21009=资金不足|");
        EXPECT_EQ("789", engine.*c.field);
        EXPECT_EQ("资金不足", engine.Str21009);
    }
}

TEST_F(BusinessReplies, LookupFillsItsSevenSlots)
{
    // Fills the buffer with non-zero bytes first, so zeros found later must have been written by
    // the parser.
    std::memset(R11103, 'x', sizeof R11103);
    // The second row carries only 1181. Its 10.60 replaces 10.50 in slot 2, while the other slots
    // keep the first row's values. 1036 has no slot.
    reply(11103, "21000=2|21002=0|1021=3|1003=1|1181=10.50|1178=10.00|1037=浦发银行|1172=11.00|1173=9.00|"
                 "1036=600000|21003=|21002=1|1181=10.60|21003=|");
    EXPECT_EQ("3", slot(0));
    EXPECT_EQ("1", slot(1));
    EXPECT_EQ("10.60", slot(2));
    EXPECT_EQ("10.00", slot(3));
    EXPECT_EQ("浦发银行", slot(4));
    EXPECT_EQ("11.00", slot(5));
    EXPECT_EQ("9.00", slot(6));
    // Every byte after a value's terminator is zero.
    for (int i = 1 + 1; i < 20; ++i)
        EXPECT_EQ(0, R11103[20 + i]);

    // A second lookup replaces all seven; a value absent leaves its slot empty.
    reply(11103, "21000=1|21002=0|1021=2|1037=一个名字长到放不下二十个字节|1181=123456789012345678901|21003=|");
    EXPECT_EQ("2", slot(0));
    // 1003 is missing from this reply, so the "1" of the first lookup must be gone.
    EXPECT_EQ("", slot(1));
    // A price too long is left out, never cut into another number; a name is cut at a character.
    EXPECT_EQ("", slot(2));
    // A slot has room for 19 bytes and a terminator. These characters take 3 bytes each in UTF-8,
    // so six make 18 and a seventh would need 21. The price above has 21 digits and does not fit
    // either.
    EXPECT_EQ("一个名字长到", slot(4));
}

TEST_F(BusinessReplies, FundsRowsInBothModes)
{
    reply(11105, "21000=2|21002=0|1028=0|1077=1000.00|1078=900.00|1065=50.00|1087=950.00|1064=7|9999=x|21003=|"
                 "21002=1|1028=1|1078=80.00|21003=|");
    ASSERT_EQ(2u, engine.ZCCX11104.size());
    EXPECT_EQ("900.00", *engine.ZCCX11104[0].get1078String());
    EXPECT_EQ("950.00", *engine.ZCCX11104[0].get1087String());
    // A null head marks a record read in fixed mode. 1064 was sent but this record does not keep
    // it, so its getter gives null too.
    EXPECT_EQ(nullptr, engine.ZCCX11104[0].getWTHead());
    EXPECT_EQ(nullptr, engine.ZCCX11104[0].get1064String());
    EXPECT_EQ("1", *engine.ZCCX11104[1].get1028String());
    // Comes from the second row, not the 900.00 of the first.
    EXPECT_EQ("80.00", engine.ZJYE1078);

    giveDictionary(11105);
    reply(11105, "21000=1|21002=0|1028=0|1078=900.00|9999=x|21003=|");
    ASSERT_EQ(1u, engine.ZCCX11104.size());
    // In dictionary mode heads and fields are parallel lists in the order sent, and even the
    // unknown 9999 is kept. The row marks 21002 and 21003 are not data.
    EXPECT_EQ((std::vector<std::string> { "1028", "1078", "9999" }), *engine.ZCCX11104[0].getWTHead());
    EXPECT_EQ((std::vector<std::string> { "0", "900.00", "x" }), *engine.ZCCX11104[0].getWTField());
    EXPECT_EQ(nullptr, engine.ZCCX11104[0].get1078String());
    // The typed getters stay null in this mode, and the 80.00 left by the reply before is cleared
    // rather than kept as a stale balance.
    EXPECT_EQ("", engine.ZJYE1078);
}

// One table over every paged list: the reply, one tag its record knows, and how to read back.
struct ListCase {
    int reply;
    int tag;
    std::function<int(TradeDataEngine&)> count;
    std::function<size_t(TradeDataEngine&)> size;
    std::function<const std::string*(TradeDataEngine&, size_t, int)> value;
    std::function<const std::vector<std::string>*(TradeDataEngine&, size_t)> head;
};

// The list and total are pasted in as member names, which a function parameter could not do. The
// at() calls throw past the end, so tests must assert the size before reading a row.
#define QEL_LIST_CASE(reply, tag, list, total)                                                              \
    ListCase                                                                                                 \
    {                                                                                                        \
        reply, tag, [](TradeDataEngine& e) { return e.total; }, [](TradeDataEngine& e) { return e.list.size(); }, \
            [](TradeDataEngine& e, size_t i, int t) { return e.list.at(i).get(t); },                          \
            [](TradeDataEngine& e, size_t i) { return e.list.at(i).getWTHead(); }                             \
    }

// Both paged-list tests walk this table, so a list added here is checked in fixed and in
// dictionary mode.
const ListCase kLists[] = {
    QEL_LIST_CASE(11133, 1042, JYCD11132, JYCDCOUNT), QEL_LIST_CASE(11135, 1043, DRWT11134, DRWTCOUNT),
    QEL_LIST_CASE(11141, 1294, DRCJ11140, DRCJCOUNT), QEL_LIST_CASE(11143, 1045, LSCJ11142, LSCJCOUNT),
    QEL_LIST_CASE(11147, 1061, CGMX11146, CGMXCOUNT), QEL_LIST_CASE(11149, 1057, XGPH11148, COUNT11149),
    QEL_LIST_CASE(11151, 1081, ZJLS11150, ZJLSCOUNT), QEL_LIST_CASE(11137, 1038, LSWT11136, LSWTCOUNT),
    QEL_LIST_CASE(12075, 1346, GFZR12074, GFZRCOUNT), QEL_LIST_CASE(11907, 1098, FUHO11906, COUNT11907),
    QEL_LIST_CASE(11909, 1111, JJDR11908, COUNT11909), QEL_LIST_CASE(11913, 1112, JJCJ11912, JJLSCOUNT),
    QEL_LIST_CASE(11927, 1114, KHCX11926, KHCXCOUNT), QEL_LIST_CASE(11125, 1193, ZZCX11124, ZZCXCOUNT),
    QEL_LIST_CASE(11917, 1094, JJXX11917, JJXXCOUNT),
};

#undef QEL_LIST_CASE

TEST_F(BusinessReplies, PagedListsInFixedMode)
{
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.reply);
        std::string tag = std::to_string(c.tag);
        // The total of 25 goes to the count, while the list gets the two rows carried. The second
        // row has no 21002, so 21003 alone parts the rows here.
        reply(c.reply, "1289=25|21000=2|21002=0|" + tag + "=v1|9999=x|21003=|" + tag + "=a|" + tag + "=v2|21003=|");
        EXPECT_EQ(25, c.count(engine));
        ASSERT_EQ(2u, c.size(engine));
        ASSERT_NE(nullptr, c.value(engine, 0, c.tag));
        EXPECT_EQ("v1", *c.value(engine, 0, c.tag));
        EXPECT_EQ("v2", *c.value(engine, 1, c.tag)); // a tag twice: the last one
        EXPECT_EQ(nullptr, c.head(engine, 0));

        // 21001 in the second row drops it and ends the data.
        reply(c.reply, "1289=7|21000=10|" + tag + "=v1|21003=|" + tag + "=v2|21001=|21003=|" + tag + "=v3|21003=|");
        // Ten rows are announced, yet only v1 stays: v3 is not read after the 21001, and no empty
        // records are made up for the rest.
        EXPECT_EQ(1u, c.size(engine));
        // Rows announced but absent are empty records.
        reply(c.reply, "1289=3|21000=3|" + tag + "=v1|21003=|");
        ASSERT_EQ(3u, c.size(engine));
        // The third of three announced rows, of which one was carried.
        EXPECT_EQ(nullptr, c.value(engine, 2, c.tag));
        // Without 1289 the count stays and the list is empty; with 1289 but no 21000 the count
        // changes.
        reply(c.reply, "21000=1|" + tag + "=v1|21003=|");
        // The 3 is left from the reply before, so this check depends on the order of the replies.
        EXPECT_EQ(3, c.count(engine));
        EXPECT_EQ(0u, c.size(engine));
        reply(c.reply, "1289=8|9999=x|");
        EXPECT_EQ(8, c.count(engine));
        EXPECT_EQ(0u, c.size(engine));
        // A lying count makes up no more rows than a page may hold.
        reply(c.reply, "1289=5|21000=999999|" + tag + "=v1|21003=|");
        // Reads as at most 1000 rows, although 999999 were announced.
        EXPECT_GE(1000u, c.size(engine));
    }
}

TEST_F(BusinessReplies, PagedListsInDictionaryMode)
{
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.reply);
        giveDictionary(c.reply);
        std::string tag = std::to_string(c.tag);
        reply(c.reply, "1289=1|21000=1|" + tag + "=v1|9999=x|" + tag + "=v2|21003=|");
        ASSERT_EQ(1u, c.size(engine));
        EXPECT_EQ(nullptr, c.value(engine, 0, c.tag));
        ASSERT_NE(nullptr, c.head(engine, 0));
        // A tag sent twice is kept twice here, where fixed mode keeps the last value.
        EXPECT_EQ((std::vector<std::string> { tag, "9999", tag }), *c.head(engine, 0));
    }
}

TEST_F(BusinessReplies, HoldingsOneRowForTheSellForm)
{
    reply(11147, "1289=4|21000=1|1037=浦发银行|1060=500|1061=300|1019=A100000001|1036=600000|21003=|");
    // 21000=1 says that one row is carried, although the total is 4. That row's 1061 and 1019 are
    // copied out to the engine's own fields.
    EXPECT_EQ("300", engine.GFCX1061);
    EXPECT_EQ("A100000001", engine.GFCX1019);
    EXPECT_EQ(4, engine.CGMXCOUNT);
    ASSERT_EQ(1u, engine.CGMX11146.size());
    // The list record does not keep 1019, so GFCX1019 is where the account can be read.
    EXPECT_EQ(nullptr, engine.CGMX11146[0].get(1019));

    giveDictionary(11147);
    reply(11147, "1289=4|21000=1|1061=300|1019=A100000001|21003=|");
    // The earlier 300 and A100000001 must not outlive a reply read in dictionary mode. The value
    // is then found by position in the record.
    EXPECT_EQ("", engine.GFCX1061);
    EXPECT_EQ("", engine.GFCX1019);
    EXPECT_EQ("300", engine.CGMX11146[0].getWTField()->at(0));
}

TEST_F(BusinessReplies, FundCompaniesByRequestType)
{
    // With this type the reply is expected without 1289, and the count is taken from 21000. The
    // third row is announced but absent and becomes an empty record.
    engine.TYPE11924 = 1;
    reply(11925, "21000=3|1115=C1|1089=华夏|21003=|1089=易方达|21003=|");
    EXPECT_EQ(3, engine.JJHQCOUNT);
    ASSERT_EQ(3u, engine.JJHQ11925.size());
    EXPECT_EQ("C1", *engine.JJHQ11925[0].get1115String());
    EXPECT_EQ("易方达", *engine.JJHQ11925[1].get1089String());
    // The C1 of the first row must not carry over to a row that sent no 1115.
    EXPECT_EQ(nullptr, engine.JJHQ11925[1].get1115String());
    reply(11925, "1289=3|21000=3|1115=C1|21003=|");
    // The same type with a 1289 in front is not read: the list is emptied, while the count keeps
    // its 3.
    EXPECT_TRUE(engine.JJHQ11925.empty());
    EXPECT_EQ(3, engine.JJHQCOUNT);
    EXPECT_TRUE(engine.Array1089.empty());

    // The company menu: two lists, one entry per row, so row i is company i.
    engine.TYPE11924 = 0;
    reply(11925, "1289=3|21000=3|1089=A|1115=a|21003=|1089=B|21003=|1115=c|1089=C|21003=|");
    EXPECT_EQ((std::vector<std::string> { "A", "B", "C" }), engine.Array1089);
    // The second company sent no 1115 and gets an empty string, which keeps both lists the same
    // length. The third sends its tags in the other order with the same result.
    EXPECT_EQ((std::vector<std::string> { "a", "", "c" }), engine.Array1115);
    EXPECT_TRUE(engine.JJHQ11925.empty());
    reply(11925, "21000=1|1089=A|21003=|");
    // With type 0 it is the reply without 1289 that is refused, and the old companies are cleared.
    EXPECT_TRUE(engine.Array1089.empty());
    // Rows announced but absent, or naming no company, add nothing to either list.
    reply(11925, "1289=4|21000=4|1089=A|1115=a|21003=|9999=x|21003=|");
    EXPECT_EQ(std::vector<std::string> { "A" }, engine.Array1089);
    EXPECT_EQ(std::vector<std::string> { "a" }, engine.Array1115);
}

// A list sent in the clear asks for its own page: rows it announces but does not carry are still
// made up to that page, whatever the command before it asked for.
TEST_F(BusinessReplies, PlainListsAnnounceRowsOfTheirOwnPage)
{
    fillSession();
    ASSERT_TRUE(engine.request11146("A1", "600000", "0", "1", 0));
    ASSERT_TRUE(engine.request11924("0", "10", "", "", "", "", "", "", 1));
    reply(11925, "21000=3|1115=C1|1089=华夏|21003=|");
    EXPECT_EQ(3, engine.JJHQCOUNT);
    // Just one row was carried, so three records show that the list was filled up to the announced
    // count and not limited by the 11146 request made before.
    ASSERT_EQ(3u, engine.JJHQ11925.size());
    EXPECT_EQ(nullptr, engine.JJHQ11925[2].get1089String());

    ASSERT_TRUE(engine.request11146("A1", "600000", "0", "1", 0));
    ASSERT_TRUE(engine.request11916("QJLC", "", "0", "10", "", "", "", "", "", 7));
    reply(11917, "21000=3|1091=稳健理财|21003=|");
    EXPECT_EQ(3, engine.JJXXCOUNT);
    EXPECT_EQ(3u, engine.JJXX11917.size());
}

TEST_F(BusinessReplies, FundInformationByRequestType)
{
    engine.SFundCodeType = 7;
    // A value the reply would not give, so the 0 checked below proves that a refused reply resets
    // the count. The refused company list above keeps its count instead.
    engine.JJXXCOUNT = 5;
    reply(11917, "1289=1|21000=1|1091=x|21003=|");
    EXPECT_TRUE(engine.JJXX11917.empty());
    EXPECT_EQ(0, engine.JJXXCOUNT);

    reply(11917, "21000=2|1091=稳健理财|1094=1.0210|1043=募集|1336=R2|1414=1.2000|21003=|1091=进取理财|21003=|");
    EXPECT_EQ(2, engine.JJXXCOUNT);
    ASSERT_EQ(2u, engine.JJXX11917.size());
    EXPECT_EQ("募集", *engine.JJXX11917[0].get1043String());
    EXPECT_EQ("R2", *engine.JJXX11917[0].get1336String());
    // The loose strings keep the last value sent for their tag. 1091 comes from the second row,
    // while 1094 and 1043, absent there, stay as the first row set them.
    EXPECT_EQ("进取理财", engine.Str1091);
    EXPECT_EQ("1.0210", engine.Str1094);
    EXPECT_EQ("募集", engine.Str1043);

    // A session lookup: 1043 only in Str1043, never in the record.
    engine.SFundCodeType = 0;
    reply(11917, "1289=1|21000=1|1091=华夏成长|1094=1.2345|1089=华夏基金|1123=正常|1043=0|1090=000001|21003=|");
    ASSERT_EQ(1u, engine.JJXX11917.size());
    EXPECT_EQ(nullptr, engine.JJXX11917[0].get1043String());
    EXPECT_EQ("000001", *engine.JJXX11917[0].get1090String());
    EXPECT_EQ("华夏成长", engine.Str1091);
    EXPECT_EQ("1.2345", engine.Str1094);
    EXPECT_EQ("华夏基金", engine.Str1089);
    EXPECT_EQ("正常", engine.Str1123);
    EXPECT_EQ("0", engine.Str1043);

    giveDictionary(11917);
    reply(11917, "1289=1|21000=1|1091=华夏成长|1094=1.2345|21003=|");
    // The name from the session lookup is cleared, as dictionary mode fills just the record.
    EXPECT_EQ("", engine.Str1091);
    EXPECT_EQ((std::vector<std::string> { "1091", "1094" }), *engine.JJXX11917[0].getWTHead());
}

TEST_F(BusinessReplies, BankListOneEntryPerBank)
{
    reply(11131, "21000=2|21002=0|1186=B01|1187=工行|1303=1|1340=1|1028=0|21003=|"
                 "21002=1|1186=B02|1187=建行|1303=0|1339=2|1340=3|1028=1|21003=|");
    ASSERT_EQ(2u, engine.CXBA11130.size());
    EXPECT_EQ("B02", *engine.CXBA11130[1].get1186String());
    EXPECT_EQ((std::vector<std::string> { "B01", "B02" }), engine.Array1186);
    EXPECT_EQ((std::vector<std::string> { "工行", "建行" }), engine.Array1187);
    EXPECT_EQ((std::vector<std::string> { "1", "0" }), engine.Array1303);
    // The first bank sent no 1339 and gets an empty entry, so index i means the same bank in each
    // of these arrays.
    EXPECT_EQ((std::vector<std::string> { "", "2" }), engine.Array1339);
    EXPECT_EQ((std::vector<std::string> { "1", "3" }), engine.Array1340);
    EXPECT_EQ((std::vector<std::string> { "0", "1" }), engine.Array1028);

    // The second row is marked 2 where 1 is due. Reading stops there, the first bank is kept, and
    // B02 reaches neither the records nor the arrays.
    reply(11131, "21000=2|21002=0|1186=B01|21003=|21002=2|1186=B02|21003=|");
    EXPECT_EQ(1u, engine.CXBA11130.size());
    EXPECT_EQ((std::vector<std::string> { "B01" }), engine.Array1186);
    // B01 sent no 1339, yet has its empty entry.
    EXPECT_EQ(1u, engine.Array1339.size());
}

TEST_F(BusinessReplies, FundAccountsAndAllocationLogs)
{
    reply(12093, "21000=2|1017=F1|1078=100.00|1290=x|21003=|1017=F2|1028=1|1187=工行|21000=9|21003=|");
    EXPECT_EQ(2, engine.COUNT12093);
    ASSERT_EQ(2u, engine.ZJDB12093.size());
    EXPECT_EQ("F1", *engine.ZJDB12093[0].get1017());
    EXPECT_EQ("100.00", *engine.ZJDB12093[0].get1078());
    // No dictionary was given, yet these records have heads besides their getters, and 1290 is
    // listed in them as sent.
    EXPECT_EQ((std::vector<std::string> { "1017", "1078", "1290" }), *engine.ZJDB12093[0].getWTHead());
    // The 21000=9 inside the second row is left out of the heads and does not change the count of
    // 2.
    EXPECT_EQ((std::vector<std::string> { "1017", "1028", "1187" }), *engine.ZJDB12093[1].getWTHead());
    EXPECT_EQ("工行", *engine.ZJDB12093[1].get1187());
    reply(12093, "1289=2|21000=2|1017=F1|21003=|");
    EXPECT_TRUE(engine.ZJDB12093.empty());
    EXPECT_EQ(2, engine.COUNT12093);

    // The logs fill the lists whatever the dictionary; a 21000 inside a row is not data.
    reply(12099, "1289=6|21000=1|1405=F1|21000=1|1192=50.00|21003=|");
    EXPECT_EQ(6, engine.COUNT12099);
    ASSERT_EQ(1u, engine.DRDB12099.size());
    EXPECT_EQ((std::vector<std::string> { "1405", "1192" }), *engine.DRDB12099[0].getWTHead());
    EXPECT_EQ((std::vector<std::string> { "F1", "50.00" }), *engine.DRDB12099[0].getWTField());
    reply(12097, "1289=12|21000=2|1405=F1|1406=F2|21003=|1405=F2|21001=|21003=|");
    EXPECT_EQ(12, engine.COUNT12097);
    // The second row holds a 21001 and is dropped, while the count keeps the total of 12 from
    // 1289.
    ASSERT_EQ(1u, engine.LSZJ12097.size());
    EXPECT_EQ(nullptr, engine.LSZJ12097[0].get1036String());
    EXPECT_EQ((std::vector<std::string> { "F1", "F2" }), *engine.LSZJ12097[0].getWTField());
}

TEST_F(BusinessReplies, ProfileForTheOpeningForm)
{
    reply(12053, "21000=1|21002=0|1018=张三|1025=a@b.c|1182=路1号|1183=x|1184=y|1185=100000|1290=010|2002=138|21003=|");
    EXPECT_EQ("张三", engine.KHZL1018);
    EXPECT_EQ("y", engine.KHZL1184);
    EXPECT_EQ("138", engine.KHZL2002);
    reply(12053, "21000=1|21002=0|1018=李四|21003=|");
    EXPECT_EQ("李四", engine.KHZL1018);
    // The second profile sends only 1018, so the 138 of the first client must not show up beside
    // the new name.
    EXPECT_EQ("", engine.KHZL2002);
}

TEST_F(BusinessReplies, BrokenValuesAreNotStored)
{
    // The bytes 0xFF and 0xFE do not occur in valid UTF-8.
    reply(11117, "21000=1|21002=0|1042=\xff\xfe|21003=|");
    EXPECT_EQ("", engine.GPWT1042);
    reply(11133, "1289=1|21000=1|1042=\xff|1036=600000|21003=|");
    ASSERT_EQ(1u, engine.JYCD11132.size());
    // Only the broken value is left out. The row stays, and so does the 1036 sent after it.
    EXPECT_EQ(nullptr, engine.JYCD11132[0].get1042String());
    EXPECT_EQ("600000", *engine.JYCD11132[0].get1036String());
}

TEST(AmountString, FormatsAsTheFundsScreenShowsIt)
{
    // Amounts from 10000 up are shown in 万 (10,000) and from 100000000 up in 亿 (100,000,000), with
    // two decimals. 123456 is 12.3456万 and shows as 12.34, cut and not rounded. Smaller amounts
    // with a fraction get two decimals, and -25000 stays as written. Text that is no finite number
    // comes back unchanged, while "2.5e4" and " 25000元" are both read as 25000.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "0", "0" },
        { "0.00", "0.00" },
        { "abc", "abc" },
        { "1234.5", "1234.50" },
        { "-25000", "-25000" },
        { "25000", "2.50万" },
        { "123456", "12.34万" },
        { "129999", "12.99万" },
        { "99999.99", "9.99万" },
        { "100000000", "1.00亿" },
        { "123456789", "1.23亿" },
        { "12345678.90", "1234.56万" },
        { "99999999", "1.00亿" },
        { "inf", "inf" },
        { "1e400", "1e400" },
        { "2.5e4", "2.50万" },
        { " 25000元", "2.50万" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, TradeDataEngine::getAmountString(c.in)) << c.in;
    // Zero and negative numbers are shown as a dash pair instead of a figure.
    EXPECT_EQ("--", TradeDataEngine::FormatNum(0));
    EXPECT_EQ("--", TradeDataEngine::FormatNum(-5));
}

} // namespace
