#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class MarketData;
class MarketService;

// Open funds (2300 to 2321) with a net-value history each, the exchange rates (2500) and the
// stock pools (2949 to 2953), generated from the seed.
namespace funds {

// The fund houses that manage the funds, in the order of the broker's company codes ("01" is
// 易达基金); every fund's name begins with its house's.
constexpr const char* kHouses[] = { "易达", "富源", "兴和", "景行", "汇通" };

struct Fund {
    std::string code;  // "OF" and six digits
    std::string name;
    size_t house { 0 };  // into kHouses
    bool money { false };
    int decimals { 4 };
    // Oldest first: date, net value, accumulated net value (money funds: income per 10 000
    // units and the seven-day yield in ten-thousandths).
    struct Day {
        int32_t date, value, accumulated;
    };
    std::vector<Day> history;
};

// The long-running funds come first in the table; customers hold only these.
constexpr size_t kHeldFunds = 14;

std::vector<Fund> generate(uint64_t seed, int32_t lastDate);

// What a fund's pages hold: more rows than a page, no news, or a few rows and three headlines.
// Rich and quiet funds have overviews long enough to scroll.
enum class Shape { Rich, Quiet, Plain };
Shape shapeOf(std::string_view code);

} // namespace funds

namespace pools {

constexpr int32_t kFirstNoticeId = 801;
// Sub-pool ids: 11 and 12 in pool 1, 21 to 23 in pool 2, 104 and 105 in pool 3 ("能量池"); 11 and
// 21 show as stock lists, the others as panels. Pools 104 and 105 share two stocks.
std::vector<int> subPoolIds();
// The panels of these pools carry the day's minutes, the others their last daily K-lines.
bool minuteChart(int subPool);

} // namespace pools

// Pools that shrink as the session goes on: from the session minute `from` (as `minute` reads the
// clock) each keeps its first `size` members. No `minute`: they never shrink.
struct PoolShrink {
    int from { 0 };
    size_t size { 0 };
    std::function<int()> minute;
};

void addFundAnswers(MarketService& service, const MarketData& market);
// rightsOf: the rights of a session id (bit 11: stock pools); 0 for none. clockMinute: the
// session clock's minute (see SessionClock), which no entry, price or chart served passes; none:
// the whole day.
void addPoolAnswers(MarketService& service, const MarketData& market,
                    std::function<uint64_t(uint64_t)> rightsOf, std::function<int()> clockMinute,
                    PoolShrink shrink = {});

} // namespace sim
