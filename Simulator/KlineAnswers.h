#pragma once

namespace sim {

class MarketData;
class MarketService;

// K-line answers (data type 2944) of every period: day, week and month bars from the history
// and today, minute bars of 1 to 240 minutes from today's minutes. Plain payloads.
void addKlineAnswers(MarketService& service, const MarketData& market);

} // namespace sim
