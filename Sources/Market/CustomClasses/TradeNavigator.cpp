/*
 * Routes requests for trade screens to the installed navigator, or to NoTrade when there is none.
 * Callers can therefore use current() without testing for a trade side.
 */
#include "Market/CustomClasses/TradeNavigator.h"

#include "Core/Installed.h"
#include "Core/Log.h"

namespace {

// No trade side installed (a market screen built alone): nothing opens, no session.
class NoTrade final : public TradeNavigator {
public:
    void switchCurView(int screen) override { unheard(screen); }
    // The security code is dropped; as in the other overload, only the screen id is logged.
    void switchCurView(int screen, const std::string&) override { unheard(screen); }
    void setCode(int, const std::string&) override {}
    bool hasTradeSession() override { return false; }
    void openBrokerEntry(std::string_view) override {}

private:
    static void unheard(int screen) { base::log::system("--no trade side: screen %d--", screen); }
};

using InstalledTrade = base::Installed<TradeNavigator, NoTrade>;

} // namespace

void TradeNavigator::install(TradeNavigator* navigator)
{
    InstalledTrade::install(navigator);
}

TradeNavigator& TradeNavigator::current()
{
    return InstalledTrade::current();
}
