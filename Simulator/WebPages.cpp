/*
 * Answers web requests with HTML pages made up from the simulated market. page() matches the path
 * to a builder, or gives nullopt when nothing fits; the builder assembles a UTF-8 body from
 * quotes, daily bars and fixed texts, and document() adds the frame and picks the charset.
 * Headlines and comments are drawn from generators named after the market's seed and the page, so
 * a list and the article it links to agree without anything being stored between requests.
 * Security 0 serves as the main index throughout. Text from securities or queries has to be
 * escaped on its way into a body, which link() and item() do themselves.
 */
#include "Simulator/WebPages.h"

#include "Encryption/crypto/Md5.h"
#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "Foundation/UrlEscape.h"
#include "Simulator/Level2Answers.h"
#include "Simulator/MarketData.h"
#include "Simulator/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sim {

namespace {

// Pages under this label are encoded as GB18030, which extends GB2312.
constexpr std::string_view kGbType = "text/html; charset=gb2312";
constexpr std::string_view kUtf8Type = "text/html; charset=utf-8";
constexpr size_t kMaxEchoed = 32;  // characters of a query value shown back

// Cuts the prefix off only when it matches. A failed try leaves the text whole, so calls can be
// tried one after another on the same view.
bool consume(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A whole number from low to high written without sign or leading zero, else -1.
int number(std::string_view text, int low, int high)
{
    // Four digits at most keep the value within 9999, so the sum below cannot overflow. The
    // leading zero test also refuses "0" itself, so each article or module has just one address.
    if (text.empty() || text.size() > 4 || text.front() == '0')
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high ? value : -1;
}

// Writes a scaled integer as a decimal text without going through floating point: 1235 with 2
// decimals gives "12.35". With 0 decimals there is no point.
std::string decimal(int64_t value, int decimals)
{
    const bool negative = value < 0;
    // Adding 1 before negating keeps the smallest int64_t in range, as its plain negation would
    // overflow.
    std::string digits = std::to_string(negative ? uint64_t(-(value + 1)) + 1 : uint64_t(value));
    if (decimals > 0) {
        // Pads so that a digit is left before the point: 5 with 2 decimals becomes "005", then
        // "0.05".
        if (digits.size() <= size_t(decimals))
            digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(decimals), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

// Hundredths of a percent, rounded half away from zero.
int64_t changeBasisPoints(int32_t last, int32_t previous)
{
    // Without a previous close there is nothing to compare with, so the change is 0 and the
    // division below is not reached.
    if (previous <= 0)
        return 0;
    const int64_t scaled = (int64_t(last) - previous) * 10000;
    // Integer division cuts toward zero, so half the divisor is added to the magnitude and the
    // sign put back after. From 1200 to 1235: 350000 + 600 = 350600, divided by 1200 gives 292, or
    // 2.92%; from 1200 to 1165 gives -292.
    return scaled >= 0 ? (scaled + previous / 2) / previous : -((-scaled + previous / 2) / previous);
}

// Drops the sign, as the callers put "+" or "-" or a word for rise or fall in front: both 292 and
// -292 give "2.92%".
std::string percent(int64_t basisPoints)
{
    return decimal(basisPoints < 0 ? -basisPoints : basisPoints, 2) + "%";
}

// Splits the packed date by its decimal places: 20240105 becomes "2024-01-05".
std::string date(int32_t yyyymmdd)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    return text;
}

// A whole page in its charset: the meta line names it too, for readers that lose the header.
WebPages::Page document(const std::string& title, const std::string& body, bool gb)
{
    std::string html;
    html.reserve(body.size() + 400);
    html += "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"";
    html += gb ? kGbType : kUtf8Type;
    html += "\">\n<title>";
    // The title is escaped here, so callers pass it plain. The body goes in as it is and must
    // already be HTML, with its values escaped.
    html += WebPages::escape(title);
    html += "</title></head>\n<body bgcolor=\"#101418\" text=\"#E8E8E8\" link=\"#FFCC33\">\n";
    html += body;
    html += "\n<hr><p>云岫证券 版权所有</p>\n</body></html>\n";
    // The whole page is converted at the end, so builders work in UTF-8 whichever charset the page
    // is sent in.
    if (gb)
        return { std::string(kGbType), fnd::utf8ToGB18030(html) };
    return { std::string(kUtf8Type), std::move(html) };
}

// Escapes both the target and the text. An "&" within a target, as in "l=1024&market/zbxw/1.html",
// is written "&amp;" and read back as "&" by an HTML reader.
std::string link(std::string_view href, std::string_view text)
{
    return "<a href=\"" + WebPages::escape(href) + "\">" + WebPages::escape(text) + "</a>";
}

std::string item(std::string_view href, std::string_view text)
{
    return "<li>" + link(href, text) + "</li>\n";
}

// The settings screen keeps its segment selector off screen: these native links (modules 15 and
// 16) are how a page reaches its account segment, with the subscriber login, and its help segment.
std::string settingsLinks()
{
    return "<p>订阅用户登录：设置 → " + link("m/15", "帐户管理") + "；更多说明：设置 → " + link("m/16", "使用帮助")
        + "</p>\n";
}

// The value of name in a query ("u=abc&m=1"), percent escapes and '+' undone; bad escapes kept.
std::string queryValue(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        // The last pair has no "&" after it; the query is then emptied, which ends the loop.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        // The "=" must follow the name directly, so "m" does not match "mobile=1". The size test
        // comes first because it keeps the index within the pair. The first match wins.
        if (!pair.starts_with(name) || pair.size() <= name.size() || pair[name.size()] != '=')
            continue;
        std::string_view raw = pair.substr(name.size() + 1);
        // A form value: "+" is a space, then the escapes.
        std::string spaced(raw);
        // Has to come before the unescaping, or an escaped plus would turn into a space: "a%2Bb+c"
        // must give "a+b c".
        std::replace(spaced.begin(), spaced.end(), '+', ' ');
        std::string value = fnd::percentUnescape(spaced);
        return value;
    }
    // An absent name and an empty value look the same to the caller.
    return {};
}

// At most limit characters of the text as UTF-8; bytes that are no character are dropped.
std::string shortText(std::string_view text, size_t limit)
{
    // The trip through GB18030 and back leaves only whole characters, which the count below relies
    // on.
    const std::string clean = fnd::gb18030ToUtf8(fnd::utf8ToGB18030(text));
    size_t characters = 0;
    size_t end = 0;
    while (end < clean.size() && characters < limit) {
        ++end;
        // Continuation bytes (10xxxxxx) belong to the character before them, so the cut never
        // falls inside one: two Chinese characters of three bytes each end at byte 6.
        while (end < clean.size() && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80)
            ++end;
        ++characters;
    }
    return clean.substr(0, end);
}

// A security's quote as texts ready for a page. The change stays a signed number because its sign
// chooses the wording. The name is not escaped yet.
struct Movement {
    std::string name;
    std::string code;      // "SH600103"
    std::string price;     // "12.35"
    int64_t change;        // basis points
    std::string volume;    // lots of 100 shares
    std::string amount;    // ten thousands of yuan
    std::string turnover;  // hundreds of millions of yuan
};

// Units are changed by integer division, which drops the rest. An amount of 1234567 yuan becomes
// 12345 and prints as "123.45" ten thousands; 250000000 becomes 250 and prints as "2.50" hundred
// millions.
Movement movement(const MarketData& market, size_t index)
{
    const Security& s = market.security(index);
    const Quote& q = market.quote(index);
    return { s.name, s.code, decimal(q.last, s.decimals), changeBasisPoints(q.last, q.prevClose),
             decimal(q.volume / 100, 0), decimal(q.amount / 100, 2), decimal(q.amount / 1000000, 2) };
}

// Gives market indices in market order. The list is empty when the market holds no stock, so
// callers must test before taking an element.
std::vector<size_t> stocks(const MarketData& market)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < market.size(); ++i)
        if (market.security(i).kind == SecurityKind::Stock)
            out.push_back(i);
    return out;
}

// Each form takes the name, then the percentage, and only the first rise title goes on to the
// turnover. The order of the placeholders must fit the arguments in headline(), and the number of
// titles its below(3).
const char* const kRiseTitles[] = { "%s放量上涨%s，成交额%s亿元", "%s盘中走强，全天涨%s", "资金流入%s，收盘上涨%s" };
const char* const kFallTitles[] = { "%s震荡走低，收跌%s", "%s午后回落，全天跌%s", "%s遭遇抛压，下跌%s" };
// Picked by std::size, so the list can grow without a change to the callers, though a new length
// can change which comment a given page shows.
const char* const kComments[] = {
    "分析人士认为，短期均线仍有支撑，投资者可关注成交量的变化。",
    "盘面上资金分歧加大，建议投资者控制仓位，谨慎追高。",
    "从技术面看，股价仍处于上升通道之中，但需警惕获利回吐压力。",
    "该股近期换手率明显放大，市场关注度有所提升。",
};

// Takes one draw from the generator, whichever way the price went. marketNews() and
// marketArticle() both rely on this being the first draw from a fresh generator of the same name
// to arrive at the same title. An unchanged price counts as a rise.
std::string headline(const Movement& m, Random& random)
{
    char text[256];
    if (m.change >= 0) {
        const char* form = kRiseTitles[random.below(3)];
        // The turnover is passed for every rise title; printf-style functions ignore arguments
        // left over once the format is used up.
        std::snprintf(text, sizeof text, form, m.name.c_str(), percent(m.change).c_str(), m.turnover.c_str());
    } else {
        const char* form = kFallTitles[random.below(3)];
        std::snprintf(text, sizeof text, form, m.name.c_str(), percent(m.change).c_str());
    }
    return text;
}

// The module numbers the client acts on, with what each opens.
const char* moduleName(int number)
{
    switch (number) {
    case 1: return "板块监测";
    case 2: return "沪深行情";
    case 5: return "涨跌排行";
    case 6: return "全球指数";
    case 8: return "自选股";
    case 9: return "重要指数";
    case 11: return "外汇行情";
    case 13: return "人民币汇率";
    case 14: return "委托交易";
    case 20: return "股指期货";
    case 21: return "期货行情";
    case 24: return "商品期货";
    case 27: return "我的页面";
    case 28: return "账户中心";
    default: return nullptr;
    }
}

} // namespace

// Covers both kinds of quote, so the result fits in an attribute value as well as in text. Other
// bytes, UTF-8 sequences included, pass through unchanged. Escaping a text twice would show the
// entity itself on the page.
std::string WebPages::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Rebuilds the signature the query should carry: the MD5, in hex, of user, signing value, date and
// mobile number joined without separators. The values must come in full and unescaped, since a
// shortened one would give another digest.
bool WebPages::signatureValid(std::string_view user, std::string_view mobile, std::string_view p) const
{
    // Without a signing value no signature is accepted. The length test also keeps p[i] in range
    // in the comparison below.
    if (!m_signingValue || p.size() != 32)
        return false;
    // The day comes from the given clock if there is one, otherwise from the current time. As the
    // date is part of the digest, a signature holds for that one day.
    const fnd::DateComponents day = fnd::Dates::components(m_clock ? m_clock() : fnd::Dates::now());
    char date[32];
    std::snprintf(date, sizeof date, "%d-%02d-%02d", day.year, day.month, day.day);
    const std::string text = std::string(user) + *m_signingValue + date + std::string(mobile);
    uint8_t digest[16];
    md5(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), digest);
    // Room for 32 digits and a terminator: each step writes two digits and a NUL, which the next
    // step overwrites. The digits are lower case, so an upper-case signature does not match.
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    // Every byte compared, so the time taken tells nothing about the expected digest.
    unsigned diff = 0;
    for (size_t i = 0; i < 32; ++i)
        diff |= unsigned(hex[i] ^ p[i]);
    return diff == 0;
}

// The routing table. Whole paths are compared first hand, while families of paths are cut down
// with consume() and checked piece by piece. Once a family's prefix has matched, its branch
// returns in every case, so later tests still see the full path in rest.
std::optional<WebPages::Page> WebPages::page(std::string_view path, std::string_view query, std::string_view host) const
{
    std::string_view rest = path;
    if (consume(rest, "/wap/html/1/qs/")) {
        const size_t slash = rest.find('/');
        std::string_view flag = rest.substr(0, slash);
        // Any number from 1 to 9999 is accepted here and leads to the same pages, as it is not
        // passed on.
        if (slash == std::string_view::npos || number(flag, 1, 9999) < 0)
            return std::nullopt;
        rest.remove_prefix(slash + 1);
        if (rest == "index.html")
            return home();
        if (rest == "iphon/index.html")
            return help();
        return std::nullopt;
    }
    if (path == "/wap/html/1/links.html")
        return links(host);
    if (path == "/market/index/qs/1/")
        return attention();
    if (path == "/qjzq/wml/qjindex.html")
        return brokerPage();
    if (path == "/wap/html/1/partner/notice.html")
        return partnerNotice();
    if (consume(rest, "/wap/html/1/market/"))
        return marketPage(rest);
    if (path == "/wap/news/news/gaoduan/index.html")
        return marketNews(false);
    if (path == "/wap/html/1/f/hjnc.html")
        return introduction(true);
    if (path == "/wap/news/ztjk/ztjk.html")
        return introduction(false);
    if (path == "/wap/html/1/f/qygc.html")
        return featurePage("穹跃股池", "股票池为收费功能，按策略精选个股并实时提示入池信号。");
    if (path == "/wap/html/1/f/dde.html")
        return featurePage("DDE决策", "DDE决策为收费功能，提供大单动向指标 DDX、DDY、DDZ 及其排名。");
    if (path == "/wap/news/ztjk/index.html")
        return themeMonitor();
    if (path == "/wap/news/ztjk/gnjj.html")
        return featureGuide();
    if (path == "/market/register/from/213")
        return registration();
    if (path == "/market/changepwd")
        return passwordChange();
    if (path == "/mpayx.jsp")
        return topUp(query);
    if (path == "/download/index.html")
        return download();
    if (consume(rest, "/wap/html/1/spsc/")) {
        // One segment: the whole code, upper case, then "/1.html".
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos || rest.substr(slash) != "/1.html")
            return std::nullopt;
        // An unknown code gives a negative index, which must be ruled out before the cast to
        // size_t.
        const int index = m_market.indexOf(rest.substr(0, slash));
        if (index < 0 || m_market.security(size_t(index)).kind != SecurityKind::Future)
            return std::nullopt;
        return contractData(size_t(index));
    }
    if (consume(rest, "/wap/html/1/m/")) {
        // Only the form with the closing slash hands on the query. A plain "27" reaches the same
        // page through the number below, with an empty query, and so shows no valid signature.
        if (rest == "27/")
            return module(27, query);
        const int n = number(rest, 1, 28);
        // The explicit optional gives both branches of the conditional a common type with nullopt.
        return n > 0 ? std::optional(module(n, {})) : std::nullopt;
    }
    rest = path;
    // What is left has the form market, code, page: "SH/600103/news/index.html" splits into "SH",
    // "600103" and "news/index.html". Only the first two slashes divide, so the page part may hold
    // more.
    if (consume(rest, "/wap/html/1/stock/") || consume(rest, "/wap/news/stock/")) {
        const size_t first = rest.find('/');
        if (first == std::string_view::npos)
            return std::nullopt;
        const size_t second = rest.find('/', first + 1);
        if (second == std::string_view::npos)
            return std::nullopt;
        std::string_view marketCode = rest.substr(0, first);
        std::string_view code = rest.substr(first + 1, second - first - 1);
        std::string_view tail = rest.substr(second + 1);
        // Under the news prefix just two pages exist, and index_gaoduan.html is another address
        // for the stock's news list.
        if (path.starts_with("/wap/news/")) {
            if (tail == "trader-index.html")
                return stockPage(marketCode, code, "trader-index.html");
            return tail == "index_gaoduan.html" ? stockPage(marketCode, code, "news/index.html") : std::nullopt;
        }
        // This page is served only under the news prefix, although stockPage() would accept it
        // from here too.
        if (tail == "trader-index.html")
            return std::nullopt;
        return stockPage(marketCode, code, tail);
    }
    return std::nullopt;
}

// Takes the path after "/wap/html/1/market/". The news list here is the GB one; the same list
// under the news prefix comes in UTF-8.
std::optional<WebPages::Page> WebPages::marketPage(std::string_view rest) const
{
    if (rest == "index.html")
        return marketNews(true);
    if (rest == "zbxw/1.html")
        return expertComment();
    if (rest == "indexqhtouch.html")
        return futuresNews();
    if (rest == "ztjk/index.html")
        return themeMonitor();
    if (consume(rest, "news/") && rest.ends_with(".html")) {
        // Takes off the five characters of ".html": "3.html" leaves "3". A number outside the
        // list, or no number, falls through to nullopt.
        const int n = number(rest.substr(0, rest.size() - 5), 1, kMarketNews);
        if (n > 0)
            return marketArticle(n);
    }
    return std::nullopt;
}

std::optional<WebPages::Page> WebPages::stockPage(std::string_view marketCode, std::string_view code,
                                                  std::string_view rest) const
{
    // Without this test a code divided in the wrong place, such as "SH6" and "00103", would join
    // to a valid one and be answered.
    if (marketCode.size() != 2)
        return std::nullopt;
    const int index = m_market.indexOf(std::string(marketCode) + std::string(code));
    if (index < 0)
        return std::nullopt;
    if (rest == "news/index.html")
        return stockNews(size_t(index));
    if (rest == "news/tide.html")
        return infoMine(size_t(index));
    // Both addresses show the same data: index.html as a plain list, trader-index.html as a table.
    if (rest == "index.html" || rest == "trader-index.html")
        return companyData(size_t(index), rest == "index.html");
    if (consume(rest, "news/") && rest.ends_with(".html")) {
        const int n = number(rest.substr(0, rest.size() - 5), 1, kStockNews);
        if (n > 0)
            return stockArticle(size_t(index), n);
    }
    return std::nullopt;
}

WebPages::Page WebPages::home() const
{
    const Movement index = movement(m_market, 0);
    std::string body;
    body += "<h1>云岫证券</h1>\n<p>欢迎使用云岫证券手机行情交易系统。交易日 " + date(m_market.tradingDay()) + "</p>\n";
    // percent() gives no sign, so it is written here; an unchanged index shows "+".
    body += "<p>" + escape(index.name) + " " + index.price + "（" + (index.change >= 0 ? "+" : "-") + percent(index.change)
        + "）" + link("@min=" + index.code, "分时") + " " + link("@kline=" + index.code, "K线") + "</p>\n";
    body += "<h3>快速入口</h3>\n<ul>\n";
    // Relative to "/wap/html/1/qs/8/", this leads to "/wap/html/1/market/index.html".
    body += item("../../market/index.html", "财经资讯");
    body += item("/wap/html/1/m/5", "涨跌排行");
    body += item("/wap/html/1/m/8", "自选股");
    body += item("/wap/html/1/m/14", "委托交易");
    body += item("/wap/html/1/m/24", "商品期货");
    body += item("iphon/index.html", "使用帮助");
    body += item("/wap/html/1/links.html", "全部链接");
    body += "</ul>\n<p>客服热线：" + link("tel:4008208820", "400-820-8820") + "</p>\n";
    return document("云岫证券", body, false);
}

WebPages::Page WebPages::help() const
{
    std::string body;
    body += "<h1>使用帮助</h1>\n";
    body += "<h3>一、行情</h3>\n<p>首页下方的工具栏可进入自选股、委托交易、资讯和设置。在行情列表中点击表头可按该列排序，"
            "上下拖动列表可翻页。点击个股进入分时走势，再点击“K线”查看日K线及技术指标。</p>\n";
    body += "<h3>二、交易</h3>\n<p>首次使用交易功能需验证手机号码，然后使用资金账号和交易密码登录。"
            "长时间无操作将自动退出交易，可在“设置”中修改自动退出时间。</p>\n";
    body += "<h3>三、资讯</h3>\n<p>资讯页面中的链接可直接打开行情、K线和交易等功能。</p>\n";
    body += "<h3>四、联系我们</h3>\n<p>客服热线：" + link("tel:4008208820", "400-820-8820") + "，短信查询："
        + link("sms:10658888", "10658888") + "</p>\n";
    body += settingsLinks();
    // From the "iphon/" folder this leads back to the home page under the same number.
    body += "<p>" + link("../index.html", "返回首页") + "</p>\n";
    return document("使用帮助", body, true);
}

WebPages::Page WebPages::links(std::string_view host) const
{
    const std::vector<size_t> list = stocks(m_market);
    // Security 0 steps in when the market has no stock, so the links below always have a code to
    // name.
    const Security& stock = m_market.security(list.empty() ? 0 : list.front());
    const Security& index = m_market.security(0);
    std::string body;
    body += "<h1>链接一览</h1>\n<p>本页包含客户端可识别的每一种链接。</p>\n";
    body += "<h3>收费功能</h3>\n<ul>\n";
    body += item("l=1024&market/zbxw/1.html", "黄金内参（相对地址）");
    // The host comes from the caller, so that the full address points back to the server the page
    // was asked from; item() escapes it.
    body += item("l=8192&http://" + std::string(host) + "/wap/html/1/market/ztjk/index.html", "主题监控（完整地址）");
    body += "</ul>\n<h3>行情</h3>\n<ul>\n";
    body += item("@min=" + index.code, index.name + " 分时");
    body += item("@min=" + stock.code, stock.name + " 分时");
    body += item("@kline=" + stock.code, stock.name + " K线");
    body += item("@view=" + stock.code, stock.name + " 个股关注");
    body += "</ul>\n<h3>功能模块</h3>\n<ul>\n";
    // The same range as page() accepts for module numbers. Those without a name are listed too,
    // under a general label.
    for (int n = 1; n <= 28; ++n) {
        const char* name = moduleName(n);
        const std::string number = std::to_string(n);
        std::string label = "/";
        label += number;
        label += ' ';
        label += name ? name : "页面";
        body += item("m/" + number, label);
    }
    body += "</ul>\n<h3>外部链接</h3>\n<ul>\n";
    body += item("itunes/download.html", "下载新版本");
    body += item("tel:4008208820", "拨打客服热线");
    body += item("sms:10658888?body=CX", "发送短信");
    body += "</ul>\n<h3>普通页面</h3>\n<ul>\n";
    body += item("qs/8/index.html", "券商首页");
    body += item("qs/8/iphon/index.html", "使用帮助");
    body += item("market/index.html", "财经资讯");
    // Stock addresses hold the market letters and the digits as separate segments: "SH600103"
    // becomes "SH/600103".
    body += item("/wap/html/1/stock/" + stock.code.substr(0, 2) + "/" + stock.code.substr(2) + "/news/index.html",
                 stock.name + " 个股新闻");
    body += "</ul>\n";
    return document("链接一览", body, false);
}

WebPages::Page WebPages::attention() const
{
    // The stocks the market moved most, as the ones most looked at today.
    std::vector<size_t> list = stocks(m_market);
    // The stable sort leaves stocks of equal volume in market order, so the ranking is the same at
    // each request.
    std::stable_sort(list.begin(), list.end(), [this](size_t a, size_t b) {
        return m_market.quote(a).volume > m_market.quote(b).volume;
    });
    std::string body = "<h1>关注度</h1>\n<p>今日关注度排行 " + date(m_market.tradingDay()) + "</p>\n<ol>\n";
    for (size_t i = 0; i < list.size() && i < 10; ++i) {
        const Movement m = movement(m_market, list[i]);
        body += "<li>" + link("@view=" + m.code, escape(m.name)) + " " + m.price + "（" + (m.change >= 0 ? "+" : "-")
            + percent(m.change) + "） 成交 " + m.volume + " 手</li>\n";
    }
    body += "</ol>\n";
    return document("关注度", body, false);
}

WebPages::Page WebPages::brokerPage() const
{
    std::string body = "<h1>云岫证券</h1>\n<p>云岫证券网上营业厅：开户预约、营业网点与服务公告。</p>\n<ul>\n";
    body += item("/wap/html/1/m/14", "委托交易");
    body += item("/wap/html/1/partner/notice.html", "合作伙伴公告");
    body += "</ul>\n<p>客服热线：" + link("tel:4008208820", "400-820-8820") + "</p>\n";
    return document("云岫证券", body, false);
}

WebPages::Page WebPages::partnerNotice() const
{
    std::string body = "<h1>合作伙伴公告</h1>\n<p>" + date(m_market.tradingDay())
        + " 起，合作券商的客户可在本客户端查询行情并使用其交易服务。</p>\n";
    body += "<p>" + link("/qjzq/wml/qjindex.html", "返回券商首页") + "</p>\n";
    return document("合作伙伴公告", body, false);
}

size_t WebPages::articleStock(int number) const
{
    // The stocks in an order of the seed's, so that the articles are about different ones.
    std::vector<size_t> list = stocks(m_market);
    // With no stocks, size() - 1 below would wrap around and the modulo would divide by zero; the
    // index is used in their place.
    if (list.empty())
        return 0;
    // A fresh generator of the same name on each call gives the same shuffle, so a number stands
    // for the same stock in the news list and in its article.
    Random random = Random::forName(m_market.seed(), "news");
    for (size_t i = list.size() - 1; i > 0; --i)
        std::swap(list[i], list[random.below(i + 1)]);
    // Article 2 takes the first stock of the shuffle, article 3 the second, and number 1 shares
    // the first. The modulo starts over when stocks run out: of 5 stocks, article 7 gets (7 - 2) %
    // 5 = 0, the first again.
    return list[size_t(std::max(number - 2, 0)) % list.size()];
}

// The flag changes only the charset, not the contents.
WebPages::Page WebPages::marketNews(bool gb) const
{
    std::string body = "<h1>财经资讯</h1>\n<p>" + date(m_market.tradingDay()) + "</p>\n<ul>\n";
    for (int n = 1; n <= kMarketNews; ++n) {
        const size_t index = n == 1 ? 0 : articleStock(n);
        // marketArticle() builds its generator from this same name. Changing the name in one place
        // only would part the list's titles from those of the articles.
        Random random = Random::forName(m_market.seed(), "title" + std::to_string(n));
        const Movement m = movement(m_market, index);
        const std::string title = n == 1 ? "两市收盘：" + m.name + "收于" + m.price + "点" : headline(m, random);
        body += item("/wap/html/1/market/news/" + std::to_string(n) + ".html", title);
    }
    body += "</ul>\n";
    return document("财经资讯", body, gb);
}

// Expects a number from 1 to kMarketNews, which marketPage() has checked. Number 1 is the closing
// report on the index, the others are about stocks.
WebPages::Page WebPages::marketArticle(int number) const
{
    const size_t index = number == 1 ? 0 : articleStock(number);
    Random random = Random::forName(m_market.seed(), "title" + std::to_string(number));
    const Security& s = m_market.security(index);
    const Quote& q = m_market.quote(index);
    const Movement m = movement(m_market, index);
    // Must run before the comment is drawn from the same generator further down, or the title
    // would no longer be the one in the list.
    const std::string title = number == 1 ? "两市收盘：" + m.name + "收于" + m.price + "点" : headline(m, random);
    const std::string direction = m.change >= 0 ? "上涨" : "下跌";
    const std::string unit = s.kind == SecurityKind::Index ? "点" : "元";
    std::string body;
    // The last digit alone keeps the minute at two places: article 3 is stamped 15:03, article 10
    // would be 15:00.
    body += "<h2>" + escape(title) + "</h2>\n<p>" + date(m_market.tradingDay()) + " 15:0" + std::to_string(number % 10)
        + " 来源：云岫证券资讯中心</p>\n";
    // The code is shown without its two market letters. The figures use the security's own number
    // of decimals.
    body += "<p>" + escape(s.name) + "（" + escape(s.code.substr(2)) + "）今日开盘" + decimal(q.open, s.decimals) + unit
        + "，最高" + decimal(q.high, s.decimals) + unit + "，最低" + decimal(q.low, s.decimals) + unit + "，收盘" + m.price
        + unit + "，较上一交易日" + direction + percent(m.change) + "。</p>\n";
    body += "<p>全天成交" + m.volume + "手，成交金额" + m.amount + "万元。</p>\n";
    body += "<p>" + std::string(kComments[random.below(std::size(kComments))]) + "</p>\n";
    body += "<p>" + link("@min=" + s.code, "分时走势") + " " + link("@kline=" + s.code, "K线图") + "</p>\n";
    body += "<p>" + link("../index.html", "返回资讯列表") + "</p>\n";
    // Odd articles come in GB2312, even ones in UTF-8, as the news server mixes them.
    return document(title, body, number % 2 == 1);
}

WebPages::Page WebPages::stockNews(size_t index) const
{
    const Security& s = m_market.security(index);
    const std::vector<DayBar>& days = m_market.days(index);
    const std::string folder = "/wap/html/1/stock/" + s.code.substr(0, 2) + "/" + s.code.substr(2) + "/news/";
    // Indexed by n - 1, so there must be at least kStockNews topics.
    static const char* const kTopics[] = { "公告摘要", "交易异动提示", "机构评级", "股东大会决议", "业绩预告" };
    std::string body = "<h1>" + escape(s.name) + " 新闻</h1>\n<ul>\n";
    for (int n = 1; n <= kStockNews; ++n) {
        // Item n takes its date from the nth daily bar counted from the newest. With 3 bars, item
        // 3 gets the oldest, and items 4 and up fall back to the trading day.
        const int32_t day = days.size() >= size_t(n) ? days[days.size() - size_t(n)].date : m_market.tradingDay();
        body += item(folder + std::to_string(n) + ".html", date(day) + " " + s.name + kTopics[n - 1]);
    }
    body += "</ul>\n<p>" + link("@min=" + s.code, "分时走势") + " " + link("@kline=" + s.code, "K线图") + "</p>\n";
    return document(s.name + " 新闻", body, false);
}

// Describes the daily bar that gave the item its date in stockNews(), counted from the newest in
// the same way.
WebPages::Page WebPages::stockArticle(size_t index, int number) const
{
    const Security& s = m_market.security(index);
    const std::vector<DayBar>& days = m_market.days(index);
    Random random = Random::forName(m_market.seed(), s.code + "/news" + std::to_string(number));
    std::string body = "<h2>" + escape(s.name) + "（" + escape(s.code.substr(2)) + "）</h2>\n";
    // With a shorter history the price paragraph is left out, and the page still carries its
    // comment and link.
    if (days.size() >= size_t(number)) {
        const DayBar& bar = days[days.size() - size_t(number)];
        // The change is measured from the close of the bar before. The oldest bar has none before
        // it, so its own opening price is used.
        const int32_t before = days.size() > size_t(number) ? days[days.size() - size_t(number) - 1].close : bar.open;
        const int64_t change = changeBasisPoints(bar.close, before);
        body += "<p>" + date(bar.date) + "，" + escape(s.name) + "收报" + decimal(bar.close, s.decimals) + "，"
            + (change >= 0 ? "上涨" : "下跌") + percent(change) + "，成交" + decimal(bar.volume / 100, 0) + "手。</p>\n";
    }
    body += "<p>" + std::string(kComments[random.below(std::size(kComments))]) + "</p>\n";
    body += "<p>" + link("index.html", "返回") + "</p>\n";
    return document(s.name, body, false);
}

WebPages::Page WebPages::infoMine(size_t index) const
{
    const Security& s = m_market.security(index);
    const int note = infoNoteMinute(s);
    // Without a source for the open minutes the day counts as complete, so the note shows at once.
    const int open = m_minutesOpen ? m_minutesOpen() : int(m_market.minutes(index).size());
    std::string body = "<h1>" + escape(s.name) + " 信息地雷</h1>\n";
    // note is an index and open a count, so a note at index 30 appears once 31 minutes are open.
    // The last test keeps the index within the minutes this security has.
    if (note >= 0 && open > note && size_t(note) < m_market.minutes(index).size()) {
        const int32_t time = m_market.minutes(index)[size_t(note)].time;
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", int(time / 100), int(time % 100));
        static const char* const kNotes[] = { "发布临时公告", "披露重大合同", "公布股东增持计划", "收到监管问询函" };
        // The code picks the text, so a security keeps the same note for as long as the program
        // runs.
        body += "<p>" + std::string(clock) + " " + escape(s.name) + kNotes[std::hash<std::string> {}(s.code) % std::size(kNotes)]
            + "</p>\n";
    } else {
        body += "<p>今日暂无信息地雷</p>\n";
    }
    body += "<p>" + link("@min=" + s.code, "分时走势") + "</p>\n";
    return document(s.name + " 信息地雷", body, false);
}

// Collects name and value pairs first and then writes them as a list or a table, so both forms
// carry the same rows. It serves every kind of security, not only stocks.
WebPages::Page WebPages::companyData(size_t index, bool classic) const
{
    const Security& s = m_market.security(index);
    const Quote& q = m_market.quote(index);
    const std::vector<DayBar>& days = m_market.days(index);
    // Codes with neither prefix are put under other markets.
    const char* const market = s.code.starts_with("SH") ? "上海证券交易所" : s.code.starts_with("SZ") ? "深圳证券交易所" : "其他市场";
    const char* const kind = s.kind == SecurityKind::Index ? "指数" : s.kind == SecurityKind::Fund ? "基金"
                           : s.kind == SecurityKind::Future ? "期货" : "股票";
    std::vector<std::pair<std::string, std::string>> rows = {
        { "证券代码", s.code.substr(2) },
        { "证券简称", s.name },
        { "上市地点", market },
        { "证券类别", kind },
        { "昨日收盘", decimal(q.prevClose, s.decimals) },
        { "最新价", decimal(q.last, s.decimals) },
    };
    // This figure, the price limits and the last trading day get a row only when there is a value,
    // so that no zero is shown for them. Shares are given in ten thousands, the rest dropped.
    if (s.floatShares > 0)
        rows.push_back({ "流通股本(万股)", decimal(s.floatShares / 10000, 0) });
    if (s.limitUp > 0)
        rows.push_back({ "涨停价", decimal(s.limitUp, s.decimals) });
    if (s.limitDown > 0)
        rows.push_back({ "跌停价", decimal(s.limitDown, s.decimals) });
    if (!days.empty())
        rows.push_back({ "最近交易日", date(days.back().date) });

    const std::string title = s.name + (classic ? " 公司资料" : " 个股资料");
    std::string body = "<h1>" + escape(title) + "</h1>\n";
    if (classic) {
        body += "<ul>\n";
        for (const auto& [name, value] : rows)
            body += "<li>" + escape(name) + "：" + escape(value) + "</li>\n";
        body += "</ul>\n";
    } else {
        body += "<table>\n<tr><th>项目</th><th>内容</th></tr>\n";
        for (const auto& [name, value] : rows)
            body += "<tr><td>" + escape(name) + "</td><td>" + escape(value) + "</td></tr>\n";
        body += "</table>\n";
    }
    body += "<p>" + link("@min=" + s.code, "分时走势") + " " + link("@kline=" + s.code, "K线图") + "</p>\n";
    return document(title, body, false);
}

WebPages::Page WebPages::futuresNews() const
{
    std::string body = "<h1>期货资讯</h1>\n<p>" + date(m_market.tradingDay()) + "</p>\n<ul>\n";
    for (size_t i = 0; i < m_market.size(); ++i) {
        const Security& s = m_market.security(i);
        if (s.kind != SecurityKind::Future)
            continue;
        const Movement m = movement(m_market, i);
        const std::string direction = m.change >= 0 ? "涨" : "跌";
        // The whole sentence is the link text, and link() escapes the name within it.
        body += "<li>" + link("@min=" + s.code, s.name + "报" + m.price + "，" + direction + percent(m.change)) + "</li>\n";
    }
    body += "</ul>\n";
    return document("期货资讯", body, false);
}

// page() lets only futures through to here, since the contract size is shown as yuan per point.
// Unlike the company page, it gives the code in full, market letters included.
WebPages::Page WebPages::contractData(size_t index) const
{
    const Security& s = m_market.security(index);
    const Quote& q = m_market.quote(index);
    const std::vector<std::pair<std::string, std::string>> rows = {
        { "合约代码", s.code },
        { "合约名称", s.name },
        { "交易单位", std::to_string(s.contractSize) + "元/点" },
        { "昨日收盘", decimal(q.prevClose, s.decimals) },
        { "最新价", decimal(q.last, s.decimals) },
    };
    const std::string title = s.name + " 合约资料";
    std::string body = "<h1>" + escape(title) + "</h1>\n<ul>\n";
    for (const auto& [name, value] : rows)
        body += "<li>" + escape(name) + "：" + escape(value) + "</li>\n";
    body += "</ul>\n<p>" + link("@min=" + s.code, "分时走势") + "</p>\n";
    return document(title, body, false);
}

WebPages::Page WebPages::expertComment() const
{
    const Movement index = movement(m_market, 0);
    // A generator of its own name, so this draw does not depend on the news pages.
    Random random = Random::forName(m_market.seed(), "expert");
    std::string body = "<h1>黄金内参</h1>\n<h3>" + date(m_market.tradingDay()) + " 收盘点评</h3>\n";
    body += "<p>今日" + escape(index.name) + "收于" + index.price + "点，" + (index.change >= 0 ? "上涨" : "下跌")
        + percent(index.change) + "。" + kComments[random.below(std::size(kComments))] + "</p>\n";
    // Number 1 gives the first stock of the shuffle, the one article 2 is about, or the index when
    // there are no stocks.
    const size_t pick = articleStock(1);
    body += "<p>重点关注：" + link("@min=" + m_market.security(pick).code, m_market.security(pick).name) + "</p>\n";
    return document("黄金内参", body, true);
}

WebPages::Page WebPages::themeMonitor() const
{
    std::vector<size_t> list = stocks(m_market);
    std::vector<std::pair<int64_t, size_t>> ranked;
    // The change is negated so that the plain ascending sort puts the largest rise first: 292 and
    // -50 become -292 and 50. Equal changes are ordered by market index.
    for (size_t i : list)
        ranked.push_back({ -changeBasisPoints(m_market.quote(i).last, m_market.quote(i).prevClose), i });
    std::sort(ranked.begin(), ranked.end());
    std::string body = "<h1>主题监控</h1>\n<p>今日涨幅居前：</p>\n<ol>\n";
    // Shows the five best at most. On a weak day these can include stocks that fell, so the sign
    // is still chosen for each.
    for (size_t k = 0; k < ranked.size() && k < 5; ++k) {
        const Movement m = movement(m_market, ranked[k].second);
        body += "<li>" + link("@min=" + m.code, m.name) + " " + m.price + " " + (m.change >= 0 ? "+" : "-")
            + percent(m.change) + "</li>\n";
    }
    body += "</ol>\n";
    return document("主题监控", body, false);
}

// Describes the paid feature only; the contents themselves are on the pages of expertComment() and
// themeMonitor().
WebPages::Page WebPages::introduction(bool gold) const
{
    return gold ? featurePage("黄金内参", "黄金内参为收费功能，每日收盘后提供市场点评和重点个股。")
                : featurePage("主题投资", "主题监控为收费功能，实时跟踪市场热点主题和领涨个股。");
}

WebPages::Page WebPages::featureGuide() const
{
    std::string body = "<h1>功能简介</h1>\n";
    body += "<h3>行情</h3>\n<p>沪深指数、个股、基金和期货的实时报价，涨跌排行、板块和自选股列表；"
            "个股的分时走势、K线与技术指标、买卖盘和成交明细。</p>\n";
    body += "<h3>交易</h3>\n<p>股票委托买卖、撤单、查询，银证转账，开放式基金申购赎回。</p>\n";
    body += "<h3>资讯</h3>\n<p>财经要闻、个股新闻和F10公司资料，资讯中的链接可直接打开相应功能。</p>\n";
    body += "<h3>设置</h3>\n<p>刷新频率、列表栏目、默认开机页、F10页面选择、委托数据清除和软件升级。</p>\n";
    return document("功能简介", body, true);
}

WebPages::Page WebPages::registration() const
{
    std::string body = "<h1>用户注册</h1>\n<p>注册手机行情帐号后，可同步自选股、积累积分并开通收费功能。</p>\n";
    body += "<p>注册方法：编辑短信“ZC”发送到 " + link("sms:10658888", "10658888")
        + "，用户名和初始密码将以短信发到您的手机。</p>\n";
    body += "<p>客服热线：" + link("tel:4008208820", "400-820-8820") + "</p>\n";
    return document("用户注册", body, false);
}

// A text page: it takes no input and changes no password, but sends the user to the hotline.
WebPages::Page WebPages::passwordChange() const
{
    std::string body = "<h1>修改密码</h1>\n<p>修改密码需验证您帐号绑定的手机号。"
                       "尚未绑定的用户请先在“设置 → 帐户设置 → 绑定手机号”中绑定。</p>\n";
    body += "<p>办理方法：拨打客服热线 " + link("tel:4008208820", "400-820-8820")
        + "，验证后新密码将以短信发到绑定的手机。</p>\n";
    return document("修改密码", body, false);
}

WebPages::Page WebPages::topUp(std::string_view query) const
{
    // The order matters: decode, shorten, then escape when writing. Cutting after the escaping
    // could break an entity such as "&amp;" in two.
    const std::string user = shortText(queryValue(query, "a"), kMaxEchoed);
    std::string body = "<h1>充值</h1>\n<p>用户：" + escape(user.empty() ? "未登录" : user) + "</p>\n";
    body += "<table>\n";
    // Both halves are literals of this page, so they are written without escaping.
    for (auto [name, price] : { std::pair { "黄金内参", "10元/月" }, std::pair { "主题监控", "10元/月" },
                                std::pair { "穹跃股池", "20元/月" }, std::pair { "DDE决策", "20元/月" } })
        body += std::string("<tr><td>") + name + "</td><td>" + price + "</td></tr>\n";
    body += "</table>\n<p>充值方法：拨打客服热线 " + link("tel:4008208820", "400-820-8820")
        + "，或到云岫证券各营业网点办理。</p>\n";
    return document("充值", body, false);
}

WebPages::Page WebPages::download() const
{
    std::string body = "<h1>软件下载</h1>\n<p>云岫证券手机版的最新版本：请在手机浏览器中打开本页，下载后安装。</p>\n";
    body += "<p>升级后自选股和设置保持不变。</p>\n";
    return document("软件下载", body, false);
}

// The title and the text go into the body as they stand, while document() escapes the title for
// the head. Both must therefore be free of raw HTML characters, as the literals passed by the
// callers are.
WebPages::Page WebPages::featurePage(const std::string& title, const std::string& about) const
{
    std::string body = "<h1>" + title + "</h1>\n<p>" + about + "</p>\n";
    body += "<p>开通方法：请登录后在“设置”中订阅，或拨打客服热线 " + link("tel:4008208820", "400-820-8820") + "。</p>\n";
    body += settingsLinks();
    return document(title, body, true);
}

// Module 27 builds a page from the query; the others show only their number and name, as the
// client opens the function itself.
WebPages::Page WebPages::module(int number, std::string_view query) const
{
    std::string body;
    if (number == 27) {
        // The signed page: the user and mobile number of the query, or "-1" for none.
        const std::string rawUser = queryValue(query, "u");
        const std::string rawMobile = queryValue(query, "m");
        // Checked on the full values, before they are cut for display, because the signature
        // covers all of the text. A failed check changes only the line shown, and the page is
        // still sent.
        const bool valid = signatureValid(rawUser, rawMobile, queryValue(query, "p"));
        const std::string user = shortText(rawUser, kMaxEchoed);
        const std::string mobile = shortText(rawMobile, kMaxEchoed);
        body += "<h1>我的页面</h1>\n";
        body += std::string("<p>") + (valid ? "签名有效" : "签名无效") + "</p>\n";
        // An empty value and "-1" both mean that no user is known, and the same holds for the
        // mobile number below.
        body += "<p>用户：" + escape(user.empty() || user == "-1" ? "未注册" : user) + "</p>\n";
        body += "<p>手机：" + escape(mobile.empty() || mobile == "-1" ? "未绑定" : mobile) + "</p>\n";
        return document("我的页面", body, false);
    }
    const char* name = moduleName(number);
    body += "<h1>/" + std::to_string(number) + (name ? std::string(" ") + name : std::string()) + "</h1>\n";
    body += "<p>此链接由客户端直接打开对应功能。</p>\n";
    return document(name ? name : "页面", body, false);
}

} // namespace sim
