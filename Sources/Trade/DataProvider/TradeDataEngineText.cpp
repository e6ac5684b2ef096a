#include "Trade/DataProvider/TradeDataEngine.h"

#include "Core/Log.h"
#include "Foundation/Text.h"
#include "Trade/DataProvider/TradeCommand.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/DataProvider/TradePacket.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"

#include <charconv>
#include <cstring>
#include <strings.h>

namespace {

constexpr size_t kHeadBuffer = 512;
constexpr const char kBadValue[] = "输入内容含有非法字符，请求未发送";
constexpr const char kTooLong[] = "输入内容过长，请求未发送";
constexpr const char kGenericFailure[] = "交易请求失败，请稍后重试";
// The heartbeat's reply comes under its own head.
constexpr std::string_view kControlHead = "8=CTRL1.0\x01";

// The replies the dispatcher routes to a parser of their own; every other number, requests
// included, is a failure.
constexpr int kDispatchedReplies[] = {
    trade_fn::kLoginReply, trade_fn::kSecurityLookupReply, trade_fn::kAssetsReply,
    trade_fn::kChangeTradePasswordReply, trade_fn::kChangeFundsPasswordReply, trade_fn::kMaxQuantityReply,
    trade_fn::kCancelOrderReply, trade_fn::kOrderReply, trade_fn::kBankTransferReply,
    trade_fn::kTransferHistoryReply, trade_fn::kBankBalanceReply, trade_fn::kBanksReply,
    trade_fn::kCancellableOrdersReply, trade_fn::kTodayOrdersReply, trade_fn::kOrderHistoryReply,
    trade_fn::kTodayDealsReply, trade_fn::kDealHistoryReply, trade_fn::kHoldingsReply,
    trade_fn::kAllotmentNumbersReply, trade_fn::kFundsFlowReply, trade_fn::kShareholderAccountsReply,
    trade_fn::kFundOrderReply, trade_fn::kFundCancelReply, trade_fn::kFundConversionReply,
    trade_fn::kFundHoldingsReply, trade_fn::kFundOrdersReply, trade_fn::kFundDealsReply,
    trade_fn::kDividendModeReply, trade_fn::kFundInfoReply, trade_fn::kOpenFundAccountReply,
    trade_fn::kFundCompaniesReply, trade_fn::kFundAccountsReply, trade_fn::kAccountKindsReply,
    trade_fn::kExchangeFundOrderReply, trade_fn::kWarrantExerciseReply, trade_fn::kCustomerProfileReply,
    trade_fn::kBranchesReply, trade_fn::kRegionsReply, trade_fn::kDictionariesReply,
    trade_fn::kShareTransferOrderReply, trade_fn::kShareTransferQuotesReply, trade_fn::kAllocationAccountsReply,
    trade_fn::kFundsAllocationReply, trade_fn::kAllocationHistoryReply, trade_fn::kTodayAllocationsReply,
    trade_fn::kFundsCollectionReply, trade_fn::kBoundAccountsReply, trade_fn::kMobileCheckReply,
    trade_fn::kRegisteredMobileCheckReply, trade_fn::kRegistrationInstructionsReply, trade_fn::kRegisterMobileReply,
};

// The page size a list request asks for (its 1277), the most a page may hold without one.
int requestedRowsOf(std::string_view text, int most)
{
    std::string_view rows = findTagValue(text, "1277=");
    int count = 0;
    std::from_chars(rows.data(), rows.data() + rows.size(), count);
    return rows.empty() ? most : count;
}

// These parsers find their fields by searching the whole text, SOH kept.
bool takesWholeReply(int function)
{
    return function == trade_fn::kRegistrationInstructionsReply || function == trade_fn::kRegisterMobileReply;
}

// Copies a value into a slot when it fits whole; a session value is never cut.
bool putSlot(char* slot, size_t size, std::string_view value)
{
    if (value.size() >= size)
        return false;
    if (!value.empty())
        std::memcpy(slot, value.data(), value.size());
    return true;
}

} // namespace

bool TradeDataEngine::isDispatchedReply(int function)
{
    for (int reply : kDispatchedReplies)
        if (reply == function)
            return true;
    return false;
}

TradeDataEngine::Parser TradeDataEngine::parserOf(int function)
{
    switch (function) {
    QEL_PARSER(kLoginReply, ExplanFix11101String)
    QEL_PARSER(kChangeTradePasswordReply, ExplanFix11107String)
    QEL_PARSER(kChangeFundsPasswordReply, ExplanFix11109String)
    QEL_PARSER(kHoldingsReply, ExplanFix11147String)
    QEL_PARSER(kShareholderAccountsReply, ExplanFix11155String)
    QEL_PARSER(kAccountKindsReply, ExplanFix12011String)
    QEL_PARSER(kBranchesReply, ExplanFix12057String)
    QEL_PARSER(kRegionsReply, ExplanFix12059String)
    QEL_PARSER(kDictionariesReply, ExplanFix12065String)
    QEL_PARSER(kBoundAccountsReply, ExplanFix13009String)
    QEL_PARSER(kMobileCheckReply, ExplanFix13029String)
    QEL_PARSER(kRegisteredMobileCheckReply, ExplanFix13055String)
    QEL_PARSER(kRegistrationInstructionsReply, ExplanFix13057String)
    QEL_PARSER(kRegisterMobileReply, ExplanFix13065String)
    default: return businessParserOf(function);
    }
}

bool TradeDataEngine::getDataHead(std::string_view token, std::string_view t1205, std::string_view t1207,
                                  std::string_view mobile, std::string_view branch, std::string_view account,
                                  std::string_view password, std::string& out)
{
    out.clear();
    TradeTextBuilder head(kHeadBuffer);
    head.soh()
        .field(21010, token)
        .field(1205, t1205)
        .field(1207, t1207)
        .field(1203, mobile)
        .field(1005, branch)
        .field(1016, account)
        .field(1030, password);
    if (!head.ok())
        return false;
    out = head.text();
    return true;
}

bool TradeDataEngine::loginhead(std::string& out) const
{
    return getDataHead(headSlot(head::token), headSlot(head::tag1205), headSlot(head::tag1207),
                       headSlot(head::mobile), headSlot(head::branch), headSlot(head::account),
                       headSlot(head::password), out);
}

size_t TradeDataEngine::getHead(std::string_view text, std::string_view tagText, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    std::string_view value = findTagValue(text, tagText);
    size_t n = value.size() < size ? value.size() : size - 1;
    if (n)
        std::memcpy(out, value.data(), n);
    out[n] = 0;
    return n;
}

void TradeDataEngine::getDataChars(std::string_view reply)
{
    std::string mobile;
    if (const MobileAccountList* account = selectedAccount())
        mobile = fnd::utf8ToGB18030(account->mobile);
    std::string_view token = findTagValue(reply, "21010=");
    std::string_view t1207 = findTagValue(reply, "1207=");
    std::string_view branch = findTagValue(reply, "1005=");
    std::string_view accountNo = findTagValue(reply, "1016=");
    str1291 = std::string(findTagValue(reply, "1291="));
    str1292 = std::string(findTagValue(reply, "1292="));
    str1416 = std::string(findTagValue(reply, "1416="));

    explicit_bzero(g_head, sizeof g_head);
    nextTradeSession();
    std::string_view password(TRADEPASS, strnlen(TRADEPASS, sizeof TRADEPASS));
    bool whole = putSlot(g_head + head::token, head::tokenSize, token)
        && putSlot(g_head + head::tag1205, head::slotSize, "10")
        && putSlot(g_head + head::tag1207, head::slotSize, t1207)
        && putSlot(g_head + head::mobile, head::slotSize, mobile)
        && putSlot(g_head + head::branch, head::slotSize, branch)
        && putSlot(g_head + head::account, head::slotSize, accountNo)
        && putSlot(g_head + head::password, head::slotSize, password);
    if (!whole || password.empty()) {
        // A value that does not fit its slot would make a wrong head, and so would a login given
        // up on (its password gone at the time-out): no session instead.
        explicit_bzero(g_head, sizeof g_head);
        QEL_TRACE("WT_login reply values too long or its login given up, no session");
    }
    explicit_bzero(TRADELOGIN, sizeof TRADELOGIN);
    if (!accountNo.empty())
        fnd::safeCopy(TRADELOGIN, 20, accountNo, fnd::Charset::UTF8);
    if (!branch.empty())
        fnd::safeCopy(TRADELOGIN + 20, 20, branch, fnd::Charset::UTF8);
    wipeTradePass();
}

void TradeDataEngine::PreProcessResponse(char* text, size_t length)
{
    for (size_t i = 0; i < length && text[i]; ++i)
        if (text[i] == kSOH)
            text[i] = 0;
}

bool TradeDataEngine::beginSessionText(TradeTextBuilder& text, int function, bool sohBeforeHead) const
{
    text.begin(function);
    if (sohBeforeHead)
        text.soh();
    std::string headText;
    if (loginhead(headText))
        text.raw(headText);
    else
        text.fail(TradeTextBuilder::Fault::BadValue);
    if (!headText.empty())
        explicit_bzero(headText.data(), headText.size());
    return text.ok();
}

bool TradeDataEngine::sendCommandText(TradeTextBuilder& text, int function)
{
    // The account's functions need the session a login made: none goes out without one (after a
    // time-out or a server that forgot the session it would go under no token or a dead cookie).
    // A session past its minutes (the process slept) ends first: what the user just asked goes
    // nowhere.
    timeOutIfIdle();
    if (businessParserOf(function + 1) && !hasTradeSession()) {
        QEL_TRACE("WT_request %d refused: no trade session", function);
        text.wipe();
        // An order, cancel or transfer is told plainly that it was not placed, past the session's
        // end notice.
        if (const char* undone = sessionEndedText(function))
            reportLocalFailure(function, trade_failures::Kind::SessionGone, undone);
        else
            reportLocalFailure(function, trade_failures::Kind::SessionEnded, trade_failures::kSessionEnded);
        return false;
    }
    if (!text.ok()) {
        QEL_TRACE("WT_request %d refused: %s", function,
                  text.fault() == TradeTextBuilder::Fault::TooLong ? "too long" : "bad value");
        reportLocalFailure(function, trade_failures::Kind::Invalid,
                           text.fault() == TradeTextBuilder::Fault::TooLong ? kTooLong : kBadValue);
        return false;
    }
    bool sent = requestCBase(text.text().c_str());
    if (!sent) {
        reportLocalFailure(function, trade_failures::Kind::Invalid, kTooLong);
    } else {
        m_requestedRows = requestedRowsOf(text.text(), kMaxRequestedRows);
    }
    text.wipe();
    return sent;
}

bool TradeDataEngine::sendPlainText(TradeTextBuilder& text, int function)
{
    if (!text.ok()) {
        reportLocalFailure(function, trade_failures::Kind::Invalid,
                           text.fault() == TradeTextBuilder::Fault::TooLong ? kTooLong : kBadValue);
        return false;
    }
    bool sent = requestPlain(text.text().c_str(), function);
    if (!sent)
        reportLocalFailure(function, trade_failures::Kind::Invalid, kTooLong);
    else
        m_requestedRows = requestedRowsOf(text.text(), kMaxRequestedRows);
    text.wipe();
    return sent;
}

void TradeDataEngine::ExplanFixString(const char* text, size_t length, void*)
{
    if (!text || length <= 16)
        return;
    std::string_view reply(text, length);
    // The function number stands right after "8=QEL1.0" SOH; a heartbeat reply is one byte
    // longer there and ends here.
    if (reply.compare(9, 6, "21004=") != 0) {
        if (reply.starts_with(kControlHead))
            m_heartTicket = 0;
        if (reply.compare(9, 6, "21008=") == 0) {
            std::string_view code = fieldValue(reply.substr(9, reply.find(kSOH, 9) - 9));
            QEL_TRACE("WT_reply without function, error code %.*s", int(code.size()), code.data());
        }
        return;
    }
    size_t end = reply.find(kSOH, 15);
    std::string_view digits = reply.substr(15, end == std::string_view::npos ? std::string_view::npos : end - 15);
    int function = 0;
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), function);
    if (error != std::errc() || stop != digits.data() + digits.size())
        function = 0;
    std::string_view fields = end == std::string_view::npos ? std::string_view() : reply.substr(end + 1);
    if (replyArrived(function)) {
        // Its screen's request type tag names the newer query of its function by now.
        QEL_TRACE("WT_reply %d dropped: a newer request of its function went out", function);
        lateReply = 0;
        answering = kNotAReply;
        telling = {};
        return;
    }

    if (isDispatchedReply(function)) {
        QEL_TRACE("--解析交易应答%d开始--", function);
        if (function == trade_fn::kLoginReply) {
            getDataChars(reply);
            // The heartbeat and the idle count run from the login, not from the first command.
            setprotecttime(0);
        }
        if (const Parser parse = parserOf(function))
            (this->*parse)(takesWholeReply(function) ? reply : fields);
        QEL_TRACE("--解析交易应答%d结束--", function);
    } else {
        // A failure carries its text in 21009; without one the screen still gets a text of its
        // own, never an earlier failure's.
        std::string_view reason = findTagValue(fields, "21009=");
        setFailure(trade_failures::Kind::Server, reason.empty() ? std::string(kGenericFailure) : std::string(reason));
        if (function == trade_fn::kLogin)
            forgetLoginPassword();
    }
    observer.fireC(function, nullptr);
    lateReply = 0;
    answering = kNotAReply;
    telling = {};
}
