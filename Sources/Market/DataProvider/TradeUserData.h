#pragma once

#include "Market/DataProvider/MobileAccountList.h"

#include <optional>
#include <string>
#include <vector>

// The order time-out protection of the trade session state: the chosen row of the time-out
// list, then the minutes, each a zero-terminated text of 20 bytes.
struct TradeProtector {
    char row[20] { "9" };
    char minutes[20] { "15" };
};

// The trade-side values that the saved trade files fill, held here until the trade engine
// takes them over (same names as its fields).
struct TradeUserData {
    static TradeUserData& Instance();

    std::vector<MobileAccountList> MobileAccountArray;
    std::optional<std::string> entrustName;               // none until a broker is chosen
    std::optional<std::vector<std::string>> MineQSArray;  // none until loaded or built
    std::string bRiskTip;                                  // "YES" / "NO"; empty while not set
    TradeProtector PROTECTOR;
};
