#pragma once

#include <string>

// One saved mobile account of the trade half: mobile number, communication password and
// broker name. Held in memory in clear; on disk the password is sealed (AccountCipher).
class MobileAccountList {
public:
    void setMobile(std::string value) { mobile = std::move(value); }
    void setPassword(std::string value) { password = std::move(value); }
    void setQsname(std::string value) { qsname = std::move(value); }

    std::string mobile;
    std::string password;
    std::string qsname;
};
