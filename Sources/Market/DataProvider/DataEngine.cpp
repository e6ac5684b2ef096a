#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Foundation/Text.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/EngineLimits.h"
#include "Market/DataProvider/KlineAsking.h"
#include "Market/DataProvider/MarketCommands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

const char* const kRequestNotification = "kRequestNotification";
const char* const kResponseNotification = "kResponseNotification";

namespace {

using marketcmd::kPageLoad;
using marketcmd::kSecurityStatic;
using marketcmd::kSession;
constexpr uint8_t kSessionTag = 0x7B;
constexpr int kMaxInitialTries = 11;
// How long a drain waits for an ending socket thread to let go before starting a new one.
constexpr int kEndWaitMs = 1100;
// The socket thread drops a packet it could not start while more than 8 wait behind it; the
// ring never holds that many, so that every packet handed goes out.
constexpr int kAskNumLimit = 8;
using engine_limits::kRequestLifetime;
constexpr double kPageLoadLifetime = 23.0;
constexpr double kWatchdogServerList = 30.0;
constexpr double kWatchdogStartup = 25.0;
// How long the engine's end waits for its socket thread; one inside a host-name lookup is left
// to end on its own, fed nothing once the engine is gone.
constexpr int kReleaseWaitMs = 3000;

int dataTypeOf(const uint8_t* packet)
{
    return packet[1] | (packet[2] << 8);
}

// Calls `each` with the data type of every request packet of a queued block (one, or a group's).
template <typename Each>
void eachRequestOf(const DataBlock& block, Each each)
{
    const uint8_t* data = block.data.data();
    const size_t size = block.data.size();
    constexpr size_t header = DataEngine::kHeaderSize;
    for (size_t at = 0; at + header <= size; at += header + size_t(data[at + 5] | data[at + 6] << 8))
        each(dataTypeOf(data + at));
}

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
    }))
    , m_klineAsking(std::make_unique<KlineAsking>(
          KlineAsking::Engine {
              .ask = [this](KlineAsk ask, int num) { requestMargKline(ask == KlineAsk::History ? 0 : 1, num); },
              .refreshCount = [this] { return klineRefreshCount(); },
              .cutConnection = [this] { cutConnection(); },
          },
          *m_health))
{
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, requestName(), [this](const base::Notification& n) { requsetCallBack(n); });
    center.addObserver(this, responseName(), [this](const base::Notification& n) { responseCallback(n); });
    center.addObserver(this, base::kWokeNotification, [this](const base::Notification&) { wokeFromSleep(); });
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

void DataEngine::appendSessionPrefix(fnd::SecretBytes& out) const
{
    uint8_t prefix[kSessionPrefixSize];
    setHeader(prefix, kSession, 8);
    prefix[0] = kSessionTag;
    for (int i = 0; i < 8; ++i)
        prefix[kHeaderSize + i] = static_cast<uint8_t>(cur_sessionid >> (8 * i));
    out.insert(out.end(), prefix, prefix + kSessionPrefixSize);
}

// Behind the session held as it goes: one that changed while the packet waited in the queue (a
// silent login's answer) is the one the broker knows now.
bool DataEngine::handOut(const DataBlock& block)
{
    if (!cur_sessionid)
        return netcalls.SendNetAsk(block.data.data(), block.length()) != 0;
    fnd::SecretBytes packet;
    packet.reserve(block.data.size() + kSessionPrefixSize);
    appendSessionPrefix(packet);
    packet.insert(packet.end(), block.data.begin(), block.data.end());
    return netcalls.SendNetAsk(packet.data(), int(packet.size())) != 0;
}

void DataEngine::sendRequest(const uint8_t* data, int length, void*, int, int)
{
    if (!data || length < kHeaderSize) {
        base::log::system("--忽略请求: 长度%d--", length);
        return;
    }
    // A refused subscriber's screens show what a user without the right sees, and ask none of it.
    if (marketcmd::servedToSubscribers(dataTypeOf(data)) && subscriberRefused()) {
        base::log::system("--未登录, 不请求类型%d--", dataTypeOf(data));
        return;
    }
    isbusy = true;
    base::NotificationCenter::defaultCenter().post(requestName());

    const int datatype = dataTypeOf(data);
    RequestData request { datatype, base::RunLoop::main().now() };

    if (isgrouppack) {
        bool added = addRequestObserver(request);
        if (datatype == kSecurityStatic && added)
            builderSpecTag();
        groupdata.instruction = groupdata.instruction || marketcmd::isInstruction(datatype);
        if (firstgrouppack) {
            if (!added && netcalls.getAskNum() > 0)
                cancelgrouppack = true;
            groupdata.data.assign(data, data + length);
            groupdata.data[0] = __ctag;
            firstgrouppack = false;
        } else {
            if (cancelgrouppack && added)
                cancelgrouppack = false;
            size_t at = groupdata.data.size();
            groupdata.data.insert(groupdata.data.end(), data, data + length);
            groupdata.data[at] = __ctag;
        }
        return;
    }

    if (datatype == kSecurityStatic)
        builderSpecTag();
    DataBlock block;
    block.data.assign(data, data + length);
    block.data[0] = __ctag;
    block.instruction = marketcmd::isInstruction(datatype);

    addRequestObserver(request);
    block.seq = ++blockSeq;
    requestQueue.push_back(std::move(block));
    // Asked while a packet is being handed (the silent login a new connection starts with): the
    // hand-out under way takes it.
    if (!m_handing)
        doSendRequest();
}

void DataEngine::beginGroupPack()
{
    isgrouppack = true;
    firstgrouppack = true;
    cancelgrouppack = false;
    fnd::wipe(groupdata.data);
    groupdata.instruction = false;
}

void DataEngine::endGroupPack()
{
    if (!isgrouppack)
        return;
    // The group is closed before it goes: a request asked as it is handed is a packet of its own.
    DataBlock group = std::exchange(groupdata, DataBlock {});
    const bool cancelled = cancelgrouppack;
    isgrouppack = false;
    firstgrouppack = false;
    cancelgrouppack = false;
    if (group.data.empty())
        return;
    if (cancelled) {
        base::log::system("cancelgrouppack");
        for (SeriesAsks* asks : allSeriesAsks())
            asks->dropBlock(blockSeq + 1);
        return;
    }
    group.seq = ++blockSeq;
    requestQueue.push_back(std::move(group));
    doSendRequest();
}

void DataEngine::doSendRequest()
{
    bool ok = true;
    bool dialed = false;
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

    m_handing = true;
    // One packet a call, and the silent login a new connection starts with besides: one left
    // behind would make every later packet wait for the request after its own.
    int toHand = 1;
    if (dialed && loginFirst())
        ++toHand;
    for (; toHand > 0 && ok && !requestQueue.empty(); --toHand) {
        if (netcalls.getAskNum() >= kAskNumLimit) {
            base::log::system("getAskNum() oversize");
            break;
        }
        const auto next = nextToHand();
        if (next == requestQueue.end())
            break;
        const DataBlock& head = *next;
        bool handed = false;
        int16_t datatype = head.length() >= 3 ? static_cast<int16_t>(dataTypeOf(head.data.data())) : 0;
        if (datatype < 1)
            base::log::system("datatype error");
        else if (handOut(head)) {
            handed = true;
            lastHanded = std::max(lastHanded, head.seq);
            // Their lifetimes run from here: a request held back (for a silent login) is awaited
            // of no connection yet.
            const double now = base::RunLoop::main().now();
            eachRequestOf(head, [this, now](int type) { m_health->handed(type, now); });
            for (SeriesAsks* asks : allSeriesAsks())
                asks->sent(head.seq, base::RunLoop::main().now());
        }
        // A silent login goes on the connection it is handed to, not the one whose dial failed.
        if (handed && head.seq == m_silentLoginBlock)
            m_silentLoginOn = connectionCuts;
        if (!handed) {
            for (SeriesAsks* asks : allSeriesAsks())
                asks->dropBlock(head.seq);
        }
        requestQueue.erase(next);
        // The socket took nothing: the rest waits for the next request, which dials again.
        if (!handed)
            break;
    }
    m_handing = false;

    if (bInitStatus || bInit) {
        // Each drain moves the deadline; the replaced watchdog could never act, so it goes.
        if (timeout)
            timeout->invalidate();
        timeout = base::RunLoop::main().scheduleTimer(bInitStatus ? kWatchdogServerList : kWatchdogStartup, false,
                                                      [this](base::Timer& timer) { timerouttimer(timer); });
    }
}

std::deque<DataBlock>::iterator DataEngine::nextToHand()
{
    // While the break's silent login that replaces a session is awaited it alone goes: what else
    // was asked waits for the session its answer brings.
    if (!m_holdForLogin)
        return requestQueue.begin();
    return std::find_if(requestQueue.begin(), requestQueue.end(),
                        [this](const DataBlock& block) { return block.seq == m_silentLoginBlock; });
}

void DataEngine::clearRequestQueue(int)
{
    // The socket thread may take a packet from its ring at any moment: which of those handed
    // still go out cannot be told, so the connection goes with them. What did go out answers for
    // a screen that has moved on; what is still queued was never handed.
    if (netcalls.getAskNum() > 0)
        cutConnection();
    // Requests dropped unsent answer no break on the connection they were asked for.
    if (dropScreensRequests())
        ++m_standTurns;
    for (SeriesAsks* asks : allSeriesAsks()) {
        asks->dropFrom(blockSeq + 1);
        asks->voidAll();
    }
    netcalls.CancleNetData();
    // What the user's requests still queued wait for stays awaited; the rest is not.
    std::erase_if(requestObserver, [this](const RequestData& entry) {
        return std::none_of(requestQueue.begin(), requestQueue.end(),
                            [&](const DataBlock& block) { return carries(block, entry.reqId); });
    });
    // Watch-list operations whose answers may never come must not name a later answer; those
    // still queued are the newest.
    const size_t queuedCrm = size_t(std::count_if(requestQueue.begin(), requestQueue.end(),
                                                  [](const DataBlock& block) { return carries(block, marketcmd::kCrmSelfStock); }));
    while (crmOperations.size() > queuedCrm)
        crmOperations.pop_front();
    base::NotificationCenter::defaultCenter().post(responseName());
}

bool DataEngine::dropScreensRequests()
{
    // What the user gave to be sent goes once, in its turn, whatever the screens clear meanwhile.
    return std::erase_if(requestQueue, [this](const DataBlock& block) {
               if (block.instruction)
                   return false;
               for (SeriesAsks* asks : allSeriesAsks())
                   asks->dropBlock(block.seq);
               return true;
           })
        > 0;
}

bool DataEngine::carries(const DataBlock& block, int datatype)
{
    const std::span<const uint8_t> bytes(block.data.data(), block.data.size());
    for (size_t at = 0; at + kHeaderSize <= bytes.size(); at += kHeaderSize + size_t(bytes[at + 5] | bytes[at + 6] << 8))
        if ((bytes[at + 1] | bytes[at + 2] << 8) == datatype)
            return true;
    return false;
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
        asks->dropThrough(lastHanded);
    recoverLostSeries();
}

// A series that lost track of its requests has answers still to come only from packets not yet
// handed: those go, with every request they carry, and the series loads afresh on the connection
// made next. Packets of an open group are not in the queue yet: the series waits for the next cut.
void DataEngine::recoverLostSeries()
{
    for (SeriesAsks* lost : allSeriesAsks()) {
        if (!lost->lost() || lost->lostThrough() > blockSeq)
            continue;
        const uint64_t through = lost->lostThrough();
        std::erase_if(requestQueue, [this, through](const DataBlock& block) {
            if (block.seq > through)
                return false;
            for (SeriesAsks* asks : allSeriesAsks())
                asks->dropBlock(block.seq);
            return true;
        });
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
