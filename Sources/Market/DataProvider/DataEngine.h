#pragma once

#include "Core/Timer.h"
#include "Foundation/Text.h"
#include "Foundation/PropertyList.h"
#include "Foundation/Secret.h"
#include "Graphics/Image.h"
#include "Market/DataProvider/AskStand.h"
#include "Market/DataProvider/DataBlock.h"
#include "Market/DataProvider/DataEngineObserver.h"
#include "Market/DataProvider/HeldDay.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/DataProvider/KLinePeriods.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Market/DataProvider/RequestData.h"
#include "Market/DataProvider/SaveWriter.h"
#include "Market/DataProvider/SeriesAsks.h"
#include "Market/DataProvider/ServerInfo.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/ReportData.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/TradeUserData.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Market/DataProvider/ListColumns.h"
#include "Market/DataProvider/UpDownInfo.h"
#include "Market/DataProvider/DataEngineListRecords.h"
#include "Market/DataProvider/CapitalInfoItem.h"
#include "Market/DataProvider/IndexBigItem.h"
#include "Market/DataProvider/IndexGXItem.h"
#include "Market/DataProvider/Level2Catter.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/DataProvider/StockScatterItem.h"
#include "Market/DataProvider/stockERListItem.h"
// account, pools and funds records
#include "Market/DataProvider/IndexItem.h"
#include "Market/DataProvider/OpenFundHoldItem.h"
#include "Market/DataProvider/OpenFundList_Memory.h"
#include "Market/DataProvider/OpenFundList_Stock.h"
#include "Market/DataProvider/OpenFundNewsItem.h"
#include "Market/DataProvider/OpenFundSharesItem.h"
#include "Market/DataProvider/OpenFundStructItem.h"
#include "Market/DataProvider/OpenFundTrendItem.h"
#include "Market/DataProvider/PromptTextItem.h"
#include "Market/DataProvider/RMBRateItem.h"
#include "Market/DataProvider/SPoolNewerInfo.h"
#include "Market/DataProvider/SPoolPoolInfo.h"
#include "Market/DataProvider/SPoolStockList.h"
#include "Market/DataProvider/ScrollTextItem.h"
#include "Market/DataProvider/UserPower.h"
#include <map>
#include "Socket/Socket.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace base {
struct Notification;
}

// What the engine keeps of the indicators over its K-line bars. Their library stands above the
// engine and fills it (Market/Tech/KLineIndicators.h); the engine only drops them with the bars.
class KTechHolder {
public:
    virtual ~KTechHolder() = default;
    virtual void clear() = 0;
};

extern const char* const kRequestNotification;
extern const char* const kResponseNotification;
// Posted (the engine as its object) when what the open screens show may no longer be what the
// broker says for now; see MarketBreaks.
extern const char* const kMarketBreakNotification;

class ConnectionHealth;
class KlineAsking;
class MarketBreaks;
class MarketOutbox;
class NetworkAlert;
class TradingSession;
enum class KlineAsk : int32_t;

// The market engine: frames, queues and sends every market request over the market socket
// thread, and takes in and dispatches the answers. One for the process, reached through
// Instance(); everything runs on the main thread except the receive callback. Four of its parts
// have homes of their own: the outbound queue (MarketOutbox), breaks and the silent login
// (MarketBreaks), the connection's health (ConnectionHealth) and K-line asking (KlineAsking).
class DataEngine {
public:
    static DataEngine& Instance();
    // The program's engine ended for good: its socket thread stopped and waited for, the
    // process-wide server list emptied, the user data saved and the engine destroyed, with the
    // trade-side user data it filled. A later Instance() starts as in a fresh process. The
    // screens that observe it must be gone first. Main thread.
    static void releaseInstance();

    // The program uses Instance(); tests build engines of their own.
    DataEngine();
    ~DataEngine();
    DataEngine(const DataEngine&) = delete;
    DataEngine& operator=(const DataEngine&) = delete;

    // Market packet header: tag, data type, two attribute bytes, payload length.
    static constexpr int kHeaderSize = 7;

    static void setHeader(uint8_t* buffer, int datatype, int length);
    // A market string: 16-bit length then the bytes. Returns the encoded size; writes only
    // when buffer is given.
    static int writeString(const char* text, uint8_t* buffer);
    void builderTag(int tagkind, int datatype);
    void builderSpecTag();

    // The only entry for sending: the buffer is the caller's and is copied. The rest forward to
    // the outbound queue.
    void sendRequest(const uint8_t* data, int length, void* userdata = nullptr, int begintag = 0,
                     int endtag = 0);
    void beginGroupPack();
    void endGroupPack();
    void doSendRequest();
    MarketOutbox& outbox() { return *m_outbox; }
    const MarketOutbox& outbox() const { return *m_outbox; }
    // The screens' clearing (another security or list opens): their requests not yet handed go,
    // and so does the connection when some were; the user's own requests queued stay and go once.
    void clearRequestQueue(int flag = 0);

    bool addRequestObserver(const RequestData& request);
    // A data type removes its entries; -1 sweeps out the stale ones, after the lifetime rule
    // (ConnectionHealth::sweep).
    void clearRequestObserver(int datatype);
    void timerListening(base::Timer& timer);
    // The connection's health: the lifetime rule, the failures and the network alert.
    ConnectionHealth& health() { return *m_health; }
    // Whether an answer of the type is still to come: its request queued, or handed to the
    // connection open now within its lifetime. A wait for one ends when this ends.
    bool answerAwaited(int datatype) const;
    void requsetCallBack(const base::Notification& notification);
    void responseCallback(const base::Notification& notification);

    // Start-up watchdog, armed by every drain while start-up runs.
    void timerouttimer(base::Timer& timer);
    void initialRequest();

    // The socket thread's receive callback; defined with the answer intake.
    static void recvDataFunc(const uint8_t* data, uint32_t length);

    // Tests replace the socket layer with a stand-in; what the old one carried is never answered.
    void setNetSocketCalls(const NetSocketCalls& calls);
    // The minutes held tied to no connection, as at a start: for tests that hold them by hand.
    void forgetHeldDays();
    // Tells the market socket thread to end; the next send starts a new one.
    void endNetInstance() { netcalls.EndInstance(); }

    // ==== answer intake, dispatch and observer registry (added by the intake work) ====
    // Everybody registers here for the parsed answers.
    DataEngineObserver observer;

    // Socket thread: bytes are appended under the guard and one parse pass goes to the main loop;
    // a notify code (no data, the code in length) hands all its follow-up work to the main loop,
    // in order.
    void recvData(const uint8_t* data, uint32_t length);
    // The engine recvDataFunc feeds: Instance() unless a test names another. An engine stops
    // being fed as its destruction begins.
    static void setReceivingEngine(DataEngine* engine);
    // Main thread: work that lapses if the engine is gone by the time the loop runs it.
    void postMain(std::function<void()> work);
    void doProcResponse();
    void parserData();
    // Length of the longest prefix made of whole packets.
    static int getTheEndPackage(const uint8_t* buffer, int length);
    void procResponse(const uint8_t* bytes, int length, void* userdata);
    // One market string into a fixed buffer, bounded by the payload and the buffer; returns the
    // bytes consumed, or 0 (buffer emptied) when the string runs past the payload.
    static int readStringtoBuffer(const uint8_t* position, size_t available, char* buffer, size_t capacity,
                                  fnd::Charset charset = fnd::Charset::GB18030);
    template <size_t N>
    static int readStringtoBuffer(const uint8_t* position, size_t available, char (&buffer)[N],
                                  fnd::Charset charset = fnd::Charset::GB18030)
    {
        return readStringtoBuffer(position, available, buffer, N, charset);
    }
    size_t receivedByteCount();
    // The buffer ends in a packet that is not whole yet.
    bool unfinishedPacketWaiting();

    // Parse operations, one per answer kind: payload behind the header and its length.
    void parseServerlistData(const uint8_t* payload, int length);
    void parseDelegateInfo(const uint8_t* payload, int length);
    void parseComPws(const uint8_t* payload, int length);
    void parseCrmSelfStock(const uint8_t* payload, int length);
    void parseComService(const uint8_t* payload, int length);
    void parseKeyQuery(const uint8_t* payload, int length);
    void parseMinute(const uint8_t* payload, int length);
    void parseMargMinute(const uint8_t* payload, int length);
    void parseDynamic(const uint8_t* payload, int length);
    void parseBuySell(const uint8_t* payload, int length);
    void parseReport(const uint8_t* payload, int length);
    void parseUpDown(const uint8_t* payload, int length);
    void parseIndex(const uint8_t* payload, int length);
    void parseOpenFundList(const uint8_t* payload, int length);
    void parseOpenFundMoneyList(const uint8_t* payload, int length);
    void parseOpenFundInfo(const uint8_t* payload, int length);
    void parseOpenFundTrend(const uint8_t* payload, int length);
    void parseOpenFundHolderStock(const uint8_t* payload, int length);
    void parseOpenFundShares(const uint8_t* payload, int length);
    void parseOpenFundStruct(const uint8_t* payload, int length);
    void parseOpenFundDetail(const uint8_t* payload, int length);
    void parseOpenNewsList(const uint8_t* payload, int length);
    void parseOpenNewsCentent(const uint8_t* payload, int length);
    void parseRMBRate(const uint8_t* payload, int length);
    void parseStockRelInfo(const uint8_t* payload, int length);
    void parseImageAd(const uint8_t* payload, int length);
    void parseUserReg(const uint8_t* payload, int length);
    void parseValidReg(const uint8_t* payload, int length);
    void parsePcUserLogiin(const uint8_t* payload, int length);
    void parseMobilePhone(const uint8_t* payload, int length);
    void parseUserLevel(const uint8_t* payload, int length);
    void parseSelStock(const uint8_t* payload, int length, int type);
    void parseScrollText(const uint8_t* payload, int length);
    void parseHomePage(const uint8_t* payload, int length);
    void parseLevel2BuySellInfo(const uint8_t* payload, int length);
    void parseDelegateQueue(const uint8_t* payload, int length);
    void parseLevel2DDX(const uint8_t* payload, int length);
    void parseMargLevel2DDX(const uint8_t* payload, int length);
    void parseLevel2DDY(const uint8_t* payload, int length);
    void parseMargLevel2DDY(const uint8_t* payload, int length);
    void parseLevel2DDZ(const uint8_t* payload, int length);
    void parseMargLevel2DDZ(const uint8_t* payload, int length);
    void parseLevel2Scatter(const uint8_t* payload, int length);
    void parseLevel2MinDDX(const uint8_t* payload, int length);
    void parseMargLevel2MinDDX(const uint8_t* payload, int length);
    void parseLevel2MinDiffer(const uint8_t* payload, int length);
    void parseMargLevel2MinDiffer(const uint8_t* payload, int length);
    void parseLevel2BuySellVol(const uint8_t* payload, int length);
    void parseMargLevel2BuySellVol(const uint8_t* payload, int length);
    void parseStockScatter(const uint8_t* payload, int length);
    void parseCapitalLine(const uint8_t* payload, int length);
    void parseMargCapitalLine(const uint8_t* payload, int length);
    void parseIndexGX(const uint8_t* payload, int length);
    void parseCapitalInfo(const uint8_t* payload, int length);
    void parseIndexBigInfo(const uint8_t* payload, int length);
    void parseBSPoint(const uint8_t* payload, int length);
    void parseMargeBSPoint(const uint8_t* payload, int length, int type);
    void parseNewMobileLogin(const uint8_t* payload, int length);
    void parseProductCategory(const uint8_t* payload, int length);
    void parseProductList(const uint8_t* payload, int length);
    void parseSecuritySData(const uint8_t* payload, int length);
    void parseSecurityDData(const uint8_t* payload, int length);
    void parseSecurityMinTrade(const uint8_t* payload, int length, int type);
    // `askedFrom`: the position the increment answered was asked from, when a request out says.
    void parseSecurityMinValue(const uint8_t* payload, int length, int type, std::optional<int32_t> askedFrom = {});
    void parseSecurityQuery(const uint8_t* payload, int length);
    // period: "0", "1" or "2" from the answer's tag kind, or empty for kind 3.
    void parseKline(const uint8_t* payload, int length, const char* period);
    void parseMargKline(const uint8_t* payload, int length, const char* period);
    void parseScrollWml(const uint8_t* payload, int length);
    void parsePopBulletin(const uint8_t* payload, int length);
    void parsePromptText(const uint8_t* payload, int length);
    void parseLoginId(const uint8_t* payload, int length);
    void parseSPoolConfig(const uint8_t* payload, int length);
    void parseSPoolStockList(const uint8_t* payload, int length);
    void parseSPoolList(const uint8_t* payload, int length);
    void parseSPoolNewer(const uint8_t* payload, int length);
    void parseSPoolMessageNote(const uint8_t* payload, int length);
    void parseUITextInfo(const uint8_t* payload, int length);
    void parseStockList(const uint8_t* payload, int length, int type);
    void parseSelfStockList(const uint8_t* payload, int length);
    void parseInfoMinTime(const uint8_t* payload, int length);
    void parseStockEXRight(const uint8_t* payload, int length);
    void parseAttentionTrendStock(const uint8_t* payload, int length);
    void parseAttentionTrendPlate(const uint8_t* payload, int length);

    // What the dispatch rules ask of the held series, and the ladder that follows an order book.
    bool hasMinuteData() const;       // stk_minute exists and holds a minute
    bool dayAsked() const;            // the open security's minutes are asked for whole, not yet in
    bool hasKlineData() const;        // stk_kline exists
    bool hasKlineBars() const;        // stk_kline holds bars
    bool hasLevel2MinBuySellVol() const; // level2minbuysellvollist exists and is not empty
    // The Level-2 minute series (DDX, 单数差, 买卖量) let go: they are of the minutes' day.
    void forgetLevel2Minutes();
    // The open security's minutes (stk_minute) and the futures chart's (securityminvallist): held
    // but of a day the broker may have left (HeldDay), so that a refresh loads them afresh; the
    // day held complete (every minute of the security's session) and still the broker's, when a
    // refresh has nothing more to ask of it; and such a day while the device's clock is inside its
    // session, on a weekday (a holiday, or a broker that turns its day a little after the open):
    // the ticks ask only the quote, whose move off the day's close tells the broker's turn, told
    // as a break. The intraday screens ask only these.
    bool minutesOutlived() const;
    bool heldDayComplete() const;
    bool dayTurnAwaited() const;
    bool futuresMinutesOutlived() const;
    // The minutes held (futures: the chart's) were loaded for the held static record's security.
    bool minutesOfHeldSecurity(bool futures) const;
    bool futuresHeldDayComplete() const;
    bool futuresDayTurnAwaited() const;
    // The futures chart's day asked for whole and its answer still to come (within a request's
    // lifetime): a tick meanwhile asks nothing of the minutes.
    bool futuresDayAsked() const;
    // The session of the market the screens follow: the held static record's security's, else
    // the exchange's. Its open is the device's day turn.
    const TradingSession& followedSession() const;
    void makeL2EXbuySellInfo();

    int regresult { 0 };
    int vaild_uservaild { 0 };
    int bUserStatus { 1 };
    int nLoginStatus { 2 };
    int mindiffer_count { 0 };

private:
    struct Answer;
    using ParseOp = void (DataEngine::*)(const uint8_t*, int);
    using FireOp = void (DataEngineObserver::*)(void*);
    enum class OnEmpty { Skip, Broadcast, NoData };

    void handleNotify(uint32_t code);
    void dispatchAnswer(const Answer& answer, int currentId);
    void dispatchKline(const Answer& answer, int currentId);
    void dispatchPlain(const Answer& answer, ParseOp parse, FireOp fire, OnEmpty onEmpty = OnEmpty::Skip);
    // A Level-2 minute series: parsed as the answer to the request it answers (the held state
    // decides only when this engine never asked), told even when empty or dropped.
    using MergeOp = void (DataEngine::*)(const uint8_t*, int, size_t);
    struct SeriesOps {
        ParseOp unasked;
        ParseOp whole;
        MergeOp from;
        FireOp fire;
    };
    void dispatchSeries(const Answer& answer, SeriesAsks& asks, SeriesAsks::Hint hint, size_t held,
                        const SeriesOps& ops);
    bool isStale(const Answer& answer, int currentId) const;
    bool isPending(int datatype) const;
    bool isOpenSecurity(const std::string& code) const;  // the stock's or the product's shown
    void dropMissingRecord(const Answer& answer, int currentId);
    bool expandAnswer(const Answer& answer, const uint8_t*& payload, int& length);
    // The expander of a compressed answer's type: records written (0 for an answer without any),
    // -1 on failure (capacity then tells the size it needed when that was the cause).
    static int expandPacket(int datatype, const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity);
    void dropCorruptStream();
    // An incremental K-line answer applied as the answer to a history page asked for the bars
    // before `asked` (a date; 0: whatever the oldest held bar is) or to a refresh of `asked`
    // bars. True when a refresh answer was left unapplied and a full chart's worth is to be asked.
    bool applyMargKline(const uint8_t* payload, int length, const char* period, KlineAsk ask, int asked);
    void mergeHistory(KLineSeries& answer, int askedDate);
    // Whether a K-line answer (its tag byte, its bars, the date of its newest; 0: none) can be the
    // answer of a request out with that detail, and how near it lies to what that one asked for
    // (SeriesAsks::answeredBy).
    int64_t klineAnswerReach(int tag, int count, int32_t newest, bool whole, const SeriesAsks::Detail& asked) const;
    // An empty page, or a minute chart at its eleven months, said no bar is older than this one
    // (0: none said): no page is asked before it.
    int32_t klineHistoryEnd { 0 };
    void endKlineHistory(int32_t askedDate);
    bool mergeRefresh(KLineSeries& answer, int asked);
    void keepKlineWithinReach();
    void keepKlineWithinReach(const std::vector<int64_t>& keys);
    // A whole load of that code and period; what is held stays on show until its answer when it
    // is of the same series.
    void loadKline(const char* code, int8_t type, int32_t enddate, uint16_t num, bool keepHeld);
    // Whether the bars held are of that code and period.
    bool holdsKline(const char* code, int8_t type) const;
    std::string klineCode;  // the code of the series held or asked for
    // The minutes the open security trades, which the minute bars are counted in.
    const TradingSession& klineSession() const;
    // Where a date's bar stands among the held bars: its index, or the first later bar's, and
    // whether the bar there is its own.
    struct KlinePlace {
        int index;
        bool held;
    };
    KlinePlace klinePlaceOf(int32_t date) const;
    // Main thread: since when the buffer has held a packet that is not whole (negative: none).
    // A lying length that answers keep flowing into never completes nor idles the connection.
    double partialSince { -1 };
    std::string staticRequestCode;  // of the last static-data request: a lookup's or the open security's

    std::mutex rcvdLock;
    std::vector<uint8_t> _rcvdBytes;  // guarded by rcvdLock: the socket thread appends
    // Guarded by rcvdLock: false from a failure the socket thread reports until the connection
    // is cut; what comes meanwhile belongs to a connection whose requests are forgotten.
    bool acceptingBytes { true };
    // Counts the connections cut; a parse pass stops at a cut made by one of its answers. Every
    // new connection follows a cut: the answers parsed came on the one after the last.
    uint64_t connectionCuts { 0 };
    HeldDay minutesDay, futuresMinutesDay;
    // The security the held static record is of, which the series and quotes parsed are taken for.
    std::string heldSecurity() const;
    // A quote of the open security (futures: of the futures chart's) was parsed: a day held
    // complete that it says the broker has left is turned from; minutes of a day the broker may
    // have left are not kept under it.
    void quoteHeard(HeldDay::QuoteMark mark, bool futures);
    // An answer says the day held is not the broker's any more: every series of it goes at once
    // (the stock's minutes take the Level-2 minute series with them) and, unless a break already
    // tells it, the broker's turn is told, so that every screen asks its series whole.
    void brokersDayLeft(bool futures);
    void dropDaySeries(bool futures);
    // An answer told the broker's turn, which nothing told before: told as a break.
    void turnFound(bool futures);
    std::vector<uint8_t> parseBytes;  // main thread: the whole packets of the running pass
    std::vector<uint8_t> expandBuffer;

public:
    // ==== end of answer intake block ====

    // ==== records held by the engine (added by the records work) ====
    // Each is replaced whole by the next answer of its kind; null while none is held. The
    // records' formatters read their reference prices and decimals from here at call time.
    std::unique_ptr<Stkdynamic> stk_dynamic;
    std::unique_ptr<StkMinute> stk_minute;
    std::unique_ptr<BuySellData> buyselldata;
    std::unique_ptr<ReportData> reportdata;
    std::unique_ptr<SecurityStatic> securitystaticlist;
    // ==== end of records block ====

    // ==== quotes and intraday ====
    // Requests that follow the open stock or index. The minute requests accept a compressed
    // answer; a full one empties stk_minute until its answer comes.
    void requestMinute(const char* code);
    void requestMargMinute();
    void requestDynamic(const char* code);
    void requestBuySell(const char* code);
    void requestReport(const char* code, int32_t pos, int16_t len);
    void requestUpDown(const char* code);
    // type 0 or 1, sent as the tag kind; other types send nothing.
    void requestStockRelInfo(const char* code, int16_t type, int32_t idd);

    std::unique_ptr<UpDownInfo> updowninfo;
    // Rebuilt after every accepted order book; completed by the ten-level answer.
    std::unique_ptr<L2EXbuySellInfo> l2exbuysellinfo;
    int32_t stk_sid { 0 };
    std::string stk_scontent;
    // The security the last related-information request named: the one whose items screen 16
    // shows, whichever road opened it (the keypad's and the comment's name the index).
    std::string stk_relInfoCode;
    // ==== end of quotes and intraday ====

    // ==== Level-2, capital flow, information time and ex-rights ====
    // Requests go out in the wire's 107-byte buffer; the "Marg" forms ask from the last held
    // minute or bar on and send nothing without the open security or held data.
    void requestLevel2BuySellInfo(const char* code);
    void requestDelegateQueue(const char* code, int32_t tag);
    void requestLevel2DDX(const char* code, int32_t date, int16_t len);
    void requestLevel2DDY(const char* code, int32_t date, int16_t len);
    void requestLevel2DDZ(const char* code, int32_t date, int16_t len);
    void requestMargLevel2DDX(int32_t date, int16_t len);
    void requestMargLevel2DDY(int32_t date, int16_t len);
    void requestMargLevel2DDZ(int32_t date, int16_t len);
    void requestLevel2MinDDX(const char* code);
    void requestMargLevel2MinDDX();
    void requestLevel2MinDiffer(const char* code);
    void requestMargLevel2MinDiffer();
    void requestLevel2BuySellVol(const char* code);
    void requestMargLevel2BuySellVol();
    void requestLevel2Scatter(const char* code, int16_t pos, int16_t len);
    void requestStockScatter(const char* code);
    void requestCapitalLine(const char* code, int32_t date, int16_t len);
    void requestMargCapitalLine(int32_t date, int16_t len);
    void requestIndexGX(const char* code, uint8_t type, uint16_t pos, uint16_t len);
    void requestCapitalInfo(const char* code);
    void requestIndexBigInfo(const char* code, int16_t pos, int16_t len);
    void requestBSPoint(const char* code, int32_t date, int16_t len);
    // type 0 asks for older bars (tag kind 1), any other for newer ones (tag kind 2).
    void requestMargeBSPoint(int32_t date, int16_t len, int type);
    void requestInfoMinTime(const char* code, int32_t time);
    void requestStockEXRight(const char* code, uint8_t type, bool bChange);
    void requestAttentionTrendStock(const char* code, int16_t Num);
    void requestAttentionTrendPlate(const char* code, int16_t Num);

    // Order queues: the first queue ("_sell") and, when two came, the second ("_buy").
    int32_t wtqueryid { 0 };
    int32_t wttype1_sell { 0 };  // number of queues in the last answer
    int32_t wttype2_sell { 0 };  // side of the first queue: 0 bid, 1 ask
    int32_t wtprice_sell { 0 }, wtbuysells_sell { 0 };
    std::vector<int32_t> wtarray_sell;
    int32_t wtarray_sellcount { 0 };
    int32_t wttype1_buy { 0 };   // side of the second queue
    int32_t wtprice_buy { 0 }, wtbuysells_buy { 0 };
    std::vector<int32_t> wtarray_buy;
    int32_t wtarray_buycount { 0 };

    // Intraday Level-2 series, one entry per minute of the day.
    int32_t minddx_count { 0 };
    std::vector<float> minddx_ddx;
    std::vector<int32_t> mindiffer_value;
    std::vector<Level2MinBuySellVolItem> level2minbuysellvollist;
    std::unique_ptr<Level2Catter> level2catter;

    std::unique_ptr<StockScatterItem> stockscatteritem;
    char indexmarkettypel[10] {};
    // The last contribution request's type byte, position and count, kept apart from the quote
    // lists' own request record.
    int32_t indexgx_bType { 0 }, indexgx_wPos { 0 }, indexgx_wNum { 0 };
    int32_t list_bDirect { 0 }, list_wPos { 0 }, list_wNum { 0 };
    std::vector<IndexGXItem> indexgxlist;
    std::unique_ptr<CapitalInfoItem> capitalinfoitem;
    std::vector<IndexBigItem> indexbiglist;  // the answer's rows, last first

    std::vector<stockERListItem> stockERList;

    // Attention trends; their price decimals are attenBitStock and attentionBit.
    int16_t attenSortId { 0 };
    std::vector<AttentionTrendListItem> stockAttentionTrendList;
    std::string attentionPlantCode, attentionPlantName;
    std::vector<AttentionTrendListItem> plantAttentionTrendList;

private:
    // The increments merged from the entry `start` on, as the request that asked for them said.
    void mergeMinutes(const uint8_t* payload, int length, size_t start);
    void mergeLevel2MinDDX(const uint8_t* payload, int length, size_t start);
    void mergeLevel2MinDiffer(const uint8_t* payload, int length, size_t start);
    void mergeLevel2BuySellVol(const uint8_t* payload, int length, size_t start);
    size_t heldMinDDX() const;
    size_t heldMinDiffer() const;
    // The running DDX totals of the intraday series as they came, so that an increment yields
    // the same per-minute values as a full answer.
    std::vector<int16_t> minddxTotals;

public:
    // ==== end of Level-2, capital flow, information time and ex-rights ====

    // ==== K-line series and indicators ====
    KLineSeries stk_kline;
    // Whether a series is held at all: none before the first answer and after a full request or
    // a clear, while an answer without bars holds an empty one.
    bool stk_klineHeld { false };
    int kline_type { 0 };
    int margKLineType { 0 };
    // Bars the last incremental request asked for, and the bars the next refresh asks for: enough
    // to reach back to the bar in progress, so that its last minutes are fetched once the next
    // bar has begun; more after an answer that did not reach it.
    int margKLineNum { 0 };
    int margKLineRefreshNum { 2 };
    // A chart's worth of the newest bars asked to bring the chart up to now (requestKlineToNow):
    // its bars tell how long the chart was away, not how fast bars come.
    bool klineCatchUpOut { false };
    int stockERType { 2 };  // 0 forward, 1 backward, 2 none
    int stk_type { 0 };     // security type of the open security, set by the screens
    // The open security (stock or index), and the list it was opened from (SourceListType).
    std::string stk_code, stk_tmpCode, stk_name;
    int stk_curType { 0 };
    int32_t stk_curIndex { 0 };  // the opened row's place in its list, walked by previous and next
    int32_t stk_selfSelIndex { 0 };  // the same in the watch list's or history's answer rows
    int32_t stk_indexGXIndex { 0 };  // the opened row's place in the index contribution list
    int32_t stk_indexStockPool { 0 };  // the same in a stock-pool list
    int32_t curIndex { 0 };            // the same in the futures product list
    // The open futures or product security and its display name.
    std::string productCode, tmpProductCode, securityMinuteTitle;
    int32_t nKindid { 0 };  // product kind of the open contract; 8 and 127 have no company page
    // First and last held bar dates that received server values (DDX, DDY, DDZ, main-capital
    // line, buy/sell points); 0 = none.
    int ddxBeginDate { 0 }, ddxEndDate { 0 }, ddyBeginDate { 0 }, ddyEndDate { 0 };
    int ddzBeginDate { 0 }, ddzEndDate { 0 }, capLineBeginDate { 0 }, capLineEndDate { 0 };
    int bsInfoBeginDate { 0 }, bsInfoEndDate { 0 }, requestDate { 0 };
    std::string strBSInfo;
    // The indicators over stk_kline, made on first use by their library (KLineIndicators::of).
    mutable std::unique_ptr<KTechHolder> m_ktech;
    // What a K-line answer calls to recompute them: the indicators stand above the engine, so
    // the program's start installs it (KLineIndicators::install); unset, the answer leaves them be.
    static void (*techAfterAnswer)(DataEngine& engine);
    void requestKline(const char* code, int8_t type, int32_t enddate, uint16_t num);
    void requestMargKline(int margType, int num);
    void requestFuturesMargKLine(int margType, int num);
    // The bars the screens' refresh asks for (requestMargKline's num).
    int klineRefreshCount() const { return margKLineRefreshNum; }
    // The index of the held bar of that date's bar, or of the first held bar after it (the number
    // of bars when none is after it): where a chart finds again a bar it showed once an answer
    // has changed the series. A minute date lies in the year that puts it at or before the newest bar.
    int klineIndexFrom(int32_t date) const;
    // The index of the held bar of that date's bar (the same span, whichever minute of it labels
    // it), -1 when none is held.
    int klineIndexOf(int32_t date) const;
    // K-line requests whose answers have not come.
    size_t klineAnswersAwaited() const;
    // What the next K-line answer will be taken for, as the dispatcher will ask the requests out.
    SeriesAsks::Verdict nextKlineAnswer() const;
    void clearKlineData();
    // Brings the chart of that code and period up to the broker's now (a break, an activation):
    // what is held of it stays, its window and the pages the user reached, and a chart's worth of
    // the newest bars joins it (a gap past that reach stands for the whole series); without bars
    // of it held, a whole load.
    void requestKlineToNow(const char* code, int8_t type);
    // K-line asks one at a time, each awaited a request's lifetime.
    KlineAsking& klineAsking() { return *m_klineAsking; }
    // ==== end of K-line block ====

    // ==== lifecycle and server list ====
    // Construction defaults, refresh timers, start-up progress and network status
    // (DataEngineLifecycle.cpp); dispatch servers and the server lists (DataEngineServerList.cpp).
    void initLifecycle();
    // Teardown: queues emptied, alert and timers stopped, user data saved. Once: the program's
    // end runs it before the engine is destroyed, and the user data is not written twice.
    void dealloc();
    void InitTimer();
    void setProgressBarValue(int step);
    // networkType: 1 unless the route is a transient connection. Unreadable flags count as
    // reachable; the HTTP probe only has to start.
    bool checkNetworkStatus(int& networkType);
    // Tests and hosts replace the network alert (ConnectionHealth::setNetworkAlert).
    void setNetworkAlert(std::unique_ptr<NetworkAlert> alert);
    // Hands downloadaddrs to the desktop's web opener when it is an http or https address; it
    // comes from an unauthenticated answer, so nothing is ever downloaded or run from it.
    bool openDownloadAddress() const;
    static bool isWebAddress(const std::string& address);

    void requestServerlist(int mode);
    // "address:port" split at the last colon into two buffers; false (both emptied) when a part
    // does not fit its buffer.
    static bool readStringAddress(const char* text, char* address, size_t addressCapacity, char* port,
                                  size_t portCapacity);
    void InitSockMangeServerList();
    void InitSockServerList();
    // The four dispatch servers: the "QEL_DISPATCH" setting ("host:port", comma-separated) when
    // given, else the built-in table; the fourth repeats the first.
    static std::vector<ServerInfo> dispatchServerList();

    // Broker constants of this build.
    std::string ProName;
    std::string QSName;
    char charQS[32] {};
    std::string flag;
    std::string QSHome;
    std::string QSHelp;

    base::TimerHandle listeningTimer;  // the 2.3 s pending sweep

    // The application delegate's start-up progress step until the shell holds it.
    int progFlag { 0 };
    bool isRequestIndexInfo { false };
    // The reachability check's sources; tests replace them.
    std::function<std::optional<uint32_t>()> reachabilityFlags;
    std::string probeURL;

    // Server-list answer.
    std::vector<ServerInfo> serverAddrlist;
    std::vector<ServerInfo> wtserverAddrlist;
    std::string loginnews;
    std::string newverno;
    std::string downloadaddrs;
    bool isupdate { false };
    bool isforceupdate { false };
    bool isonce { true };
    int iptype { 0 };

    // Chart, home and notice defaults.
    int kline_cycleIndex { periodItem(kCycleDay) };
    int kline_indIndex { 0 };
    int kline_ddeIndex { -1 };
    int futuersKline_cycleIndex { periodItem(kCycleDay) };
    int futureskline_indIndex { 0 };
    bool isMinShowTag { true };
    bool isKlineShowTag { true };
    int nMainScreenPageNumber { 0 };
    int nMinViewPageNumber { 0 };
    int nFuturesMinViewPageNumber { 0 };
    bool isGetTitleFromStaicData { false };
    int curRealInfoId { -1 };
    int bultn_newid { 0 };
    bool isBulletinAlert { false };
    int infoMineTime { 0 };
    bool list_infoMine { false };

    // Texts of the list and information views.
    std::string planename;
    // ==== end of lifecycle and server list ====

    // ==== user data (settings, list columns, watch list, history, saved trade files) ====
    // Construction brings them in: loadUserData, then InitUserInfo and InitFieldSettings.
    void loadUserData();
    // Watch list, history and the five trade files, each rewritten whole.
    void saveUserData();
    // A saved file that is not on disk as the program holds it, and why (an errno value).
    struct UnsavedFile {
        std::string path;
        int error { 0 };
    };
    // The end's save, the first of its steps; dealloc saves no more after it. Every part, and
    // every file whose save failed before tried once more: what still is not on disk.
    std::vector<UnsavedFile> saveUserDataForEnd();
    // What a change of the user data held here touched: saved at once, before anything else of the
    // answer or tap that made it runs, so that nothing the user did lives only in memory (a crash,
    // a kill or a library dying in the layout that shows the change loses nothing).
    enum UserDataPart : unsigned { kWatchListPart = 1, kHistoryPart = 2, kTradeFilesPart = 4 };
    void userDataChanged(unsigned parts);
    bool hasUnsavedUserData() const { return !m_unsavedFiles.empty(); }
    std::vector<UnsavedFile> unsavedFiles() const;
    // Every save of the user data goes through here: a file that could not be written is kept,
    // with what it should hold, and tried again on its own back-off (retrySave) and at each change
    // of it until it is on disk; a file that keeps failing holds back no other. The write is made
    // by the save writer and waited for up to kSaveWait: one the disk holds longer goes on while
    // the main loop does, and a later save of the file follows it with the newer content. False
    // when the write failed; one still under way says a later failure as any failed save does.
    bool writeSaved(const std::string& path, const fnd::plist::Value& value);
    static constexpr std::chrono::milliseconds kSaveWait { 1000 };
    // One change that saves several files waits kSaveWait for them in all, not each: the saves
    // made while one lives are waited for once, when the outermost ends.
    class OneChange {
    public:
        explicit OneChange(DataEngine& engine);
        ~OneChange();
        OneChange(const OneChange&) = delete;
        OneChange& operator=(const OneChange&) = delete;

    private:
        DataEngine& m_engine;
    };
    // What a file whose save failed should hold, else what is on disk: a read-modify-write of
    // it keeps what the failed save carried. For "user.plist" the disk may give no dictionary
    // (something that is no plain file holds its place, the file is gone): then what qel last
    // read or wrote there, else this run's settings, so that a change of one key keeps the others.
    fnd::plist::Value savedFileContent(const std::string& path) const;
    // Said once while saves keep failing: the alert's title and text.
    static constexpr const char* kUnsavedAlertTitle = "提示";
    static constexpr const char* kUnsavedAlertMessage = "数据无法保存，请检查存储空间或文件夹权限。系统将稍后自动重试。";
    // The alert's text for the files not saved now: kUnsavedAlertMessage, or, when something that
    // is no plain file is in a file's place, each such file named with what is there.
    std::string unsavedAlertMessage() const;
    // A failed save is tried again after this many seconds, doubled at each failure of that file
    // up to the last.
    static constexpr double kFirstSaveRetry = 1;
    static constexpr double kLastSaveRetry = 60;
    // The broker of the account in use ("qsname.qel"), saved when it changes.
    void setEntrustName(const std::string& name);
    // "user.plist" with every default when it cannot be read; an existing one is left alone.
    void InitUserInfo();
    // Field masks from "FieldSettings.plist", or the default columns written to it.
    void InitFieldSettings();
    void setRankField(const fnd::plist::Value& columns);
    void setSelfSelField(const fnd::plist::Value& columns);
    void setHistoryField(const fnd::plist::Value& columns);
    // The columns the user chose for the three lists: the masks follow and "FieldSettings.plist"
    // is written at once. False when the file could not be written.
    bool saveFieldSettings(const fnd::plist::Value& columns);
    static int16_t getFieldPropertyVal(const fnd::plist::Value& names, const fnd::plist::Value& shown);
    // The contents "FieldSettings.plist" is created with: every list's default columns, all shown.
    static fnd::plist::Value defaultFieldSettings();
    // Restarts updatetimer1..4 (the one given) with a new interval and saves it.
    void changeTimertime(base::Timer* timer, int seconds);
    std::string setDeviceID();
    // setDeviceID in two steps, so that a first start's request need not wait on the disk.
    std::string deviceIdOrNew(bool& made);
    void saveDeviceID(const std::string& id);
    // For the other owners of "user.plist" keys: one key changed, the whole file written back.
    bool setUserInfoValue(const std::string& key, const fnd::plist::Value& value);
    // The refresh tick of updatetimer1..6: broadcasts responseUpdate with the ticking timer.
    void updatehandleTimer(base::Timer& timer);
    static std::string defaultPwdKey();

    std::string QSSX { "ZQ8" };      // broker file prefix: "ZQ" + the broker code
    std::string strCurVerNo { "1.0.0" };
    std::string strPwdKey { defaultPwdKey() };  // key of the saved "Pwd" (a setting)
    bool bAnnouncement { false };    // announcement pending, for the application delegate
    char reg_mobilephone[64] {};
    char reg_username[64] {};
    char reg_userpws[64] {};
    int vaild_userid { 0 };
    bool bSaveUserName { true };
    bool bAutoLogin { true };
    int t1 { 15 };
    int t2 { 6 };
    int t3 { 15 };
    float t4 { 30.5f };
    float t5 { 1801.5f };
    float t6 { 61.5f };
    base::TimerHandle updatetimer1, updatetimer2, updatetimer3, updatetimer4, updatetimer5, updatetimer6;
    int nSuperSPool1 { 1 };
    int nSuperSPool2 { 1 };
    int nSuperSPoolNewer { 1 };
    int nMsgSuperSPool { 0 };
    int16_t nCrcText { 0 };
    bool isEntureAlert { false };
    int stockPoolIndex { 0 };  // the stock pool shown last
    int subStockPoolIndex { 0 };  // the pool within that group
    int spNewerStatusId { 0 };
    std::string strStartUpTitle;
    bool isEnableRealInfo { false };
    int nHomePageIndex { 0 };
    int nF10InfoIndex { 1 };
    bool isShowF10Alert { true };
    bool isDisAutoLockScreen { true };
    int imageid { -1 };
    std::vector<uint8_t> login_image_data;
    gfx::Image login_image;
    std::vector<std::string> selfselstocklist;
    std::vector<std::string> selfselstocklisttmp;
    std::vector<std::string> historystocklist;
    int16_t nRankField { kDefaultFieldMask };
    int16_t nSelfSelField { kDefaultFieldMask };
    int16_t nHistoryField { kDefaultFieldMask };
    // The trade engine's saved values; tests point it at their own.
    TradeUserData* tradeUserData { &TradeUserData::Instance() };
    // Saved communication passwords that could not be unsealed at load (their key unreadable or
    // not theirs); the user is told once.
    int unreadableSavedPasswords() const { return int(m_sealedShut.size()); }

private:
    void loadMobileAccounts();
    void saveMobileAccounts();
    void saveTradeFiles();
    void saveUserDataParts(unsigned parts);
    // A save of path: its content, or (rebuild) the part's builder to run again from the newest
    // data, as for a file that holds a sealed secret; make, when given, makes the content on the
    // writer's thread.
    bool queueSave(const std::string& path, const fnd::plist::Value& value, std::function<void()> rebuild = {},
                   SaveWriter::Make make = {});
    void savedWrite(const SaveWriter::Done& done);
    void writeEnded(const SaveWriter::Done& done);
    struct PendingFile {
        fnd::plist::Value value;
        std::function<void()> rebuild;
        int error { 0 };
        // The save round that last tried it (the end tries each file once).
        unsigned long round { 0 };
        // Its own next try, and the wait before the one after.
        base::TimerHandle retry;
        double retryDelay { kFirstSaveRetry };
    };
    void retrySave(const std::string& path);
    void saveFailed(const std::string& path, PendingFile& file);
    // No file waits for a later try any more (the end, the engine's teardown).
    void stopSaveRetries();
    unsigned long m_saveRound { 0 };
    std::map<std::string, PendingFile> m_unsavedFiles;
    // Files whose write the save writer has not finished, with the newest content given it.
    struct WritingFile {
        fnd::plist::Value value;
        std::function<void()> rebuild;
        unsigned long ticket { 0 };
        unsigned long round { 0 };
    };
    std::map<std::string, WritingFile> m_writingFiles;
    bool m_saidUnsaved { false };
    bool m_alertedUnsaved { false };
    base::TimerHandle m_sayUnsaved;
    bool m_savedForEnd { false };
    int m_changeDepth { 0 };
    SaveWriter::Clock::time_point m_changeBegan;
    // "Pwd" of user.plist as held here while the subscriber password waits to be sealed: each
    // write of the file seals m_pwdToSeal on the writer's thread, its key made then. Wiped once
    // no content held here names it any more (releasePwdToSeal).
    static inline const std::string kPwdToSeal { std::string("\0seal", 5) };
    fnd::SecretText m_pwdToSeal;
    // A held "Pwd" of a login made while 记住用户名与密码 was off: the engine's stored password,
    // copied nowhere until the switch is on again and it is written.
    static inline const std::string kPwdOfLogin { std::string("\0login", 6) };
    // "Name" and "Pwd" of user.plist while 记住用户名与密码 is off, as the file would keep them were
    // it on (a login meanwhile replaces them); none while it is on. A held "Pwd" that is the marker
    // kPwdToSeal stands for m_pwdToSeal; kPwdOfLogin for reg_userpws while m_loginCredentials
    // is still the count of the credentials that login carried.
    fnd::plist::Value m_heldLogin;
    // "user.plist" as qel last read or wrote it whole (the password sealed), and where: what a
    // change of it builds on while the disk gives none.
    struct HeldUserInfo {
        std::string path;
        fnd::plist::Value value;
    } m_userInfoHeld;
    void holdUserInfo(const std::string& path, const fnd::plist::Value& value) { m_userInfoHeld = { path, value }; }
    // "user.plist" as a new file holds it, or as this run's fields hold it (the keys only their
    // own writers set left out): each key is listed once, here.
    enum class UserInfoOf { NewFile, ThisRun };
    fnd::plist::Value userInfo(UserInfoOf of) const;
    unsigned long m_loginCredentials { 0 };
    fnd::plist::Value subscriberPasswordToSave(std::string_view password);
    void releasePwdToSeal();
    SaveWriter::Make userInfoMake(const std::string& path, const fnd::plist::Value& value) const;
    // The watch list alone, as a single add or delete leaves it: kept at once, not only at the end.
    void saveSelfSelList();
    // A saved password that could not be unsealed is written back as it was stored, until the
    // user gives the account a new one: a mended key opens it again.
    struct SealedShut {
        std::string mobile;
        std::string qsname;
        std::string stored;
    };
    std::vector<SealedShut> m_sealedShut;
    // Last: its thread is joined before the files it reports on go.
    SaveWriter m_saveWriter { [this](const SaveWriter::Done& done) { savedWrite(done); } };

public:
    // ==== end of user data block ====

    // ==== watch list, history, broker information, quote lists and product markets ====
    // Watch list and history (DataEngineSelfSel.cpp). Each change of the watch list broadcasts
    // its outcome: 0 added, 1 deleted (once per entry), 2 already there, 3 full.
    void addSelfSelStock(const char* code);
    void delSelfSelStock(const char* code);
    bool isExistSelStock(const char* code) const;
    bool isExistSelStock(const std::string& code) const { return isExistSelStock(code.c_str()); }
    // Merges the server copy (selfselstocklisttmp) into the watch list and uploads the result.
    void syncSelfStock();
    void addHistoryStock(const char* code);

    // The trade login's watch-list exchange (1902), communication password (1904) and customer
    // service (1903). cint is the caller's operation (1 merge, 2 upload, 3 download, 0 after a
    // verification); it is not sent, and each answer is read with the operation of the request
    // it answers.
    void requestCrmSelfStock(const char* user, const char* pws, int type, const std::vector<std::string>& codes,
                             int cint);
    void requestComPws(const char* mobile, int type);
    void requestComService(const char* mobile, const char* pws);

    int SEND1902COUNT { 0 };
    int synchResult { 0 };
    std::vector<std::string> stkarray;
    int commpwstype { 0 };
    int tradeLoginResult { 0 };
    char commpws[124] {};
    std::string tLoginStr;
    char commser[2000] {};
    std::string ServiceInfo;

    // Broker order-entry information (1001) and the key query (2000) (DataEngineBroker.cpp).
    void requestDelegageInfo(uint8_t kind, int16_t cid);
    // The addresses of broker index (kind 1). Only an answer to this request may repoint the
    // trade server: an address answer arriving while none is pending is dropped.
    void requestDelegateAddress(int16_t index);
    void requestKeyQuery(const char* keys);

    int securitiysend { 0 };
    std::vector<std::string> securitiesTrader;
    bool delegateDic { false };
    std::vector<DelegateInfoList> delegateInfo;
    std::vector<DelegateInfoList> hangqingInfo;
    std::optional<int16_t> pendingDelegateAddress;
    double pendingDelegateAddressSince { 0 };  // run-loop seconds; the ask lapses like any request
    // Set by a broker answer that was taken (names, or the addresses asked for); the broker
    // list consumes it, so an ignored answer's broadcast moves nothing.
    bool delegateAnswerTaken { false };
    std::vector<StockID> selstockeditlist;
    std::vector<StockID> keyquery;

    // Quote lists of data type 2955 (DataEngineStockList.cpp): ranking and sector lists, sector
    // members (row id above 200), the history (106) and watch list (107) by code, and the names
    // of the watch-list codes. list_bDirect, list_wPos and list_wNum are declared with the Level-2
    // block.
    // A page never starts before the first row: a negative Pos asks from row 0.
    void requestStockList(uint16_t row, uint16_t Field, uint16_t TypeId, uint8_t Direction, int Pos, uint16_t Num);
    void requestSelfStockList(uint16_t Pos, uint16_t Num);

    std::vector<StockList> stocklistlist;
    std::vector<StockList> responseselfsellist;
    std::vector<StockList> responsehistorylist;
    std::vector<PlantList> planklist;
    int32_t list_wRow { 0 }, list_wField { 0 }, list_wTypeid { 0 };
    int32_t stocklistcount { 0 };
    int32_t pk_wRow { 0 }, pk_wField { 0 }, pk_wTypeid { 0 }, pk_bDirect { 0 }, pk_wPos { 0 }, pk_wNum { 0 };
    int32_t stocklistcountpk { 0 };
    int32_t parentPlantItemIndex { -1 };
    // The sector overview page a sector was tapped on: its member list's first row is copied from
    // it, so it is asked with the members: a copy is of the broker's moment what it copies is.
    struct SectorOverviewAsk {
        int32_t row { 0 }, field { 0 }, typeId { 0 }, direct { 0 }, pos { 0 }, num { 0 };
    };
    void noteSectorOverview(const SectorOverviewAsk& ask) { m_sectorOverview = ask; }
    // False, nothing asked, when no overview page was noted.
    bool requestSectorOverview();
    // Decimals of the attention trend prices (answers 2960 and 2962).
    int32_t attenBitStock { 0 };
    int32_t attentionBit { 0 };

    // Product categories and lists, and any security's static, dynamic, trade and minute data
    // and search (DataEngineSecurity.cpp).
    void requestProductCategory();
    void requestProductList(int32_t classId, int16_t TypeId, uint8_t Direction, int Pos, int16_t Num);
    void requestSecuritySData(const char* code);
    void requestSecurityDData(const char* code);
    void requestSecurityMinTrade(const char* code, int32_t Pos, int16_t Num);
    void requestIncrementalMinTrade(const char* code, int32_t Pos, int16_t Num);
    void requestSecurityMinValue(const char* code, int16_t Pos);
    void requestSecurityQuery(const char* text);

    // Keys "Name", "DspType", "KindID", "NodeType", "ClassID", one entry per category.
    std::map<std::string, std::vector<std::string>> dicProductCategory;
    std::vector<ProductListItem> productlist;
    int32_t productlistcount { 0 };
    int32_t pdt_wRow { 0 }, pdt_wTypeid { 0 }, pdt_bDirect { 0 }, pdt_wPos { 0 }, pdt_wNum { 0 };
    // The category the product list shows, written when a category is opened: its sub-classes
    // ("C3Name", "C3Classid"; empty without), its title, the class shown first or last and the
    // category's "ClassID" (its sub-class count, or its own id without sub-classes).
    std::map<std::string, std::vector<std::string>> dicThirdCategory;
    std::string prodcutListTile;
    std::string curCategoryName;
    int32_t parentClassId { 0 };
    std::unique_ptr<SecurityDynamic> securitydynamiclist;
    std::unique_ptr<SecurityMinData> securitymindatalist;
    std::vector<SecurityMinDataItem> pricevolumeList;
    int32_t pricevolumelistcount { 0 };
    std::unique_ptr<SecurityMinData> securitymindatalistex;
    // The running window of the latest trades, newest first.
    std::vector<SecurityMinDataItem> mintradelistex;
    int32_t pvl_wRow { 0 }, pvl_wPos { 0 }, pvl_wNum { 0 };
    std::unique_ptr<SecurityMinVal> securityminvallist;
    std::vector<QueryDataID> securityQueryData;

    // The open fund's base data; the trend formatters read its decimals and width.
    std::unique_ptr<OpenFundStatic> openfund_static;

private:
    // Operations of the 1902 requests still waiting for their answers, oldest first, each with
    // its send time and the packet it went in: one whose packet was never handed, whose
    // connection was cut, or that the broker passed over has no answer to come.
    struct CrmOperation {
        int operation;
        double asked;
        uint64_t block;
    };
    std::deque<CrmOperation> crmOperations;

public:
    // ==== end of watch list, quote lists and product markets ====

    // ==== account, start-up content, notices, open funds and stock pools ====
    // Registration and the server watch list (DataEngineAccount.cpp). Texts arrive as UTF-8 and
    // go out unchanged; every request buffer is sized from what it carries.
    void requestUserReg(const char* mobile);
    void requestValidReg(const char* mobile, int32_t code);
    void requestPcUserLogiin(const char* name, const char* password);
    void requestMobilePhone(const std::vector<std::string>& numbers, const char* username);
    void requestUserLevel();
    // operation: 0 fetch into the watch list, 1 store it, 2 fetch into selfselstocklisttmp.
    void requestSelStockByMobilePhone(int operation, int32_t userid, const char* mobileno);
    void requestSelStockByUserName(int operation, const char* username, const char* userpwd);

    std::string bindMobileNoTmp;  // the number being bound, set by the binding screen
    int userscores { 0 };
    int userlevel { 0 };
    int selStk_Result { 0 };

    // Index quotes, the image advert, scrolling texts and the home-page text
    // (DataEngineStartup.cpp).
    void requestIndex();
    void requestImageAd();
    void requestScrollText();
    void requestHomePage(int value);

    static constexpr size_t kHomePageTextSize = 10240;
    std::vector<IndexItem> indexlist;
    char homepagetext[kHomePageTextSize] {};

    // Scrolling notice, bulletin, prompt texts, login id and user-interface texts.
    void requestScrollWml();
    void requestPopBulletin(int32_t id);
    void requestPromptText();
    void requestLoginId(int kind, const char* name);
    void requestUITextInfo(int textKind, int crcText);

    std::vector<uint8_t> scrolldata;  // the notice as the WML document the ticker parses
    std::string bultn_data;
    int prmpt_infonum { 0 };
    std::string mobileno;
    int login_userid { 0 };
    std::string uiTextString;
    std::vector<ScrollTextItem> scrolltext;  // only ever appended to
    std::vector<PromptTextItem> prompttextlist;

    // Subscriber (Level-2) login and rights (DataEngineLogin.cpp). The credentials are never
    // logged; "Pwd" keeps its stored DES form under strPwdKey.
    void requestUserL2Login(int32_t userid, const char* mobile, const char* username, const char* pws);
    // "Pwd" of user.plist, sealed with the install's key like the communication passwords. An
    // older DES value is opened once and written back sealed. Empty when there is none or it
    // does not fit the credential buffers.
    std::string savedSubscriberPassword();
    // The subscriber login's two switches, on disk at each flip. "记住用户名与密码" off takes the
    // saved name and password off the disk at once and holds them here as they were stored (the
    // password still sealed); on again in this run writes them back, so only a switch left off
    // forgets them. False when the file could not be written; an unreadable one is left alone.
    bool saveLoginSwitches(bool saveUserName, bool autoLogin);
    // The held name and password are gone too, and the password waiting to be sealed is wiped
    // (重新登录, which then writes "Pwd" empty).
    void forgetHeldLogin();
    // The broker refused the login and holds no session of ours: what it serves only to a
    // subscriber's session (marketcmd::servedToSubscribers) is not asked, as it would be refused.
    bool subscriberRefused() const;
    // Breaks and the silent login that comes first when a session was held.
    MarketBreaks& breaks() { return *m_breaks; }
    const MarketBreaks& breaks() const { return *m_breaks; }
private:
    const StockList* heldSectorRow(int id);
    SectorOverviewAsk m_sectorOverview;
    // The list page asked last (the overview lists', the members'): the same page asked again on
    // the same stand by a screen answering a break is not sent twice, whether it is still out or
    // already answered there (a tick's on the new connection, another screen's for the break).
    struct ListAskOut {
        std::array<uint8_t, 10> page {};
        uint64_t block { 0 };
        AskStand stand;
        double at { 0 };
        bool answered { false };
    };
    std::optional<ListAskOut> m_listAskOut[2];
    bool listAskOut(const ListAskOut& ask) const;
    bool m_sectorRowLeads { false };  // planklist's first row is the sector's own
public:
    // Counts each change of reg_username and reg_userpws that requestUserL2Login makes.
    unsigned long credentialsChanges() const { return m_credentialsChanges; }
private:
    std::string openSubscriberPassword(fnd::plist::Value& info, bool& upgraded);
    unsigned long m_credentialsChanges { 0 };
public:
    std::unique_ptr<UserPower> userpower;
    int32_t power_datavalue[64] {};

    // Stock pools (DataEnginePools.cpp).
    void requestSPoolConfig();
    void requestSPoolStockList(int poolId, int pos, int num);
    void requestSPoolList(int poolId, int pos, int num, int minuteorkline, int kline);
    void requestSPoolNewer(int32_t statusId);
    void requestSPoolMessageNote(int32_t choices);
    // Tests and hosts replace the alert that reports an SMS-alert setting; title and message.
    std::function<void(const std::string&, const std::string&)> showPoolAlert;

    // Keys "poolName", "poolDesc", "poolId", "poolNum" (one entry per pool) and "spoolName",
    // "spoolDesc", "spoolId", "dspType", "rgbVal" (one per sub-pool); numbers as "%d" texts.
    std::map<std::string, std::vector<std::string>> dicStockPoolList;
    std::unique_ptr<SPoolStockList> spStockList;
    int32_t spl_wId { 0 }, spl_wPos { 0 }, spl_wNum { 0 }, spl_wTotalnum { 0 };
    std::unique_ptr<SPoolPoolInfo> spPoolList;
    int32_t splp_wId { 0 }, splp_wPos { 0 }, splp_wNum { 0 }, splp_wTotalnum { 0 };
    uint8_t splp_minOrKline { 0 };
    std::unique_ptr<SPoolNewerInfo> spNewerInfo;
    int32_t sp_MsgNoteStatus { 0 };
    int32_t tmpMsg { 0 };  // SMS-alert choices being sent, one bit per row

    // Open funds and exchange rates (DataEngineFunds.cpp); openfund_static is declared with the
    // quote lists.
    void requestOpenFundList(int typeId, int direction, int pos, int num);
    void requestOpenFundMoneyList(int typeId, int direction, int pos, int num);
    void requestOpenFundInfo(const char* code);
    void requestOpenFundTrend(const char* code);
    void requestOpenFundHolderStock(const char* code);
    void requestOpenFundShares(const char* code);
    void requestOpenFundStruct(const char* code);
    void requestOpenFundDetail(const char* code);
    void requestOpenNewsList(const char* code);
    void requestOpenNewsCentent(int32_t newsId);
    void requestRMBRate();

    std::vector<OpenFundList_Stock> openfundstocklist;
    // The fund the fund screen shows: chosen by an open-fund row, changed by stepping.
    std::string openfund_code, openfund_name;
    int32_t stockfunc_curIndex { 0 };
    int32_t stockfundlistcount { 0 };
    int32_t stockfund_wTypeid { 0 }, stockfund_bDirect { 0 }, stockfund_wPos { 0 }, stockfund_wNum { 0 };
    int32_t stockfund_wRow { 0 };
    std::vector<OpenFundList_Memory> openfundmoneylist;
    int32_t moneyfundlistcount { 0 };
    int32_t moneyfund_wTypeid { 0 }, moneyfund_bDirect { 0 }, moneyfund_wPos { 0 }, moneyfund_wNum { 0 };
    int32_t moneyfund_wRow { 0 };
    std::vector<OpenFundTrendItem> openfundtrendlist;
    std::vector<OpenFundHoldItem> openfundholdlist;
    std::vector<OpenFundSharesItem> openfundshareslist;
    std::vector<OpenFundStructItem> openfundstructlist;
    std::string openfunddetail;
    std::vector<OpenFundNewsItem> openfundnewslist;
    std::string news_title, news_content;
    int32_t rmbratedate { 0 };
    std::vector<RMBRateItem> rmbratelist;
    // ==== end of account block ====

    uint8_t __ctag { 0x7B };
    std::vector<RequestData> requestObserver;
    bool isbusy { false };
    uint64_t cur_sessionid { 0 };
    bool isCreatNewSockCtx { true };
    char serverAddr[256] {};
    int serverPort { 0 };
    bool bInitStatus { true };
    // The application delegate's start-up flag, set by the shell while start-up runs.
    bool bInit { false };
    base::TimerPtr timeout;
    // The network activity indicator until the application object exists.
    bool networkActivityIndicatorVisible { false };
    // Set by the shell: repeats the current start-up step (server list or the delegate's step).
    std::function<void()> repeatStartupStep;

private:
    // What the outbound queue asks of the engine: a connection open (dialled now when none
    // was), a packet handed to it (the lifetimes of its requests run), and the start-up
    // watchdog moved by every drain while start-up runs.
    bool openConnection(bool& dialed);
    void packetHanded(const DataBlock& block, double at);
    void armStartupWatchdog();

    // Which request an incremental answer answers: each series' requests out, by the packet they
    // left in (numbered as queued). One connection answers its requests in order; whatever ends
    // a connection, or may leave one of its requests unanswered, cuts it, and the requests
    // handed to it are forgotten with it.
    std::array<SeriesAsks*, 6> allSeriesAsks();
    // The packet the request about to be sent goes out in (alone, or the open group pack).
    uint64_t requestBlock() const;
    // Ends the connection with everything bound to it: nothing handed to it is answered, and
    // nothing it delivered but not parsed yet is taken for a later request's answer.
    void cutConnection();
    void recoverLostSeries();
    // The series' requests out, with room for one more: past its bound the connection is cut,
    // since the answers of the requests out may still come and could not be told apart.
    SeriesAsks& roomIn(SeriesAsks& asks);
    // The series whose requests are of that data type, if any.
    SeriesAsks* seriesAsksOf(int datatype);
    SeriesAsks minuteAsks, minddxAsks, minDifferAsks, minBuySellVolAsks;
    // The futures chart's minutes (2942): a whole day asked and not in yet.
    SeriesAsks futuresMinuteAsks;

    static void setProgramEngine(DataEngine* engine);
    void leaveReceiving();

    NetSocketCalls netcalls { defaultNetSocketCalls() };
    std::unique_ptr<ConnectionHealth> m_health;
    std::unique_ptr<KlineAsking> m_klineAsking;
    std::unique_ptr<MarketOutbox> m_outbox;
    std::unique_ptr<MarketBreaks> m_breaks;
    bool released { false };
    // Expires with the engine; work posted for the main loop checks it.
    std::shared_ptr<const bool> m_life { std::make_shared<const bool>(true) };
};
