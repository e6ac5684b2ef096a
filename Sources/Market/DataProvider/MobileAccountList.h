#pragma once

#include "Foundation/Secret.h"

#include <string>
#include <string_view>
#include <utility>

// One saved mobile account of the trade half: mobile number, communication password and
// broker name. Held in memory in clear for the next trade entry; on disk the password is sealed
// (AccountCipher). A copy that goes (a list grown or replaced) wipes its password, and so does a
// password replaced through setPassword.
class MobileAccountList {
public:
    MobileAccountList() = default;
    MobileAccountList(std::string mobileNumber, std::string_view communicationPassword, std::string broker)
        : mobile(std::move(mobileNumber)), password(communicationPassword), qsname(std::move(broker))
    {
    }
    MobileAccountList(const MobileAccountList&) = default;
    MobileAccountList& operator=(const MobileAccountList& other)
    {
        if (this != &other) {
            mobile = other.mobile;
            setPassword(other.password);
            qsname = other.qsname;
        }
        return *this;
    }
    ~MobileAccountList() { fnd::wipe(password); }

    void setMobile(std::string value) { mobile = std::move(value); }
    void setPassword(std::string_view value) { fnd::replaceWiping(password, 0, password.size(), value); }
    void setQsname(std::string value) { qsname = std::move(value); }

    std::string mobile;
    std::string password;
    std::string qsname;
};
