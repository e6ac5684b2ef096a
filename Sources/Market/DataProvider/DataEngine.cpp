#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/KlineAsking.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketOutbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

const char* const kRequestNotification = "kRequestNotification";
const char* const kResponseNotification = "kResponseNotification";

namespace {

using marketcmd::kPageLoad;
using marketcmd::kSecurityStatic;
constexpr int kMaxInitialTries = 11;
// How long a drain waits for an ending socket thread to let go before starting a new one.
constexpr int kEndWaitMs = 1100;
using engine_limits::kRequestLifetime;
constexpr double kPageLoadLifetime = 23.0;
constexpr double kWatchdogServerList = 30.0;
constexpr double kWatchdogStartup = 25.0;
// How long the engine's end waits for its socket thread; one inside a host-name lookup is left
// to end on its own, fed nothing once the engine is gone.
constexpr int kReleaseWaitMs = 3000;

const std::string& requestName()
{
    static const std::string name = kRequestNotification;
    return name;
}

const std::string& responseName()
{
    static const std::string name = kResponseNotification;
    return name;
}

// The program's engine. Left at exit, it goes before every static it built on (the documents
// folder, the notification centre), as a static of Instance() would.
constinit std::unique_ptr<DataEngine> programSlot;

void endProgramEngineAtExit()
{
    programSlot.reset();
}

} // namespace

DataEngine& DataEngine::Instance()
{
    if (!programSlot) {
        programSlot = std::make_unique<DataEngine>();
        std::atexit(endProgramEngineAtExit);
        // Only the program's engine puts the dispatch servers into the process-wide list.
        programSlot->InitSockMangeServerList();
        setProgramEngine(programSlot.get());
    }
    return *programSlot;
}

void DataEngine::releaseInstance()
{
    if (!programSlot)
        return;
    // An empty list lets no new connection start while the thread ends.
    ClearServerInfo();
    programSlot->netcalls.EndInstance();
    programSlot->netcalls.WaitEndInstance(kReleaseWaitMs);
    programSlot.reset();
    TradeUserData::Instance() = TradeUserData {};
}

DataEngine::DataEngine()
    : m_health(std::make_unique<ConnectionHealth>(ConnectionHealth::Engine {
        .cutConnection = [this] { cutConnection(); },
        .starting = [this] { return bInit; },
        .answersAwaited = [this](bool awaited) {
            if (netcalls.SetAnswersAwaited)
                netcalls.SetAnswersAwaited(awaited);
        },
    }))
    , m_klineAsking(std::make_unique<KlineAsking>(
          KlineAsking::Engine {
              .ask = [this](KlineAsk ask, int num) { requestMargKline(ask == KlineAsk::History ? 0 : 1, num); },
              .refreshCount = [this] { return klineRefreshCount(); },
              .cutConnection = [this] { cutConnection(); },
          },
          *m_health))
    , m_outbox(std::make_unique<MarketOutbox>(
          MarketOutbox::Engine {
              .connect = [this](bool& dialed) { return openConnection(dialed); },
              .loginFirst = [this] { return m_breaks->loginFirst(); },
              .onlyPacket = [this] { return m_breaks->onlyPacket(); },
              .session = [this] { return cur_sessionid; },
              .handed = [this](const DataBlock& block, double at) { packetHanded(block, at); },
              .dropped = [this](uint64_t seq) {
                  for (SeriesAsks* asks : allSeriesAsks())
                      asks->dropBlock(seq);
                  std::erase_if(crmOperations, [seq](const CrmOperation& op) { return op.block == seq; });
              },
              .drained = [this] { armStartupWatchdog(); },
          },
          netcalls))
    , m_breaks(std::make_unique<MarketBreaks>(*this, *m_outbox,
                                              MarketBreaks::Engine {
                                                  .connectionCuts = [this] { return connectionCuts; },
                                                  .cutConnection = [this] { cutConnection(); },
                                              }))
{
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, requestName(), [this](const base::Notification& n) { requsetCallBack(n); });
    center.addObserver(this, responseName(), [this](const base::Notification& n) { responseCallback(n); });
    center.addObserver(this, base::kWokeNotification, [this](const base::Notification&) {
        if (!released)
            m_breaks->wokeFromSleep();
    });
    initLifecycle();
}

DataEngine::~DataEngine()
{
    // First of all: from here on the socket thread hands nothing more to this engine.
    leaveReceiving();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    dealloc();
    if (timeout)
        timeout->invalidate();
}

void DataEngine::setHeader(uint8_t* buffer, int datatype, int length)
{
    buffer[0] = 0x7B;
    buffer[1] = static_cast<uint8_t>(datatype);
    buffer[2] = static_cast<uint8_t>(datatype >> 8);
    buffer[3] = 0;
    buffer[4] = 0;
    buffer[5] = static_cast<uint8_t>(length);
    buffer[6] = static_cast<uint8_t>(length >> 8);
}

int DataEngine::writeString(const char* text, uint8_t* buffer)
{
    size_t n = text ? std::strlen(text) : 0;
    // The length field has 16 bits: a longer text is cut rather than written with a wrong length.
    n = std::min<size_t>(n, 0xFFFF);
    if (buffer) {
        buffer[0] = static_cast<uint8_t>(n);
        buffer[1] = static_cast<uint8_t>(n >> 8);
        if (n)
            std::memcpy(buffer + 2, text, n);
    }
    return static_cast<int>(n) + 2;
}

void DataEngine::builderTag(int tagkind, int /*datatype*/)
{
    __ctag = static_cast<uint8_t>((__ctag & 0x3F) | ((tagkind & 0x03) << 6));
}

void DataEngine::builderSpecTag()
{
    int t = (__ctag & 0x3F) + 1;
    if (t > 60)
        t = 3;
    // The server treats 0x7D and 0x48 as markers, so no tag byte may take those values.
    for (int kind = 1; kind <= 3; ++kind) {
        int byte = t | (kind << 6);
        if (byte == 0x7D || byte == 0x48)
            t = 3;
    }
    __ctag = static_cast<uint8_t>(t);
}

void DataEngine::sendRequest(const uint8_t* data, int length, void*, int, int)
{
    if (!data || length < kHeaderSize) {
        base::log::system("--忽略请求: 长度%d--", length);
        return;
    }
    const int datatype = MarketOutbox::dataTypeOf(data);
    // A refused subscriber's screens show what a user without the right sees, and ask none of it:
    // what its series noted as asked never went out.
    if (marketcmd::servedToSubscribers(datatype) && subscriberRefused()) {
        base::log::system("--未登录, 不请求类型%d--", datatype);
        if (SeriesAsks* asks = seriesAsksOf(datatype))
            asks->withdraw(requestBlock());
        return;
    }
    isbusy = true;
    base::NotificationCenter::defaultCenter().post(requestName());

    const bool fresh = addRequestObserver({ datatype, base::RunLoop::main().now() });
    if (datatype == kSecurityStatic && (fresh || !m_outbox->isgrouppack()))
        builderSpecTag();
    m_outbox->queue(data, length, __ctag, fresh);
}

void DataEngine::beginGroupPack()
{
    m_outbox->beginGroupPack();
}

void DataEngine::endGroupPack()
{
    m_outbox->endGroupPack();
}

void DataEngine::doSendRequest()
{
    m_outbox->doSendRequest();
}

uint64_t DataEngine::requestBlock() const
{
    return m_outbox->requestBlock();
}

bool DataEngine::openConnection(bool& dialed)
{
    dialed = false;
    bool ok = true;
    if (isCreatNewSockCtx || netcalls.getThreadStatus() != 1) {
        cutConnection();
        int retries = 0;
        for (int attempt = 0; attempt < kMaxInitialTries; ++attempt) {
            // A previous thread may still be ending; its context goes with it.
            if (netcalls.InitialInstance(serverAddr, static_cast<uint16_t>(serverPort), &DataEngine::recvDataFunc, 0)) {
                dialed = true;
                break;
            }
            if (attempt + 1 < kMaxInitialTries) {
                netcalls.pauseMs(100);
                ++retries;
            }
        }
        base::log::system("initialinstance times:%d maxConnNum:%d", retries, kMaxInitialTries - 1);
        if (dialed) {
            std::string addr = netcalls.getServerAddr();
            if (!addr.empty())
                fnd::safeCopy(serverAddr, addr, fnd::Charset::UTF8);
            if (uint16_t port = netcalls.getServerPort())
                serverPort = port;
        } else {
            ok = false;
            netcalls.EndInstance();
            base::log::system("InitialInstance socket error");
        }
    }
    isCreatNewSockCtx = !ok;
    return ok;
}

void DataEngine::armStartupWatchdog()
{
    if (!bInitStatus && !bInit)
        return;
    // Each drain moves the deadline; the replaced watchdog could never act, so it goes.
    if (timeout)
        timeout->invalidate();
    timeout = base::RunLoop::main().scheduleTimer(bInitStatus ? kWatchdogServerList : kWatchdogStartup, false,
                                                  [this](base::Timer& timer) { timerouttimer(timer); });
}

void DataEngine::clearRequestQueue(int)
{
    // The socket thread may take a packet from its ring at any moment: which of those handed
    // still go out cannot be told, so the connection goes with them. What did go out answers for
    // a screen that has moved on; what is still queued was never handed.
    if (netcalls.getAskNum() > 0)
        cutConnection();
    // Requests dropped unsent answer no break on the connection they were asked for.
    if (m_outbox->dropScreensRequests())
        m_breaks->turnStand();
    for (SeriesAsks* asks : allSeriesAsks()) {
        asks->dropFrom(m_outbox->requestBlock());
        asks->voidAll();
    }
    netcalls.CancleNetData();
    // What the user's requests still queued wait for stays awaited; the rest is not.
    std::erase_if(requestObserver, [this](const RequestData& entry) { return m_outbox->queued(entry.reqId) == 0; });
    // Watch-list operations whose answers may never come must not name a later answer; those
    // still queued are the newest.
    const size_t queuedCrm = m_outbox->queued(marketcmd::kCrmSelfStock);
    while (crmOperations.size() > queuedCrm)
        crmOperations.pop_front();
    base::NotificationCenter::defaultCenter().post(responseName());
}

bool DataEngine::addRequestObserver(const RequestData& request)
{
    for (auto& entry : requestObserver) {
        if (entry.reqId == request.reqId) {
            entry.curDistance = request.curDistance;
            return false;
        }
    }
    requestObserver.push_back(request);
    return true;
}

void DataEngine::packetHanded(const DataBlock& block, double at)
{
    MarketOutbox::eachRequestOf(block, [this, at, &block](int type) { m_health->handed(type, at, block.seq); });
    for (SeriesAsks* asks : allSeriesAsks())
        asks->sent(block.seq, at);
    m_breaks->packetHanded(block.seq);
}

bool DataEngine::answerAwaited(int datatype) const
{
    return m_outbox->queued(datatype) > 0 || m_health->awaits(datatype);
}

void DataEngine::setNetworkAlert(std::unique_ptr<NetworkAlert> alert)
{
    m_health->setNetworkAlert(std::move(alert));
}

void DataEngine::setNetSocketCalls(const NetSocketCalls& calls)
{
    netcalls = calls;
    for (SeriesAsks* asks : allSeriesAsks())
        asks->clear();
    m_health->socketReplaced();
    m_klineAsking->stopKlineWait();
}

void DataEngine::forgetHeldDays()
{
    minutesDay = futuresMinutesDay = HeldDay {};
}

std::array<SeriesAsks*, 6> DataEngine::allSeriesAsks()
{
    return { &minuteAsks, &minddxAsks, &minDifferAsks, &minBuySellVolAsks, &m_klineAsking->klineAsks(), &futuresMinuteAsks };
}

SeriesAsks* DataEngine::seriesAsksOf(int datatype)
{
    switch (datatype) {
    case marketcmd::kMinute: return &minuteAsks;
    case marketcmd::kLevel2MinDDX: return &minddxAsks;
    case marketcmd::kLevel2MinDiffer: return &minDifferAsks;
    case marketcmd::kLevel2BuySellVol: return &minBuySellVolAsks;
    case marketcmd::kKline: return &m_klineAsking->klineAsks();
    case marketcmd::kSecurityMinValue: return &futuresMinuteAsks;
    default: return nullptr;
    }
}

void DataEngine::cutConnection()
{
    netcalls.EndInstance();
    // The old thread lets go of its context (its ring, the packet it sends) before a new one may
    // start, and delivers nothing more.
    netcalls.WaitEndInstance(kEndWaitMs);
    isCreatNewSockCtx = true;
    {
        std::lock_guard lock(rcvdLock);
        _rcvdBytes.clear();
        acceptingBytes = true;
    }
    partialSince = -1;
    ++connectionCuts;
    // What was out on it is answered by no connection.
    m_health->connectionCut();
    for (SeriesAsks* asks : allSeriesAsks())
        asks->dropThrough(m_outbox->lastHanded());
    std::erase_if(crmOperations, [handed = m_outbox->lastHanded()](const CrmOperation& op) { return op.block <= handed; });
    recoverLostSeries();
}

// A series that lost track of its requests has answers still to come only from packets not yet
// handed: those go, with every request they carry, and the series loads afresh on the connection
// made next. Packets of an open group are not in the queue yet: the series waits for the next cut.
void DataEngine::recoverLostSeries()
{
    for (SeriesAsks* lost : allSeriesAsks()) {
        if (!lost->lost() || lost->lostThrough() >= m_outbox->requestBlock())
            continue;
        m_outbox->dropThrough(lost->lostThrough());
        lost->recover();
        base::log::system("--请求跟踪已恢复, 重新全量请求--");
    }
}

SeriesAsks& DataEngine::roomIn(SeriesAsks& asks)
{
    if (asks.full()) {
        base::log::system("--未应答请求已达%zu个, 重新连接--", asks.outstanding());
        cutConnection();
    }
    return asks;
}

void DataEngine::clearRequestObserver(int datatype)
{
    const double now = base::RunLoop::main().now();
    if (datatype == -1) {
        m_health->sweep(now);
        const size_t expired = std::erase_if(requestObserver, [now](const RequestData& entry) {
            return engine_limits::pastLifetime(entry.curDistance, now,
                                               entry.reqId != kPageLoad ? kRequestLifetime : kPageLoadLifetime);
        });
        // Requests went unanswered while one packet stayed unfinished for as long: the stream
        // is stuck behind a length that lies, and only a new connection gets it going.
        if (expired && partialSince >= 0 && engine_limits::pastLifetime(partialSince, now)) {
            base::log::system("--数据包长度%.0f秒未完整--", now - partialSince);
            dropCorruptStream();
        }
    } else {
        std::erase_if(requestObserver, [datatype](const RequestData& entry) { return entry.reqId == datatype; });
    }
    base::NotificationCenter::defaultCenter().post(responseName());
}

void DataEngine::timerListening(base::Timer& timer)
{
    if (timer.isValid())
        clearRequestObserver(-1);
}

void DataEngine::requsetCallBack(const base::Notification&)
{
    if (!networkActivityIndicatorVisible)
        networkActivityIndicatorVisible = true;
}

void DataEngine::responseCallback(const base::Notification&)
{
    if (requestObserver.empty())
        networkActivityIndicatorVisible = false;
    if (isbusy && netcalls.getAskNum() < 1)
        isbusy = false;
}

void DataEngine::timerouttimer(base::Timer& timer)
{
    if (&timer != timeout.get() || !bInit)
        return;
    postMain([this] { initialRequest(); });
}

void DataEngine::initialRequest()
{
    base::log::system("initialRequest again");
    // A damaged answer left unfinished would swallow the repeat's answer: the repeat goes out on
    // a new connection and is read from its first byte.
    if (unfinishedPacketWaiting())
        dropCorruptStream();
    isbusy = false;
    base::NotificationCenter::defaultCenter().post(responseName(), this);
    if (repeatStartupStep)
        repeatStartupStep();
}
