#include "DemoAccount.h"

#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"

#include <cstring>
#include <string_view>

namespace {

bool store(std::string_view broker, std::string_view mobile, std::string_view password)
{
    DataEngine& engine = DataEngine::Instance();
    TradeDataEngine& trade = TradeDataEngine::Instance();
    if (mobile.empty() || !trade.MobileAccountArray.empty())
        return false;
    trade.MobileAccountArray.emplace_back(std::string(mobile), password, broker.empty() ? engine.QSName : std::string(broker));
    // Saved with the user data when the first screen opens (or at the end): made again from the
    // setting at every start, it is not worth flushing every user file for before start-up.
    return true;
}

} // namespace

bool storeDemoAccount(char* text)
{
    const std::string_view all(text);
    const size_t first = all.find(',');
    const size_t second = first == std::string_view::npos ? first : all.find(',', first + 1);
    // A text that ends before the communication password names no account.
    if (second == std::string_view::npos || second + 1 == all.size())
        return false;
    const size_t third = all.find(',', second + 1);
    const bool stored = store(all.substr(0, first), all.substr(first + 1, second - first - 1),
                              all.substr(second + 1, third == std::string_view::npos ? third : third - second - 1));
    explicit_bzero(text + second + 1, all.size() - second - 1);
    return stored;
}
