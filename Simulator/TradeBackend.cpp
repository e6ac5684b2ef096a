/*
 * Answers trade requests written as tag=value fields, each ended by \x01, from accounts held in
 * memory. A request's function number picks a case that reads its inputs with field() and builds
 * the reply by appending f() fields to a reply() head. Login issues a random token that maps to an
 * account index, and password change and the shareholder list accept only such a token in tag
 * 21010. Refusals go through fail(), while the mobile number queries use the single registered
 * number and its password.
 */
#include "Simulator/TradeBackend.h"

#include <cstdio>

namespace sim {

namespace {

// The literal is split after \x01 because a hex escape takes every hex digit that follows, so
// joined to 21004 it would swallow the tag.
const std::string kHead = "8=QEL1.0\x01" "21004=";

std::string reply(int function)
{
    return kHead + std::to_string(function) + "\x01";
}

// The value goes in unescaped, so it must not contain \x01: field() would end it there.
std::string f(int tag, const std::string& value)
{
    return std::to_string(tag) + "=" + value + "\x01";
}

const char* const kRegions[][2] = { { "11", "北京" }, { "31", "上海" }, { "44", "广东" } };

} // namespace

TradeBackend::TradeBackend(uint64_t seed)
    : m_random(seed ^ 0x62636b656e64ull)
{
    m_accounts.push_back({ "13800138000", "0101", "880001", "0", "135790", "A100000001", "0100000001" });
    m_accounts.push_back({ "13800138000", "0102", "880002", "0", "246810", "A100000002", "0100000002" });
    m_registeredMobile = "13800138000";
    m_registeredPassword = "123456";
}

// 13008 lists only accounts bound to the registered number, so after a change to a number with no
// accounts it succeeds with zero rows.
void TradeBackend::setRegistration(std::string mobile, std::string commPassword)
{
    m_registeredMobile = std::move(mobile);
    m_registeredPassword = std::move(commPassword);
}

// The value of a tag at a field start, empty when absent.
std::string TradeBackend::field(const std::string& text, const std::string& tag)
{
    // Including the "=" and comparing at the item's start keeps 1016 from matching 21016=. When a
    // tag repeats, the first one wins.
    std::string key = tag + "=";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\x01', at);
        std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (item.compare(0, key.size(), key) == 0)
            return item.substr(key.size());
        // A last field without a trailing separator has been compared by now, so it is still
        // found.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

// Keeps the request's own number: a refused login carries 11100, a successful one 11101.
std::string TradeBackend::fail(int function, int code, const std::string& reason) const
{
    return reply(function) + f(21008, std::to_string(code)) + f(21009, reason);
}

// The pointer goes into m_accounts, so use it only within the current answer: addAccount() may
// move the elements. Tokens hold indexes, which survive that as long as accounts are only
// appended.
TradeBackend::TradeAccount* TradeBackend::sessionAccount(const std::string& text)
{
    auto found = m_tokens.find(field(text, "21010"));
    return found == m_tokens.end() ? nullptr : &m_accounts[found->second];
}

std::string TradeBackend::login(const std::string& text)
{
    std::string account = field(text, "1016");
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        TradeAccount& a = m_accounts[i];
        if (a.account != account)
            continue;
        if (a.password != field(text, "1030"))
            return fail(11100, -11, "交易密码错误");
        // SIM, 16 hex digits and the terminator take 20 bytes.
        char token[40];
        std::snprintf(token, sizeof token, "SIM%016llx", static_cast<unsigned long long>(m_random.next()));
        // Earlier tokens of the account stay in the map, so its older sessions keep working.
        m_tokens[token] = i;
        std::string out = reply(11101) + f(21000, "1") + f(21002, "0") + f(21010, token) + f(1207, "1")
            + f(1005, a.branch) + f(1016, a.account) + f(1291, "") + f(1292, "") + f(1416, "") + f(21003, "")
            + f(21001, "");
        out += f(21000, "2") + f(1019, a.shanghai) + f(1021, "3") + f(21003, "") + f(1019, a.shenzhen)
            + f(1021, "2") + f(21003, "") + f(21001, "");
        out += f(21000, "2") + f(21002, "0") + f(1325, "11147,3,1036=证券代码:,1037=证券名称:,1061=可用数量:,")
            + f(21003, "") + f(21002, "1") + f(1325, "11105,2,1078=可用资金:,1065=证券市值:,") + f(21003, "")
            + f(21001, "");
        return out;
    }
    return fail(11100, -10, "客户号不存在");
}

std::string TradeBackend::answer(int function, const std::string& text)
{
    switch (function) {
    case 13008: {
        std::string mobile = field(text, "2002");
        if (mobile != m_registeredMobile || field(text, "2007") != m_registeredPassword)
            return fail(13008, -20, "手机号码或通讯密码错误");
        // Rows are collected first because their count precedes them in the reply: two matching
        // accounts give rows 0 and 1 and a 21000 of 2.
        std::string rows;
        int n = 0;
        for (const TradeAccount& a : m_accounts) {
            if (a.mobile != mobile)
                continue;
            rows += f(21002, std::to_string(n++)) + f(1005, a.branch) + f(1016, a.account) + f(1021, a.kind)
                + f(21003, "");
        }
        return reply(13009) + f(21000, std::to_string(n)) + rows + f(21001, "") + f(32003, "0") + f(32002, "0101");
    }
    case 12010:
        // A request without a token is accepted, since account kinds are also asked for before
        // login; only an unknown token is refused.
        if (!sessionAccount(text) && field(text, "21010").empty() == false)
            return fail(12010, -100, "会话已失效，请重新登录");
        return reply(12011) + f(21000, "1") + f(21002, "0") + f(1021, "0") + f(1021, "3") + f(1021, "2")
            + f(21003, "");
    case 11100:
        return login(text);
    case 11106: {
        TradeAccount* a = sessionAccount(text);
        if (!a)
            return fail(11106, -100, "会话已失效，请重新登录");
        if (field(text, "1030") != a->password)
            return fail(11106, -12, "原交易密码错误");
        a->password = field(text, "1032");
        return reply(11107) + f(21000, "1") + f(21002, "0") + f(1208, "交易密码修改成功") + f(21003, "");
    }
    case 11154: {
        TradeAccount* a = sessionAccount(text);
        if (!a)
            return fail(11154, -100, "会话已失效，请重新登录");
        return reply(11155) + f(1289, "2") + f(21000, "2") + f(1019, a->shanghai) + f(1021, "3") + f(21003, "")
            + f(1019, a->shenzhen) + f(1021, "2") + f(21003, "");
    }
    case 12058: {
        // 1289 follows the table's size but 21000 is a literal, so adding a region means changing
        // it too.
        std::string out = reply(12059) + f(1289, std::to_string(std::size(kRegions))) + f(21000, "3");
        for (const auto& region : kRegions)
            out += f(1295, region[0]) + f(1296, region[1]) + f(21003, "");
        return out;
    }
    case 12056: {
        std::string region = field(text, "1295");
        std::string out = reply(12057) + f(1289, "2") + f(21000, "2");
        for (int i = 1; i <= 2; ++i)
            out += f(1005, region + "0" + std::to_string(i)) + f(1006, "营业部" + std::to_string(i)) + f(21003, "");
        return out;
    }
    case 13006:
    case 13010:
        return reply(function + 1) + f(21000, "1") + f(21002, "0") + f(1208, "ok") + f(21003, "");
    case 13028:
        // Both outcomes are successful replies that differ only in text, whereas 13054 refuses an
        // unregistered number.
        return reply(13029) + f(1208, field(text, "2002") == m_registeredMobile ? "该手机号码已登记" : "该手机号码尚未登记");
    case 13054:
        if (field(text, "2002") != m_registeredMobile)
            return fail(13054, -21, "该手机号码尚未注册");
        return reply(13055) + f(2007, m_registeredPassword);
    case 13056:
        return reply(13057) + f(1208, "ZC") + f(2007, "移动,10658000,联通,10655000");
    case 13064:
        return reply(13065) + f(2002, m_registeredMobile) + f(2007, m_registeredPassword);
    default:
        return {};
    }
}

} // namespace sim
