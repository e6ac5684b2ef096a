/*
 * Checks Dates both ways between seconds since 1970 and calendar fields, then its formatting,
 * parsing and pinned clock. Unless an offset is passed, the expected values are in Shanghai time,
 * eight hours ahead of UTC. Many of them hang on 1797033600, which is 2026-12-12 00:00 UTC: that
 * day begins in Shanghai 8 * 3600 seconds earlier.
 */
#include "Foundation/Dates.h"

#include <gtest/gtest.h>

using fnd::DateComponents;
using fnd::Dates;

TEST(Dates, ShanghaiComponentsAcrossMidnightUtc)
{
    struct Case {
        double seconds;
        DateComponents expected;  // year month day hour minute second weekday (1 = Sunday)
    };
    const Case cases[] = {
        { 0, { 1970, 1, 1, 8, 0, 0, 5 } },
        { 1797033600 - 8 * 3600 - 1, { 2026, 12, 11, 23, 59, 59, 6 } },  // 15:59:59 UTC
        { 1797033600 - 8 * 3600, { 2026, 12, 12, 0, 0, 0, 7 } },  // 16:00 UTC is midnight in Shanghai
        { 1797033600 - 1, { 2026, 12, 12, 7, 59, 59, 7 } },  // just before midnight UTC
        { 1797033600, { 2026, 12, 12, 8, 0, 0, 7 } },  // midnight UTC, a Saturday
        { 1797033600 + 16 * 3600, { 2026, 12, 13, 0, 0, 0, 1 } },  // Sunday
        { 951782400, { 2000, 2, 29, 8, 0, 0, 3 } },  // leap day of a century year divisible by 400
        { 1735660800 - 1, { 2024, 12, 31, 23, 59, 59, 3 } },  // the last second of 2024 in Shanghai
        { 1735660800, { 2025, 1, 1, 0, 0, 0, 4 } },
        { -1, { 1970, 1, 1, 7, 59, 59, 5 } },
    };
    // Every case is checked in both directions. For -1, 28800 - 1 = 28799 seconds of the Shanghai
    // day have passed, which is 07:59:59 on 1 January 1970.
    for (const Case& c : cases) {
        EXPECT_EQ(Dates::components(c.seconds), c.expected) << c.seconds;
        EXPECT_DOUBLE_EQ(Dates::fromComponents(c.expected), c.seconds) << c.seconds;
    }
}

TEST(Dates, UtcBreakdownWithAZeroOffset)
{
    // The same moment is 07:59:59 on Saturday the 12th in Shanghai; with offset 0 the date and the
    // weekday both fall back by one.
    DateComponents c = Dates::components(1797033600 - 1, 0);
    EXPECT_EQ(c, (DateComponents { 2026, 12, 11, 23, 59, 59, 6 }));
}

TEST(Dates, FormatsWithSmallPatterns)
{
    // The quarter second is exact in binary, so the milliseconds come out as 250 without rounding.
    const double t = 1797033600 - 8 * 3600 + 9 * 3600 + 5 * 60 + 7.25;  // 2026-12-12 09:05:07.250 Shanghai
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        { "yyyyMMdd", "20261212" },
        { "yyyy-MM-dd", "2026-12-12" },
        { "HH:mm:ss", "09:05:07" },
        { "HH:mm", "09:05" },
        { "yyyyMMddHHmmss", "20261212090507" },
        { "yy/M/d H:m:s", "26/12/12 9:5:7" },
        { "yyyy年MM月dd日", "2026年12月12日" },
        { "HH:mm:ss.SSS", "09:05:07.250" },
        { "'at' HH 'o''clock'", "at 09 o'clock" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dates::format(t, c.pattern), c.expected) << c.pattern;
}

TEST(Dates, ParsesOnlyRealEightDigitDays)
{
    EXPECT_EQ(Dates::parseYmd("20261212"), 1797033600 - 8 * 3600);
    EXPECT_EQ(Dates::parseYmd("20240229"), 1709136000);
    EXPECT_EQ(Dates::parseYmd("20261212", 0), 1797033600);
    // Besides wrong lengths and characters, these hold month 13, day 0, year 0 and 29 February in
    // 2023 and in 1900, which is divisible by 100 but not by 400.
    for (const char* bad : { "", "2026121", "202612120", "2026-12-", "20261301", "20261200", "20230229",
                             "19000229", "00001212", "2026121x", " 2026121" })
        EXPECT_FALSE(Dates::parseYmd(bad)) << bad;
}

TEST(Dates, YmdNumberAndRoundTrip)
{
    EXPECT_EQ(Dates::ymd(1797033600 - 8 * 3600 - 1), 20261211);
    EXPECT_EQ(Dates::ymd(1797033600 - 8 * 3600), 20261212);
    double now = Dates::now();
    EXPECT_GT(now, 1.7e9);
    EXPECT_EQ(Dates::format(*Dates::parseYmd(Dates::format(now, "yyyyMMdd")), "yyyyMMdd"),
              Dates::format(now, "yyyyMMdd"));
}

TEST(Dates, OutOfRangeFieldsCarryOver)
{
    // Month 13 becomes January 2027 and day 0 of March the last of February; hour -1 is 23:00 the
    // day before, hence the added 3600. The weekday passed is 0 and plays no part.
    EXPECT_EQ(Dates::fromComponents({ 2026, 13, 1, 0, 0, 0, 0 }), *Dates::parseYmd("20270101"));
    EXPECT_EQ(Dates::fromComponents({ 2026, 3, 0, 0, 0, 0, 0 }), *Dates::parseYmd("20260228"));
    EXPECT_EQ(Dates::fromComponents({ 2026, 1, 1, -1, 0, 0, 0 }) + 3600, *Dates::parseYmd("20260101"));
}

TEST(Dates, MomentsAreADateAndTimeInTheZoneOrSeconds)
{
    // Date and time are read as Shanghai time, so 08:00:00 is 1797033600. Unlike in
    // fromComponents, hour 24 and minute 60 are refused and not carried over.
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        { "2026-12-12 00:00:00", 1797033600 - 8 * 3600 },
        { "2026-12-12T08:00:00", 1797033600 },
        { "1797033600", 1797033600 },
        { "0", 0 },
        { "2026-02-29 10:00:00", std::nullopt }, // no such day
        { "2026-12-11 24:00:00", std::nullopt },
        { "2026-12-11 10:60:00", std::nullopt },
        { "2026-12-11 10:00", std::nullopt },
        { "2026-12-11 10:00:00Z", std::nullopt },
        { "-5", std::nullopt },
        { "12e9", std::nullopt },
        { "", std::nullopt },
        { "9999999999999", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dates::parseMoment(c.text), c.seconds) << c.text;
}

TEST(Dates, APinnedNowStaysUntilReleased)
{
    // Read before the test changes the pin, since the last line needs it to restore the clock.
    const double wall = Dates::now();
    Dates::pin(1797033600);
    EXPECT_EQ(Dates::now(), 1797033600);
    EXPECT_EQ(Dates::now(), 1797033600);
    Dates::pin(std::nullopt);
    EXPECT_GT(Dates::now(), 1.7e9);
    // The test programs start pinned (QEL_NOW); put that back.
    Dates::pin(wall);
}
