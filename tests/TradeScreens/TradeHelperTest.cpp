/*
 * Checks the text and date helpers of the trade screens with tables of inputs and expected
 * results. The helpers are reached through one shared TradeHelper instance, and a missing input is
 * written as an empty optional, which is kept apart from an empty text. Most cases need nothing
 * but their input; the default dates also depend on the current time, so their fixture puts a
 * fixed clock into the instance and takes it out again.
 */
#include "Trade/View/TradeHelper.h"

#include "Foundation/Dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Lookup = TradeHelper::Text (TradeHelper::*)(TradeHelper::Code) const;

// One call of a code table. The lookup is a pointer to a member function, which lets a single loop
// run through tables that are separate methods.
struct LookupCase {
    // Only names the table in a failure message; it does not choose the lookup.
    const char* table;
    Lookup lookup;
    std::optional<std::string> code;
    std::optional<std::string> text;
};

// Codes are matched as texts, not as numbers: "0" gives "买入", but "00" and " 0" come back as they
// are. Two codes may share a text, as "5" and "26" do, so a text does not lead back to one code. A
// missing code stays missing and does not become an empty text.
TEST(TradeHelperTest, CodeTablesGiveTheirTextsAndPassUnknownCodesThrough)
{
    TradeHelper& h = TradeHelper::Instance();
    const LookupCase cases[] = {
        { "entrust", &TradeHelper::getEntrustType, "0", "买入" },
        { "entrust", &TradeHelper::getEntrustType, "18", "撤单" },
        { "entrust", &TradeHelper::getEntrustType, "5", "认购" },
        { "entrust", &TradeHelper::getEntrustType, "26", "认购" },
        { "entrust", &TradeHelper::getEntrustType, "48", "调帐转入" },
        { "entrust", &TradeHelper::getEntrustType, "51", "费用返还" },
        { "entrust", &TradeHelper::getEntrustType, "14", "14" },
        { "entrust", &TradeHelper::getEntrustType, "17", "17" },
        { "entrust", &TradeHelper::getEntrustType, "00", "00" },
        { "entrust", &TradeHelper::getEntrustType, " 0", " 0" },
        { "entrust", &TradeHelper::getEntrustType, "", "" },
        { "entrust", &TradeHelper::getEntrustType, std::nullopt, std::nullopt },
        { "cancel", &TradeHelper::getCancelCode, "0", "不可撤" },
        { "cancel", &TradeHelper::getCancelCode, "1", "可撤" },
        { "cancel", &TradeHelper::getCancelCode, "2", "2" },
        { "cancel", &TradeHelper::getCancelCode, std::nullopt, std::nullopt },
        { "transfer", &TradeHelper::getTransferName, "0", "资金转入" },
        { "transfer", &TradeHelper::getTransferName, "2", "金额查询" },
        { "transfer", &TradeHelper::getTransferName, "3", "3" },
        { "currency", &TradeHelper::getCurrencyName, "0", "人民币" },
        { "currency", &TradeHelper::getCurrencyName, "1", "美元" },
        { "currency", &TradeHelper::getCurrencyName, "2", "港币" },
        { "currency", &TradeHelper::getCurrencyName, "USD", "USD" },
        { "account", &TradeHelper::getTradeTypeCode, "0", "资金帐户" },
        { "account", &TradeHelper::getTradeTypeCode, "9", "A股特别转让" },
        { "account", &TradeHelper::getTradeTypeCode, "50", "其他类别账号" },
        { "account", &TradeHelper::getTradeTypeCode, "11", "11" },
        { "account", &TradeHelper::getTradeTypeCode, std::nullopt, std::nullopt },
    };
    for (const LookupCase& c : cases) {
        // Turns the stored text into the parameter type and keeps a missing code missing.
        TradeHelper::Code code = c.code ? TradeHelper::Code(*c.code) : std::nullopt;
        EXPECT_EQ(c.text, (h.*c.lookup)(code)) << c.table << " " << c.code.value_or("(missing)");
    }
}

// The result is two lists of equal length, codes in the first and their texts in the second,
// matched by position. From "2", "0", "7", "1" the unknown "7" drops out of both, so "1" and its
// text move up to the third place. The list has its own set of codes: "50" has a text in
// getTradeTypeCode but is dropped here.
TEST(TradeHelperTest, AccountSupportFollowsTheGivenOrderDropsUnknownAndKeepsDuplicates)
{
    TradeHelper& h = TradeHelper::Instance();
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> codes;
        std::vector<std::string> texts;
    } cases[] = {
        { { "2", "0", "7", "1" }, { "2", "0", "1" }, { "深圳A股", "资金账户", "客户号" } },
        { {}, {}, {} },
        { { "3", "3", "10" }, { "3", "3", "10" }, { "上海A股", "上海A股", "B股特别转让" } },
        { { "6", "8", "50", "00", "" }, {}, {} },
    };
    for (const Case& c : cases) {
        auto result = h.getAccountSupport(c.given);
        EXPECT_EQ(c.codes, result[0]);
        EXPECT_EQ(c.texts, result[1]);
    }
}

// One star stands for one hidden character: eight characters give four stars, five give one, and
// four or fewer have nothing to hide. Characters are counted, not bytes, so "上海A股账户" has six and
// gets two stars. A missing account gives an empty text.
TEST(TradeHelperTest, MaskAccountKeepsTwoCharactersAtEachEnd)
{
    TradeHelper& h = TradeHelper::Instance();
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        { "12345678", "12****78" }, { "12345", "12*45" }, { "1234", "1234" }, { "1", "1" },
        { "", "" },                 { std::nullopt, "" }, { "上海A股账户", "上海**账户" },
    };
    for (const auto& [account, masked] : cases)
        EXPECT_EQ(masked, h.maskAccount(account ? TradeHelper::Code(*account) : std::nullopt)) << masked;
}

// Digits are cut off, not rounded: "12.34567" with 3 gives "12.345". The first point counts, so
// "1.2.3456" with 2 keeps "2." behind it. With 0 the point itself stays, as in "12.", and a
// negative number of digits leaves the price whole.
TEST(TradeHelperTest, TrimPriceCutsBehindThePoint)
{
    TradeHelper& h = TradeHelper::Instance();
    struct Case {
        std::optional<std::string> price;
        int digits;
        std::optional<std::string> trimmed;
    } cases[] = {
        { "12.34567", 3, "12.345" }, { "12.345", 3, "12.345" }, { "12.3", 3, "12.3" },  { "12", 3, "12" },
        { "12", 0, "12" },           { "12.345", 0, "12." },    { ".5", 3, ".5" },      { "1.2.3456", 2, "1.2." },
        { "", 3, "" },               { std::nullopt, 3, std::nullopt },                 { "12.345", -1, "12.345" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.trimmed, h.trimPrice(c.price ? TradeHelper::Code(*c.price) : std::nullopt, c.digits))
            << c.price.value_or("(missing)") << " " << c.digits;
}

TEST(TradeHelperTest, FlagDateWritesYearMonthDay)
{
    TradeHelper& h = TradeHelper::Instance();
    EXPECT_EQ("2024年02月07日", h.flagDate("20240207"));
    // Only the first eight characters are used. The seven of the next case are too few and come
    // back unchanged.
    EXPECT_EQ("2024年02月07日", h.flagDate("20240207xyz"));
    EXPECT_EQ("2024020", h.flagDate("2024020"));
}

TEST(TradeHelperTest, StringChangeDateTakesOnlyRealDaysOfEightDigits)
{
    TradeHelper& h = TradeHelper::Instance();
    // Midnight in Shanghai is 16:00 UTC of the day before.
    EXPECT_EQ(fnd::Dates::fromComponents({ 2024, 2, 29 }), h.StringChangeDate("20240229"));
    // The same moment written as a number, so the check does not rest on fromComponents alone:
    // 1709164800 is midnight UTC of that day, and Shanghai's midnight comes eight hours earlier.
    EXPECT_EQ(1709164800.0 - 8 * 3600, h.StringChangeDate("20240229"));
    // Wrong lengths, a letter O among the digits, 29 February in a common year, month 13, day 0
    // and a leading blank. "2024-2-9" has eight characters, so the length alone must not decide.
    for (const char* bad : { "2024022", "202402290", "2024O229", "20230229", "20241301", "20240100", "", " 20240229",
                             "2024-2-9" })
        EXPECT_EQ(std::nullopt, h.StringChangeDate(bad)) << bad;
}

class TradeHelperDates : public testing::Test {
protected:
    // The instance outlives the test, so a clock left in it would fix the date for later tests as
    // well.
    void TearDown() override { TradeHelper::Instance().setNow(nullptr); }
    // A Beijing wall-clock time.
    void at(int year, int month, int day, int hour, int minute)
    {
        double t = fnd::Dates::fromComponents({ year, month, day, hour, minute });
        // The time is captured by value because the clock is called after this method has
        // returned.
        TradeHelper::Instance().setNow([t] { return t; });
    }
};

// The end date is today in Beijing and the begin date lies 30 days before it, not one calendar
// month: 1 March 2024 gives 31 January, 1 March 2023 gives 30 January. At 7:59 in Beijing it is
// 23:59 UTC of the day before, so a date taken from UTC would be one day short.
TEST_F(TradeHelperDates, DefaultDatesAreBeijingCalendarDays)
{
    TradeHelper& h = TradeHelper::Instance();
    struct Case {
        int year, month, day, hour, minute;
        const char* begin;
        const char* end;
    } cases[] = {
        // Early morning in Beijing is still the day before in UTC.
        { 2024, 3, 1, 7, 59, "20240131", "20240301" },
        { 2024, 3, 1, 0, 0, "20240131", "20240301" },
        { 2024, 3, 1, 12, 0, "20240131", "20240301" },
        { 2024, 2, 29, 23, 59, "20240130", "20240229" },
        { 2023, 3, 1, 7, 59, "20230130", "20230301" },
        { 2025, 1, 1, 0, 30, "20241202", "20250101" },
    };
    for (const Case& c : cases) {
        // Sets the clock before either date is asked for, so both are worked out from the same
        // moment.
        at(c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(c.end, h.getEndDate()) << c.day << " " << c.hour;
        EXPECT_EQ(c.begin, h.getBeginDate()) << c.day << " " << c.hour;
    }
}

} // namespace
