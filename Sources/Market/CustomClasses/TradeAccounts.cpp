#include "Market/CustomClasses/TradeAccounts.h"

#include "Market/DataProvider/MobileAccountList.h"

namespace {

// No trade side installed: the accounts live here, unsaved.
class NoAccounts final : public TradeAccounts {
public:
    std::vector<MobileAccountList>& MobileAccountArray() override { return m_accounts; }
    int entrustIndex() override { return m_entrustIndex; }
    void setEntrustIndex(int index) override { m_entrustIndex = index; }
    void renewServerList() override {}

private:
    std::vector<MobileAccountList> m_accounts;
    int m_entrustIndex { 0 };
};

TradeAccounts* s_accounts = nullptr;

} // namespace

void TradeAccounts::install(TradeAccounts* accounts)
{
    s_accounts = accounts;
}

TradeAccounts& TradeAccounts::current()
{
    static NoAccounts none;
    return s_accounts ? *s_accounts : none;
}
