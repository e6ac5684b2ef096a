/*
 * Translates reply codes into display texts by searching small fixed tables, and formats accounts,
 * prices and dates for the trade screens. The five code getters differ only in the table they hand
 * to lookUp. getAccountSupport uses a table of its own, which also acts as a filter. Both range
 * dates take the time from now(), so a clock set with setNow moves them together.
 */
#include "Trade/View/TradeHelper.h"

#include "Foundation/Dates.h"

#include <span>
#include <utility>

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// The numbers have gaps: 14 to 17 have no row, so lookUp gives "14" back as "14".
constexpr Row kEntrustTypes[] = {
    { "0", "买入" },      { "1", "卖出" },      { "2", "转托管" },    { "3", "配股" },      { "4", "撤买" },
    { "5", "认购" },      { "6", "撤卖" },      { "7", "转股" },      { "8", "红利" },      { "9", "手续费" },
    { "10", "申购" },     { "11", "赎回" },     { "12", "行权" },     { "13", "行权撤单" }, { "18", "撤单" },
    { "19", "未知类别" }, { "20", "配股缴款" }, { "21", "转债转股" }, { "22", "转债回售" }, { "23", "新股申购" },
    { "24", "新股缴款" }, { "25", "融资" },     { "26", "认购" },     { "27", "认估" },     { "28", "指定交易" },
    { "29", "解除指定" }, { "30", "预受要约" }, { "31", "解除预受" }, { "32", "回购解除" }, { "33", "回购指定" },
    { "34", "配债" },     { "35", "配售缴款" }, { "36", "配售放弃" }, { "37", "对方买入" }, { "38", "本方买入" },
    { "39", "即时买入" }, { "40", "五档买入" }, { "41", "融券" },     { "42", "陪号" },     { "43", "配售" },
    { "44", "送股" },     { "45", "兑付" },     { "46", "托管转入" }, { "47", "托管转出" }, { "48", "调帐转入" },
    { "49", "调帐转出" }, { "50", "成本调整" }, { "51", "费用返还" },
};
constexpr Row kCancelCodes[] = { { "0", "不可撤" }, { "1", "可撤" } };
constexpr Row kTransferNames[] = { { "0", "资金转入" }, { "1", "资金转出" }, { "2", "金额查询" } };
constexpr Row kCurrencyRows[] = { { "0", "人民币" }, { "1", "美元" }, { "2", "港币" } };
constexpr Row kAccountTypes[] = {
    { "0", "资金帐户" }, { "1", "客户号" },   { "2", "深圳A股" },     { "3", "上海A股" },
    { "4", "深圳B股" },  { "5", "上海B股" },  { "6", "深圳国债" },    { "7", "上海国债" },
    { "8", "深圳创业" }, { "9", "A股特别转让" }, { "10", "B股特别转让" }, { "50", "其他类别账号" },
};
// What a login may offer; "账" here where the display table writes "帐".
constexpr Row kLoginAccountTypes[] = {
    { "1", "客户号" },  { "0", "资金账户" }, { "3", "上海A股" },     { "5", "上海B股" },
    { "2", "深圳A股" }, { "4", "深圳B股" },  { "9", "A股特别转让" }, { "10", "B股特别转让" },
};

// A linear search that returns the first match. The pointer leads into a constant table and stays
// valid; null means the code is not there.
const Row* find(std::span<const Row> table, std::string_view code)
{
    for (const Row& row : table)
        if (row.first == code)
            return &row;
    return nullptr;
}

TradeHelper::Text lookUp(std::span<const Row> table, TradeHelper::Code code)
{
    if (!code)
        return std::nullopt;
    const Row* row = find(table, *code);
    // The text is copied into a string of its own, so the result does not depend on the life of
    // the caller's view.
    return std::string(row ? row->second : *code);
}

// Start of each UTF-8 character.
bool startsCharacter(char c)
{
    // Continuation bytes have the form 10xxxxxx. For example 0xB9 & 0xC0 is 0x80, a continuation,
    // while 0xE4 & 0xC0 is 0xC0, the start of a character.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

} // namespace

TradeHelper& TradeHelper::Instance()
{
    // One helper for the whole program, built at the first call, so a clock set on it applies to
    // every caller.
    static TradeHelper helper;
    return helper;
}

TradeHelper::Text TradeHelper::getEntrustType(Code code) const { return lookUp(kEntrustTypes, code); }
TradeHelper::Text TradeHelper::getCancelCode(Code code) const { return lookUp(kCancelCodes, code); }
TradeHelper::Text TradeHelper::getTransferName(Code code) const { return lookUp(kTransferNames, code); }
TradeHelper::Text TradeHelper::getTradeTypeCode(Code code) const { return lookUp(kAccountTypes, code); }
TradeHelper::Text TradeHelper::getCurrencyName(Code code) const { return lookUp(kCurrencyRows, code); }

std::array<std::vector<std::string>, 2> TradeHelper::getAccountSupport(const std::vector<std::string>& codes) const
{
    std::array<std::vector<std::string>, 2> supported;
    for (const std::string& code : codes)
        if (const Row* row = find(kLoginAccountTypes, code)) {
            // Both lists grow together, so one index names the same type in each; TradeLogin
            // relies on this when it sends the code for a picked name.
            supported[0].emplace_back(row->first);
            supported[1].emplace_back(row->second);
        }
    return supported;
}

std::string TradeHelper::maskAccount(Code account) const
{
    if (!account)
        return {};
    std::vector<std::string_view> characters;
    for (size_t i = 0; i < account->size();) {
        size_t end = i + 1;
        // Takes in the continuation bytes, so that a Chinese character counts as one and is never
        // split. Since end starts at i + 1, each round moves on even over malformed text.
        while (end < account->size() && !startsCharacter((*account)[end]))
            ++end;
        characters.push_back(account->substr(i, end - i));
        i = end;
    }
    std::string masked;
    const size_t n = characters.size();
    // "12345678" becomes "12****78". With four characters or fewer each one is among the first or
    // last two, so nothing is masked. The test is written i + 2 >= n because n - 2 would wrap
    // round for n below 2.
    for (size_t i = 0; i < n; ++i)
        masked += i < 2 || i + 2 >= n ? characters[i] : std::string_view("*");
    return masked;
}

TradeHelper::Text TradeHelper::trimPrice(Code price, int digits) const
{
    if (!price)
        return std::nullopt;
    const size_t point = price->find('.');
    if (point == std::string_view::npos || digits < 0)
        return std::string(*price);
    const size_t afterPoint = point + 1;
    // Digits are cut off, not rounded: "12.999" with 2 digits has afterPoint 3 and keeps 3 + 2 = 5
    // characters, "12.99". With 0 digits the point itself stays. The subtraction cannot wrap, as
    // the point lies inside the text.
    if (price->size() - afterPoint >= size_t(digits))
        return std::string(price->substr(0, afterPoint + size_t(digits)));
    return std::string(*price);
}

std::string TradeHelper::flagDate(std::string_view s) const
{
    // Lengths are counted in bytes and the digits are not checked. Anything after the eighth byte
    // is dropped, so "20240207153000" shows the date alone.
    if (s.size() < 8)
        return std::string(s);
    std::string text;
    text.append(s.substr(0, 4)).append("年").append(s.substr(4, 2)).append("月").append(s.substr(6, 2)).append("日");
    return text;
}

std::optional<double> TradeHelper::StringChangeDate(std::string_view yyyymmdd) const
{
    return fnd::Dates::parseYmd(yyyymmdd);
}

std::string TradeHelper::getBeginDate() const
{
    // Thirty days of 86400 seconds: on 7 March 2024 this gives "20240206".
    return fnd::Dates::format(now() - 30 * 86400.0, "yyyyMMdd");
}

std::string TradeHelper::getEndDate() const
{
    return fnd::Dates::format(now(), "yyyyMMdd");
}

double TradeHelper::now() const
{
    return m_now ? m_now() : fnd::Dates::now();
}
