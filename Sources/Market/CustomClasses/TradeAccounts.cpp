/*
 * Gives market screens one place to reach the account store, through current(). Until a trade side
 * is installed, NoAccounts answers with a list and index kept in memory.
 */
#include "Market/CustomClasses/TradeAccounts.h"

#include "Core/Installed.h"
#include "Market/DataProvider/MobileAccountList.h"

namespace {

// No trade side installed: the accounts live here, unsaved.
class NoAccounts final : public TradeAccounts {
public:
    // The list is returned by reference, so a caller's edits change the stored accounts directly.
    std::vector<MobileAccountList>& MobileAccountArray() override { return m_accounts; }
    int entrustIndex() override { return m_entrustIndex; }
    void setEntrustIndex(int index) override { m_entrustIndex = index; }
    void renewServerList() override {}

private:
    std::vector<MobileAccountList> m_accounts;
    int m_entrustIndex { 0 };
};

using InstalledAccounts = base::Installed<TradeAccounts, NoAccounts>;

} // namespace

void TradeAccounts::install(TradeAccounts* accounts)
{
    InstalledAccounts::install(accounts);
}

TradeAccounts& TradeAccounts::current()
{
    return InstalledAccounts::current();
}
