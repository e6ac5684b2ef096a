/*
 * Pins down the shared helpers that turn raw quote values into screen text, colours, positions,
 * dates, fonts and file paths. Most tests are tables of input and exact expected output. The
 * number formatters build on one rule, tested first: round to the decimals, then cut to a width.
 * Prices, percentages, volumes and amounts then add their own scaling, units and dashes to it.
 */
#include "Util/Util.h"

#include "Foundation/Paths.h"
#include "Graphics/Font.h"
#include "tests/Support/TempDir.h"
#include "Util/ColorConstant.h"
#include "Util/TradingSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The value, the width in characters, the wanted decimals and the expected text.
struct DStrCase {
    float value;
    int len;
    int dig;
    std::string_view text;
};

TEST(UtilFormatDStr, RoundsFirstThenCutsTheFraction)
{
    // The width counts the sign and the point: -123.456 prints as "-123.46" and is cut to six
    // characters, "-123.4". If the cut would leave a bare point at the end, the point goes too, so
    // 1234.57 at width 5 is "1234". Negative decimals count as 0.
    const DStrCase cases[] = {
        { 12.3456f, 5, 2, "12.35" },
        { 123.4567f, 5, 2, "123.4" },   // 123.46 printed, then cut, never rounded again
        { 1234.5678f, 5, 2, "1234" },   // integer part of len - 1 stands alone
        { 123456.7f, 5, 2, "123456" },  // integer part longer than the width is kept whole
        { 99.995f, 5, 2, "100.0" },     // rounded first, then cut
        { 3.0f, 5, 0, "3" },
        { 1234567.0f, 3, 0, "1234567" },
        { -1.28f, 7, 2, "-1.28" },
        { -123.456f, 6, 2, "-123.4" },
        { -1234.5f, 6, 2, "-1234" },
        { 0.5f, 7, 2, "0.50" },
        { 1.005f, 7, 3, "1.005" },
        { 2.5f, 7, 0, "2" },            // printf rounds halves to even
        { 0.125f, 7, 2, "0.12" },
        { 0.375f, 7, 2, "0.38" },
        { 1.23456789f, 20, 9, "1.234567881" },
        { 5.0f, 20, 12, "5.000000000" },  // at most 9 decimals
        { 5.0f, 5, 12, "5.000" },
        { 5.0f, 5, -1, "5" },
    };
    for (const DStrCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " len " << c.len << " dig " << c.dig);
        EXPECT_EQ(Util::FormatDStr(c.value, c.len, c.dig), c.text);
        // Both forms must agree for anything but zero.
        EXPECT_EQ(Util::FormatDStr2(c.value, c.len, c.dig), c.text);
    }
}

TEST(UtilFormatDStr, ZeroIsDashesOnlyInTheFirstForm)
{
    EXPECT_EQ(Util::FormatDStr(0.0f, 7, 2), "--");
    // Negative zero compares equal to zero, so it gets dashes too and never "-0.00".
    EXPECT_EQ(Util::FormatDStr(-0.0f, 7, 2), "--");
    EXPECT_EQ(Util::FormatDStr2(0.0f, 7, 2), "0.00");
    EXPECT_EQ(Util::FormatDStr2(0.0f, 7, 0), "0");
}

TEST(UtilFormatDStr, NotANumberOrInfinityShowsDashes)
{
    for (float v : { kNaN, -kNaN, kInf, -kInf }) {
        EXPECT_EQ(Util::FormatDStr(v, 7, 2), "--");
        EXPECT_EQ(Util::FormatDStr2(v, 7, 2), "--");
        EXPECT_EQ(Util::FormatPer(v), "--");
        EXPECT_EQ(Util::FormatPerWithUnit(v), "--");
    }
    EXPECT_EQ(Util::FormatPer(std::numeric_limits<float>::max()), "--");  // × 100 overflows
}

TEST(UtilFormatDStr, PrintsExactlyAsTheCLibrary)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> magnitude(-12.0f, 12.0f);
    for (int i = 0; i < 20000; ++i) {
        // Exponents from -12 to 12 spread the values over many magnitudes, and odd rounds are
        // negative.
        float v = std::pow(10.0f, magnitude(random)) * ((i & 1) ? -1.0f : 1.0f);
        // Every seventh value lies close to a tie at the third decimal, such as 1.2345, where
        // rounding on the float instead of its exact value would differ from printf.
        if (i % 7 == 0)
            v = std::round(v * 1000.0f) / 1000.0f + 0.0005f;  // near-halves
        int dig = i % 10;
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.*f", dig, static_cast<double>(v));
        // Text longer than the result type can hold has no fair comparison.
        if (std::string_view(expected).size() > FormatText::kCapacity)
            continue;
        // The width of 100 exceeds any text produced here, so nothing is cut and rounding alone is
        // tested.
        ASSERT_EQ(Util::FormatDStr2(v, 100, dig), expected) << v << " dig " << dig;
    }
}

// The value is a whole number of the smallest price steps: 12345 with 2 decimals is 123.45.
struct PriceCase {
    int32_t value;
    int len;
    int dig;
    std::string_view text;
};

TEST(UtilFormatPrice, DividesInSinglePrecisionThenFormats)
{
    // The decimals set the divisor as well as the printing. 1234567 / 100 prints as "12345.67" and
    // is cut to seven characters, "12345.6". 99999999 becomes 100000000 when converted to float,
    // hence "1000000". Negative decimals divide by 1.
    const PriceCase cases[] = {
        { 12345, 7, 2, "123.45" },
        { 1234567, 7, 2, "12345.6" },
        { 9876543, 8, 2, "98765.43" },
        { -5, 7, 2, "-0.05" },
        { 1, 7, 2, "0.01" },
        { 0, 7, 2, "--" },
        { 99999999, 7, 2, "1000000" },  // the single-precision quotient is 1000000.0
        { 123456789, 8, 3, "123456.7" },
        { 12345678, 7, 3, "12345.6" },
        { 12345, 7, 4, "1.2345" },
        { 1234, 7, 0, "1234" },
        { 1234, 7, -2, "1234" },
        { 34, 6, 2, "0.34" },
        { 512, 5, 2, "5.12" },
        { 2147483647, 7, 12, "2.14748" },  // decimals beyond 9 never overflow the divisor
        { -2147483647 - 1, 7, 2, "-21474836" },
    };
    for (const PriceCase& c : cases)
        EXPECT_EQ(Util::FormatPrice(c.value, c.len, c.dig), c.text) << c.value << " " << c.len << " " << c.dig;
}

TEST(UtilFormatPer, RatioTimesHundredWithTwoDecimals)
{
    // The width is seven without the unit: 123.456 gives "12345.60", cut to "12345.6", and the "%"
    // comes on top. Dashes depend on the value, not on the printed text, so -0.00001 shows
    // "-0.00", and dashes take no unit.
    const struct {
        float ratio;
        const char* plain;
        const char* unit;
    } cases[] = {
        { 0.0123f, "1.23", "1.23%" },
        { -0.0456f, "-4.56", "-4.56%" },
        { 1.5f, "150.00", "150.00%" },
        { 0.0f, "--", "--" },
        { -0.00001f, "-0.00", "-0.00%" },
        { 123.456f, "12345.6", "12345.6%" },
        { 0.0283333f, "2.83", "2.83%" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::FormatPer(c.ratio), c.plain) << c.ratio;
        EXPECT_EQ(Util::FormatPerWithUnit(c.ratio), c.unit) << c.ratio;
    }
}

struct IntCase {
    int32_t value;
    std::string_view text;
};

TEST(UtilFormatInteger, IntegerFormatters)
{
    // The input is in hundredths of a percent, so -250 is "-2.50". Negative values are kept here,
    // while the three formatters below show dashes for them.
    for (const IntCase& c : std::initializer_list<IntCase> { { 123, "1.23" }, { 0, "--" }, { -250, "-2.50" }, { 10000, "100.00" } })
        EXPECT_EQ(Util::FormatIntPer(c.value), c.text) << c.value;
    for (const IntCase& c : std::initializer_list<IntCase> { { 1, "1" }, { 0, "--" }, { -7, "--" }, { 123456789, "123456789" } }) {
        EXPECT_EQ(Util::FromInteger(c.value), c.text) << c.value;
        EXPECT_EQ(Util::FormatVolumeNoUnit(c.value), c.text) << c.value;
        EXPECT_EQ(Util::FormatAmount2(c.value), c.text) << c.value;
    }
}

TEST(UtilFormatVolume, TenThousandsShowInWanWithFiveCharacters)
{
    // From 10000 on, the value is divided by 10000 and cut to five characters before the unit:
    // 1234567 gives "123.46", then "123.4万". A whole part that is longer stays complete, as in
    // "214748万".
    const IntCase cases[] = {
        { 0, "--" },
        { -3, "--" },
        { 1, "1" },
        { 9999, "9999" },
        { 10000, "1.00万" },
        { 12345, "1.23万" },
        { 123456, "12.35万" },
        { 1234567, "123.4万" },
        { 12345678, "1234万" },
        { 123456789, "12345万" },
        { 2147483647, "214748万" },
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(Util::FormatVolume(c.value), c.text) << c.value;
}

TEST(UtilFormatAmount, AmountsInWanAboveTenThousandShowInYi)
{
    // The input is already in 万 (ten thousand), and 10000 of those make one 亿 (a hundred million).
    // So 123456 is 12.3456亿, shown as "12.35亿".
    const IntCase cases[] = {
        { 0, "--" },
        { -1, "--" },
        { 1, "1万" },
        { 9999, "9999万" },
        { 10000, "1.00亿" },
        { 123456, "12.35亿" },
        { 1234567, "123.4亿" },
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(Util::FormatAmount(c.value), c.text) << c.value;
}

TEST(UtilTypes, DecimalsAndWidthsBySecurityType)
{
    // Runs past the listed types on both sides, so unknown ones are held to the defaults of 2
    // decimals and width 7.
    for (int type = -1; type <= 20; ++type) {
        int dig = (type == 1 || type == 14 || type == 16) ? 3 : type == 2 ? 4 : 2;
        int len = (type == 0 || type == 7 || type == 8 || type == 17) ? 8 : 7;
        EXPECT_EQ(Util::GetDigCount(type), dig) << type;
        EXPECT_EQ(Util::GetLenCount(type), len) << type;
    }
}

TEST(UtilColours, PriceRuleAndExRule)
{
    ColorConstant& table = ColorConstant::Instance();
    // The plain rule treats a price of 0 as no price and stays neutral. The Ex rule compares it
    // like any number, so 0 against 1200 is a fall and 0 against -3 a rise.
    const struct {
        int32_t price, reference;
        const char* plain;
        const char* ex;
    } cases[] = {
        { 0, 1200, "clrPlane", "clrFallEx" },
        { 0, 0, "clrPlane", "clrPlane" },
        { 1234, 1200, "clrRise", "clrRiseEx" },
        { 1100, 1200, "clrFall", "clrFallEx" },
        { 1200, 1200, "clrPlane", "clrPlane" },
        { 5, 0, "clrRise", "clrRiseEx" },
        { -5, 0, "clrFall", "clrFallEx" },
        { 0, -3, "clrPlane", "clrRiseEx" },
    };
    for (const auto& c : cases) {
        // Compares pointers, so the result has to be the table's own entry and not merely an equal
        // colour.
        EXPECT_EQ(Util::getColorFromPrice(c.price, c.reference), table.getColorWith(c.plain)) << c.price << " " << c.reference;
        EXPECT_EQ(Util::getColorFromPriceEx(c.price, c.reference), table.getColorWith(c.ex)) << c.price << " " << c.reference;
    }
}

TEST(UtilMarkets, MarketNumbersAndMinutePoints)
{
    // Only an exact two-letter upper-case code has a number; lower case, a longer code or an
    // unknown one gives 0, as does null.
    const struct {
        const char* code;
        int market;
    } codes[] = { { "SH", 1 }, { "SZ", 2 }, { "HK", 3 }, { "IX", 4 }, { "CK", 5 }, { "FE", 6 }, { "OF", 7 },
                  { "BI", 8 }, { "SF", 9 }, { "sh", 0 }, { "SHA", 0 }, { "S", 0 }, { "", 0 }, { "XX", 0 } };
    for (const auto& c : codes)
        EXPECT_EQ(Util::converMarket(c.code), c.market) << c.code;
    EXPECT_EQ(Util::converMarket(nullptr), 0);

    EXPECT_EQ(Util::getMinLen(3), 301);
    for (int market : { 0, 1, 2, 4, 8, 9 })
        EXPECT_EQ(Util::getMinLen(market), 241);
    // The type matters for market 4: type 17 gives 202 points, while type 16 falls back to 241.
    EXPECT_EQ(Util::getMinLenEX(9, 17), 271);
    EXPECT_EQ(Util::getMinLenEX(4, 17), 202);
    EXPECT_EQ(Util::getMinLenEX(4, 16), 241);
    for (int market : { 1, 2, 8 })
        EXPECT_EQ(Util::getMinLenEX(market, 17), 241);

    // The exchange's own day, and the day of any open security: a stock's as on its screen, a
    // futures contract's as on its futures screen.
    EXPECT_EQ(TradingSession::exchange().minutesOfDay(), 241);
    // Market 9 has 271 minutes with type 7 as well, so its day does not hang on type 17.
    const struct {
        int market, type, minutes;
    } days[] = { { 1, 1, 241 }, { 2, 0, 241 }, { 3, 1, 301 }, { 4, 1, 241 }, { 4, 17, 202 }, { 9, 7, 271 }, { 0, 0, 241 } };
    for (const auto& d : days)
        EXPECT_EQ(TradingSession::of(d.market, d.type).minutesOfDay(), d.minutes) << d.market << " " << d.type;
}

TEST(UtilAxis, ValuesMapFromMaxAtTopToMinAtBottom)
{
    // The axis runs from 0 at the top to 100 at the bottom, and fractions are dropped: 3.333 lies
    // at 66.67 and gives 66. Values outside land one past the edge, 101 or -1, however far off
    // they are. An empty range, or one whose span overflows a float, gives the bottom.
    const struct {
        float max, min, v;
        float y;
    } cases[] = {
        { 10, 0, 10, 0 }, { 10, 0, 0, 100 }, { 10, 0, 2.5f, 75 }, { 10, 0, -1, 101 }, { 10, 0, 11, -1 },
        { 5, 5, 3, 100 }, { 5, 5, 5, 100 }, { 10, 0, kNaN, -1 }, { 10, 0, 3.333f, 66 },
        { std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 100 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::mappingAsixYValue(c.max, c.min, c.v, 0, 100), c.y) << c.max << " " << c.min << " " << c.v;
    // Needs its own check because -0.0 equals 0 in the comparison above.
    EXPECT_FALSE(std::signbit(Util::mappingAsixYValue(10, 0, 10, 0, 100)));
}

TEST(UtilDates, FormatDateAndPowerDateRange)
{
    EXPECT_EQ(Util::formatDate(2012, 3, 5), "2012/03/05");
    EXPECT_EQ(Util::formatDate(2012, 10, 15), "2012/10/15");
    EXPECT_EQ(Util::formatDate(2012, 9, 10), "2012/09/10");

    // Two dates share 32 bits. From the lowest bit, each has 7 bits of year counted from 2000, 4
    // of month and 5 of day; the end date starts at bit 16. A day of 31 sets the top bit, so the
    // packed number is negative as an int32_t and the fields must still come out right.
    uint32_t packed = 12u | (1u << 7) | (1u << 11) | (13u << 16) | (12u << 23) | (31u << 27);
    int by = -1, bm = -1, bd = -1, ey = -1, em = -1, ed = -1;
    Util::parsePowerDate(static_cast<int32_t>(packed), &by, &bm, &bd, &ey, &em, &ed);
    EXPECT_EQ((std::array { by, bm, bd, ey, em, ed }), (std::array { 2012, 1, 1, 2013, 12, 31 }));
    // Zero is unpacked like any other value, giving month 0 and day 0, so callers have to expect
    // dates that do not exist.
    Util::parsePowerDate(0, &by, &bm, &bd, &ey, &em, &ed);
    EXPECT_EQ((std::array { by, bm, bd, ey, em, ed }), (std::array { 2000, 0, 0, 2000, 0, 0 }));
}

TEST(UtilFonts, ListFontAndItsMetrics)
{
    EXPECT_EQ(Util::GetSysFont(), gfx::Font("Helvetica", 16));
    EXPECT_EQ(Util::GetBoldSysFont(), gfx::Font("Helvetica-Bold", 16));
    EXPECT_EQ(Util::GetSysFont2(12), gfx::Font("Helvetica", 12));
    EXPECT_EQ(Util::GetBoldSysFont2(20), gfx::Font("Helvetica-Bold", 20));
    // Height is more than the point size, 19 for 16 and 24 for 20, while the width equals the
    // size.
    EXPECT_EQ(Util::GetSysFontHeight(), 19);
    EXPECT_EQ(Util::GetSysFontWidth(), 16);
    EXPECT_EQ(Util::GetSysFontWidth(13), 13);
    EXPECT_EQ(Util::GetSysFontHeight2(20), 24);
}

TEST(UtilFiles, PathsStayInTheDocumentsFolder)
{
    testing_support::TempDir dir;
    fnd::Paths::setDocumentsFolder(dir.path());
    EXPECT_EQ(Util::getFilePath("user.plist"), dir.path() + "/user.plist");
    // A name containing a slash gives an empty path, so it can't lead out of the folder or into a
    // subfolder.
    EXPECT_EQ(Util::getFilePath("../user.plist"), "");
    EXPECT_EQ(Util::getFilePath("a/b"), "");
    fnd::Paths::setDocumentsFolder("");
}

} // namespace
