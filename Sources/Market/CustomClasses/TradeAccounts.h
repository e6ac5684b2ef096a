#pragma once

#include <vector>

struct MobileAccountList;

// The trade engine's storage that market screens read and write: the saved mobile accounts, one
// per listed broker, the chosen one's index, and the trade servers. The application delegate
// installs the trade side's (WTViewControllerMgr::marketAccounts); with none installed the
// accounts are an empty list of their own and there are no servers to renew.
class TradeAccounts {
public:
    virtual ~TradeAccounts() = default;

    virtual std::vector<MobileAccountList>& MobileAccountArray() = 0;
    virtual int entrustIndex() = 0;
    virtual void setEntrustIndex(int index) = 0;
    // The market server list came: the trade engine drops its servers and takes the new list.
    virtual void renewServerList() = 0;

    static void install(TradeAccounts* accounts);
    static TradeAccounts& current();
};
