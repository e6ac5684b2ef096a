/*
 * Turns seconds since 1970 into calendar fields and text, and back, by integer arithmetic on days.
 * Breaking down goes through components(), which format() and ymd() build on; putting together
 * goes through fromComponents(), which both parsers use after their own checks. The current moment
 * comes from the system clock unless one shared atomic holds a pinned value, filled from the
 * environment at the first call or by pin().
 */
#include "Foundation/Dates.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace fnd {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds toward negative infinity where C++ rounds toward zero: -1 second over 86400 gives day -1,
// not 0, so moments before 1970 fall on the right day.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    int64_t era = floorDiv(y, 400);
    int64_t yoe = y - era * 400;
    // 1970-01-01 becomes year 1969 with month index 10: doy is 1532 / 5 = 306, doe 135080, and era
    // 4 adds 584388. The sum 719468 less the same constant is day 0.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    int64_t era = floorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. Day 0 gives doe 135080, yoe 369, doy 306 and
    // mp 10, which is 1 January, and the year steps up again to 1970.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// The month must be 1 to 12, as it indexes the table; parseYmd() checks that first.
int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void appendNumber(std::string& out, int64_t value, int width)
{
    char text[32];
    int n = std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    if (n > 0)
        out.append(text, size_t(n));
}

} // namespace

namespace {

// Some digits and nothing else (at most 18 of them, which the callers bound).
bool decimalDigits(std::string_view text, int64_t& out)
{
    if (text.empty())
        return false;
    out = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        out = out * 10 + (ch - '0');
    }
    return true;
}

// NaN: not read yet; infinity: the wall clock.
std::atomic<double> pinnedMoment { std::numeric_limits<double>::quiet_NaN() };

double pinnedFromEnvironment()
{
    const char* text = std::getenv("QEL_NOW");
    // Infinity also marks the variable as read, so an unset one is not looked up at every call.
    if (!text || !*text)
        return std::numeric_limits<double>::infinity();
    if (std::optional<double> moment = Dates::parseMoment(text))
        return *moment;
    std::fprintf(stderr, "QEL_NOW=%s is no moment (yyyy-MM-dd HH:mm:ss or seconds): the wall clock is used\n", text);
    return std::numeric_limits<double>::infinity();
}

} // namespace

double Dates::now()
{
    // Relaxed order is enough: the number stands alone and no other data is published through it.
    double pinned = pinnedMoment.load(std::memory_order_relaxed);
    if (std::isnan(pinned)) {
        pinned = pinnedFromEnvironment();
        pinnedMoment.store(pinned, std::memory_order_relaxed);
    }
    if (std::isfinite(pinned))
        return pinned;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Dates::pin(std::optional<double> seconds)
{
    // Unpinning stores infinity, not NaN, so now() goes to the wall clock and does not read
    // QEL_NOW again.
    pinnedMoment.store(seconds ? *seconds : std::numeric_limits<double>::infinity(), std::memory_order_relaxed);
}

std::optional<double> Dates::parseMoment(std::string_view text, int utcOffset)
{
    auto digits = [&](size_t at, size_t n, int& out) {
        int64_t value = 0;
        if (at + n > text.size() || !decimalDigits(text.substr(at, n), value))
            return false;
        out = int(value);
        return true;
    };
    DateComponents c;
    // The length is tested first, which keeps the fixed indexes inside the text. A text of 19
    // characters in another form falls through and is refused below as too long for seconds.
    if (text.size() == 19 && digits(0, 4, c.year) && text[4] == '-' && digits(5, 2, c.month) && text[7] == '-'
        && digits(8, 2, c.day) && (text[10] == ' ' || text[10] == 'T') && digits(11, 2, c.hour) && text[13] == ':'
        && digits(14, 2, c.minute) && text[16] == ':' && digits(17, 2, c.second)) {
        if (c.month < 1 || c.month > 12 || c.day < 1 || c.hour > 23 || c.minute > 59 || c.second > 59)
            return std::nullopt;
        // The day has no upper check before this: 2023-02-30 carries over to 2 March, whose day 2
        // differs from 30.
        const double moment = fromComponents(c, utcOffset);
        // A day past the month's end would carry over into another: no such moment.
        if (components(moment, utcOffset).day != c.day)
            return std::nullopt;
        return moment;
    }
    // Seconds since 1970: digits alone.
    int64_t value = 0;
    // Twelve digits stay below the limit in components(). Eight digits are seconds here too, not a
    // yyyyMMdd date.
    if (text.size() > 12 || !decimalDigits(text, value))
        return std::nullopt;
    return double(value);
}

DateComponents Dates::components(double seconds, int utcOffset)
{
    // About ±290,000 years; beyond that (or NaN) is no date the system can mean.
    if (!(std::fabs(seconds) < 9e12))
        seconds = 0;
    // Floored before the cast, which would cut toward zero: -0.5 belongs to second -1, 23:59:59 of
    // the day before at offset 0.
    int64_t local = static_cast<int64_t>(std::floor(seconds)) + utcOffset;
    int64_t days = floorDiv(local, kSecondsPerDay);
    int64_t rest = local - days * kSecondsPerDay;
    DateComponents c;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = int(rest / 3600);
    c.minute = int(rest / 60 % 60);
    c.second = int(rest % 60);
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    c.weekday = int(days + 4 - floorDiv(days + 4, 7) * 7) + 1;
    return c;
}

double Dates::fromComponents(const DateComponents& c, int utcOffset)
{
    // Months are counted from zero so that they carry by division: month 13 of 2023 is 24288,
    // giving year 2024, month 1.
    int64_t months = int64_t(c.year) * 12 + (c.month - 1);
    int64_t year = floorDiv(months, 12);
    int64_t month = months - year * 12 + 1;
    // Counted from the first of the month, so day 0 is the last day of the month before and day 32
    // runs on into the next.
    int64_t days = daysFromCivil(year, month, 1) + (c.day - 1);
    int64_t local = days * kSecondsPerDay + int64_t(c.hour) * 3600 + int64_t(c.minute) * 60 + c.second;
    return double(local - utcOffset);
}

std::string Dates::format(double seconds, std::string_view pattern, int utcOffset)
{
    DateComponents c = components(seconds, utcOffset);
    // Measured from the floor, to agree with the second in components(): -0.25 is 750 ms into
    // second -1. Infinity and NaN have no fraction and take 0.
    int millis = std::isfinite(seconds) ? int((seconds - std::floor(seconds)) * 1000) : 0;
    std::string out;
    out.reserve(pattern.size() + 8);
    size_t i = 0;
    while (i < pattern.size()) {
        char ch = pattern[i];
        if (ch == '\'') {
            // Quoted text is literal; a doubled quote, inside or outside, is one quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            // A quote that is never closed makes the rest of the pattern literal.
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] != '\'') {
                    out += pattern[i];
                } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    out += '\'';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        // A run of one letter is one field, and its length sets the padding.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch)
            ++run;
        switch (ch) {
        case 'y':
            // Only a run of two shortens the year, 2024 to 24; the added 100 keeps a negative
            // year's remainder from being negative.
            if (run == 2)
                appendNumber(out, ((c.year % 100) + 100) % 100, 2);
            else
                appendNumber(out, c.year, int(run));
            break;
        // Longer runs are held to two digits, so MMM gives 02 and not a month's name.
        case 'M': appendNumber(out, c.month, int(std::min<size_t>(run, 2))); break;
        case 'd': appendNumber(out, c.day, int(std::min<size_t>(run, 2))); break;
        case 'H': appendNumber(out, c.hour, int(std::min<size_t>(run, 2))); break;
        case 'm': appendNumber(out, c.minute, int(std::min<size_t>(run, 2))); break;
        case 's': appendNumber(out, c.second, int(std::min<size_t>(run, 2))); break;
        case 'S': appendNumber(out, millis, 3); break;
        // Bytes of multi-byte characters also come here and pass through unchanged.
        default: out.append(pattern.substr(i, run)); break;
        }
        i += run;
    }
    return out;
}

std::optional<double> Dates::parseYmd(std::string_view text, int utcOffset)
{
    int64_t value = 0;
    if (text.size() != 8 || !decimalDigits(text, value))
        return std::nullopt;
    DateComponents c;
    // 20240229 splits into 2024, 2 and 29.
    c.year = int(value / 10000);
    c.month = int(value / 100 % 100);
    c.day = int(value % 100);
    // Checked here because fromComponents() would carry 20230229 over to 1 March instead of
    // refusing it; the month is tested before it reaches daysInMonth().
    if (c.year < 1 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month))
        return std::nullopt;
    return fromComponents(c, utcOffset);
}

int Dates::ymd(double seconds, int utcOffset)
{
    DateComponents c = components(seconds, utcOffset);
    return c.year * 10000 + c.month * 100 + c.day;
}

} // namespace fnd
