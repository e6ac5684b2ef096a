/*
 * Checks how SOH-separated tag=value request texts are built and how reply texts are taken apart:
 * single-tag lookup, the paged and the indexed row layouts, and the cursor that walks the fields.
 * The tables write their texts with '|', soh() puts them into wire form, and dump() flattens
 * parsed rows into one string, so a single comparison covers row order, field order and empty
 * rows. The two row readers treat missing rows and the field 21001 differently, and their tables
 * pin those differences.
 */
#include "Trade/DataProvider/TradeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reply texts are written with '|' for SOH.
std::string soh(std::string text)
{
    for (char& c : text)
        if (c == '|')
            c = '\x01';
    return text;
}

std::string dump(const TradeRows& rows)
{
    // Brackets go around each row, so a row without fields still shows as [] and filled-up rows
    // can be counted.
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        out += "[";
        for (const TradeField& f : rows.row(i))
            out += std::to_string(f.tag) + "=" + std::string(f.value) + ";";
        out += "]";
    }
    return out;
}

TEST(TradeTextBuilder, FieldsFollowTheFunctionNumber)
{
    TradeTextBuilder text;
    text.begin(11116).soh().field(1036, "600000").field(1041, "10.50");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(soh("8=QEL1.0|21004=11116|1036=600000|1041=10.50|"), text.text());

    TradeTextBuilder heart;
    heart.begin(10, "8=CTRL1.0").soh();
    EXPECT_EQ(soh("8=CTRL1.0|21004=10|"), heart.text());
}

TEST(TradeTextBuilder, ValuesWithSohOrNulAreRefusedNotCut)
{
    // The first value would add a field 1030 of its own to the request. The second literal is
    // split after \0 so that 34 does not join the octal escape, and the length 5 keeps the NUL and
    // the bytes behind it.
    const std::string bad[] = { soh("12|1030=x"), std::string("12\0" "34", 5), soh("|") };
    for (const std::string& value : bad) {
        TradeTextBuilder text;
        // The good field after the bad one must not clear the fault; that lets a caller chain its
        // fields and ask ok() once at the end.
        text.begin(11116).soh().field(1036, value).field(1041, "1");
        EXPECT_FALSE(text.ok());
        EXPECT_EQ(TradeTextBuilder::Fault::BadValue, text.fault());
    }
    EXPECT_TRUE(isFieldValue("上海A股 600000"));
}

TEST(TradeTextBuilder, TextLongerThanItsBufferIsRefused)
{
    // "8=QEL1.0|21004=1|" is 17 bytes; a buffer of 32 holds 31.
    TradeTextBuilder fits(32);
    fits.begin(1).soh().field(1, std::string(10, 'a')); // 17 + 13 = 30
    EXPECT_TRUE(fits.ok());
    TradeTextBuilder exact(32);
    exact.begin(1).soh().field(1, std::string(11, 'a')); // 31
    EXPECT_TRUE(exact.ok());
    TradeTextBuilder over(32);
    // 17 + 15 = 32, one byte over. The empty field 2 takes only 3 bytes and would fit after the
    // first 17, so the fault has to outlast a later field that is short enough.
    over.begin(1).soh().field(1, std::string(12, 'a')).field(2, "");
    EXPECT_FALSE(over.ok());
    EXPECT_EQ(TradeTextBuilder::Fault::TooLong, over.fault());
}

TEST(TradeFields, TagsAreFoundOnlyAtAFieldStart)
{
    const struct {
        const char* text;
        const char* tag;
        const char* value;
    } cases[] = {
        { "8=QEL1.0|21004=11101|1207=A|", "1207=", "A" },
        { "8=QEL1.0|21004=11101|11207=X|1207=B|", "1207=", "B" },
        { "8=QEL1.0|21004=11101|11207=X|", "1207=", "" },
        { "8=QEL1.0|21004=11101|1005=a1207=b|", "1207=", "" },
        { "1207=first|1207=second|", "1207=", "first" },
        { "1207=unterminated", "1207=", "" },
        { "1207=|", "1207=", "" },
    };
    // The first match wins. A missing tag, an empty value and a value without its closing SOH all
    // give an empty string, so the result alone does not tell them apart.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, findTagValue(soh(c.text), c.tag)) << c.text;
    EXPECT_EQ("9", findTagValue(soh("21008=1|21009=9|"), 21009));
}

TEST(TradeFields, TagAndValueOfAField)
{
    EXPECT_EQ(1036, fieldTag("1036=600000"));
    EXPECT_EQ(21003, fieldTag("21003="));
    EXPECT_EQ(-1, fieldTag("abc=1"));
    EXPECT_EQ(-1, fieldTag("1036"));
    EXPECT_EQ(-1, fieldTag(""));
    EXPECT_EQ("600000", fieldValue("1036=600000"));
    // Five-digit tags keep their whole value.
    EXPECT_EQ("7", fieldValue("21000=7"));
}

TEST(PagedReply, RowsTable)
{
    const struct {
        const char* name;
        const char* text;
        bool layout;
        int total;
        const char* rows;
    } cases[] = {
        { "two rows", "1289=25|21000=2|21002=0|1036=600000|1037=浦发|21003=|21002=1|1036=000001|21003=|", true, 25,
          "[1036=600000;1037=浦发;][1036=000001;]" },
        { "third of ten rows ends the data",
          "1289=10|21000=10|1036=a|21003=|1036=b|21003=|1036=c|21001=|21003=|1036=d|21003=|", true, 10,
          "[1036=a;][1036=b;]" },
        { "three announced, one carried", "1289=3|21000=3|1036=a|21003=|", true, 3, "[1036=a;][][]" },
        { "row cut short by the end", "1289=1|21000=1|1036=a|1037=b", true, 1, "[1036=a;1037=b;]" },
        { "unknown tags stay in dictionary order", "1289=1|21000=1|9999=z|1036=a|21003=|", true, 1,
          "[9999=z;1036=a;]" },
        { "no total", "21000=1|1036=a|21003=|", false, -1, "" },
        { "no row count", "1289=5|1036=a|21003=|", false, 5, "" },
        { "too short", "1289=", false, -1, "" },
    };
    // 21003 closes a row and 21000 announces the count; rows that did not come are filled in
    // empty, so 3 announced and 1 carried gives [1036=a;][][]. A 21001 drops the row it stands in
    // and stops the filling: of 10 announced only a and b remain. The total can be set even when
    // the layout is refused, as the 5 without a row count shows.
    for (const auto& c : cases) {
        int total = -1;
        TradeRows rows;
        std::string text = soh(c.text);
        EXPECT_EQ(c.layout, readPagedReply(text, total, rows)) << c.name;
        EXPECT_EQ(c.total, total) << c.name;
        EXPECT_EQ(c.rows, dump(rows)) << c.name;
    }
}

TEST(PagedReply, MissingRowsOnlyUpToTheRequestedCount)
{
    std::string text = soh("1289=900|21000=900|1036=a|21003=|1036=b|21003=|");
    int total = 0;
    TradeRows rows;
    // Filling stops at the smaller of the announced and the requested count, here min(900, 5) = 5:
    // the two rows present and three empty ones.
    ASSERT_TRUE(readPagedReply(text, total, rows, 5));
    EXPECT_EQ(5u, rows.size());
    // The same rows object is used again: 2 afterwards, not 7, shows that a read replaces the
    // earlier rows.
    ASSERT_TRUE(readPagedReply(text, total, rows, 1));
    EXPECT_EQ(2u, rows.size()); // the rows present, more than asked for
    EXPECT_EQ(900, total);
}

TEST(PagedReply, LyingRowCountIsCapped)
{
    int total = 0;
    TradeRows rows;
    std::string text = soh("1289=1|21000=2000000000|1036=a|21003=|");
    ASSERT_TRUE(readPagedReply(text, total, rows));
    EXPECT_EQ(size_t(kMaxTradeRows), rows.size());
    EXPECT_EQ("a", rows.value(0, 1036));
    EXPECT_EQ("", rows.value(1, 1036));
}

TEST(IndexedReply, RowsTable)
{
    const struct {
        const char* name;
        const char* text;
        const char* rows;
    } cases[] = {
        { "one row", "21000=1|21002=0|1042=123|21003=|", "[1042=123;]" },
        { "two rows", "21000=2|21002=0|1042=1|21003=|21002=1|1042=2|21003=|", "[1042=1;][1042=2;]" },
        { "second marker out of order", "21000=2|21002=0|1042=1|21003=|21002=2|1042=2|21003=|", "[1042=1;]" },
        { "marker with a leading zero", "21000=1|21002=00|1042=1|21003=|", "" },
        { "end-of-data passed over", "21000=1|21002=0|21001=|1208=ok|21003=|", "[1208=ok;]" },
        { "count at the seventh byte whatever the tag", "99999=1|21002=0|1208=x|21003=|", "[1208=x;]" },
        { "fewer rows than announced", "21000=3|21002=0|1208=x|21003=|", "[1208=x;]" },
    };
    // Here a row opens only at the marker with the expected index, 0 then 1, written exactly so: 2
    // in place of 1 ends the reading after the first row, and 00 gives none. Unlike the paged
    // layout, 21001 is skipped without dropping its row, and announced rows that did not come are
    // not filled in.
    for (const auto& c : cases) {
        TradeRows rows;
        std::string text = soh(c.text);
        readIndexedReply(text, rows);
        EXPECT_EQ(c.rows, dump(rows)) << c.name;
    }
    TradeRows rows;
    std::string text = soh("21000=1|21002=0|1208=a|1208=b|21003=|");
    ASSERT_TRUE(readIndexedReply(text, rows));
    // With a repeated tag in a row the later value is returned, the reverse of findTagValue, which
    // takes the first.
    EXPECT_EQ("b", rows.value(0, 1208));
}

TEST(TradeFieldCursor, SplitsOnSohAndOnZeroBytes)
{
    // The literal is split because b is a hex digit and would join \x01. The length 11 counts 3 +
    // 1 + 3 + 1 + 3 bytes and carries the text past the zero byte. The last field has no separator
    // after it and is still handed out.
    std::string text("a=1\x01" "b=2\0c=3", 11);
    TradeFieldCursor cursor(text);
    std::string_view field;
    std::vector<std::string> fields;
    while (cursor.next(field))
        fields.emplace_back(field);
    EXPECT_EQ((std::vector<std::string> { "a=1", "b=2", "c=3" }), fields);
}

} // namespace
