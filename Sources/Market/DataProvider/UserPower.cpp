/*
 * Answers whether a subscriber right is in force and supplies the texts and colours that show it.
 * The same index selects the bit in login_power, the entry in powerlist and the name in
 * kPowerNames, so all three must keep one order. The period texts come from the UserPowerItem
 * entries themselves.
 */
#include "Market/DataProvider/UserPower.h"

#include "Foundation/Dates.h"
#include "Market/DataProvider/RecordFormat.h"

#include <iterator>

namespace {

// The position is the right's number. A name missing at the end would leave a null pointer, which
// getPowerString would then assign to a string.
constexpr const char* kPowerNames[UserPower::kNamedRights] = {
    "全球指数", "外汇市场", "港股市场", "股市直播", "阶段统计", "专家荐股", "澄衡研究",
    "深圳level2", "上海level2", "BS指标信号", "黄金内参", "股票池", "DDE决策", "主题投资",
};

// Midnight of the day in the market's zone; month 0 and day 0 roll back as the calendar does.
double midnightOf(int year, int month, int day)
{
    fnd::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    return fnd::Dates::fromComponents(c);
}

} // namespace

const char* UserPower::loginResultText(int result)
{
    static constexpr const char* kTexts[] = { "登录成功", "用户不存在", "密码或者id错误", "用户没有该权限",
                                              "账户异常", "其他原因的错误", "用户名密码错误" };
    // The default login_result of -1 falls outside the table and gives an empty text.
    return result >= 0 && result < int(std::size(kTexts)) ? kTexts[result] : "";
}

bool UserPower::isPowerValid(int index) const { return isPowerValidAt(index, fnd::Dates::now()); }

bool UserPower::isPowerValidAt(int index, double now) const
{
    // Shifting a 64-bit mask by 64 or more is undefined, so the index is bounded before the shift.
    if (index < 0 || index >= 64 || size_t(index) >= powerlist.size())
        return false;
    if (((login_power >> index) & 1u) == 0)
        return false;
    const UserPowerItem& item = powerlist[size_t(index)];
    const double end = midnightOf(item.endyaer, item.endmonth, item.endday);
    // Both sides go through the same conversion, so the exact comparison of doubles holds for the
    // no-end value.
    if (end == midnightOf(2000, 0, 0))
        return true;
    // The end is the midnight that opens the end day: a right ending on the 10th is valid through
    // the 9th.
    return now < end;
}

const std::string& UserPower::getPowerString(int index)
{
    if (index >= 0 && index < kNamedRights)
        strpower = kPowerNames[index];
    return strpower;
}

const gfx::Color* UserPower::getPowerColor(int) const { return RecordFormat::color("clrText"); }

const std::string& UserPower::getPowerValidString(int index)
{
    // One string serves all indexes, so a reference from an earlier call shows the latest answer.
    strvalidtext = isPowerValid(index) ? "有效" : "无效";
    return strvalidtext;
}

const std::string& UserPower::getPowerBeginDataString(int index)
{
    if (index < 0 || size_t(index) >= powerlist.size())
        return strnone = "--";
    return powerlist[size_t(index)].getBegindateString();
}

const gfx::Color* UserPower::getPowerBeginDataColor(int) const { return RecordFormat::color("clrText"); }

const std::string& UserPower::getPowerEndDataString(int index)
{
    if (index < 0 || size_t(index) >= powerlist.size())
        return strnone = "--";
    return powerlist[size_t(index)].getEnddateString();
}

const gfx::Color* UserPower::getPowerEndDataColor(int) const { return RecordFormat::color("clrText"); }
