/*
 * Checks the exact message text the trade engine queues for its business requests, with no server
 * involved. A test calls a request method, then reads engine.requestQueue back as text through
 * sentTexts(), which opens encrypted commands with the session key and copies plain packets as
 * they are. Commands need the session set up by fillSession(), because the head H is part of their
 * text; the plain forms go out without one. The tests also check the type fields the engine keeps
 * from a request's arguments, and that refused values leave the queue empty and are reported to
 * the recorder.
 */
#include "tests/TradeEngine/TradeEngineFixture.h"

#include <functional>

using namespace trade_engine_test;

namespace {

// Adds a readable view of the outgoing queue to the manual-clock fixture, so that tests compare
// whole messages instead of encrypted bytes.
class BusinessRequests : public EngineOnManualClock {
protected:
    // Every packet waiting to go out, as text: commands opened with the session key, plain
    // packets as carried.
    std::vector<std::string> sentTexts()
    {
        std::vector<std::string> texts;
        std::vector<uint8_t> scratch;
        // The queue is only read here, not drained. Calling this twice gives the same texts, and a
        // test that wants just its own requests has to clear the queue first.
        for (const WTDataBlock& block : engine.requestQueue) {
            // A block no longer than its header has no body. Skipping it also keeps the unsigned
            // subtraction below from wrapping round to a huge length.
            if (block.data.size() <= kCommPackHeaderSize)
                continue;
            // Byte 5 of the header tells the two packet kinds apart. A plain body is copied by its
            // length, not up to a NUL. A command that cannot be opened with engine.privatepws adds
            // nothing to the result, so it shows up as a missing text when the lists are compared.
            const uint8_t* body = block.data.data() + kCommPackHeaderSize;
            size_t length = block.data.size() - kCommPackHeaderSize;
            std::string text;
            if (block.data[5] == TRADE_PACK_PLAIN)
                texts.emplace_back(reinterpret_cast<const char*>(body), length);
            else if (openCommand(body, length, engine.privatepws, scratch, text))
                texts.push_back(text);
        }
        return texts;
    }
};

// The session head as every command carries it: it begins and ends with SOH.
const std::string H = "|21010=TOKEN|1205=10|1207=7|1203=13800138000|1005=0101|1016=880001|1030=135790|";

// Runs a table of requests against their full expected text. Field order, empty fields and the
// separator before the head are all part of the comparison, so a reordered or dropped tag fails
// here even if a server would accept it.
TEST_F(BusinessRequests, EveryFunctionAsSent)
{
    // Must come before the sends: the token, account and password values written in H have to be
    // in the engine when a command is built.
    fillSession();
    const char* d1 = "20261101";
    const char* d2 = "20261130";
    // Each row pairs a deferred call with its expected text. The calls run in the loop further
    // down, not while the table is built, and the texts use '|' where the message has SOH. A row
    // ending in H + "|" therefore expects an empty field after the head, as for 12052, while 12092
    // ends with the head itself.
    const struct {
        std::function<bool()> send;
        std::string text;
    } cases[] = {
        // Stock orders: an empty field before the head except for 11114 and 12020.
        { [&] { return engine.request11102("0", "600000", 3); },
          "8=QEL1.0|21004=11102|" + H + "1003=0|1036=600000|" },
        { [&] { return engine.request11110("3", "A100000001", "1", "600000", "10.50", "0", "0", 0); },
          "8=QEL1.0|21004=11110|" + H + "1021=3|1019=A100000001|1003=1|1036=600000|1041=10.50|1078=0|1247=0|" },
        { [&] { return engine.request11110("66", "3", "A1", "1", "430001", "1.00", "0", "0", 3); },
          "8=QEL1.0|21004=11110|" + H + "1026=66|1021=3|1019=A1|1003=1|1036=430001|1041=1.00|1078=0|1247=0|" },
        { [&] { return engine.request11116("0", "3", "A1", "1", "600000", "10.50", "1", "100", 2); },
          "8=QEL1.0|21004=11116|" + H + "1026=0|1021=3|1019=A1|1003=1|1036=600000|1041=10.50|1029=1|1040=100|" },
        { [&] { return engine.request11114("1", "600000", "浦发银行", "0", "C1", "A1", "1"); },
          "8=QEL1.0|21004=11114" + H + "1212=1|1036=600000|1037=浦发银行|1026=0|1042=C1|1019=A1|1003=1|" },
        { [&] { return engine.request12020("3", "A1", "1", "580001", "1.00", "100"); },
          "8=QEL1.0|21004=12020" + H + "1021=3|1019=A1|1003=1|1036=580001|1041=1.00|1040=100|" },
        { [&] { return engine.request11104("", "1", 4); }, "8=QEL1.0|21004=11104|" + H + "1028=|1234=1|" },
        // Stock queries: no empty field before the head of 11150 and 11136.
        { [&] { return engine.request11132("0", "10", "", ""); },
          "8=QEL1.0|21004=11132|" + H + "1206=0|1277=10|1036=|1026=|" },
        { [&] { return engine.request11134("10", "10", "", ""); },
          "8=QEL1.0|21004=11134|" + H + "1206=10|1277=10|1036=|1026=|" },
        { [&] { return engine.request11140("0", "10", "1", "", ""); },
          "8=QEL1.0|21004=11140|" + H + "1206=0|1277=10|1217=1|1036=|1026=|" },
        { [&] { return engine.request11142(d1, d2, "0", "10", "1", "", ""); },
          "8=QEL1.0|21004=11142|" + H + "1022=20261101|1023=20261130|1206=0|1277=10|1217=1|1036=|1026=|" },
        { [&] { return engine.request11146("A1", "600000", "0", "1", 2); },
          "8=QEL1.0|21004=11146|" + H + "1019=A1|1036=600000|1206=0|1277=1|" },
        { [&] { return engine.request11148(d1, d2, "0", "10"); },
          "8=QEL1.0|21004=11148|" + H + "1022=20261101|1023=20261130|1206=0|1277=10|" },
        { [&] { return engine.request11150(d1, d2, "0", "0", "10"); },
          "8=QEL1.0|21004=11150" + H + "1022=20261101|1023=20261130|1028=0|1206=0|1277=10|" },
        { [&] { return engine.request11136(d1, d2, "0", "10"); },
          "8=QEL1.0|21004=11136" + H + "1022=20261101|1023=20261130|1206=0|1277=10|" },
        // Share transfer.
        { [&] { return engine.request12072("68", "3", "A1", "430001", "1.00", "100", "S01", "AG7"); },
          "8=QEL1.0|21004=12072|" + H + "1026=68|1021=3|1019=A1|1036=430001|1041=1.00|1040=100|1059=S01|1347=AG7|" },
        { [&] { return engine.request12074("0", "10", "", ""); },
          "8=QEL1.0|21004=12074|" + H + "1206=0|1277=10|1036=|1026=|" },
        // Fund orders.
        { [&] { return engine.request11900("2", "000001", "", "500", ""); },
          "8=QEL1.0|21004=11900|" + H + "1088=2|1090=000001|1093=|1092=500|1097=|" },
        { [&] { return engine.request11902("000001", "C9", "093000", "500"); },
          "8=QEL1.0|21004=11902" + H + "1090=000001|1042=C9|1038=093000|1092=500|" },
        { [&] { return engine.request11904("000001", "000002", "500", "500"); },
          "8=QEL1.0|21004=11904" + H + "1090=000001|1095=000002|1093=500|1092=500|" },
        { [&] { return engine.request11914("000001", "1"); }, "8=QEL1.0|21004=11914" + H + "1090=000001|1096=1|" },
        { [&] {
             // Empty arguments are still sent as empty fields (1031=, 1114=), so the field count
             // stays the same. The last two arguments go out as 1184 and then 1183, not in numeric
             // order.
             return engine.request11918("F01", "", "路1号", "100000", "010-1", "138", "a@b.c", "0", "", "张三", "9",
                                        "39");
         },
          "8=QEL1.0|21004=11918" + H
              + "1115=F01|1031=|1182=路1号|1185=100000|1290=010-1|2002=138|1025=a@b.c|1293=0|1114=|1018=张三|1184=9|"
                "1183=39|" },
        { [&] { return engine.request11924("", "0", "40", 0); },
          "8=QEL1.0|21004=11924|" + H + "1011=|1206=0|1277=40|" },
        { [&] { return engine.request12018("2", "3", "A1", "1", "510050", "", "100", 2); },
          "8=QEL1.0|21004=12018|" + H + "1026=2|1021=3|1019=A1|1003=1|1036=510050|1041=|1040=100|" },
        { [&] { return engine.request12052(); }, "8=QEL1.0|21004=12052|" + H + "|" },
        // Fund queries.
        { [&] { return engine.request11906("-1", "0", "10", 0); }, "8=QEL1.0|21004=11906|" + H + "1206=0|1277=10|" },
        { [&] { return engine.request11906("", "10", "10", 1); },
          "8=QEL1.0|21004=11906|" + H + "1090=|1206=10|1277=10|" },
        { [&] { return engine.request11908(d1, d2, "0", "10", 1); },
          "8=QEL1.0|21004=11908|" + H + "1022=20261101|1023=20261130|1206=0|1277=10|" },
        { [&] { return engine.request11912(d1, d2, "0", "10"); },
          "8=QEL1.0|21004=11912|" + H + "1022=20261101|1023=20261130|1206=0|1277=10|" },
        { [&] { return engine.request11916("000001", "0", "1", 5); },
          "8=QEL1.0|21004=11916|" + H + "1090=000001|1206=0|1277=1|" },
        { [&] { return engine.request11916("", "0", "10", "1", 3); },
          "8=QEL1.0|21004=11916|" + H + "1090=|1206=0|1277=10|1321=1|" },
        { [&] { return engine.request11926("0", "10"); }, "8=QEL1.0|21004=11926|" + H + "1206=0|1277=10|" },
        // Bank transfers and fund accounts.
        { [&] { return engine.request11130(3); }, "8=QEL1.0|21004=11130|" + H + "|" },
        { [&] { return engine.request11122("1", "B01", "", "bpw", "100.00", "0", 1); },
          "8=QEL1.0|21004=11122|" + H + "1193=1|1186=B01|1031=|1189=bpw|1192=100.00|1028=0|" },
        { [&] { return engine.request11124("B01", d1, d2, "0", "10", "0"); },
          "8=QEL1.0|21004=11124|" + H + "1186=B01|1022=20261101|1023=20261130|1206=0|1277=10|1028=0|" },
        { [&] { return engine.request11126("B01", "fpw", "bpw", "0"); },
          "8=QEL1.0|21004=11126" + H + "1186=B01|1031=fpw|1189=bpw|1028=0|" },
        { [&] { return engine.request12092(); }, "8=QEL1.0|21004=12092" + H },
        { [&] { return engine.request12094("F1", "F2", "50.00", "0"); },
          "8=QEL1.0|21004=12094" + H + "1405=F1|1406=F2|1192=50.00|1028=0|" },
        { [&] { return engine.request12100("F1", "0"); }, "8=QEL1.0|21004=12100" + H + "1406=F1|1028=0|" },
        { [&] { return engine.request12096("9", d1, d2, "0", "10"); },
          "8=QEL1.0|21004=12096" + H + "1028=9|1022=20261101|1023=20261130|1206=0|1277=10|" },
        { [&] { return engine.request12098("9", "0", "10"); }, "8=QEL1.0|21004=12098" + H + "1028=9|1206=0|1277=10|" },
    };
    // The queue is emptied before each call, so exactly one text is expected and leftovers from
    // the previous row cannot match. A refused send ends the test, while a wrong text is reported
    // and the loop goes on to the next row.
    for (const auto& c : cases) {
        engine.requestQueue.clear();
        ASSERT_TRUE(c.send()) << c.text;
        EXPECT_EQ(std::vector<std::string> { soh(c.text) }, sentTexts()) << c.text;
    }
    // These values are what the table leaves behind, so they depend on the order of its rows. For
    // example, 11110 is sent with type 0 and then with type 3, and 3 remains. Adding or moving a
    // row may change what is expected here.
    EXPECT_EQ(3, engine.SearchHQType);
    EXPECT_EQ(3, engine.TYPE11110);
    EXPECT_EQ(2, engine.TYPE11116);
    EXPECT_EQ(4, engine.TYPE11104);
    EXPECT_EQ(2, engine.TYPE11146);
    // Comes from the first argument of 11900, the text "2", and is kept as a number; that request
    // has no separate type argument.
    EXPECT_EQ(2, engine.FundEntrustType);
    EXPECT_EQ(0, engine.TYPE11924);
    EXPECT_EQ(2, engine.TYPE12018);
    EXPECT_EQ(1, engine.TYPE11906);
    EXPECT_EQ(1, engine.TYPE11908);
    // Both 11916 rows write this field: the first passes 5, the later one 3.
    EXPECT_EQ(3, engine.SFundCodeType);
    EXPECT_EQ(3, engine.TYPE11130);
    EXPECT_EQ(1, engine.TYPE11122);
    EXPECT_EQ(1, engine.TransferType);
}

// The plain forms need no session and carry every session tag, empty; the password and token
// tags take no argument at all, so nothing secret can travel in the clear.
TEST_F(BusinessRequests, PlainFormsSendSessionTagsEmpty)
{
    // No session has been filled at this point, so these two sends also show that the plain forms
    // do not depend on one. The arguments after the query fields supply 1207, 1205, 1203, 1005 and
    // 1016; 1030 and 21010 are added empty by the engine.
    engine.requestQueue.clear();
    ASSERT_TRUE(engine.request11924("0", "10", "", "", "", "", "", "", 1));
    ASSERT_TRUE(engine.request11916("QJLC", "", "0", "10", "", "", "", "", "", 7));
    EXPECT_EQ((std::vector<std::string> {
                  soh("8=QEL1.0|21004=11924|1206=0|1277=10|1011=|1207=|1205=|1203=|1005=|1016=|1030=|21010=|"),
                  soh("8=QEL1.0|21004=11916|1090=QJLC|1115=|1206=0|1277=10|1207=|1205=|1203=|1005=|1016=|1030=|"
                      "21010=|"),
              }),
              sentTexts());
    // The last argument is kept as the type for the plain forms too, in the same fields the
    // session forms use.
    EXPECT_EQ(1, engine.TYPE11924);
    EXPECT_EQ(7, engine.SFundCodeType);

    // Even inside a session the plain forms carry no head.
    fillSession();
    // Drops the two earlier packets, so that index 0 below is the request sent with the session in
    // place.
    engine.requestQueue.clear();
    ASSERT_TRUE(engine.request11916("", "F01", "10", "10", "", "", "", "", "", 7));
    // Stops the test before sentTexts()[0] is read from an empty list.
    ASSERT_EQ(1u, sentTexts().size());
    // TOKEN and 135790 are the values of 21010 and 1030 in the session head. Finding either one
    // would mean session data had gone into a packet that is not encrypted.
    EXPECT_EQ(std::string::npos, sentTexts()[0].find("TOKEN"));
    EXPECT_EQ(std::string::npos, sentTexts()[0].find("135790"));
}

TEST_F(BusinessRequests, ValueThatWouldForgeAFieldIsNotSent)
{
    // With a complete session in place, a refusal below comes from the value itself and not from a
    // missing login. In the price literal the string is split after \x01, because a hex escape
    // would otherwise take in the digits of 1040 as well.
    fillSession();
    engine.requestQueue.clear();
    // A price carrying SOH would add a field of its own (here a second quantity).
    EXPECT_FALSE(engine.request11116("0", "3", "A1", "1", "600000", "10.50\x01" "1040=99999", "1", "100", 0));
    // An amount of 2000 digits is refused as a whole; no shortened amount is queued in its place.
    EXPECT_FALSE(engine.request11122("0", "B01", "", "", std::string(2000, '9').c_str(), "0", 0));
    EXPECT_TRUE(engine.requestQueue.empty());
    // Refusals are broadcast as well as returned. Each is recorded under the request's own number,
    // 11116 and 11122, which is the failure number; success would be the number plus one.
    advance(0.1);
    EXPECT_EQ((std::vector<int> { 11116, 11122 }), recorder.functions);
    EXPECT_EQ(0, engine.TransferType);
}

// The direction is passed as text but read back as a number. Sending "1" first and "0" second
// shows that the later request overwrites the field, which a lone "0" could not tell from a value
// that was already zero.
TEST_F(BusinessRequests, TransferDirectionKeptAsNumber)
{
    fillSession();
    ASSERT_TRUE(engine.request11122("1", "B01", "", "", "1", "0", 1));
    EXPECT_EQ(1, engine.TransferType);
    ASSERT_TRUE(engine.request11122("0", "B01", "", "", "1", "0", 0));
    EXPECT_EQ(0, engine.TransferType);
}

} // namespace
