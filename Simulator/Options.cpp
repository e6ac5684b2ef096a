/*
 * Turns the command line into Options, reading it as pairs of a name and a value. Small parsers
 * check each value's form and range and write their result only once the whole value is accepted.
 * The first unknown name, missing value or bad value prints the usage and ends the parse with
 * false, leaving the options set by earlier pairs in place. One check across two options waits
 * until all pairs are read, because they may come in either order.
 */
#include "Simulator/Options.h"

#include "Simulator/MarketData.h"
#include "Simulator/MarketTypes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace sim {

namespace {

// Decimal only, from 0 to `max`; `out` keeps its value on failure. Callers that don't want zero
// test for it themselves.
bool parseNumber(const char* text, unsigned long long max, unsigned long long& out)
{
    // strtoull would read an empty text as 0 and wrap "-1" round to the largest value, so both are
    // refused before it runs.
    if (!text || !*text || *text == '-')
        return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but doesn't clear it on success, so a value left from an
    // earlier call would refuse a good number.
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    // `end` must have reached the terminator, which refuses a tail as in "80x".
    if (errno != 0 || *end != '\0' || value > max)
        return false;
    out = value;
    return true;
}

// "YYYY-MM-DD", a real calendar day, to yyyymmdd.
bool parseDay(const char* text, int32_t& out)
{
    int year = 0, month = 0, day = 0;
    char rest = 0;
    // The length keeps out unpadded dates such as "2026-1-1", and the extra %c catches a tail
    // within ten characters: "2026-1-01x" converts four fields instead of three. The day has no
    // upper bound here, as that depends on the month and is left to the calendar check below.
    if (!text || std::strlen(text) != 10 || std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3
        || year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1)
        return false;
    const int32_t date = year * 10000 + month * 100 + day;
    // A day that does not exist comes back from the calendar as another.
    if (MarketData::dateOf(MarketData::dayNumber(date)) != date)
        return false;
    out = date;
    return true;
}

// The text before the first `separator` (all of it when there is none); `rest` after it, and
// whether there was one.
std::string_view headOf(std::string_view text, char separator, std::string_view& rest, bool& found)
{
    // `found` tells an absent part from an empty one: "2944" has no count, while "2944:" has an
    // empty one, which the number parser then refuses. Both views point into `text`.
    const size_t at = text.find(separator);
    found = at != std::string_view::npos;
    rest = found ? text.substr(at + 1) : std::string_view {};
    return text.substr(0, at);
}

bool parseNumber(std::string_view text, unsigned long long max, unsigned long long& out)
{
    // A view has no terminator of its own. Without the copy, the "2944" cut from "2944/page" would
    // be read on into "/page" and refused.
    return parseNumber(std::string(text).c_str(), max, out);
}

// TYPE[/page|/newest][:COUNT[:SKIP]]: a request type the market answers (the kind only of the
// K-line's), COUNT 1 by default.
bool parseMarketLoss(const char* text, Options::MarketLoss& out)
{
    std::string_view afterType, kind, afterCount;
    bool hasCount = false, hasKind = false, hasSkip = false;
    // The colon is split off first, then the slash within what stood before it. "2944/page:2:1"
    // gives "2944/page" and "2:1", then type "2944" and kind "page"; the next line makes count "2"
    // and skip "1".
    const std::string_view type = headOf(headOf(text, ':', afterType, hasCount), '/', kind, hasKind);
    const std::string_view count = headOf(afterType, ':', afterCount, hasSkip);
    Options::MarketLoss loss;
    unsigned long long number = 0;
    // Session packets are refused because MarketService handles them before it looks for answers
    // to lose, so such a rule would never take effect.
    if (!parseNumber(type, 65535, number) || number == 0 || number == datatype::kSession)
        return false;
    loss.datatype = uint16_t(number);
    if (hasKind) {
        if (loss.datatype != datatype::kKline || (kind != "page" && kind != "newest"))
            return false;
        loss.ask = kind == "page" ? KlineAsk::Page : KlineAsk::Newest;
    }
    if (hasCount) {
        if (!parseNumber(count, 100000, number) || number == 0)
            return false;
        loss.count = int(number);
    }
    if (hasSkip) {
        // Zero is allowed here, unlike for the count: it loses answers from the first matching
        // request on.
        if (!parseNumber(afterCount, 100000, number))
            return false;
        loss.skip = int(number);
    }
    out = loss;
    return true;
}

// MINUTE[:SIZE]: a session minute and the members a pool keeps from it on.
bool parsePoolShrink(const char* text, Options& options)
{
    std::string_view rest;
    bool hasSize = false;
    const std::string_view minute = headOf(text, ':', rest, hasSize);
    unsigned long long number = 0;
    if (!parseNumber(minute, TradingSession::kClockMinutes, number) || number == 0)
        return false;
    const int at = int(number);
    // Without a size, the one already in the options stands. A given size may be 0, but the minute
    // may not.
    int size = options.poolShrinkSize;
    if (hasSize) {
        if (!parseNumber(rest, 1000, number))
            return false;
        size = int(number);
    }
    options.poolShrinkAt = at;
    options.poolShrinkSize = size;
    return true;
}

// NAME or NAME:RESULT, a refusal's result 1 to 5 (3 when none is given).
bool parseRefusal(std::string_view text, sim::SubscriberRefusal& refusal)
{
    const size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    unsigned long long result = 3;
    // Only the first colon splits, so "a:b:2" fails, with "b:2" not being a number. A given result
    // has to pass both the limit of 5 and the test for zero; a bare name keeps the 3.
    if (name.empty() || (colon != std::string_view::npos && !parseNumber(text.substr(colon + 1), 5, result)) || result == 0)
        return false;
    refusal = { std::string(name), uint8_t(result) };
    return true;
}

void usage()
{
    std::fprintf(stderr, "usage: qel-sim [--dispatch-port N] [--market-port N] [--trade-port N]"
                         " [--web-port N] [--port-file FILE] [--seed N] [--login-notice TEXT] [--version TEXT]"
                         " [--download URL] [--upgrade 0|1] [--force-upgrade 0|1] [--level2-session ID]"
                         " [--refuse-subscriber NAME[:RESULT]]"
                         " [--faults SEED[:RATE]] [--report FILE] [--trade-session-expiry SECONDS]"
                         " [--trade-lose-reply FUNCTION] [--market-lose-reply TYPE[/page|/newest][:COUNT[:SKIP]]]"
                         " [--pool-shrink-at MINUTE[:SIZE]]"
                         " [--static-quotes 0|1] [--trading-day YYYY-MM-DD] [--session-minute 1-301]"
                         " [--seconds-per-minute N] [--day-turn-at MINUTE] [--port-patience SECONDS]\n");
}

} // namespace

bool parseOptions(int argc, char** argv, Options& options)
{
    // Every option takes a value.
    for (int i = 1; i < argc; i += 2) {
        std::string arg = argv[i];
        // A name at the end of the line gets a null value, so `ok` is false, no branch matches and
        // the usage is printed.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Shared by the branches below. Several parse the value before comparing the name, so it
        // may hold a number from a branch not taken; each reads it only after its own parse
        // succeeded.
        unsigned long long number = 0;
        bool ok = value != nullptr;
        if (arg == "--port-file" && ok)
            options.portFile = value;
        else if (arg == "--faults" && ok && sim::parseFaultOptions(value, options.faultOptions))
            options.faults = true;
        else if (arg == "--report" && ok)
            options.reportFile = value;
        else if (arg == "--seed" && ok && parseNumber(value, UINT64_MAX, number))
            options.seed = number;
        else if (arg == "--level2-session" && ok && parseNumber(value, UINT64_MAX, number) && number != 0)
            options.level2Session = number;
        else if (ok && parseNumber(value, 65535, number) && arg == "--dispatch-port")
            options.dispatchPort = int(number);
        else if (ok && parseNumber(value, 65535, number) && arg == "--market-port")
            options.marketPort = int(number);
        else if (ok && parseNumber(value, 65535, number) && arg == "--trade-port")
            options.tradePort = int(number);
        else if (ok && parseNumber(value, 7 * 24 * 3600, number) && number > 0 && arg == "--trade-session-expiry")
            options.tradeSessionExpiry = double(number);
        else if (ok && parseNumber(value, 13999, number) && number >= 11000 && arg == "--trade-lose-reply")
            options.loseReplyTo = int(number);
        else if (arg == "--market-lose-reply" && ok && parseMarketLoss(value, options.marketLoss)) {
        }
        else if (arg == "--refuse-subscriber" && ok && parseRefusal(value, options.refusal)) {
        }
        else if (arg == "--pool-shrink-at" && ok && parsePoolShrink(value, options)) {
        }
        else if (ok && parseNumber(value, 65535, number) && arg == "--web-port")
            options.webPort = int(number);
        else if (arg == "--login-notice" && ok)
            options.dispatch.notice = value;
        else if (arg == "--version" && ok)
            options.dispatch.version = value;
        else if (arg == "--download" && ok) {
            options.dispatch.download = value;
            options.downloadGiven = true;
        }
        else if (ok && parseNumber(value, 1, number) && arg == "--upgrade")
            options.dispatch.upgrade = number == 1;
        else if (ok && parseNumber(value, 1, number) && arg == "--force-upgrade")
            options.dispatch.forceUpgrade = number == 1;
        else if (ok && parseNumber(value, 1, number) && arg == "--static-quotes") {
            // 0 changes nothing rather than restoring a pace. This and --seconds-per-minute set
            // the same field, so the later of the two wins.
            if (number == 1)
                options.secondsPerMinute = 0;
        }
        else if (arg == "--trading-day" && ok && parseDay(value, options.tradingDay)) {
        }
        else if (ok && parseNumber(value, TradingSession::kClockMinutes, number) && number > 0 && arg == "--session-minute")
            options.sessionMinute = int(number);
        else if (ok && parseNumber(value, 3600, number) && arg == "--seconds-per-minute")
            options.secondsPerMinute = double(number);
        else if (ok && parseNumber(value, TradingSession::kClockMinutes, number) && number > 0 && arg == "--day-turn-at")
            options.dayTurnAt = int(number);
        else if (ok && parseNumber(value, 3600, number) && arg == "--port-patience")
            options.portPatience = double(number);
        else {
            usage();
            return false;
        }
    }
    // A day that would turn before the minute it starts at.
    if (options.dayTurnAt && options.sessionMinute > options.dayTurnAt) {
        usage();
        std::fprintf(stderr, "qel-sim: --day-turn-at %d comes before --session-minute %d\n", options.dayTurnAt,
                     options.sessionMinute);
        return false;
    }
    return true;
}

} // namespace sim
