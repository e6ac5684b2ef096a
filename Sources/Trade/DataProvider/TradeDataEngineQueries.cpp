/*
 * Sends the list queries for orders, deals, holdings, funds flow and share transfers, reads their
 * replies into record lists, and formats amounts for display. List parsers are generated from one
 * macro: they empty the list, read the rows within the page size last asked for, and fill records
 * by dictionary or by fixed columns. The holdings parser is written out because it also keeps two
 * single values for the sell forms. The amount helpers stand apart from this flow and turn a
 * number's text into a short form with a 万 or 亿 unit.
 */
#include "Trade/DataProvider/TradeDataEngine.h"

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeText.h"
#include "Util/Util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using trade_rows::arg;

namespace {

// The leading number of an amount text; 0 when it holds none, or none a float can hold.
float amountOf(std::string_view text)
{
    size_t at = 0;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    float value = 0;
    // Reading stops at the first character that does not belong to the number, so "12.5abc" gives
    // 12.5.
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    // "1e50" is out of range for a float and reports an error; "inf" and "nan" parse without one
    // and are caught by the finite test.
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

} // namespace

QEL_TRADE_NAMED(request11132, trade_fn::kCancellableOrders);
// When a request goes out through sendCommandText, its 1277 value is kept as m_requestedRows, and
// the list parsers pass that to readRows. The limit belongs to the latest request sent, not to one
// kind of list.
bool TradeDataEngine::request11132(const char* t1206, const char* t1277, const char* t1036, const char* t1026)
{
    return sendFields(*this, trade_fn::kCancellableOrders, true, { 1206, 1277, 1036, 1026 },
                      { t1206, t1277, t1036, t1026 });
}

QEL_TRADE_NAMED(request11134, trade_fn::kTodayOrders);
// Takes the same four fields as the cancellable orders; only the function number tells the two
// queries apart, and their replies fill separate lists.
bool TradeDataEngine::request11134(const char* t1206, const char* t1277, const char* t1036, const char* t1026)
{
    return sendFields(*this, trade_fn::kTodayOrders, true, { 1206, 1277, 1036, 1026 }, { t1206, t1277, t1036, t1026 });
}

QEL_TRADE_NAMED(request11140, trade_fn::kTodayDeals);
bool TradeDataEngine::request11140(const char* t1206, const char* t1277, const char* t1217, const char* t1036,
                                   const char* t1026)
{
    return sendFields(*this, trade_fn::kTodayDeals, true, { 1206, 1277, 1217, 1036, 1026 },
                      { t1206, t1277, t1217, t1036, t1026 });
}

QEL_TRADE_NAMED(request11142, trade_fn::kDealHistory);
// Has the fields of request11140 with 1022 and 1023 in front.
bool TradeDataEngine::request11142(const char* t1022, const char* t1023, const char* t1206, const char* t1277,
                                   const char* t1217, const char* t1036, const char* t1026)
{
    return sendFields(*this, trade_fn::kDealHistory, true, { 1022, 1023, 1206, 1277, 1217, 1036, 1026 },
                       { t1022, t1023, t1206, t1277, t1217, t1036, t1026 });
}

QEL_TRADE_NAMED(request11146, trade_fn::kHoldings);
QEL_TRADE_NAMED(TYPE11146, trade_fn::kHoldings);
// TYPE11146 holds one type for all holdings queries, so a second query replaces the type of the
// first.
bool TradeDataEngine::request11146(const char* t1019, const char* t1036, const char* t1206, const char* t1277,
                                   int type)
{
    TYPE11146 = type;
    return sendFields(*this, trade_fn::kHoldings, true, { 1019, 1036, 1206, 1277 }, { t1019, t1036, t1206, t1277 });
}

QEL_TRADE_NAMED(request11148, trade_fn::kAllotmentNumbers);
bool TradeDataEngine::request11148(const char* t1022, const char* t1023, const char* t1206, const char* t1277)
{
    return sendFields(*this, trade_fn::kAllotmentNumbers, true, { 1022, 1023, 1206, 1277 },
                      { t1022, t1023, t1206, t1277 });
}

QEL_TRADE_NAMED(request11150, trade_fn::kFundsFlow);
// The flag after the function number is false here and in request11136 but true in the other
// queries of this group, so check it when copying a call.
bool TradeDataEngine::request11150(const char* t1022, const char* t1023, const char* t1028, const char* t1206,
                                   const char* t1277)
{
    return sendFields(*this, trade_fn::kFundsFlow, false, { 1022, 1023, 1028, 1206, 1277 },
                      { t1022, t1023, t1028, t1206, t1277 });
}

QEL_TRADE_NAMED(request11136, trade_fn::kOrderHistory);
bool TradeDataEngine::request11136(const char* t1022, const char* t1023, const char* t1206, const char* t1277)
{
    return sendFields(*this, trade_fn::kOrderHistory, false, { 1022, 1023, 1206, 1277 },
                      { t1022, t1023, t1206, t1277 });
}

QEL_TRADE_NAMED(request12072, trade_fn::kShareTransferOrder);
// Unlike its neighbours this places an order: the reply is read by ExplanFix12073String for its
// 1042, not as a list.
bool TradeDataEngine::request12072(const char* t1026, const char* index1021, const char* index1019,
                                   const char* index1036, const char* index1041, const char* index1040,
                                   const char* index1059, const char* index1347)
{
    return sendFields(*this, trade_fn::kShareTransferOrder, true, { 1026, 1021, 1019, 1036, 1041, 1040, 1059, 1347 },
                       { t1026, index1021, index1019, index1036, index1041, index1040, index1059, index1347 });
}

QEL_TRADE_NAMED(request12074, trade_fn::kShareTransferQuotes);
bool TradeDataEngine::request12074(const char* t1206, const char* t1277, const char* t1036, const char* t1026)
{
    return sendFields(*this, trade_fn::kShareTransferQuotes, true, { 1206, 1277, 1036, 1026 },
                      { t1206, t1277, t1036, t1026 });
}

// The list's name carries its request's number, a numbered count the reply's.
#define QEL_LIST_REPLY(parser, reply, list, count)                                           \
    QEL_TRADE_NAMED(parser, reply);                                                          \
    static_assert(trade_fn::numberIn(#list) == (reply) - 1, #list " does not carry the request of " #reply); \
    static_assert(trade_fn::numberIn(#count) == 0 || trade_fn::numberIn(#count) == (reply),  \
                  #count " does not carry the number of " #reply);                            \
    void TradeDataEngine::parser(std::string_view text)                                      \
    {                                                                                        \
        list.clear();                                                                        \
        TradeRows rows;                                                                      \
        if (trade_rows::readRows(text, {}, count, rows, m_requestedRows))                    \
            trade_rows::fillRecords(rows, hasDictionary(reply), list);                       \
    }

// The macro checks its arguments at compile time. JYCD11132 must carry the reply number less one,
// 11133 - 1 = 11132; a count name with digits, such as COUNT11149, must carry the reply number
// itself, while JYCDCOUNT has none and passes. A list paired with the wrong reply therefore does
// not build, as long as its name is right.
QEL_LIST_REPLY(ExplanFix11133String, trade_fn::kCancellableOrdersReply, JYCD11132, JYCDCOUNT)
QEL_LIST_REPLY(ExplanFix11135String, trade_fn::kTodayOrdersReply, DRWT11134, DRWTCOUNT)
QEL_LIST_REPLY(ExplanFix11141String, trade_fn::kTodayDealsReply, DRCJ11140, DRCJCOUNT)
QEL_LIST_REPLY(ExplanFix11143String, trade_fn::kDealHistoryReply, LSCJ11142, LSCJCOUNT)
QEL_LIST_REPLY(ExplanFix11149String, trade_fn::kAllotmentNumbersReply, XGPH11148, COUNT11149)
QEL_LIST_REPLY(ExplanFix11151String, trade_fn::kFundsFlowReply, ZJLS11150, ZJLSCOUNT)
QEL_LIST_REPLY(ExplanFix11137String, trade_fn::kOrderHistoryReply, LSWT11136, LSWTCOUNT)
QEL_LIST_REPLY(ExplanFix12075String, trade_fn::kShareTransferQuotesReply, GFZR12074, GFZRCOUNT)
QEL_LIST_REPLY(ExplanFix11907String, trade_fn::kFundHoldingsReply, FUHO11906, COUNT11907)
QEL_LIST_REPLY(ExplanFix11909String, trade_fn::kFundOrdersReply, JJDR11908, COUNT11909)
QEL_LIST_REPLY(ExplanFix11913String, trade_fn::kFundDealsReply, JJCJ11912, JJLSCOUNT)
QEL_LIST_REPLY(ExplanFix11927String, trade_fn::kFundAccountsReply, KHCX11926, KHCXCOUNT)
QEL_LIST_REPLY(ExplanFix11125String, trade_fn::kTransferHistoryReply, ZZCX11124, ZZCXCOUNT)

#undef QEL_LIST_REPLY

QEL_TRADE_NAMED(CGMX11146, trade_fn::kHoldings);
// The sell forms read the available quantity and the account of a one-row query from
// GFCX1061 and GFCX1019 (fixed mode only).
void TradeDataEngine::ExplanFix11147String(std::string_view text)
{
    // All three are emptied before the read, so a reply that fails to read cannot leave the
    // quantity or account of an earlier security for the sell forms.
    CGMX11146.clear();
    GFCX1061.clear();
    GFCX1019.clear();
    TradeRows rows;
    if (!trade_rows::readRows(text, {}, CGMXCOUNT, rows, m_requestedRows))
        return;
    bool byDictionary = hasDictionary(trade_fn::kHoldingsReply);
    trade_rows::fillRecords(rows, byDictionary, CGMX11146);
    // With a dictionary only the list is filled, and the two single values stay empty.
    if (byDictionary)
        return;
    std::string_view value;
    if (trade_rows::lastValue(rows, 1061, value))
        GFCX1061 = trade_rows::utf8Or(value);
    if (trade_rows::lastValue(rows, 1019, value))
        GFCX1019 = trade_rows::utf8Or(value);
}

void TradeDataEngine::ExplanFix12073String(std::string_view text) { trade_rows::oneValue(text, 1042, GFZRWT1042); }

// Empty text stays empty, and text that holds no number or a zero comes back unchanged, so "0.00"
// keeps its own form. Anything below 10000, negatives included, is formatted without a unit;
// larger amounts go to FormatNum. Its "--" is therefore not reached from here.
std::string TradeDataEngine::getAmountString(std::string_view text)
{
    if (text.empty())
        return {};
    float value = amountOf(text);
    if (value == 0)
        return std::string(text);
    if (value < 10000)
        return Util::FormatDStr(value, 7, 2).str();
    return FormatNum(value);
}

std::string TradeDataEngine::FormatNum(float value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // along with zero and negatives.
    if (!(value > 0) || !std::isfinite(value))
        return "--";
    if (value < 10000)
        return Util::FormatDStr(value, 7, 2).str();
    // The largest float prints as 39 digits, a point and 6 decimals, which fits in 64 bytes with
    // its terminator.
    char printed[64];
    std::snprintf(printed, sizeof printed, "%f", double(value));
    size_t digits = 0;
    // Counts the digits before the decimal point; they decide where the unit cuts the number.
    while (printed[digits] >= '0' && printed[digits] <= '9')
        ++digits;
    bool yi = value >= 100000000.0f;
    // The value is at least 10000 here, so it has five digits or more, and nine or more for 亿. At
    // least one digit is left in front of the cut.
    size_t whole = digits - (yi ? 8 : 4);
    // The digits past the unit are dropped, not rounded: 129999 is 12.99万.
    std::string cut(printed, whole);
    // 1234567 prints with 7 digits before the point, so 3 stay whole and the next 2 follow:
    // "123.45", shown in 万. 250000000 has 9, so 1 stays whole and gives "2.50" in 亿.
    cut.push_back('.');
    cut.append(printed + whole, 2);
    // The text is already cut to two decimals before it becomes a number again, so the dropped
    // digits cannot round the result up.
    std::string result = Util::FormatDStr(std::strtof(cut.c_str(), nullptr), 7, 2).str();
    result += yi ? "亿" : "万";
    return result;
}
