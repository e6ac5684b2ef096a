#pragma once

#include <string>
#include <string_view>

// What market screens and views ask of the trade side's screens, which stand above them: a trade
// screen by id (the trade registry) and the way into a session. The application delegate
// installs the trade side's (WTViewControllerMgr::marketEntry); with none installed no trade
// screen opens and no session exists. The saved accounts are TradeAccounts', the notices
// TradeNotices'.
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
    // The chosen broker's way to a session: verification, login or the trade menu
    // (HasMobileLogin::JudgeMethod).
    virtual void openBrokerEntry(std::string_view brokerName) = 0;

    static void install(TradeNavigator* navigator);
    static TradeNavigator& current();
};
