#pragma once

#include "Simulator/MarketService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace sim {

class MarketData;
class SessionClock;

// K-line answers (data type 2944) of every period: day, week and month bars from the history
// and today, minute bars of 1 to 240 minutes from the minutes of the year before today and
// today's, compressed when the client takes it. With a session clock, today is cut at the
// minutes that have happened, as the quotes are; without one, the whole day has run.
void addKlineAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock = nullptr);

// What a K-line request asks, as its date tells: a page of the bars before it, or (date 0) the
// newest bars, which a full load and a refresh both ask for.
enum class KlineAsk { Any, Page, Newest };
// Whether a K-line request's payload asks that; a short one asks nothing but Any.
bool klineAsks(KlineAsk ask, std::span<const uint8_t> payload);
// The requests asking that, for MarketService::loseAnswers.
std::function<bool(const MarketService::Request&)> klineAsking(KlineAsk ask);

} // namespace sim
