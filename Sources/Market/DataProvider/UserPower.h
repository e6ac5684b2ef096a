#pragma once

#include "Market/DataProvider/UserPowerItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
struct Color;
}

// What the subscriber (Level-2) login answered: result, session id, the 64-bit right mask and a
// validity period per right. Entry N of powerlist belongs to right N.
class UserPower {
public:
    static constexpr int kNamedRights = 14;

    int32_t login_result { -1 };
    uint64_t login_sessionid { 0 };
    uint64_t login_power { 0 };
    uint8_t islogin { 0 };
    std::vector<UserPowerItem> powerlist;

    // Bit N set, and the period has no end or ends after today (calendar of the market's zone).
    // An index without an entry is not valid.
    bool isPowerValid(int index) const;
    // The same rule at a given moment (seconds since 1970 UTC).
    bool isPowerValidAt(int index, double now) const;

    // What the login's result says: "登录成功" for 0, "用户不存在" 1, "密码或者id错误" 2, "用户没有该权限" 3,
    // "账户异常" 4, "其他原因的错误" 5, "用户名密码错误" 6; empty for the results without a text.
    static const char* loginResultText(int result);

    // The right's name for 0..13; any other index returns the last name produced unchanged.
    const std::string& getPowerString(int index);
    const gfx::Color* getPowerColor(int index) const;
    // "有效" or "无效".
    const std::string& getPowerValidString(int index);
    // The period texts of entry N; "--" for an index without an entry.
    const std::string& getPowerBeginDataString(int index);
    const gfx::Color* getPowerBeginDataColor(int index) const;
    const std::string& getPowerEndDataString(int index);
    const gfx::Color* getPowerEndDataColor(int index) const;

private:
    std::string strpower;
    std::string strvalidtext;
    std::string strnone;
};
