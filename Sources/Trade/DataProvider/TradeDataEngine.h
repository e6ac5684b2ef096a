#pragma once

#include "Core/Timer.h"
#include "Market/DataProvider/MobileAccountList.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Market/DataProvider/ServerInfo.h"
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
#include <vector>

class TradeTextBuilder;

// A framed packet waiting to be handed to the socket layer, with the function it carries
// (0 for a key exchange).
struct WTDataBlock {
    std::vector<uint8_t> data;
    int function { 0 };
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

    // The program uses Instance(); tests build engines of their own.
    TradeDataEngine();
    ~TradeDataEngine();
    TradeDataEngine(const TradeDataEngine&) = delete;
    TradeDataEngine& operator=(const TradeDataEngine&) = delete;

    static constexpr int kRequestId = 88888888;
    // Seconds a command may wait for its reply before the user is told.
    static constexpr double kReplyTimeout = 30.0;
    static constexpr double kHeartInterval = 90.0;

    // Server list: the market engine's trade servers into the socket layer.
    void InitSockServerList();
    void InitSockServerList(const std::vector<ServerInfo>& servers);

    // Packets out.
    void fillCommPackHeader(uint8_t* packet, uint8_t type, uint32_t bodyLength);
    void sendRequest(const uint8_t* body, uint32_t length, uint8_t type, void* userdata, int function = 0);
    void requestD(const char* qsname, int version, const char* mobile, int kind);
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
    void receive(const char* data, int length) { WT_recvDataFunc(m_receive, data, length); }
    // A notify code of the socket layer, on the main thread.
    void netNotify(int code);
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
    static constexpr std::array<int, 21> kDictionaryReplies { 11105, 11133, 11135, 11141, 11143, 11137, 11147,
                                                              11151, 11153, 12025, 11125, 12075, 11149, 11917,
                                                              11909, 11913, 11907, 11927, 12097, 12099, 12093 };
    // The dictionary of reply N, nothing for a number outside the table.
    const ColumnDictionary* dictionary(int reply) const;
    // Present and not empty: the list parsers of that reply work in dictionary mode.
    bool hasDictionary(int reply) const;

    // A list reply into records: paged layout, dictionary or fixed mode by the reply's dictionary.
    template <typename Record>
    void parseTableList(std::string_view text, int reply, std::vector<Record>& list, int* count);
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

    // Session keeping: heartbeat every 90 s while a token exists, time-out after the PROTECTOR
    // minutes without a command. Both run as timers on the main run loop.
    void setprotecttime(int seconds) { protecttime = seconds; }
    void doHeart();
    void doSome();
    bool isHeartRunning() const { return m_heartTimer.isValid(); }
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
    uint32_t m_seq { 0 };
    uint8_t m_rs[16] {};
    char pws[100] {};
    uint8_t privatepws[16] {};
    int32_t Judgekey { 0 };
    int32_t DType { 0 };
    std::string Str21009;
    int32_t TYPE13028 { 0 };
    int protecttime { 0 };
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
    static void WT_recvDataFunc(const std::shared_ptr<TradeReceiveBuffer>& buffer, const char* data, int length);
    bool plainReplyAllowed(int function) const;
    void notePlainForm(int function, bool plain);
    void wipeSessionKey();
    const MobileAccountList* selectedAccount() const;
    void startSessionTimers();
    void stopHeart();
    void stopProtector();
    void protectTick();
    // A reply is awaited for function (kKeyExchangeReply for a key exchange) until it or its
    // failure comes, or the time-out tells the user.
    static constexpr int kKeyExchangeReply = -1;
    void awaitReply(int function);
    void replyArrived(int function);
    void replyTimedOut();
    // Tells the screens, after the current call, that a request of function failed locally.
    void reportLocalFailure(int function, const char* reason);
    void reportDropped(const std::vector<int>& functions);
    void readDictionaryRows(std::string_view text);
    void addDictionaryField(std::string_view value);

    std::shared_ptr<TradeReceiveBuffer> m_receive;
    RandomSource m_random;
    bool m_keyExchangePending { false };
    bool m_plain11916 { false };
    bool m_plain11924 { false };
    // Functions of the packets handed to the socket layer's ring, newest last.
    std::deque<int> m_handed;
    int m_awaiting { 0 };
    // Row count (1277) of the last request that asked for one.
    int m_requestedRows { kMaxRequestedRows };
    static constexpr int kMaxRequestedRows = 1000;
    std::vector<uint8_t> m_expanded;
    std::vector<uint8_t> m_scratch;
    std::string m_text;
    std::string m_reply;
    base::TimerHandle m_heartTimer;
    base::TimerHandle m_protectTimer;
    base::TimerHandle m_replyTimer;
};
