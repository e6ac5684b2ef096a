#pragma once

#include <string>

// A notice shown among the trade side's alerts (wt::showInfo), so that a session end closes it
// with them. The application delegate installs the trade side's
// (WTViewControllerMgr::marketNotices); with none installed the notice is only logged.
class TradeNotices {
public:
    virtual ~TradeNotices() = default;

    virtual void showInfo(const std::string& message) = 0;

    static void install(TradeNotices* notices);
    static TradeNotices& current();
};
