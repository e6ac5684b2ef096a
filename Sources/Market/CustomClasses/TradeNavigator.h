#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MobileAccountList;

// What market screens and views ask of the trade side, which stands above them: its screens by
// id (the trade registry), the session, the saved broker accounts and the trade servers. The
// application delegate installs the trade side's (WTViewControllerMgr::marketEntry); with none
// installed no trade screen opens and no session exists.
class TradeNavigator {
public:
    virtual ~TradeNavigator() = default;

    // WTViewControllerMgr::switchCurView: a trade screen id or navigation command.
    virtual void switchCurView(int screen) = 0;
    // With a security code as the user info (the buy and sell forms).
    virtual void switchCurView(int screen, const std::string& code) = 0;
    // The trade screen's code preset (WTScreenSetters::setCode).
    virtual void setCode(int screen, const std::string& code) = 0;
    virtual bool hasTradeSession() = 0;
    // The trade engine's saved mobile accounts, one per listed broker, and the chosen one's index.
    virtual std::vector<MobileAccountList>& MobileAccountArray() = 0;
    virtual int entrustIndex() = 0;
    virtual void setEntrustIndex(int index) = 0;
    // HasMobileLogin::JudgeMethod: the chosen broker's way to a session.
    virtual void JudgeMethod(std::string_view brokerName) = 0;
    // A trade notice (wt::showInfo).
    virtual void showInfo(const std::string& message) = 0;
    // The market server list came: the trade engine drops its servers and takes the new list.
    virtual void renewServerList() = 0;

    static void install(TradeNavigator* navigator);
    static TradeNavigator& current();
};
