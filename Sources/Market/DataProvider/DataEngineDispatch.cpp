/*
 * Splits the bytes received into packets, matches each to the request it answers and hands it to
 * the parser and then the observer of its type. procResponse walks the buffer and dispatchAnswer
 * chooses the case; answers bound to a security are dropped when their id is not the current one.
 * Series answers are also matched against their outstanding asks, which decide between replacing,
 * merging and ignoring. Compressed minute and K-line answers pass through expandAnswer first. The
 * order inside a case matters: matching, stale check, expansion, parsing, then telling the views.
 */
#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/KlineAsking.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/SecurityMinVal.h"

#if __has_include("Decompression/Expand.h")
#include "Decompression/Expand.h"
// With 0, expandPacket fails for each call, so compressed answers are dropped while plain ones are
// parsed as usual.
#define QEL_HAS_EXPANDERS 1
#else
#define QEL_HAS_EXPANDERS 0
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// One packet as a view into the buffer given to procResponse. It owns nothing, so its pointers
// must not be kept beyond the dispatch.
struct DataEngine::Answer {
    const uint8_t* packet;   // header included
    const uint8_t* payload;
    int length;              // payload bytes
    int datatype;
    int id;                  // request id, bits 0-5 of the tag
    int kind;                // tag kind, bits 6-7
    int compressed;          // attribute byte 3 is 2
    void* userdata;
};

namespace {

constexpr int kCompressedAttribute = 2;
// A K-line bar on the wire, its open-interest field, and the period class of minute bars.
constexpr int kKlineBarSize = 28;
// Added to each bar when the answer's first byte is 1, making 32 bytes instead of 28.
constexpr int kKlinePositionSize = 4;
// The size the expansion buffer starts with; expandAnswer enlarges it when an expander reports a
// larger need.
constexpr int kExpandCapacity = 10240;

// Their pending entries are cleared by their own rules, not on arrival.
bool clearedByRule(int datatype)
{
    using namespace marketcmd;
    // For a type listed here the case in dispatchAnswer does the clearing. A stale answer leaves
    // its case before that point, so the request made for the security now open stays pending.
    switch (datatype) {
    case kMinute: case kDynamic: case kBuySell: case kUpDown: case kStockList:
    case kSecurityStatic: case kSecurityDynamic: case kSecurityMinTrade: case kSecurityMinValue:
        return true;
    default:
        return false;
    }
}

// Answers that belong to the security of the request id they carry; the text names them in the log.
const char* staleCheckedKind(int datatype)
{
    using namespace marketcmd;
    // isStale, expandAnswer and dropMissingRecord print this text through %s, so a type that is
    // newly passed to one of them needs a name here first; the null of the default case is not
    // meant for printing.
    switch (datatype) {
    case kMinute: return "分时数据";
    case kDynamic: return "动态数据";
    case kBuySell: return "买卖盘数据";
    case kUpDown: return "涨跌数据";
    case kSecurityStatic: return "证券静态数据";
    case kSecurityDynamic: return "证券动态数据";
    case kSecurityMinTrade: return "证券分时成交数据";
    case kSecurityMinValue: return "分钟走势数据";
    case kKline: return "K线数据";
    default: return nullptr;
    }
}

} // namespace

void DataEngine::procResponse(const uint8_t* bytes, int length, void* userdata)
{
    if (!bytes || length <= 0)
        return;
    if (bytes[0] == 0) {
        base::log::system("--忽略应答: 首字节为0, 丢弃%d字节--", length);
        return;
    }
    // The current id is taken once for the whole pass. An observer that switches security midway
    // does not change what the remaining packets are compared with.
    const int currentId = __ctag & 0x3F;
    const uint64_t cuts = connectionCuts;
    int position = 0;
    // An answer that cut the connection leaves the rest to requests it forgot.
    while (position + kHeaderSize <= length && cuts == connectionCuts) {
        const uint8_t* packet = bytes + position;
        // The payload length is little-endian in bytes 5 and 6: 0x34 then 0x01 gives 308. It does
        // not include the header.
        const int payloadLength = packet[5] | (packet[6] << 8);
        // An incomplete packet ends the pass, because its end, where another would start, lies
        // beyond the buffer.
        if (payloadLength > length - position - kHeaderSize) {
            base::log::system("--忽略残缺应答: 类型%d--", packet[1] | (packet[2] << 8));
            break;
        }
        // The first byte carries both kind and id: 0x45 is kind 1 and id 5. The type is
        // little-endian in bytes 1 and 2.
        Answer answer { packet, packet + kHeaderSize, payloadLength, packet[1] | (packet[2] << 8), packet[0] & 0x3F,
                        packet[0] >> 6, packet[3] == kCompressedAttribute, userdata };
        dispatchAnswer(answer, currentId);
        position += kHeaderSize + payloadLength;
    }
    // Reached after a broken-off pass too, and tells whether an answer cut the connection on the
    // way.
    m_health->passEnded(cuts != connectionCuts);
}

bool DataEngine::isStale(const Answer& answer, int currentId) const
{
    // The id alone decides; everything after this line chooses the log text.
    if (answer.id == currentId)
        return false;
    // A stale increment of the minute series has a text of its own.
    const bool minuteIncrement = answer.datatype == marketcmd::kSecurityMinValue && answer.kind == 1;
    const char* what = minuteIncrement ? "证券增量分钟线" : staleCheckedKind(answer.datatype);
    // The stock's minutes name their full and incremental forms.
    if (answer.datatype == marketcmd::kMinute)
        what = answer.kind == 1 ? "增量分钟线" : "全量分钟线";
    base::log::system("--忽略%s--", what);
    return true;
}

// An expander that fails leaves an incomplete packet, which is never parsed. One that reports a
// larger need gets one more try with a buffer of that size. An answer of no records is no failure:
// its plain packet says so.
bool DataEngine::expandAnswer(const Answer& answer, const uint8_t*& payload, int& length)
{
    // A plain answer is handed back where it lies in the packet. An expanded one lies in
    // expandBuffer, which the next expansion overwrites, so the caller must parse it before
    // expanding another.
    payload = answer.payload;
    length = answer.length;
    if (!answer.compressed)
        return true;
    if (expandBuffer.size() < size_t(kExpandCapacity))
        expandBuffer.resize(kExpandCapacity);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The expander takes the capacity as 16 bits and may write back a larger one, so the
        // buffer size is capped at 65535 and the value offered is kept in given for comparison.
        uint16_t capacity = static_cast<uint16_t>(std::min<size_t>(expandBuffer.size(), 0xFFFF));
        const uint16_t given = capacity;
        const int records = expandPacket(answer.datatype, answer.packet, size_t(kHeaderSize + answer.length),
                                         expandBuffer.data(), capacity);
        if (records >= 0) {
            // The output is a packet with a header of its own, and its length field is checked
            // against the capacity offered before anything is read by it.
            const int expanded = expandBuffer[5] | (expandBuffer[6] << 8);
            if (expanded + kHeaderSize > given)
                break;
            payload = expandBuffer.data() + kHeaderSize;
            length = expanded;
            return true;
        }
        // A retry makes sense only when more room was asked for: 10240 offered and 24000 reported
        // enlarges the buffer and tries again. An unchanged capacity means the expander failed for
        // another reason.
        if (capacity <= given)
            break;
        expandBuffer.resize(capacity);
    }
    base::log::system("--忽略%s: 解压失败--", staleCheckedKind(answer.datatype));
    return false;
}

// The common path of answers that need neither a stale check nor expansion. The observer is told
// after the parser returns, whether or not the parser took the answer. An empty answer is passed
// over in silence unless the caller chose Broadcast, which fires the type's own event, or NoData,
// which fires the general one.
void DataEngine::dispatchPlain(const Answer& answer, ParseOp parse, FireOp fire, OnEmpty onEmpty)
{
    if (answer.length == 0) {
        if (onEmpty == OnEmpty::Broadcast)
            (observer.*fire)(nullptr);
        else if (onEmpty == OnEmpty::NoData)
            observer.fireNoData();
        return;
    }
    (this->*parse)(answer.payload, answer.length);
    (observer.*fire)(nullptr);
}

void DataEngine::dispatchSeries(const Answer& a, SeriesAsks& asks, SeriesAsks::Hint hint, size_t held,
                                const SeriesOps& ops)
{
    // The match is made before the length is looked at, so an empty answer is also set against its
    // request. held is the number of entries before this answer is merged. The views are told at
    // the end in all cases, even when an obsolete increment was ignored.
    const SeriesAsks::Verdict verdict = asks.answered(hint, held);
    if (a.length > 0) {
        switch (verdict.form) {
        case SeriesAsks::Form::Unasked: (this->*ops.unasked)(a.payload, a.length); break;
        case SeriesAsks::Form::Whole: (this->*ops.whole)(a.payload, a.length); break;
        case SeriesAsks::Form::From: (this->*ops.from)(a.payload, a.length, verdict.start); break;
        case SeriesAsks::Form::Obsolete: base::log::system("--忽略过期的差量应答: 类型%d--", a.datatype); break;
        }
    }
    (observer.*ops.fire)(nullptr);
}

// The answer's tag kind is its period class; the request it answers is the oldest of its kind (a
// full load, a page, a refresh) that it can be the answer of, the oldest such unless another lies
// strictly nearer (klineAnswerReach). Those before it lost their answers.
void DataEngine::dispatchKline(const Answer& a, int currentId)
{
    const uint8_t* payload = a.payload;
    int length = a.length;
    const bool current = a.id == currentId;
    // Expansion is tried only for a current answer that has bytes. From here payload and length
    // may describe the expanded form, while a.length remains the size on the wire.
    const bool readable = a.length > 0 && current && expandAnswer(a, payload, length);
    int count = -1;
    int32_t newest = 0;
    if (readable && length >= 3) {
        // Byte 0 is the open-interest flag, bytes 1 and 2 the count, and the bars begin at byte 3.
        // The first four bytes of the last bar go into newest: with 100 bars of 28 bytes it is
        // read at 2775, provided the payload has 2803. They are copied with memcpy because that
        // offset need not be aligned. If the bars do not fit, newest stays 0 and count is kept.
        count = static_cast<int16_t>(payload[1] | (payload[2] << 8));
        const int barSize = kKlineBarSize + (payload[0] == 1 ? kKlinePositionSize : 0);
        if (count > 0 && 3 + count * barSize <= length)
            std::memcpy(&newest, payload + 3 + (count - 1) * barSize, 4);
    }
    // Puts the packet's first byte together again, kind above id, for comparison with the tag of
    // each ask.
    const int tag = (a.kind << 6) | a.id;
    const SeriesAsks::Verdict asked = m_klineAsking->klineAsks().answeredBy(
        [&](bool whole, const SeriesAsks::Detail& d) { return klineAnswerReach(tag, count, newest, whole, d); },
        SIZE_MAX);
    // Only an ask for an older page may end the history. An empty answer to a full load or a
    // refresh says nothing about older bars.
    const bool page = asked.form == SeriesAsks::Form::From && KlineAsk(asked.detail.kind) == KlineAsk::History;
    if (a.length == 0 && current && page)
        endKlineHistory(asked.detail.value);
    // isStale comes before readable, which is already false for a stale answer, so that the log
    // line is written. The ask was matched above, so an answer dropped here has still been set
    // against its request.
    if (a.length == 0 || isStale(a, currentId) || !readable)
        return;
    if (asked.form == SeriesAsks::Form::Obsolete) {
        base::log::system("--忽略过期的增量K线--");
        return;
    }
    static const char* const periods[4] = { "0", "1", "2", "" };
    const char* period = periods[a.kind & 3];
    // A full load replaces the bars, and so does an unrequested answer when none are held. With
    // bars present, an unrequested answer is merged without a known starting point; the remaining
    // form is applied according to the kind and value its request recorded.
    if (asked.form == SeriesAsks::Form::Whole || (asked.form == SeriesAsks::Form::Unasked && !hasKlineBars())) {
        parseKline(payload, length, period);
    } else if (asked.form == SeriesAsks::Form::Unasked) {
        parseMargKline(payload, length, period);
    } else if (applyMargKline(payload, length, period, KlineAsk(asked.detail.kind), asked.detail.value) &&
               !m_klineAsking->klineAsks().isOut({ int32_t(KlineAsk::Refresh), klineRefreshCount() }) && !m_breaks->breakDue()) {
        // Reached when the increment did not join the held bars. No second refresh goes out while
        // the same one is still unanswered, nor while a break is due, since the break makes the
        // screens ask again.
        base::log::system("--增量K线未接上, 重新请求%d根--", klineRefreshCount());
        requestMargKline(1, klineRefreshCount());
    }
    observer.fireKline();
}

void DataEngine::dispatchAnswer(const Answer& a, int currentId)
{
    using namespace marketcmd;
    using O = DataEngineObserver;
    const int type = a.datatype;
    // Must come before lastAnswered is read below, which reports on the answer just noted.
    m_health->answerCame(type);
    // It answers a request asked after others of its type that the broker passed over: their
    // answers are lost, and what waited for them takes none in their place.
    if (const AnswerLifetimes::Asked& asked = m_health->lastAnswered(); asked.lostBefore > 0) {
        // If block 12 is answered and earlier ones were passed over, the asks up to 11 are
        // dropped, and 12 is left for its case below to match.
        if (SeriesAsks* asks = seriesAsksOf(type))
            asks->dropThrough(asked.block - 1);
        if (type == kCrmSelfStock)
            std::erase_if(crmOperations, [&asked](const CrmOperation& op) { return op.block < asked.block; });
    }
    // Other types stop being pending on arrival, even when the answer is empty or its parser
    // refuses it.
    if (!clearedByRule(type))
        clearRequestObserver(type);

    // Copies, because expandAnswer may point them at the expanded packet; a keeps describing the
    // packet as received.
    const uint8_t* payload = a.payload;
    int length = a.length;

    switch (type) {
    case kServerList: dispatchPlain(a, &DataEngine::parseServerlistData, &O::fireServerList); break;
    case kDelegateInfo: dispatchPlain(a, &DataEngine::parseDelegateInfo, &O::fireDelegateInfo); break;
    case kComPws: dispatchPlain(a, &DataEngine::parseComPws, &O::fireComPws); break;
    case kCrmSelfStock: dispatchPlain(a, &DataEngine::parseCrmSelfStock, &O::fireCrmSelfStock); break;
    case kComService: dispatchPlain(a, &DataEngine::parseComService, &O::fireComService); break;
    case kKeyQuery: dispatchPlain(a, &DataEngine::parseKeyQuery, &O::fireKeyQuery); break;

    case kMinute: {
        if (a.kind != 0 && a.kind != 1)
            break;
        // Matched before the empty, stale and missing-data checks, so an answer dropped by one of
        // them does not leave its ask to be taken by a later answer.
        const SeriesAsks::Verdict asked = minuteAsks.answered(
            a.kind == 1 ? SeriesAsks::Hint::Increment : SeriesAsks::Hint::Whole,
            stk_minute ? stk_minute->mins.size() : 0);
        if (a.length == 0)
            break;
        // An increment needs minutes to extend; without them the entry waits for the sweep.
        if (a.kind == 1 && !hasMinuteData())
            break;
        if (isStale(a, currentId))
            break;
        if (a.kind == 1 && asked.form == SeriesAsks::Form::Obsolete) {
            base::log::system("--忽略过期的增量分钟线--");
            break;
        }
        if (!expandAnswer(a, payload, length)) {
            // The answer did arrive, only unusable, so its request must not go on counting as
            // pending.
            clearRequestObserver(type);
            break;
        }
        // A compressed increment carries the whole series.
        if (a.kind == 1 && !a.compressed && asked.form == SeriesAsks::Form::From)
            mergeMinutes(payload, length, asked.start);
        else if (a.kind == 1 && !a.compressed)
            parseMargMinute(payload, length);
        else
            parseMinute(payload, length);
        // Cleared before the observer is told, so that a request made by a view in response keeps
        // its own pending entry.
        clearRequestObserver(type);
        observer.fireMinute(a.kind);
        break;
    }

    case kDynamic:
    case kUpDown:
        // An empty answer means the server has no record for the code, so it is handled apart from
        // the stale check; dropMissingRecord compares the id itself.
        if (a.length == 0) {
            dropMissingRecord(a, currentId);
            break;
        }
        if (isStale(a, currentId))
            break;
        if (type == kDynamic)
            parseDynamic(payload, length);
        else
            parseUpDown(payload, length);
        clearRequestObserver(type);
        if (type == kDynamic)
            observer.fireDynamic();
        else
            observer.fireUpDown();
        break;

    case kBuySell:
        if (a.length == 0) {
            dropMissingRecord(a, currentId);
            break;
        }
        if (isStale(a, currentId))
            break;
        parseBuySell(payload, length);
        // Runs between the parser and the observer, as it does after the reset in
        // dropMissingRecord, so that the views find both sets of data in step.
        makeL2EXbuySellInfo();
        clearRequestObserver(type);
        observer.fireBuySell();
        break;

    case kReport: dispatchPlain(a, &DataEngine::parseReport, &O::fireReport); break;
    case kIndex: dispatchPlain(a, &DataEngine::parseIndex, &O::fireIndex); break;
    case kOpenFundList: dispatchPlain(a, &DataEngine::parseOpenFundList, &O::fireOpenFundStockList); break;
    case kOpenFundMoneyList: dispatchPlain(a, &DataEngine::parseOpenFundMoneyList, &O::fireOpenFundMemList); break;
    case kOpenFundInfo:
        // With Broadcast an empty answer still fires this event, without the parser having run.
        dispatchPlain(a, &DataEngine::parseOpenFundInfo, &O::fireOpenFundInfo, OnEmpty::Broadcast);
        break;
    case kOpenFundTrend:
        dispatchPlain(a, &DataEngine::parseOpenFundTrend, &O::fireOpenFundTrend, OnEmpty::Broadcast);
        break;
    case kOpenFundHolderStock:
        dispatchPlain(a, &DataEngine::parseOpenFundHolderStock, &O::fireOpenFundHolderStock, OnEmpty::Broadcast);
        break;
    case kOpenFundShares: dispatchPlain(a, &DataEngine::parseOpenFundShares, &O::fireOpenFundShares); break;
    case kOpenFundStruct: dispatchPlain(a, &DataEngine::parseOpenFundStruct, &O::fireOpenFundStruct); break;
    case kOpenFundDetail: dispatchPlain(a, &DataEngine::parseOpenFundDetail, &O::fireOpenFundDetail); break;
    case kOpenNewsList: dispatchPlain(a, &DataEngine::parseOpenNewsList, &O::fireOpenNewsList); break;
    case kOpenNewsContent: dispatchPlain(a, &DataEngine::parseOpenNewsCentent, &O::fireOpenNewsCentent); break;
    case kRMBRate: dispatchPlain(a, &DataEngine::parseRMBRate, &O::fireRMBRate); break;

    case kStockRelInfo: {
        if (a.length == 0)
            break;
        parseStockRelInfo(payload, length);
        // The observer gets the address of a local, valid only during the call, so a view must
        // copy the character if it needs it later.
        char marker = a.kind == 0 ? '#' : '$';
        observer.fireStockRelInfo(&marker);
        break;
    }

    case kImageAd: dispatchPlain(a, &DataEngine::parseImageAd, &O::fireImageAd); break;
    case kUserReg:
        if (a.length == 0)
            break;
        parseUserReg(payload, length);
        observer.fireUserReg(&regresult);
        break;
    case kValidReg:
        if (a.length == 0)
            break;
        parseValidReg(payload, length);
        observer.fireValidReg(&vaild_uservaild);
        break;
    case kPcUserLogin:
        if (a.length != 0)
            parsePcUserLogiin(payload, length);
        break;
    case kAccountErr:
        // Said once: later account errors stay quiet until the status changes.
        if (bUserStatus != 2) {
            bUserStatus = 2;
            observer.fireACCOUNTERR();
        }
        break;
    case kMobilePhone: dispatchPlain(a, &DataEngine::parseMobilePhone, &O::fireMobilePhone); break;
    case kUserLevel: dispatchPlain(a, &DataEngine::parseUserLevel, &O::fireUserLevel); break;
    case kMobileSelStock:
    case kNameSelStock:
        if (a.length == 0)
            break;
        parseSelStock(payload, length, a.kind);
        base::log::system(type == kMobileSelStock ? "--手机号码存取自选股--"
                                                  : "--用户名字存取自选股--");
        if (type == kMobileSelStock)
            observer.fireMobileSelfSel(a.kind);
        else
            observer.fireNameSelfSel(a.kind);
        break;
    case kScrollText: dispatchPlain(a, &DataEngine::parseScrollText, &O::fireScrollText); break;
    case kHomePage: dispatchPlain(a, &DataEngine::parseHomePage, &O::fireHomePage); break;
    case kLevel2BuySellInfo: dispatchPlain(a, &DataEngine::parseLevel2BuySellInfo, &O::fireLevel2BuySellInfo); break;
    case kDelegateQueue: dispatchPlain(a, &DataEngine::parseDelegateQueue, &O::fireDelegateQueue); break;

    case kLevel2DDX:
    case kLevel2DDY:
    case kLevel2DDZ: {
        // Without K-line data the answer is dropped and no view is told. With it, bars already
        // held select the merging parser, and otherwise the full one runs.
        if (a.length == 0 || !hasKlineData())
            break;
        const bool marg = hasKlineBars();
        if (type == kLevel2DDX) {
            marg ? parseMargLevel2DDX(payload, length) : parseLevel2DDX(payload, length);
            observer.fireLevel2DDX();
        } else if (type == kLevel2DDY) {
            marg ? parseMargLevel2DDY(payload, length) : parseLevel2DDY(payload, length);
            observer.fireLevel2DDY();
        } else {
            marg ? parseMargLevel2DDZ(payload, length) : parseLevel2DDZ(payload, length);
            observer.fireLevel2DDZ();
        }
        break;
    }

    case kLevel2Scatter:
        dispatchPlain(a, &DataEngine::parseLevel2Scatter, &O::fireLevel2Scatter, OnEmpty::Broadcast);
        break;
    // Only the tag kind of 2922 tells a full answer from an increment.
    case kLevel2MinDDX:
        // The tag kind serves twice: as the hint for matching, and to choose the parser when no
        // ask matches.
        dispatchSeries(a, minddxAsks, a.kind == 1 ? SeriesAsks::Hint::Increment : SeriesAsks::Hint::Whole,
                       heldMinDDX(),
                       { a.kind == 1 ? &DataEngine::parseMargLevel2MinDDX : &DataEngine::parseLevel2MinDDX,
                         &DataEngine::parseLevel2MinDDX, &DataEngine::mergeLevel2MinDDX, &O::fireLevel2MinDDX });
        break;
    case kLevel2MinDiffer:
        // These answers carry no hint of their form. An answer without a matching ask is therefore
        // merged if values are already held and taken as a full series if not.
        dispatchSeries(a, minDifferAsks, SeriesAsks::Hint::None, heldMinDiffer(),
                       { mindiffer_count > 0 ? &DataEngine::parseMargLevel2MinDiffer : &DataEngine::parseLevel2MinDiffer,
                         &DataEngine::parseLevel2MinDiffer, &DataEngine::mergeLevel2MinDiffer, &O::fireLevel2MinDiffer });
        break;
    case kLevel2BuySellVol:
        dispatchSeries(a, minBuySellVolAsks, SeriesAsks::Hint::None, level2minbuysellvollist.size(),
                       { hasLevel2MinBuySellVol() ? &DataEngine::parseMargLevel2BuySellVol
                                                  : &DataEngine::parseLevel2BuySellVol,
                         &DataEngine::parseLevel2BuySellVol, &DataEngine::mergeLevel2BuySellVol,
                         &O::fireLevel2BuySellVol });
        break;
    case kStockScatter: dispatchPlain(a, &DataEngine::parseStockScatter, &O::fireStockScatter); break;
    case kCapitalLine:
        if (a.length == 0)
            break;
        // Only the parsing depends on held K-line data; the observer is told either way.
        if (hasKlineData())
            hasKlineBars() ? parseMargCapitalLine(payload, length) : parseCapitalLine(payload, length);
        observer.fireCapitalLine();
        break;
    case kIndexGX: dispatchPlain(a, &DataEngine::parseIndexGX, &O::fireIndexGX, OnEmpty::NoData); break;
    case kCapitalInfo: dispatchPlain(a, &DataEngine::parseCapitalInfo, &O::fireCapitalInfo); break;
    case kIndexBigInfo: dispatchPlain(a, &DataEngine::parseIndexBigInfo, &O::fireIndexBigInfo); break;
    case kBSPoint:
        if (a.length == 0)
            break;
        // Kinds 1 and 2 are the tags requestMargeBSPoint sent. They become type 0, the head of the
        // bars, and type 1, the tail.
        if (a.kind == 0)
            parseBSPoint(payload, length);
        else if (a.kind == 1 || a.kind == 2)
            parseMargeBSPoint(payload, length, a.kind - 1);
        observer.fireBSPoint();
        break;
    case kNewMobileLogin:
        // The subscriber login screen gave up waiting; a late answer must not log in behind it.
        if (nLoginStatus == 1)
            break;
        dispatchPlain(a, &DataEngine::parseNewMobileLogin, &O::fireNewMobileLogin);
        break;
    case kProductCategory: dispatchPlain(a, &DataEngine::parseProductCategory, &O::fireProductCategroy); break;
    case kProductList:
        if (a.length == 0)
            break;
        parseProductList(payload, length);
        observer.fireProductList(a.userdata);
        break;

    case kSecurityStatic:
    case kSecurityDynamic:
        if (a.length == 0) {
            dropMissingRecord(a, currentId);
            break;
        }
        if (isStale(a, currentId))
            break;
        if (type == kSecurityStatic)
            parseSecuritySData(payload, length);
        else
            parseSecurityDData(payload, length);
        clearRequestObserver(type);
        if (type == kSecurityStatic) {
            observer.fireSecurityStatic(a.userdata);
            observer.fireSwitchMin();
        } else {
            observer.fireSecurityDynamic(a.userdata);
        }
        break;

    case kSecurityMinTrade:
        if (a.length == 0) {
            observer.fireNoData();
            break;
        }
        if (isStale(a, currentId))
            break;
        parseSecurityMinTrade(payload, length, a.kind);
        observer.fireSecurityMin(a.userdata);
        clearRequestObserver(type);
        break;

    case kSecurityMinValue: {
        // Matched ahead of the checks below, as for the stock's minutes, so a dropped answer does
        // not leave its ask behind.
        const SeriesAsks::Verdict asked = futuresMinuteAsks.answered(
            a.kind == 1 ? SeriesAsks::Hint::Increment : SeriesAsks::Hint::Whole,
            securityminvallist ? securityminvallist->minvallist.size() : 0);
        if (a.length == 0 || isStale(a, currentId))
            break;
        if (!expandAnswer(a, payload, length)) {
            clearRequestObserver(type);
            break;
        }
        // An increment's request says where it was asked from: the last minute held then.
        const bool from = a.kind == 1 && asked.form == SeriesAsks::Form::From;
        parseSecurityMinValue(payload, length, a.kind == 1 ? 1 : 0,
                              from ? std::optional<int32_t>(int32_t(asked.start)) : std::nullopt);
        clearRequestObserver(type);
        observer.fireSecurityMinVal(a.userdata);
        break;
    }

    case kSecurityQuery:
        if (a.length == 0)
            break;
        parseSecurityQuery(payload, length);
        observer.fireSecurityQuery(a.userdata);
        break;

    case kKline:
        // The waiting ask is sent from here and not from within dispatchKline, because that method
        // has several early returns and each of them must let it go.
        dispatchKline(a, currentId);
        // Whatever the answer was, the K-line ask waiting its turn may go now.
        m_klineAsking->sendWaitingKline();
        break;

    case kScrollWml: dispatchPlain(a, &DataEngine::parseScrollWml, &O::fireScrollWML, OnEmpty::NoData); break;
    case kPopBulletin: dispatchPlain(a, &DataEngine::parsePopBulletin, &O::fireBulletin); break;
    case kPromptText: dispatchPlain(a, &DataEngine::parsePromptText, &O::firePrompt); break;
    case kLoginId: dispatchPlain(a, &DataEngine::parseLoginId, &O::fireLoginId); break;
    case kSPoolConfig: dispatchPlain(a, &DataEngine::parseSPoolConfig, &O::fireSPoolConfig); break;
    case kSPoolStockList:
        dispatchPlain(a, &DataEngine::parseSPoolStockList, &O::fireSPoolStockList, OnEmpty::NoData);
        break;
    case kSPoolList: dispatchPlain(a, &DataEngine::parseSPoolList, &O::fireSPoolList); break;
    case kSPoolNewer: dispatchPlain(a, &DataEngine::parseSPoolNewer, &O::fireSPoolNewer); break;
    case kSPoolMessageNote: dispatchPlain(a, &DataEngine::parseSPoolMessageNote, &O::fireSPoolMessageNote); break;
    case kUITextInfo: dispatchPlain(a, &DataEngine::parseUITextInfo, &O::fireUITextInfo); break;

    case kStockList:
        if (a.length == 0) {
            clearRequestObserver(type);
            observer.fireNoData();
            break;
        }
        base::log::system("行情列表 tagtype:%d", a.kind);
        // The tag kind says which part of a list this is. Kind 0 completes the list and tells the
        // views, kind 1 is a page on the way, kind 3 is parsed with another mode and tells nobody,
        // and the remaining kind is the watch list. The request stays pending through kinds 1 and
        // 3.
        if (a.kind == 0) {
            clearRequestObserver(type);
            // The two bytes of the row number are read right below, so a shorter answer stops
            // here. Its pending entry is already gone.
            if (a.length < 2) {
                base::log::system("--忽略列表数据: 长度%d--", a.length);
                break;
            }
            // Read here only to choose the event: a value above 200 goes to the plane list, 200
            // and below to the ordinary one. The parser gets the payload from its beginning.
            const int16_t row = static_cast<int16_t>(payload[0] | (payload[1] << 8));
            parseStockList(payload, length, 0);
            if (row > 200)
                observer.firePlaneList();
            else
                observer.fireList();
        } else if (a.kind == 1) {
            // A middle page of a long watch or history list: the last page tells.
            parseStockList(payload, length, 0);
        } else if (a.kind == 3) {
            parseStockList(payload, length, 1);
        } else {
            clearRequestObserver(type);
            parseSelfStockList(payload, length);
            observer.fireSelfStock();
        }
        break;

    case kInfoMinTime: dispatchPlain(a, &DataEngine::parseInfoMinTime, &O::fireInfoMineTime); break;
    case kStockEXRight: dispatchPlain(a, &DataEngine::parseStockEXRight, &O::fireStockEXRight); break;
    case kAttentionTrendStock:
        dispatchPlain(a, &DataEngine::parseAttentionTrendStock, &O::fireAttentionTrendStock, OnEmpty::NoData);
        break;
    case kAttentionTrendPlate:
        dispatchPlain(a, &DataEngine::parseAttentionTrendPlate, &O::fireAttentionTrendPlate, OnEmpty::NoData);
        break;
    default:
        break;
    }

    // Handled after the switch, where this type has no case. The static record goes only if the id
    // is current, a static request is pending and that request was for the open security. The
    // views hear of missing data even when the record is kept.
    if (type == kNoData && a.length == 0) {
        // The server's "no such data" to the open security's static request stands for its
        // answer: the static record another security left must not stay as this one's.
        if (a.id == currentId && isPending(kSecurityStatic) && isOpenSecurity(staticRequestCode)) {
            securitystaticlist.reset();
            clearRequestObserver(kSecurityStatic);
        }
        observer.fireNoData();
    }
}

bool DataEngine::isOpenSecurity(const std::string& code) const
{
    // The open security may be known by either code. An empty code is refused first, since it
    // would otherwise match when one of the two is empty as well.
    return !code.empty() && (code == stk_code || code == productCode);
}

bool DataEngine::isPending(int datatype) const
{
    return std::any_of(requestObserver.begin(), requestObserver.end(),
                       [datatype](const RequestData& entry) { return entry.reqId == datatype; });
}

// An empty answer to the open security's request: the server holds no such record for the code.
// The one another security left goes and the views hear of it, so that none shows it under this
// security's name; the next answer of the kind fills them again.
void DataEngine::dropMissingRecord(const Answer& a, int currentId)
{
    // A late answer for another security must not wipe the record of the present one. It is left
    // without a log line.
    if (a.id != currentId)
        return;
    // A looked-up code that has nothing leaves the open security as it was.
    if (a.datatype == marketcmd::kSecurityStatic && !isOpenSecurity(staticRequestCode))
        return;
    base::log::system("--%s: 无此代码的记录--", staleCheckedKind(a.datatype));
    // Done before the views are told below, so that a new request made from one of them stays
    // pending.
    clearRequestObserver(a.datatype);
    switch (a.datatype) {
    case marketcmd::kDynamic:
        stk_dynamic.reset();
        observer.fireDynamic();
        break;
    case marketcmd::kBuySell:
        // The order matters: the record goes first, the extended quotes are rebuilt without it,
        // and only then do the views read both.
        buyselldata.reset();
        makeL2EXbuySellInfo();
        observer.fireBuySell();
        break;
    case marketcmd::kUpDown:
        updowninfo.reset();
        observer.fireUpDown();
        break;
    case marketcmd::kSecurityStatic:
        securitystaticlist.reset();
        observer.fireSecurityStatic(a.userdata);
        break;
    case marketcmd::kSecurityDynamic:
        securitydynamiclist.reset();
        observer.fireSecurityDynamic(a.userdata);
        break;
    default:
        break;
    }
}

int DataEngine::expandPacket(int datatype, const uint8_t* packet, size_t length, uint8_t* out, uint16_t& capacity)
{
#if QEL_HAS_EXPANDERS
    // These are the types expandAnswer is called for. Another type returns -1 with the capacity
    // untouched, which expandAnswer takes as a failure without a second try.
    switch (datatype) {
    case marketcmd::kMinute:
    case marketcmd::kSecurityMinValue:
    case marketcmd::kKline: return ExpandAnswer(packet, length, out, capacity);
    default: return -1;
    }
#else
    (void)packet, (void)length, (void)out, (void)capacity;
    // The capacity stays as it was, so expandAnswer gives up after one attempt and this line is
    // logged once for each answer.
    base::log::system("--无解压程序: 类型%d--", datatype);
    return -1;
#endif
}
