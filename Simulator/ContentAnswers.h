#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class EventLoop;
class MarketData;
class MarketService;
class SessionClock;

// The start-up content of the market server: index quotes (2207), the image advert (2902),
// scrolling texts (2913), the home-page text (2914), the scrolling notice (2945), the bulletin
// (2946), prompt texts (2947), the login id (2948) and the user-interface texts (2954).
namespace content {

constexpr int32_t kAdvertId = 3;
constexpr int32_t kBulletinId = 12;
// Text kinds of 2954: 0 the start-up announcement, 1 the stock-pool help.
std::string uiText(int kind);
// The check value that goes with a text: never 0, which asks for the text unconditionally.
uint16_t checkValue(const std::string& text);
// The notice as the ticker reads it: "wml" holding "tlt" items with type, speed and colour.
std::string noticeDocument();

// The advert: a PNG of width × height drawn here (a banner of colour bands), 8-bit RGB.
std::vector<uint8_t> advertPng(int width = 320, int height = 96);

} // namespace content

void addContentAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock);
void addContentAnswers(MarketService& service, const MarketData& market, EventLoop& loop);

} // namespace sim
