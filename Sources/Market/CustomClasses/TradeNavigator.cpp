#include "Market/CustomClasses/TradeNavigator.h"

#include "Core/Log.h"
#include "Market/DataProvider/MobileAccountList.h"

namespace {

// No trade side installed (a market screen built alone): nothing opens, no session, no accounts.
class NoTrade final : public TradeNavigator {
public:
    void switchCurView(int screen) override { unheard(screen); }
    void switchCurView(int screen, const std::string&) override { unheard(screen); }
    void setCode(int, const std::string&) override {}
    bool hasTradeSession() override { return false; }
    std::vector<MobileAccountList>& MobileAccountArray() override { return m_accounts; }
    int entrustIndex() override { return m_entrustIndex; }
    void setEntrustIndex(int index) override { m_entrustIndex = index; }
    void JudgeMethod(std::string_view) override {}
    void showInfo(const std::string& message) override { base::log::system("--no trade side: %s--", message.c_str()); }
    void renewServerList() override {}

private:
    static void unheard(int screen) { base::log::system("--no trade side: screen %d--", screen); }

    std::vector<MobileAccountList> m_accounts;
    int m_entrustIndex { 0 };
};

TradeNavigator* s_trade = nullptr;

} // namespace

void TradeNavigator::install(TradeNavigator* navigator)
{
    s_trade = navigator;
}

TradeNavigator& TradeNavigator::current()
{
    static NoTrade none;
    return s_trade ? *s_trade : none;
}
