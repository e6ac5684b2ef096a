#pragma once

#include "Core/Timer.h"
#include "Foundation/Secret.h"
#include "Market/DataProvider/MobileAccountList.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Market/DataProvider/ServerInfo.h"
#include "Trade/DataProvider/TradeCommandStamp.h"
#include "Trade/DataProvider/TradeFunctions.h"
#include "Trade/DataProvider/TradeLocalFailures.h"
#include "Trade/DataProvider/TradeRecords.h"
#include "Trade/DataProvider/WTDataEngineObserver.h"
#include "Trade/DataProvider/WTNetAsk.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TradeTextBuilder;

// A framed packet waiting to be handed to the socket layer, with the function it carries
// (0 for a key exchange); wiped as it goes, as the socket layer's copy is.
struct WTDataBlock {
    fnd::SecretBytes data;
    int function { 0 };
    uint64_t ticket { 0 }; // names the packet to the reply awaited for it
    // A command's: gives it its sequence number as it goes out (data carries a provisional one),
    // and keeps it from going once its time is over.
    std::shared_ptr<TradeCommandStamp> stamp;
    // A command built under a trade session: it goes out under that session or not at all.
    bool underSession { false };
    size_t length() const { return data.size(); }
};

// One outstanding request: every trade send shares one id, so there is at most one.
struct WTRequestData {
    int reqId { 0 };
    double curDistance { 0 }; // send time, run-loop seconds
};

// What the engine asks of the trade screen registry: a screen id or a navigation command.
class WTScreenRegistry {
public:
    virtual ~WTScreenRegistry() = default;
    // The navigation command of a session's end (time-out, lost or ended session).
    static constexpr int kTimeOut = 2000;

    // userInfo: for kTimeOut, nothing or the zero-terminated notice to show instead of the
    // time-out's.
    virtual void switchCurView(int screen, void* userInfo) = 0;
};

extern const char* const WT_kRequestNotification;
extern const char* const WT_kResponseNotification;

struct TradeReceiveBuffer;

// The trade engine: builds and frames packets (key exchange, encrypted commands, plain
// requests), hands them to the trade socket layer one at a time, opens what comes back on the
// main thread, routes reply texts by function number and broadcasts them to the trade screens.
// Keeps a session alive with a heartbeat and ends it after the chosen minutes without a command.
class TradeDataEngine {
public:
    static TradeDataEngine& Instance();
    // The program's engine ended for good: its socket thread stopped and waited for, the trade
    // server list emptied, the session and its secrets wiped and the engine destroyed; a later
    // Instance() starts as in a fresh process. The trade screens must be gone first. Main thread.
    static void releaseInstance();

    // The program uses Instance(); tests build engines of their own.
    TradeDataEngine();
    ~TradeDataEngine();
    TradeDataEngine(const TradeDataEngine&) = delete;
    TradeDataEngine& operator=(const TradeDataEngine&) = delete;

    static constexpr int kRequestId = 88888888;
    // Seconds a command may wait for its reply before the user is told, counted from its hand-over
    // to the connection (an instruction held behind an earlier one of its function has them
    // once it goes; held, it waits as long at most).
    static constexpr double kReplyTimeout = 30.0;
    // Instructions told as of unknown outcome whose late reply is still awaited, at most: the
    // newest are kept.
    static constexpr size_t kLateRepliesKept = 16;
    static constexpr double kHeartInterval = 90.0;
    // Seconds between heartbeats; tests shorten it before the session starts.
    double heartInterval { kHeartInterval };

    // Server list: the market engine's trade servers into the socket layer.
    void InitSockServerList();
    void InitSockServerList(const std::vector<ServerInfo>& servers);

    // Packets out.
    void fillCommPackHeader(uint8_t* packet, uint8_t type, uint32_t bodyLength);
    // The queued packet's ticket.
    uint64_t sendRequest(const uint8_t* body, uint32_t length, uint8_t type, void* userdata, int function = 0);
    void requestD(const char* qsname, int version, const char* mobile, int kind);
    // The same under the communication password given (UTF-8) instead of the saved account's: a
    // password typed on the mobile login becomes the account's only once the exchange agrees.
    void requestD(const char* qsname, int version, const char* mobile, int kind, std::string_view commPassword);
    // Fills the CHeader in front of the text at buffer + 29, pads, digests and encrypts in place
    // under the session key; the padded length, 0 when it does not fit.
    uint32_t fillCHeader(uint8_t* buffer, uint8_t compressed, uint32_t textLength, size_t capacity);
    // False (nothing sent) when the text does not fit one command packet.
    bool requestCBase(const char* text);
    void requestheart();
    bool request13028(const char* mobile, const char* typeTag);
    // A plain (type 15) request of one of the functions that need no session key.
    bool requestPlain(const char* text, int function);

    // Texts. The session head from g_head: SOH "21010=" token SOH "1205=10" SOH ... "1030=" SOH;
    // false when a value cannot stand in a field or the head passes 511 bytes.
    bool loginhead(std::string& out) const;
    static bool getDataHead(std::string_view token, std::string_view t1205, std::string_view t1207,
                            std::string_view mobile, std::string_view branch, std::string_view account,
                            std::string_view password, std::string& out);
    // The value of a tag text ("1207=") found at a field start, copied into out (at most
    // size - 1 bytes, terminated); the bytes copied.
    static size_t getHead(std::string_view text, std::string_view tagText, char* out, size_t size);
    // The login reply fills g_head and TRADELOGIN; the typed password is then wiped.
    void getDataChars(std::string_view reply);
    static void PreProcessResponse(char* text, size_t length);
    // "8=QEL1.0" SOH "21004=" function, an SOH when the function has one there, the session head.
    bool beginSessionText(TradeTextBuilder& text, int function, bool sohBeforeHead) const;
    // Sends a built text as a command packet; a spoiled text is not sent and the screens hear
    // the function's failure with a local error text.
    bool sendCommandText(TradeTextBuilder& text, int function);
    bool sendPlainText(TradeTextBuilder& text, int function);

    // Packets in, main thread.
    void procResponse(const uint8_t* data, size_t length, void* userdata);
    void procD(const uint8_t* body, size_t length, void* userdata);
    void procCBase(const uint8_t* body, size_t length, void* userdata);
    void parseC(const char* text, size_t length, void* userdata);
    void ExplanFixString(const char* text, size_t length, void* userdata);
    // Whether the dispatcher routes a reply number to a parser of its own.
    static bool isDispatchedReply(int function);
    // A reply's parser gets the fields after the function number (13057 and 13065: the whole
    // text), SOH separated.
    using Parser = void (TradeDataEngine::*)(std::string_view text);
    // None while that function's parser is not built.
    static Parser parserOf(int function);

    // Queue, pending list and socket thread.
    void doSendRequest();
    void clearRequestQueue(bool flag = false);
    bool addRequestObserver(const WTRequestData& request);
    void clearRequestObserver(int function);
    // The parse pass: takes the whole packets received so far.
    void WT_parserData();
    // What the socket layer's callback does, for bytes or a notify code (length) from any thread.
    void receive(const char* data, int length);
    // A notify code of the socket layer, on the main thread; ended: the layer's connection serial
    // once the connection the code tells of had ended (0: the one in use now).
    void netNotify(int code, uint64_t ended = 0);
    // Bytes not yet parsed (tests).
    size_t receivedBytesWaiting() const;

    // Network alert.
    void showNetWorkTip();
    void alertView(NetworkAlert& alert, int buttonIndex);
    void setNetworkAlert(std::unique_ptr<NetworkAlert> alert);

    // Login, column dictionaries, shareholder accounts. Text arguments are in the wire encoding
    // the screen chose. The long form carries the dictionary list, 1329 and 1330; a
    // communication password of "-1" leaves 1324 out.
    bool request11100(const char* password, const char* branch, const char* account, const char* t1205,
                      const char* mobile, const char* kind, const char* shareholder, const char* commPassword,
                      const char* t1329, const char* t1330, int type);
    bool request11100(const char* password, const char* branch, const char* account, const char* t1205,
                      const char* mobile, const char* kind, const char* shareholder, const char* commPassword,
                      int type);
    bool request12064();
    bool request11154(const char* start, const char* count, int type);
    void ExplanFix11101String(std::string_view text);
    void ExplanFix12065String(std::string_view text);
    void ExplanFix11155String(std::string_view text);

    // The column dictionary of a list reply: titles and field tags, parallel.
    struct ColumnDictionary {
        std::vector<std::string> Headers;
        std::vector<std::string> fields;
    };
    // The list replies whose column dictionaries the login asks for, in the order it asks.
    static constexpr std::array<int, 21> kDictionaryReplies {
        trade_fn::kAssetsReply, trade_fn::kCancellableOrdersReply, trade_fn::kTodayOrdersReply,
        trade_fn::kTodayDealsReply, trade_fn::kDealHistoryReply, trade_fn::kOrderHistoryReply,
        trade_fn::kHoldingsReply, trade_fn::kFundsFlowReply, trade_fn::kUnreadListReply1,
        trade_fn::kUnreadListReply2, trade_fn::kTransferHistoryReply, trade_fn::kShareTransferQuotesReply,
        trade_fn::kAllotmentNumbersReply, trade_fn::kFundInfoReply, trade_fn::kFundOrdersReply,
        trade_fn::kFundDealsReply, trade_fn::kFundHoldingsReply, trade_fn::kFundAccountsReply,
        trade_fn::kAllocationHistoryReply, trade_fn::kTodayAllocationsReply, trade_fn::kAllocationAccountsReply
    };
    // The dictionary of reply N, nothing for a number outside the table.
    const ColumnDictionary* dictionary(int reply) const;
    // Present and not empty: the list parsers of that reply work in dictionary mode.
    bool hasDictionary(int reply) const;

    void ExplanFix11147String(std::string_view text);

    // Mobile-account binding and verification.
    bool request13008(const char* t1205, const char* mobile, const char* commPassword, const char* t32003, int type);
    bool request12010(const char* t1208, const char* t1205, int type);
    bool request13006(const char* mobile, const char* commPassword, const char* kind, const char* account,
                      const char* shareholder, const char* branch);
    bool request13010(const char* mobile, const char* commPassword, const char* kind, const char* account,
                      const char* shareholder, const char* branch);
    bool request13054(const char* mobile);
    bool request13056();
    bool request13064(const char* t1205);
    void ExplanFix13009String(std::string_view text);
    void ExplanFix12011String(std::string_view text);
    void ExplanFix13029String(std::string_view text);
    void ExplanFix13055String(std::string_view text);
    void ExplanFix13057String(std::string_view text);
    void ExplanFix13065String(std::string_view text);
    // The encoded communication passwords of 13055 and 13065 are held only until the
    // verification screen has used them.
    void clearVerificationSecrets();

    // Passwords, regions and branches.
    bool request11106(const char* newPassword);
    bool request11108(const char* t1349, const char* oldPassword, const char* newPassword);
    bool request12058(const char* start, const char* count, const char* mobile);
    bool request12056(const char* start, const char* count, const char* mobile, const char* region);
    void ExplanFix11107String(std::string_view text);
    void ExplanFix11109String(std::string_view text);
    void ExplanFix12059String(std::string_view text);
    void ExplanFix12057String(std::string_view text);

    // --- Business functions: stock orders and queries, share transfer, funds, bank transfers and
    // fund accounts. Arguments are texts in the wire encoding the screen chose, copied unchanged;
    // a request type tag is kept before sending so a local failure reaches the asking screen.
    // Stock orders.
    bool request11102(const char* t1003, const char* t1036, int type);
    bool request11110(const char* t1021, const char* t1019, const char* t1003, const char* t1036, const char* t1041,
                      const char* t1078, const char* t1247, int type);
    bool request11110(const char* t1026, const char* index1021, const char* index1019, const char* index1003,
                      const char* index1036, const char* index1041, const char* index1078, const char* index1247,
                      int type);
    bool request11116(const char* t1026, const char* t1021, const char* t1019, const char* t1003, const char* t1036,
                      const char* t1041, const char* t1029, const char* t1040, int type);
    bool request11114(const char* t1212, const char* t1036, const char* t1037, const char* t1026, const char* t1042,
                      const char* t1019, const char* t1003);
    bool request12020(const char* t1021, const char* t1019, const char* t1003, const char* t1036, const char* t1041,
                      const char* t1040);
    bool request11104(const char* t1028, const char* t1234, int type);
    void ExplanFix11103String(std::string_view text);
    void ExplanFix11111String(std::string_view text);
    void ExplanFix11117String(std::string_view text);
    void ExplanFix11115String(std::string_view text);
    void ExplanFix12021String(std::string_view text);
    void ExplanFix11105String(std::string_view text);

    // Stock queries, one page each.
    bool request11132(const char* t1206, const char* t1277, const char* t1036, const char* t1026);
    bool request11134(const char* t1206, const char* t1277, const char* t1036, const char* t1026);
    bool request11140(const char* t1206, const char* t1277, const char* t1217, const char* t1036, const char* t1026);
    bool request11142(const char* t1022, const char* t1023, const char* t1206, const char* t1277, const char* t1217,
                      const char* t1036, const char* t1026);
    bool request11146(const char* t1019, const char* t1036, const char* t1206, const char* t1277, int type);
    bool request11148(const char* t1022, const char* t1023, const char* t1206, const char* t1277);
    bool request11150(const char* t1022, const char* t1023, const char* t1028, const char* t1206, const char* t1277);
    bool request11136(const char* t1022, const char* t1023, const char* t1206, const char* t1277);
    void ExplanFix11133String(std::string_view text);
    void ExplanFix11135String(std::string_view text);
    void ExplanFix11141String(std::string_view text);
    void ExplanFix11143String(std::string_view text);
    void ExplanFix11149String(std::string_view text);
    void ExplanFix11151String(std::string_view text);
    void ExplanFix11137String(std::string_view text);
    // Amounts of the funds screen: two decimals below 10000, else 万 or 亿 with the digits cut.
    static std::string getAmountString(std::string_view text);
    static std::string FormatNum(float value);

    // Share transfer.
    bool request12072(const char* t1026, const char* index1021, const char* index1019, const char* index1036,
                      const char* index1041, const char* index1040, const char* index1059, const char* index1347);
    bool request12074(const char* t1206, const char* t1277, const char* t1036, const char* t1026);
    void ExplanFix12073String(std::string_view text);
    void ExplanFix12075String(std::string_view text);

    // Fund orders and companies. The plain 11924 needs no session: it always sends 1030 and
    // 21010 empty, so no password or token travels unencrypted.
    bool request11900(const char* kind, const char* t1090, const char* t1093, const char* t1092, const char* t1097);
    bool request11902(const char* t1090, const char* t1042, const char* t1038, const char* t1092);
    bool request11904(const char* t1090, const char* t1095, const char* t1093, const char* t1092);
    bool request11914(const char* t1090, const char* t1096);
    bool request11918(const char* t1115, const char* t1031, const char* t1182, const char* t1185, const char* t1290,
                      const char* t2002, const char* t1025, const char* t1293, const char* t1114, const char* t1018,
                      const char* t1184, const char* t1183);
    bool request11924(const char* t1011, const char* t1206, const char* t1277, int type);
    bool request11924(const char* t1206, const char* t1277, const char* t1011, const char* t1207, const char* t1205,
                      const char* t1203, const char* t1005, const char* t1016, int type);
    bool request12018(const char* t1026, const char* t1021, const char* t1019, const char* t1003, const char* t1036,
                      const char* t1041, const char* t1040, int type);
    bool request12052();
    void ExplanFix11901String(std::string_view text);
    void ExplanFix11903String(std::string_view text);
    void ExplanFix11905String(std::string_view text);
    void ExplanFix11915String(std::string_view text);
    void ExplanFix11919String(std::string_view text);
    void ExplanFix12019String(std::string_view text);
    void ExplanFix12053String(std::string_view text);
    void ExplanFix11925String(std::string_view text);

    // Fund queries. A fund code of "-1" leaves 1090 out of 11906. The plain 11916 sends 1030 and
    // 21010 empty, like the plain 11924.
    bool request11906(const char* t1090, const char* t1206, const char* t1277, int type);
    bool request11908(const char* t1022, const char* t1023, const char* t1206, const char* t1277, int type);
    bool request11912(const char* t1022, const char* t1023, const char* t1206, const char* t1277);
    bool request11916(const char* t1090, const char* t1206, const char* t1277, int type);
    bool request11916(const char* t1090, const char* index1206, const char* index1277, const char* index1321, int type);
    bool request11916(const char* t1090, const char* t1115, const char* t1206, const char* t1277, const char* t1207,
                      const char* t1205, const char* t1203, const char* t1005, const char* t1016, int type);
    bool request11926(const char* t1206, const char* t1277);
    void ExplanFix11907String(std::string_view text);
    void ExplanFix11909String(std::string_view text);
    void ExplanFix11913String(std::string_view text);
    void ExplanFix11917String(std::string_view text);
    void ExplanFix11927String(std::string_view text);

    // Bank transfers and fund accounts.
    bool request11130(int type);
    bool request11122(const char* direction, const char* t1186, const char* t1031, const char* t1189,
                      const char* t1192, const char* t1028, int type);
    bool request11124(const char* t1186, const char* t1022, const char* t1023, const char* t1206, const char* t1277,
                      const char* t1028);
    bool request11126(const char* t1186, const char* t1031, const char* t1189, const char* t1028);
    bool request12092();
    bool request12094(const char* t1405, const char* t1406, const char* t1192, const char* t1028);
    bool request12100(const char* t1406, const char* t1028);
    bool request12096(const char* t1028, const char* t1022, const char* t1023, const char* t1206, const char* t1277);
    bool request12098(const char* t1028, const char* t1206, const char* t1277);
    void ExplanFix11131String(std::string_view text);
    void ExplanFix11123String(std::string_view text);
    void ExplanFix11125String(std::string_view text);
    void ExplanFix11127String(std::string_view text);
    void ExplanFix12093String(std::string_view text);
    void ExplanFix12095String(std::string_view text);
    void ExplanFix12097String(std::string_view text);
    void ExplanFix12099String(std::string_view text);
    void ExplanFix12101String(std::string_view text);
    // The parser of a business reply, none for any other number.
    static Parser businessParserOf(int function);

    // Stock orders: request type tags, one-value replies, the funds rows.
    int SearchHQType { 0 };
    int TYPE11110 { 0 };
    int TYPE11116 { 0 };
    int TYPE11104 { 0 };
    std::string Str1061;
    std::string GPWT1042;
    std::string WTCD1208;
    std::string QZXQ1042;
    std::vector<CapitalTableList> ZCCX11104;
    std::string ZJYE1078;

    // Stock queries (the holdings list is above); counts are the server's totals (1289).
    int TYPE11146 { 0 };
    std::string GFCX1061;
    std::string GFCX1019;
    std::vector<CancelTableList> JYCD11132;
    int JYCDCOUNT { 0 };
    std::vector<EntrustTableList> DRWT11134;
    int DRWTCOUNT { 0 };
    std::vector<BargainTableList> DRCJ11140;
    int DRCJCOUNT { 0 };
    std::vector<BargainTableHList> LSCJ11142;
    int LSCJCOUNT { 0 };
    std::vector<LuckyTableList> XGPH11148;
    int COUNT11149 { 0 };
    std::vector<CheckingTableList> ZJLS11150;
    int ZJLSCOUNT { 0 };
    std::vector<HistoryBargainTableHList> LSWT11136;
    int LSWTCOUNT { 0 };

    // Share transfer.
    std::string GFZRWT1042;
    std::vector<MarketInquiryList> GFZR12074;
    int GFZRCOUNT { 0 };

    // Fund orders and companies. Array1089 and Array1115 hold one entry per row.
    std::string KFJJ1042;
    std::string NSS11903;
    std::string JJZH1208;
    std::string FHFS1208;
    std::string JJKH1042;
    std::string CNJJ1042;
    std::string KHZL1018, KHZL1025, KHZL1182, KHZL1183, KHZL1184, KHZL1185, KHZL1290, KHZL2002;
    std::vector<std::string> Array1089;
    std::vector<std::string> Array1115;
    std::vector<FundMarketTableList> JJHQ11925;
    int JJHQCOUNT { 0 };
    int FundEntrustType { 0 };
    int TYPE11924 { 0 };
    int TYPE12018 { 0 };

    // Fund queries.
    int TYPE11906 { 0 };
    int TYPE11908 { 0 };
    int SFundCodeType { 0 };
    std::vector<FundHoldingTableList> FUHO11906;
    int COUNT11907 { 0 };
    std::vector<FundEntrustTableList> JJDR11908;
    int COUNT11909 { 0 };
    std::vector<FundBargainTableList> JJCJ11912;
    int JJLSCOUNT { 0 };
    std::vector<FundMessageTableList> JJXX11917;
    int JJXXCOUNT { 0 };
    std::string Str1091, Str1094, Str1089, Str1123, Str1043;
    std::vector<FundOpenTableList> KHCX11926;
    int KHCXCOUNT { 0 };

    // Bank transfers and fund accounts. The six Array lists of 11131 hold one entry per bank, an
    // empty text where the bank lacks the tag, so index i always describes bank i.
    std::vector<TransferList> CXBA11130;
    std::vector<std::string> Array1186, Array1187, Array1303, Array1339, Array1340, Array1028;
    std::string YZZZ1208;
    std::string YHYE1194;
    std::vector<TransferTableList> ZZCX11124;
    int ZZCXCOUNT { 0 };
    std::vector<FundsFlittingList> ZJDB12093;
    int COUNT12093 { 0 };
    std::string ZJDB1208;
    std::string ZJGJ1208;
    std::vector<MarketInquiryList> LSZJ12097;
    int COUNT12097 { 0 };
    std::vector<FundsInquiryTableList> DRDB12099;
    int COUNT12099 { 0 };
    int TYPE11130 { 0 };
    int TYPE11122 { 0 };
    int TransferType { 0 };
    // --- End of business functions.

    // Session keeping: heartbeat every 90 s while a token exists, time-out after the PROTECTOR
    // minutes without a command. Both run as timers on the main run loop, each on its own, started
    // by the login reply and by any send under a session. The idle count is time on the loop's
    // clock (the boot clock: a stopped process or a closed lid counts), not ticks that ran; it is
    // looked at every second and at its deadline.
    // Restarts the idle count from `seconds` (0: the time-out form's "确定"), with the minutes now
    // in PROTECTOR.
    void setprotecttime(int seconds);
    // Seconds since the idle count last started: the last command, the login, or the count's
    // start with the minutes chosen.
    double protecttime() const;
    // The PROTECTOR minutes were chosen: in force at once, a count not yet running starts.
    void protectorChanged();
    void doHeart();
    void doSome();
    // A session past its chosen minutes ends now (doSome) before anything more goes out on it;
    // true when it did. Asked at every door out and at waking, not only by the count's timer: after
    // a sleep that timer may fire after a heartbeat, a screen's query or the user's order.
    bool timeOutIfIdle();
    // The server answered a command under our cookie without naming a function: it no longer
    // knows the session. The user is logged out as by the time-out and told so once.
    void sessionUnknown(std::string_view reply);
    bool isHeartRunning() const { return m_heartTimer.isValid(); }

    // An order, cancel or transfer whose reply does not come may still have been carried out.
    // Its text tells the user so and where to look; nullptr for a function without such an
    // effect (its reply can simply be asked for again).
    static const char* unknownOutcomeText(int function);
    // The same instruction given up on before any byte of it went out (no connection could be
    // made in its 30 s): nothing was done, and the user may send it again.
    static const char* notSentText(int function);
    // The same, held back all its 30 s because the previous instruction of its function was still
    // unanswered.
    static const char* heldText(int function);
    // Not carried out because its session ended first: taken back unsent when the session ended
    // (退出委托, the time-out, a change of account), or refused by a server that no longer knew
    // the session.
    static const char* sessionEndedText(int function);
    // The function whose reply was given up on (time-out or lost connection), reported to the
    // screens as that function's failure with unknownOutcomeText in Str21009; 0 once the next
    // command goes out. Nothing of which a byte went out is ever sent again.
    int unknownOutcome { 0 };
    // The ticket of the instruction whose outcome was told unknown last (with unknownOutcome),
    // and, while a reply is dispatched, that of the instruction given up on which it answers
    // (0 for any other reply): the screens replace that notice with the reply.
    uint64_t unknownTicket { 0 };
    uint64_t lateReply { 0 };
    // While the screens hear what became of an instruction (an order, cancel, transfer or fund
    // instruction: its reply, its refusal, or a failure told here), which one; told is false for
    // anything else. What a screen shows then is that instruction's notice (wt::showAlert).
    static constexpr unsigned kNoSession = ~0u;
    struct Instruction {
        bool told { false };
        uint64_t ticket { 0 };  // 0: none names it any more
        // The trade session it was given under (tradeSessionSerial), kNoSession when none was.
        unsigned session { kNoSession };
    };
    Instruction telling;
    // While a server's reply is told to the screens: the ticket of the request it answers, 0 when
    // it answers none awaited (a query's reply after its time-out gave it up, or one replaced by a
    // newer query). kNotAReply while what the screens hear is no reply of the server.
    static constexpr uint64_t kNotAReply = ~uint64_t(0);
    uint64_t answering { kNotAReply };
    // The ticket of the newest request queued: a screen keeps it to know its own reply.
    uint64_t lastTicket() const { return m_nextTicket; }
    // Replies awaited now, oldest first (tests).
    std::vector<int> awaitedReplies() const;
    // Tests without a socket thread: the queued packets are taken as a socket thread takes and
    // writes them, on the connection in use (commands take their sequence numbers, in order; one
    // past its time stays, and what is behind it).
    void takeQueueAsSent();
    // Forgets every awaited reply without telling anyone: the session is gone and nothing it
    // sent can be carried out (and tests between cases).
    void forgetAwaitedReplies();
    bool isProtectorRunning() const { return m_protectTimer.isValid(); }

    // Where the client random of the key exchange comes from (the kernel's by default).
    using RandomSource = std::function<void(uint8_t* bytes, size_t count)>;
    void setRandomSource(RandomSource source);
    // The communication password (UTF-8) of the selected saved mobile account; by default
    // MobileAccountArray[entrustIndex].
    std::function<std::string()> selectedAccountPassword;

    // Session fields.
    uint8_t m_compressed { 0 };
    uint32_t m_cookie { 0 };
    uint32_t m_synID { 0 };

private:
    // The counter behind m_seq, shared with the command packets' stamps; made before m_seq binds.
    std::shared_ptr<std::atomic<uint32_t>> m_sequence { std::make_shared<std::atomic<uint32_t>>(0) };

public:
    // The sequence number of the next command packet to go out: set by the key exchange, taken
    // by each command packet (heartbeats too) as its first byte goes out, on the socket thread.
    std::atomic<uint32_t>& m_seq { *m_sequence };
    uint8_t m_rs[16] {};
    char pws[100] {};
    uint8_t privatepws[16] {};
    int32_t Judgekey { 0 };
    int32_t DType { 0 };
    std::string Str21009;
    // What Str21009 stands for; the two are set together, by setFailure.
    trade_failures::Kind failureKind { trade_failures::Kind::Server };
    int32_t TYPE13028 { 0 };
    std::string str1291;
    std::string str1292;
    std::string str1416;

    // Login and dictionaries.
    int LoginWTType { 0 };
    int GDSearchType { 0 };
    std::vector<std::string> GDYD1019;
    std::vector<std::string> GDYD1021;
    std::array<ColumnDictionary, 21> columnDictionaries;
    std::vector<HoldingTableList> CGMX11146;
    int CGMXCOUNT { 0 };
    // The shareholder account of the holdings row being sold (first element), set before
    // navigation command 400.
    std::vector<std::string> CGMX1091;

    // Bound accounts and verification. The Array lists hold one entry per row.
    std::vector<TradeAccountList> ACCO13008;
    std::vector<std::string> Array1021;
    std::vector<std::string> Array1016;
    std::vector<std::string> Array1005;
    std::vector<JudgeNewAccountList> JUDGE13008;
    int AccoMsgType { 0 };
    std::vector<std::string> NSMA12011;
    int TYPE12011 { 0 };
    std::string NSS13029;
    std::string STR13055;
    std::string STR13057;
    std::vector<std::string> name13057array;
    std::vector<std::string> value13057array;
    std::string STRSJHM;
    std::string STR13065;

    // Passwords, regions and branches; codes and names paired row by row.
    std::string XGMM1208;
    std::string STR11109;
    std::vector<std::string> Array1295;
    std::vector<std::string> Array1296;
    std::vector<std::string> DepartArray1005;
    std::vector<std::string> Array1006;

    // Saved mobile accounts (kept by the user data) and the selected one.
    std::vector<MobileAccountList>& MobileAccountArray;
    int entrustIndex { 0 };

    std::deque<WTDataBlock> requestQueue;
    std::vector<WTRequestData> requestObserver;
    std::atomic<bool> isCreatNewSockCtx { true };
    bool bInitStatus { true };  // YES until the server-list answer gave the trade servers
    int nNetWorkStatus { 0 };
    int requestFailureCount { 0 };
    int requestMaxFailCount { 1 };
    std::unique_ptr<NetworkAlert> alertNetwork;
    bool networkActivityIndicatorVisible { false };
    WTDataEngineObserver observer;
    // The trade screen registry (the trade shell sets it).
    WTScreenRegistry* screenRegistry { nullptr };

private:
    friend struct TradeReceiveBuffer;
    static void WT_recvDataFunc(const std::shared_ptr<TradeReceiveBuffer>& buffer, const char* data, int length,
                                uint64_t thread);
    bool plainReplyAllowed(int function) const;
    void notePlainForm(int function, bool plain);
    void wipeSessionKey();
    const MobileAccountList* selectedAccount() const;
    void startSessionTimers();
    // Ends the session as the time-out does; message (nullptr for the time-out's own) goes to
    // the screen registry with WTScreenRegistry::kTimeOut.
    void endSession(const char* message);
    void stopHeart();
    void stopProtector();
    void protectTick();
    void armProtector();
    // When the chosen minutes without a command are up, on the run loop's clock.
    double idleDeadline() const;
    // Hands the deadline timeOutIfIdle holds the session to (none while the count is not running)
    // to the stamps of its commands; called whenever the count starts, restarts or its minutes
    // change.
    void publishIdleDeadline();
    // The session's buffers were cleared: nothing built under it goes out any more, and an
    // instruction taken back is told as not placed.
    void sessionCleared();
    void tellSessionEnded(const std::vector<std::pair<int, Instruction>>& instructions);
    // A reply is awaited for function (kKeyExchangeReply for a key exchange) until it or its
    // failure comes, or the time-out tells the user.
    static constexpr int kKeyExchangeReply = -1;
    void awaitReply(int function, uint64_t ticket);
    // The queries awaited so far are awaited no more; those that went out wait for their replies
    // unawaited, stale when the newer query is of their function (0: none is).
    void replaceQueries(int function, const std::vector<uint64_t>& neverSent = {});
    // True when the reply answers a query replaced by a newer one of its function: it is dropped.
    bool replyArrived(int function);
    void replyTimedOut();
    // The trade password a login leaves in TRADEPASS for the head of its session goes once no
    // login awaits its reply: refused, given up on or dropped.
    void forgetLoginPassword();
    // The awaited reply will not come: for an order, cancel or transfer the screens hear that
    // its outcome is unknown; false for any other function.
    bool giveUpOnReply(int function, const Instruction& which);
    // The instruction never left: the screens hear its failure with notSentText, or heldText
    // when it was held behind an earlier one of its function.
    void tellNotSent(int function, const Instruction& which, bool held = false);
    // observer.fireC with `telling` naming the instruction meanwhile.
    void tellInstruction(int function, const Instruction& which);
    // The session a command queued now goes under.
    static unsigned sessionOfNewCommand();
    // Every request handed over on a connection that ended before serial `ended` has lost its
    // reply: an order's, cancel's or transfer's outcome is told as unknown now. One the end
    // dropped before its first byte is offered again within its 30 s. True when one was told.
    bool connectionEnded(uint64_t ended);
    // The engine ends the connection itself (a garbled or stuck stream); what it owed is told
    // once the bytes already received have been read.
    void endConnection();
    void postConnectionEnded(uint64_t ended);
    // Drops what is not yet written, except orders, cancels and transfers still awaited: another
    // request never replaces one of those. The functions of the dropped packets go to `dropped`.
    void dropUnsent(std::vector<int>* dropped);
    // Also holds the connection open while a reply is awaited on it.
    void armReplyTimer();
    // A reply names only its function: whether the queued instruction must not go out yet, for
    // an earlier one of its function awaits its reply on the connection.
    bool heldBack(const WTDataBlock& block) const;
    // The 30 s of the earlier instruction of its function that the queued one waits for while its
    // reply may still come in time, 0 when none does.
    double heldUntil(const WTDataBlock& block) const;
    // doSendRequest again once the current event is over.
    void postSend();
    // A heartbeat lost with its connection goes out once more, on the next one.
    void postHeart();
    // Tells the screens, after the current call, that a request of function failed locally.
    void reportLocalFailure(int function, trade_failures::Kind kind, const char* reason);
    void setFailure(trade_failures::Kind kind, std::string text)
    {
        Str21009 = std::move(text);
        failureKind = kind;
    }
    void reportDropped(const std::vector<int>& functions);
    void readDictionaryRows(std::string_view text);
    void addDictionaryField(std::string_view value);

    std::shared_ptr<TradeReceiveBuffer> m_receive;
    RandomSource m_random;
    bool m_keyExchangePending { false };
    bool m_plain11916 { false };
    bool m_plain11924 { false };
    // The packets handed to the socket layer's ring, newest last.
    struct Handed {
        uint64_t ticket;
        int function;
        bool underSession;
    };
    std::deque<Handed> m_handed;
    // A reply awaited for a request. Each order, cancel or transfer keeps its own until its reply
    // or its failure comes, 30 s pass or its connection ends; of the other requests only the
    // newest is awaited. An order given up on by the time-out stays here while its connection
    // lasts, so that its reply, should it still come, answers it and no later order. A query that
    // went out and was replaced by a newer one stays too, unawaited, while its connection lasts and
    // its 30 s run, so that its reply answers it: dispatched like any other, unless a newer query
    // of its function went out since (its screen's request type tag now names the newer one).
    struct Awaited {
        int function { 0 };
        uint64_t ticket { 0 };
        double deadline { 0 };
        uint64_t handedOn { 0 }; // the layer's connection serial at hand-over; 0 while queued
        bool instruction { false };
        bool givenUp { false };
        bool replaced { false }; // a query no longer awaited: a newer one is
        bool stale { false };    // replaced by a newer query of its own function: its reply is dropped
        bool offered { false }; // handed over once: its 30 s run from then
        bool underSession { false };
        unsigned session { kNoSession };
        // An instruction's packet, offered again when an end drops it before its first byte.
        fnd::SecretBytes packet;
        std::shared_ptr<TradeCommandStamp> stamp;
        // An order, cancel or transfer whose user has not yet been told it may be lost: its reply
        // or its fate is still owed to its screen.
        bool isOpenInstruction() const { return instruction && !givenUp; }
        std::pair<int, Instruction> told() const { return { function, { true, ticket, session } }; }
    };
    std::deque<Awaited> m_awaited;
    // An instruction stays queued behind an earlier one of its function (heldBack).
    bool m_heldBack { false };
    // An instruction was just told it could not reach the broker: the end of the dialling for it
    // is not told again; the next send or received data forgets it.
    bool m_unreachedTold { false };
    // The heartbeat out and not yet answered (0: none), its connection serial once handed over,
    // and whether it is already the one sent again after a loss.
    uint64_t m_heartTicket { 0 };
    uint64_t m_heartHandedOn { 0 };
    bool m_heartResent { false };
    uint64_t m_nextTicket { 0 };
    // Row count (1277) of the last request that asked for one.
    int m_requestedRows { kMaxRequestedRows };
    static constexpr int kMaxRequestedRows = 1000;
    std::vector<uint8_t> m_expanded;
    std::vector<uint8_t> m_scratch;
    std::string m_text;
    std::string m_reply;
    base::TimerHandle m_heartTimer;
    base::TimerHandle m_protectTimer;
    // When the idle count started, on the run loop's clock.
    double m_idleSince { 0 };
    // The idle deadline as the socket thread reads it in the stamps of the commands built under
    // this session (TradeCommandStamp::Deadline); a session that ends sets it past for good and
    // the next session gets its own.
    std::shared_ptr<std::atomic<double>> m_sessionDeadline { std::make_shared<std::atomic<double>>(TradeCommandStamp::kNever) };
    base::TimerHandle m_replyTimer;
};
