#pragma once

#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"

#include <cstring>

namespace testing_support {

// qel-sim's demo subscriber put in as saved, and the program made active again, which logs in
// with it: the fixtures then wait for the login, putting away the alerts on the way.
inline void startDemoSubscriberLogin(DataEngine& engine, ui::HeadlessHost& host)
{
    std::strcpy(engine.reg_username, "vip");
    std::strcpy(engine.reg_userpws, "vip888");
    std::strcpy(engine.reg_mobilephone, "13800138000");
    host.resignActive();
    host.becomeActive();
}

inline bool demoSubscriberLoggedIn(const DataEngine& engine)
{
    return engine.userpower && engine.userpower->login_result == 0;
}

} // namespace testing_support
