#pragma once

#include <memory>

namespace sim {

class MarketData;
class MarketService;
class SessionClock;

// K-line answers (data type 2944) of every period: day, week and month bars from the history
// and today, minute bars of 1 to 240 minutes from the minutes of the year before today and
// today's, compressed when the client takes it. With a session clock, today is cut at the
// minutes that have happened, as the quotes are; without one, the whole day has run.
void addKlineAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock = nullptr);

} // namespace sim
