#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

class MarketService;
class SubscriberSessions;

// The account side of the market server: binding a mobile number (2903) with the code "sent by
// SMS" (logged, and given by smsCode), its verification (2904), the PC-account login (2906),
// recommendations (2908), the user's level (2910), watch lists kept per mobile user (2911) and
// per subscriber (2912), and the subscriber login (2936) with rights and validity periods. A
// subscriber logging in again elsewhere makes the server tell the older connection (2907).
namespace accounts {

struct Subscriber {
    const char* name;
    const char* password;
    uint64_t rights;       // bit N = right N
    int32_t period;        // packed validity period of every granted right
};

// "vip" holds every right of the fourteen until the end of next year, "basic" none, "expired"
// four rights whose period ended with last year.
std::vector<Subscriber> subscribers(int32_t today);
int32_t packPeriod(int beginYear, int beginMonth, int beginDay, int endYear, int endMonth, int endDay);
// The verification code the server "sends" to a mobile number.
int32_t smsCode(const std::string& mobile);
// The user id a verified mobile number gets.
int32_t userIdOf(const std::string& mobile);

} // namespace accounts

// A subscriber whose logins are refused with that result (1 to 5), whatever password is given, as
// a broker whose subscription lapsed refuses it; no name: none.
struct SubscriberRefusal {
    std::string name;
    uint8_t result { 3 };
};

// today: the market's day, YYYYMMDD, against which periods are judged when a session's rights
// are granted.
void addAccountAnswers(MarketService& service, SubscriberSessions& sessions, std::function<int32_t()> today,
                       SubscriberRefusal refusal = {});

} // namespace sim
