#pragma once

#include "Simulator/AccountAnswers.h"
#include "Simulator/DispatchService.h"
#include "Simulator/Faults.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/SessionClock.h"
#include "Simulator/TradeService.h"

#include <cstdint>
#include <string>

namespace sim {

// qel-sim's command line.
struct Options {
    int dispatchPort { 12346 };
    int marketPort { 0 };
    int tradePort { 0 };
    int webPort { 0 };  // the news server's pages
    std::string portFile;
    uint64_t seed { 1 };
    sim::DispatchService::Answer dispatch;
    uint64_t level2Session { 0 };  // a subscriber session opened with every right
    sim::SubscriberRefusal refusal;  // a subscriber whose logins are refused
    bool faults { false };
    sim::FaultOptions faultOptions;
    std::string reportFile; // written at the end: faults, connections, the back office's books
    bool downloadGiven { false };  // else the download page of the sim's own web port
    double tradeSessionExpiry { sim::TradeService::kDefaultSessionExpiry }; // seconds unused
    int loseReplyTo { 0 }; // a trade function (11000 to 13999) whose first reply is lost; 0 none
    // The market answers lost: to `count` requests of `datatype` (K-lines: of that ask) after the
    // first `skip` of them; datatype 0 none.
    struct MarketLoss {
        uint16_t datatype { 0 };
        sim::KlineAsk ask { sim::KlineAsk::Any };
        int count { 1 };
        int skip { 0 };
    } marketLoss;
    // From this session minute on (0: never) each stock pool holds at most poolShrinkSize members.
    int poolShrinkAt { 0 };
    int poolShrinkSize { 6 };
    // The one clock: the trading day (0: today's in Beijing, or the last weekday before it), the
    // session minute it starts at, and the seconds a minute lasts (0: frozen).
    int32_t tradingDay { 0 };
    int sessionMinute { sim::SessionClock::kStartMinutes };
    double secondsPerMinute { sim::SessionClock::kSecondsPerMinute };
    // The last session minute of a day (0: the clock stays on its day): past it the clock turns
    // to the next trading day at minute 1. Never before the starting minute.
    int dayTurnAt { 0 };
    // Seconds a port asked for by number is waited for while something else holds it.
    double portPatience { 20 };
};

// False, with the usage line on standard error, for an option it does not know or a value out of
// its range.
bool parseOptions(int argc, char** argv, Options& options);

} // namespace sim
