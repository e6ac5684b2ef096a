#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// A calendar breakdown; weekday counts from 1 = Sunday to 7 = Saturday.
struct DateComponents {
    int year { 1970 };
    int month { 1 };
    int day { 1 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int weekday { 5 };
    bool operator==(const DateComponents&) const = default;
};

// Dates as seconds since 1970-01-01 UTC. The system shows and sends every date in
// "Asia/Shanghai", which has been UTC+8 without daylight saving since 1991, so the zone is a
// fixed offset here and needs no time-zone database.
class Dates {
public:
    static constexpr int kShanghaiOffset = 8 * 3600;

    // The wall clock, or the moment QEL_NOW pins it to ("yyyy-MM-dd HH:mm:ss" in the zone, or
    // seconds since 1970), read at the first call: tests and the programs they start stand at one
    // trading moment whatever the machine's date.
    static double now();
    // Pins now() from here on (nullopt: back to the wall clock); for tests.
    static void pin(std::optional<double> seconds);
    // QEL_NOW's text as a moment, nullopt when it is neither form.
    static std::optional<double> parseMoment(std::string_view text, int utcOffset = kShanghaiOffset);

    static DateComponents components(double seconds, int utcOffset = kShanghaiOffset);
    // The moment of the given wall-clock time in the zone; weekday is ignored, out-of-range
    // fields carry over (month 13 is January of the next year).
    static double fromComponents(const DateComponents& components, int utcOffset = kShanghaiOffset);

    // Pattern letters: yyyy yy MM M dd d HH H mm m ss s SSS (milliseconds); text in single
    // quotes and every other character is copied as it stands.
    static std::string format(double seconds, std::string_view pattern, int utcOffset = kShanghaiOffset);

    // "yyyyMMdd" (exactly eight digits, a real calendar day) to midnight of that day in the zone.
    static std::optional<double> parseYmd(std::string_view text, int utcOffset = kShanghaiOffset);
    // The yyyymmdd number of the day, as the wire carries dates.
    static int ymd(double seconds, int utcOffset = kShanghaiOffset);
};

} // namespace fnd
