/*
 * Turns raw quote values into what the screens show: short texts, colours, chart positions, dates
 * and market numbers. The decimal formatters scale their input and end in formatNumber, which
 * rounds once, fits the text to a width and replaces non-finite values with dashes; whole numbers
 * go through integerText. Zero, and for counts anything below 1, reads as dashes, except in
 * FormatDStr2, which prints it. The colour functions keep the pointers they look up on their first
 * call.
 */
#include "Util/Util.h"

#include "Foundation/Paths.h"
#include "Graphics/Font.h"
#include "Util/ColorConstant.h"
#include "Util/TradingSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view kDashes = "--";
constexpr std::string_view kWan = "万";
constexpr std::string_view kYi = "亿";

// printf-style "%.{dig}f": correctly rounded like the C library, into the stack, never the heap.
FormatText printFixed(float value, int dig)
{
    // The longest float has 39 integer digits; with sign, point and the 9 decimals formatNumber
    // allows, that is 50 characters.
    char s[64];
    auto result = std::to_chars(s, s + sizeof s, static_cast<double>(value), std::chars_format::fixed, dig);
    size_t n = result.ec == std::errc() ? static_cast<size_t>(result.ptr - s) : 0;
    return FormatText(std::string_view(s, n));
}

FormatText formatNumber(float value, int len, int dig)
{
    // A quotient by zero or a lying input must never reach the screen as "nan" or "inf".
    if (!std::isfinite(value))
        return FormatText(kDashes);
    dig = std::clamp(dig, 0, 9);
    // Rounding comes before the width is checked, so a carry counts: 9.999 with two decimals is
    // already "10.00" here.
    FormatText s = printFixed(value, dig);
    std::string_view text = s.view();
    // Without decimals there is no point to cut at, and the number comes back whole even when
    // longer than len.
    size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return s;
    if (len >= 0 && text.size() <= static_cast<size_t>(len))
        return s;
    // Integer part of at most len - 2 characters: keep the first len characters, so the
    // fraction is cut, never rounded again.
    if (static_cast<long>(dot) <= static_cast<long>(len) - 2)
        return FormatText(text.substr(0, static_cast<size_t>(len)));
    return FormatText(text.substr(0, dot));
}

FormatText integerText(long long value)
{
    char s[24];
    auto result = std::to_chars(s, s + sizeof s, value);
    return FormatText(std::string_view(s, static_cast<size_t>(result.ptr - s)));
}

// Volumes and amounts above 9999 are shown divided by 10000 in five characters.
FormatText tenThousands(int32_t value, std::string_view unit)
{
    // 123456 gives "12.35", 1234567 gives "123.4" and 12345678 gives "1234", each before the unit.
    FormatText t = formatNumber(static_cast<float>(value) / 10000.0f, 5, 2);
    t.append(unit);
    return t;
}

const gfx::Color* tableColor(std::string_view key) { return ColorConstant::Instance().getColorWith(key); }

} // namespace

int Util::GetDigCount(int type)
{
    switch (type) {
    case 1:
    case 14:
    case 16:
        return 3;
    case 2:
        return 4;
    default:
        return 2;
    }
}

int Util::GetLenCount(int type)
{
    // The width counts the sign and the decimal point as well as the digits.
    switch (type) {
    case 0:
    case 7:
    case 8:
    case 17:
        return 8;
    default:
        return 7;
    }
}

const gfx::Color* Util::getColorFromPrice(int32_t price, int32_t twoPrice)
{
    static const gfx::Color* rise = tableColor("clrRise");
    static const gfx::Color* fall = tableColor("clrFall");
    static const gfx::Color* plane = tableColor("clrPlane");
    // A price of 0 counts as no price, not as a fall to zero; getColorFromPriceEx has no such case
    // and compares 0 like any other value.
    if (price == 0)
        return plane;
    if (price > twoPrice)
        return rise;
    if (price < twoPrice)
        return fall;
    return plane;
}

const gfx::Color* Util::getColorFromPriceEx(int32_t price, int32_t twoPrice)
{
    static const gfx::Color* rise = tableColor("clrRiseEx");
    static const gfx::Color* fall = tableColor("clrFallEx");
    static const gfx::Color* plane = tableColor("clrPlane");
    if (price > twoPrice)
        return rise;
    if (price < twoPrice)
        return fall;
    return plane;
}

FormatText Util::FormatDStr(float value, int len, int dig)
{
    // Exact zero alone becomes dashes; 0.001 with two decimals still prints "0.00".
    if (value == 0.0f)
        return FormatText(kDashes);
    return formatNumber(value, len, dig);
}

FormatText Util::FormatDStr2(float value, int len, int dig) { return formatNumber(value, len, dig); }

FormatText Util::FormatPrice(int32_t value, int len, int dig)
{
    if (value == 0)
        return FormatText(kDashes);
    // Decimals come from the wire for some records: beyond 9 the power of ten would overflow.
    int32_t divisor = 1;
    for (int i = 0; i < std::min(dig, 9); ++i)
        divisor *= 10;
    // The value is an integer with dig implied decimals: 12345 with dig 2 is divided by 100 and
    // shows "123.45".
    return FormatDStr(static_cast<float>(value) / static_cast<float>(divisor), len, dig);
}

FormatText Util::FormatPer(float ratio)
{
    float v = ratio * 100.0f;
    if (v == 0.0f)
        return FormatText(kDashes);
    return FormatDStr(v, 7, 2);
}

FormatText Util::FormatPerWithUnit(float ratio)
{
    FormatText t = FormatPer(ratio);
    // Dashes stay bare, whether they stand for a zero ratio or a non-finite one.
    if (t != kDashes)
        t.append("%");
    return t;
}

FormatText Util::FormatIntPer(int32_t value)
{
    if (value == 0)
        return FormatText(kDashes);
    // The value is in hundredths of a percent, so 523 shows "5.23".
    return FormatPrice(value, 7, 2);
}

FormatText Util::FromInteger(int32_t value)
{
    if (value < 1)
        return FormatText(kDashes);
    return integerText(value);
}

FormatText Util::FormatVolume(int32_t value)
{
    if (value < 1)
        return FormatText(kDashes);
    // 9999 is still printed in full; 10000 becomes "1.00" with the unit.
    if (value > 9999)
        return tenThousands(value, kWan);
    return integerText(value);
}

FormatText Util::FormatVolumeNoUnit(int32_t value) { return FromInteger(value); }

FormatText Util::FormatAmount(int32_t value)
{
    if (value < 1)
        return FormatText(kDashes);
    // The amount arrives already counted in 万, so dividing by 10000 moves it to 亿: 25000 shows
    // "2.50亿", while 2500 shows "2500万".
    if (value > 9999)
        return tenThousands(value, kYi);
    FormatText t = integerText(value);
    t.append(kWan);
    return t;
}

FormatText Util::FormatAmount2(int32_t value) { return FromInteger(value); }

gfx::Font Util::GetSysFont() { return GetSysFont2(16); }
gfx::Font Util::GetSysFont2(int size) { return gfx::Font("Helvetica", size); }
gfx::Font Util::GetBoldSysFont() { return GetBoldSysFont2(16); }
gfx::Font Util::GetBoldSysFont2(int size) { return gfx::Font("Helvetica-Bold", size); }

namespace {

int textHeight(const gfx::Font& font) { return static_cast<int>(font.xHeight() + font.capHeight()); }

} // namespace

int Util::GetSysFontHeight() { return textHeight(GetSysFont()); }
int Util::GetSysFontHeight2(int size) { return textHeight(gfx::Font::systemFont(size)); }
// The point size stands in for a character's width; no text is measured.
int Util::GetSysFontWidth() { return static_cast<int>(GetSysFont().pointSize()); }
int Util::GetSysFontWidth(int size) { return static_cast<int>(gfx::Font::systemFont(size).pointSize()); }

int Util::getMinLen(int market) { return TradingSession::ofStock(market).minutesOfDay(); }

int Util::getMinLenEX(int market, int type) { return TradingSession::ofFutures(market, type).minutesOfDay(); }

int Util::converMarket(const char* market)
{
    // A code's position plus one is its market number, SH 1 to SF 9, so reordering the table
    // renumbers markets. The match is exact and case-sensitive, and 0 means unknown.
    static constexpr const char* kCodes[] = { "SH", "SZ", "HK", "IX", "CK", "FE", "OF", "BI", "SF" };
    if (!market)
        return 0;
    for (int i = 0; i < 9; ++i) {
        if (std::strcmp(market, kCodes[i]) == 0)
            return i + 1;
    }
    return 0;
}

float Util::mappingAsixYValue(float max, float min, float v, float top, float bottom)
{
    // A flat axis would divide by zero below.
    if (max == min)
        return bottom;
    if (v >= min && v <= max) {
        // Screen y grows downwards, so max lands on top and min on bottom: 15 on an axis from 10
        // to 20, drawn between 10 and 110, gives 60.
        float y = top + (bottom - top) - ((v - min) / (max - min)) * (bottom - top);
        // An axis spanning more than a float holds gives no position; stay on the axis.
        if (!std::isfinite(y))
            return bottom;
        // Adding zero turns the -0 that trunc makes of, say, -0.4 into plain 0.
        return std::trunc(y) + 0.0f;
    }
    // Values off the axis land one unit outside it, below the bottom or above the top, rather than
    // on its edge.
    if (v < min)
        return bottom + 1;
    return top - 1;
}

FormatText Util::formatDate(int year, int month, int day)
{
    auto twoDigits = [](FormatText& t, int n) {
        if (n <= 9)
            t.append("0");
        t.append(integerText(n).view());
    };
    // Month and day are padded to two digits, the year is not: 2025, 3, 7 gives "2025/03/07".
    FormatText t = integerText(year);
    t.append("/");
    twoDigits(t, month);
    t.append("/");
    twoDigits(t, day);
    return t;
}

void Util::parsePowerDate(int32_t value, int* byear, int* bmonth, int* bday, int* eyear, int* emonth, int* eday)
{
    // Two dates are packed, the beginning in the low 16 bits and the end in the high 16, each as 7
    // bits of years since 2000, 4 of month and 5 of day. A low half of 14745 is 25 + (3 << 7) + (7
    // << 11), or 2025-03-07. Nothing checks the calendar: 0 yields month 0 and day 0. Null outputs
    // are skipped.
    uint32_t u = static_cast<uint32_t>(value);
    if (byear)
        *byear = static_cast<int>(u & 0x7f) + 2000;
    if (bmonth)
        *bmonth = static_cast<int>((u >> 7) & 0xf);
    if (bday)
        *bday = static_cast<int>((u >> 11) & 0x1f);
    if (eyear)
        *eyear = static_cast<int>((u >> 16) & 0x7f) + 2000;
    if (emonth)
        *emonth = static_cast<int>((u >> 23) & 0xf);
    if (eday)
        *eday = static_cast<int>((u >> 27) & 0x1f);
}

std::string Util::getFilePath(std::string_view name)
{
    // Names never leave the documents folder: a name with a path in it gives no path.
    return fnd::Paths::documentPath(name);
}

std::string Util::customerServiceNumber()
{
    const char* value = std::getenv("QEL_HOTLINE");
    // A variable set to an empty text counts as unset.
    return value && *value ? value : "400-000-0000";
}
