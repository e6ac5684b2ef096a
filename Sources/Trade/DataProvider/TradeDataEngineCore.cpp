#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeLocalFailures.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradePacket.h"
#include "Trade/DataProvider/TradeReceiveBuffer.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>
#include <utility>

namespace {

// The length of the whole packets at the start of the bytes; a length no packet has is corrupt.
size_t wholePackets(const std::vector<uint8_t>& bytes, bool& corrupt)
{
    size_t prefix = 0;
    CommPackHeader header;
    while (readCommPackHeader(bytes.data() + prefix, bytes.size() - prefix, header)) {
        if (header.bodyLength > kMaxTradeBody || header.rawLength > kMaxTradeBody) {
            corrupt = true;
            break;
        }
        if (header.bodyLength > bytes.size() - prefix - kCommPackHeaderSize)
            break;
        prefix += kCommPackHeaderSize + header.bodyLength;
    }
    return prefix;
}
// How long a send waits for an ending socket thread to let go before starting a new one.
constexpr int kEndWaitMs = 1100;
using trade_failures::kNotSent;
using trade_failures::kSessionEnded;

} // namespace

void TradeDataEngine::InitSockServerList()
{
    InitSockServerList(DataEngine::Instance().wtserverAddrlist);
}

void TradeDataEngine::InitSockServerList(const std::vector<ServerInfo>& servers)
{
    if (servers.empty()) {
        base::log::system("委托未获取到行情服务器列表信息");
        return;
    }
    for (const ServerInfo& server : servers) {
        if (server.seraddress.empty() || server.port <= 0 || server.port > 65535)
            continue;
        if (!WT_AddServerInfo(server.seraddress.c_str(), server.port)) {
            base::log::system("委托初始化socket通讯行情服务器列表失败");
            return;
        }
    }
}

// Everything not yet handed over goes, an order too (it was never sent, so nothing awaits its
// reply); what the ring holds goes but for the orders, cancels and transfers awaited.
void TradeDataEngine::clearRequestQueue(bool)
{
    std::erase_if(m_awaited, [](const Awaited& a) { return !a.handedOn; });
    dropUnsent(nullptr);
    forgetLoginPassword();
}

void TradeDataEngine::forgetLoginPassword()
{
    const bool awaited = std::any_of(m_awaited.begin(), m_awaited.end(), [](const Awaited& a) {
        return a.function == trade_fn::kLogin && !a.givenUp && !a.replaced;
    });
    if (!awaited)
        wipeTradePass();
}

void TradeDataEngine::dropUnsent(std::vector<int>* dropped)
{
    auto instructionAwaited = [this](uint64_t ticket) {
        return std::any_of(m_awaited.begin(), m_awaited.end(),
                           [&](const Awaited& a) { return a.ticket == ticket && a.isOpenInstruction(); });
    };
    const std::vector<uint64_t> taken = WT_CancleNetData(instructionAwaited);
    for (uint64_t ticket : taken) {
        // The newer command's reply tells as much of the session as the heartbeat's would.
        if (ticket == m_heartTicket)
            m_heartTicket = 0;
        auto handed = std::find_if(m_handed.begin(), m_handed.end(), [&](const Handed& h) { return h.ticket == ticket; });
        if (handed == m_handed.end())
            continue;
        if (dropped)
            dropped->push_back(handed->function);
        m_handed.erase(handed);
    }
    std::deque<WTDataBlock> kept;
    for (WTDataBlock& block : requestQueue) {
        if (instructionAwaited(block.ticket))
            kept.push_back(std::move(block));
        else if (dropped)
            dropped->push_back(block.function);
    }
    requestQueue.swap(kept);
    // Of the replies awaited only those of orders, cancels and transfers stay awaited.
    replaceQueries(0, taken);
    armReplyTimer();
    requestObserver.clear();
    QEL_TRACE("WT_clear requestQ & Observer all items");
    base::NotificationCenter::defaultCenter().post(WT_kResponseNotification);
}

bool TradeDataEngine::addRequestObserver(const WTRequestData& request)
{
    for (WTRequestData& entry : requestObserver) {
        if (entry.reqId == request.reqId) {
            entry.curDistance = request.curDistance;
            return false;
        }
    }
    requestObserver.push_back(request);
    return true;
}

void TradeDataEngine::clearRequestObserver(int)
{
    double now = base::RunLoop::main().now();
    for (const WTRequestData& entry : requestObserver)
        QEL_TRACE("reqData->reqId:%d %f", entry.reqId, now - entry.curDistance);
    requestObserver.clear();
    base::NotificationCenter::defaultCenter().post(WT_kResponseNotification);
}

bool TradeDataEngine::heldBack(const WTDataBlock& block) const
{
    if (!block.function || !unknownOutcomeText(block.function))
        return false;
    return std::any_of(m_awaited.begin(), m_awaited.end(), [&](const Awaited& a) {
        return a.instruction && a.handedOn && a.function == block.function && a.ticket != block.ticket;
    });
}

double TradeDataEngine::heldUntil(const WTDataBlock& block) const
{
    double until = 0;
    if (!heldBack(block))
        return until;
    for (const Awaited& a : m_awaited)
        if (a.isOpenInstruction() && a.handedOn && a.function == block.function && a.ticket != block.ticket)
            until = std::max(until, a.deadline);
    return until;
}

void TradeDataEngine::doSendRequest()
{
    // Nothing goes out on a session past its minutes: it ends first and takes back what it queued.
    timeOutIfIdle();
    // Nothing on the wire tells a late reply of an instruction given up on from the next one's of
    // its function: the connection that owes it ends before such an instruction goes out (the
    // one given up on stays unknown, as told), once nothing else awaits a reply on it.
    const bool inTheWay = std::any_of(requestQueue.begin(), requestQueue.end(), [this](const WTDataBlock& b) {
        return heldBack(b) && std::any_of(m_awaited.begin(), m_awaited.end(), [&](const Awaited& a) {
                   return a.givenUp && a.handedOn && a.function == b.function;
               });
    });
    const bool othersAwaited = std::any_of(m_awaited.begin(), m_awaited.end(),
                                           [](const Awaited& a) { return a.handedOn && !a.givenUp && !a.replaced; });
    if (inTheWay && !othersAwaited) {
        QEL_TRACE("WT_ending the connection that owes a reply given up on");
        std::erase_if(m_awaited, [](const Awaited& a) { return a.givenUp && a.handedOn; });
        endConnection();
    }
    m_heldBack = false;
    if (isCreatNewSockCtx.load() || !WT_getThreadStatus()) {
        WT_EndInstance();
        // Replies owed on the old connection are told after the bytes it delivered are read.
        postConnectionEnded(WT_getConnectionSerial());
        // The old thread lets go of its context before a new one may start.
        WT_WaitEndInstance(kEndWaitMs);
        const uint64_t thread = ++m_receive->threads;
        WT_NetCallback callback = [buffer = m_receive, thread](const char* data, int length) {
            WT_recvDataFunc(buffer, data, length, thread);
        };
        int tries = 0;
        bool started = false;
        for (; tries < 11 && WT_getServerCount() > 0; ++tries) {
            if (WT_InitialInstance(nullptr, 0, callback, 0)) {
                started = true;
                break;
            }
            // A thread that would not let go in time still holds its context.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        QEL_TRACE("WT_InitialInstance times:%d maxConnNum:%d", tries, 10);
        if (started) {
            QEL_TRACE("WT_InitialInstance socket ok");
            base::log::debug("WT_InitialInstance sverAddr:%s port:%d", WT_getServerAddr().c_str(), WT_getServerPort());
        } else {
            isCreatNewSockCtx = true;
            WT_EndInstance();
            QEL_TRACE("WT_InitialInstance socket error");
        }
    }
    bool running = WT_getThreadStatus() != 0;
    // An order kept while no connection could be made goes first, the request behind it too. An
    // instruction held back waits for the earlier one's reply or its end; what follows it goes.
    for (auto it = requestQueue.begin(); running && it != requestQueue.end();) {
        if (heldBack(*it)) {
            m_heldBack = true;
            ++it;
            continue;
        }
        if (WT_getAskNum() >= WT_RING_LIMIT) {
            QEL_TRACE("WT_getAskNum() oversize");
            break;
        }
        auto awaited = std::find_if(m_awaited.begin(), m_awaited.end(), [&](const Awaited& a) { return a.ticket == it->ticket; });
        // The layer dials on for an instruction until its 30 s end and it is taken back.
        const bool patient = awaited != m_awaited.end() && awaited->instruction;
        // Nor does it begin after them, whenever the socket thread comes to it.
        if (patient && it->stamp)
            it->stamp->setDue(awaited->offered ? awaited->deadline : base::RunLoop::main().now() + kReplyTimeout);
        uint64_t serial = 0;
        if (!WT_SendNetAsk(it->data.data(), int(it->length()), it->ticket, &serial, patient, it->stamp)) {
            running = false;
            break;
        }
        m_handed.push_back({ it->ticket, it->function, it->underSession });
        if (m_handed.size() > size_t(WT_RING_SLOTS))
            m_handed.pop_front();
        if (awaited != m_awaited.end()) {
            awaited->handedOn = serial;
            if (!awaited->offered) {
                awaited->offered = true;
                awaited->deadline = base::RunLoop::main().now() + kReplyTimeout;
            }
            if (patient && awaited->packet.empty()) {
                awaited->packet = it->data;
                awaited->stamp = it->stamp;
            }
        }
        if (it->ticket == m_heartTicket)
            m_heartHandedOn = serial;
        it = requestQueue.erase(it);
    }
    isCreatNewSockCtx = !running;
    armReplyTimer();
    startSessionTimers();
}

void TradeDataEngine::postSend()
{
    std::weak_ptr<TradeReceiveBuffer> weak = m_receive;
    base::RunLoop::main().post([weak] {
        auto b = weak.lock();
        if (b && b->engine && !b->engine->requestQueue.empty())
            b->engine->doSendRequest();
    });
}

void TradeDataEngine::postHeart()
{
    std::weak_ptr<TradeReceiveBuffer> weak = m_receive;
    base::RunLoop::main().post([weak] {
        auto b = weak.lock();
        if (b && b->engine && hasTradeSession()) {
            QEL_TRACE("heart again, its connection lost");
            b->engine->requestheart();
        }
    });
}

void TradeDataEngine::startSessionTimers()
{
    if (!hasTradeSession()) {
        stopHeart();
        return;
    }
    if (!m_heartTimer.isValid())
        m_heartTimer = base::RunLoop::main().scheduleTimer(heartInterval, true, [this](base::Timer&) { doHeart(); });
    if (protectorMinutes() != 0 && !m_protectTimer.isValid()) {
        // A count that was not running (no session, or no minutes chosen) starts from now.
        m_idleSince = base::RunLoop::main().now();
        armProtector();
    }
}

void TradeDataEngine::setprotecttime(int seconds)
{
    startSessionTimers();
    m_idleSince = base::RunLoop::main().now() - seconds;
    publishIdleDeadline();
}

double TradeDataEngine::protecttime() const
{
    return base::RunLoop::main().now() - m_idleSince;
}

void TradeDataEngine::protectorChanged()
{
    startSessionTimers();
    publishIdleDeadline();
}

void TradeDataEngine::stopHeart()
{
    m_heartTimer.invalidate();
}

void TradeDataEngine::stopProtector()
{
    m_protectTimer.invalidate();
}

void TradeDataEngine::doHeart()
{
    // No heartbeat outlives its session.
    if (!hasTradeSession()) {
        stopHeart();
        return;
    }
    QEL_TRACE("heart");
    m_heartResent = false;
    requestheart();
}

double TradeDataEngine::idleDeadline() const
{
    return m_idleSince + protectorMinutes() * 60.0;
}

void TradeDataEngine::publishIdleDeadline()
{
    const bool counting = protectorMinutes() != 0 && m_protectTimer.isValid() && hasTradeSession();
    const double deadline = counting ? idleDeadline() : TradeCommandStamp::kNever;
    // A packet the socket thread held for the earlier deadline may go now.
    if (m_sessionDeadline->exchange(deadline) < deadline)
        WT_deadlinesMoved();
}

// Looks every second (the minutes may change at any time, the session end), and at the deadline.
void TradeDataEngine::armProtector()
{
    const double left = idleDeadline() - base::RunLoop::main().now();
    m_protectTimer = base::RunLoop::main().scheduleTimer(std::clamp(left, 0.0, 1.0), false,
                                                         [this](base::Timer&) { protectTick(); });
    publishIdleDeadline();
}

void TradeDataEngine::protectTick()
{
    // Leaving trading clears the session head; the idle count ends with the session.
    if (protectorMinutes() == 0 || !hasTradeSession()) {
        stopProtector();
        publishIdleDeadline();
        return;
    }
    if (!timeOutIfIdle())
        armProtector();
}

bool TradeDataEngine::timeOutIfIdle()
{
    if (protectorMinutes() == 0 || !m_protectTimer.isValid() || !hasTradeSession())
        return false;
    // The clock ran on while the process was stopped or the machine slept.
    if (base::RunLoop::main().now() < idleDeadline())
        return false;
    stopProtector();
    doSome();
    return true;
}

void TradeDataEngine::doSome()
{
    base::log::system("交易超时，已退出交易");
    endSession(nullptr);
}

void TradeDataEngine::endSession(const char* message)
{
    stopHeart();
    m_heartTicket = 0;
    clearTradeSession();
    // A failure of the ended session's connection is nothing left to act on; the session-end
    // notice says what the user must do.
    if (alertNetwork && alertNetwork->isVisible())
        alertNetwork->dismiss();
    if (screenRegistry)
        screenRegistry->switchCurView(WTScreenRegistry::kTimeOut, const_cast<char*>(message));
}

void TradeDataEngine::sessionUnknown(std::string_view reply)
{
    std::string_view code = findTagValue(reply, "21008=");
    base::log::system("交易会话已被服务器结束（%.*s），已退出交易", int(code.size()), code.data());
    // Nothing more goes out under the dead cookie: the next trade entry starts a key exchange.
    m_cookie = 0;
    wipeSessionKey();
    // A server that does not know the session reads none of its commands, so nothing awaited
    // on this connection was carried out (one on an earlier connection was told when it ended),
    // nor is anything still waiting to go: each such order, cancel or transfer is told so, after
    // the session-end notice, which says what to do.
    std::vector<std::pair<int, Instruction>> refused;
    for (const Awaited& a : m_awaited)
        if (a.isOpenInstruction())
            refused.push_back(a.told());
    forgetAwaitedReplies();
    clearRequestQueue(true);
    stopProtector();
    endSession(kSessionEnded);
    tellSessionEnded(refused);
}

void TradeDataEngine::sessionCleared()
{
    // Before anything else: no packet built under the ended session may begin from now on, even
    // one the socket thread comes to before it is taken back below.
    m_sessionDeadline->store(-TradeCommandStamp::kNever);
    m_sessionDeadline = std::make_shared<std::atomic<double>>(TradeCommandStamp::kNever);
    stopHeart();
    stopProtector();
    std::vector<std::pair<int, Instruction>> untold;
    bool withdrawn = false;
    auto takeBack = [&](uint64_t ticket) {
        withdrawn = true;
        if (ticket == m_heartTicket)
            m_heartTicket = 0;
        auto a = std::find_if(m_awaited.begin(), m_awaited.end(), [&](const Awaited& w) { return w.ticket == ticket; });
        if (a == m_awaited.end())
            return;
        if (a->isOpenInstruction())
            untold.push_back(a->told());
        m_awaited.erase(a);
    };
    // What waits for a connection, or behind an earlier instruction, would go under a token the
    // user has left (or a cookie the server has forgotten): it never goes. What began to go out
    // before the end keeps its wait.
    for (auto it = requestQueue.begin(); it != requestQueue.end();) {
        if (!it->underSession) {
            ++it;
            continue;
        }
        takeBack(it->ticket);
        it = requestQueue.erase(it);
    }
    for (auto it = m_handed.begin(); it != m_handed.end();) {
        if (!it->underSession || !WT_WithdrawNetAsk(it->ticket)) {
            ++it;
            continue;
        }
        takeBack(it->ticket);
        it = m_handed.erase(it);
        // The thread that dialled for it gives up: no network failure to tell.
        m_unreachedTold = true;
    }
    if (!withdrawn)
        return;
    QEL_TRACE("WT_session ended: what it had not sent was taken back");
    armReplyTimer();
    clearRequestObserver(0);
    tellSessionEnded(untold);
}

void TradeDataEngine::tellSessionEnded(const std::vector<std::pair<int, Instruction>>& instructions)
{
    for (const auto& [function, which] : instructions) {
        const char* text = sessionEndedText(function);
        if (!text)
            continue;
        QEL_TRACE("WT_%d not carried out: its session ended", function);
        unknownOutcome = 0;
        setFailure(trade_failures::Kind::SessionGone, text);
        tellInstruction(function, which);
    }
}

void TradeDataEngine::tellInstruction(int function, const Instruction& which)
{
    const Instruction outer = std::exchange(telling, which);
    observer.fireC(function, nullptr);
    telling = outer;
}

unsigned TradeDataEngine::sessionOfNewCommand()
{
    return hasTradeSession() ? tradeSessionSerial() : kNoSession;
}

void TradeDataEngine::awaitReply(int function, uint64_t ticket)
{
    const bool instruction = unknownOutcomeText(function) != nullptr;
    // A newer query's wait replaces the older one's.
    if (!instruction)
        replaceQueries(function);
    Awaited awaited;
    awaited.function = function;
    awaited.ticket = ticket;
    awaited.deadline = base::RunLoop::main().now() + kReplyTimeout;
    awaited.instruction = instruction;
    awaited.session = sessionOfNewCommand();
    m_awaited.push_back(std::move(awaited));
    armReplyTimer();
}

void TradeDataEngine::replaceQueries(int function, const std::vector<uint64_t>& neverSent)
{
    // Unsent, or out on a connection that has ended: no reply of theirs is coming.
    const uint64_t serial = WT_getConnectionSerial();
    std::erase_if(m_awaited, [&](const Awaited& a) {
        return !a.instruction && (!a.handedOn || a.handedOn < serial
                                  || std::find(neverSent.begin(), neverSent.end(), a.ticket) != neverSent.end());
    });
    for (Awaited& a : m_awaited) {
        if (a.instruction)
            continue;
        a.replaced = true;
        a.stale = a.stale || (function > 0 && a.function == function);
    }
}

void TradeDataEngine::armReplyTimer()
{
    m_replyTimer.invalidate();
    double first = 0;
    bool any = false;
    bool owed = false;
    for (const Awaited& a : m_awaited) {
        if (a.givenUp || a.replaced)
            continue;
        first = any ? std::min(first, a.deadline) : a.deadline;
        any = true;
        owed = owed || a.handedOn;
    }
    // A reply within its 30 s is not lost to an idle close: the wait decides, not the quiet.
    WT_holdOpen(owed);
    if (!any)
        return;
    const double wait = std::max(0.0, first - base::RunLoop::main().now());
    m_replyTimer = base::RunLoop::main().scheduleTimer(wait, false, [this](base::Timer&) { replyTimedOut(); });
}

std::vector<int> TradeDataEngine::awaitedReplies() const
{
    std::vector<int> functions;
    for (const Awaited& a : m_awaited)
        if (!a.givenUp && !a.replaced)
            functions.push_back(a.function);
    return functions;
}

void TradeDataEngine::takeQueueAsSent()
{
    // One past its time is held, and what is behind it waits.
    auto it = requestQueue.begin();
    for (; it != requestQueue.end(); ++it) {
        if (it->stamp) {
            if (!it->stamp->prepare(it->data))
                break;
            it->stamp->wentOut();
        }
        for (Awaited& a : m_awaited)
            if (a.ticket == it->ticket)
                a.handedOn = WT_getConnectionSerial();
    }
    requestQueue.erase(requestQueue.begin(), it);
}

// Replies come in the order of their requests on a connection: the oldest request of the
// function takes the reply, also one given up on or replaced whose reply comes after all.
bool TradeDataEngine::replyArrived(int function)
{
    // A replaced query's reply that has not come in its 30 s is not coming.
    const double now = base::RunLoop::main().now();
    std::erase_if(m_awaited, [now](const Awaited& a) { return a.replaced && a.deadline <= now; });
    auto answers = [function](const Awaited& a) {
        return function == kKeyExchangeReply ? a.function == kKeyExchangeReply
                                             : a.function > 0 && (function == a.function || function == a.function + 1);
    };
    auto it = std::find_if(m_awaited.begin(), m_awaited.end(), answers);
    lateReply = it != m_awaited.end() && it->givenUp ? it->ticket : 0;
    answering = it != m_awaited.end() ? it->ticket : 0;
    // An instruction's reply that nothing awaits is still its outcome, told as of the session now.
    const bool ofInstruction = unknownOutcomeText(function) != nullptr || unknownOutcomeText(function - 1) != nullptr;
    telling = it != m_awaited.end() && it->instruction ? it->told().second
                                                       : Instruction { ofInstruction, 0, sessionOfNewCommand() };
    if (it == m_awaited.end())
        return false;
    if (it->replaced) {
        const bool stale = it->stale;
        m_awaited.erase(it);
        return stale;
    }
    if (it->givenUp)
        QEL_TRACE("WT_reply %d came after its outcome was told unknown", function);
    m_awaited.erase(it);
    armReplyTimer();
    if (m_heldBack)
        postSend();
    return false;
}

// No reply in time: the activity indicator goes and the user sees why nothing came.
void TradeDataEngine::replyTimedOut()
{
    const double now = base::RunLoop::main().now();
    struct Due {
        int function;
        uint64_t ticket;
        bool instruction;
        uint64_t handedOn;
        unsigned session;
    };
    std::vector<Due> due;
    for (const Awaited& a : m_awaited)
        if (!a.givenUp && !a.replaced && a.deadline <= now)
            due.push_back({ a.function, a.ticket, a.instruction, a.handedOn, a.session });
    if (due.empty()) {
        armReplyTimer();
        return;
    }
    bool stuck = false;
    {
        // A reply cut short, or under a length that lies, stands in front of every later one: the
        // connection starts over, so the next command's reply is read from its first byte.
        std::lock_guard lock(m_receive->mutex);
        bool corrupt = false;
        stuck = wholePackets(m_receive->bytes, corrupt) < m_receive->bytes.size();
    }
    // An order that went out and was given up on stays, marked, while its connection lasts: its
    // reply may still come and must answer it, not a later order. One that never left (waiting in
    // the ring for a connection) is taken back: it never goes out, nothing awaits its reply, and
    // the user hears it was not sent.
    enum class Told { Nothing, Unknown, NotSent, Held };
    std::vector<Told> told(due.size(), Told::Nothing);
    auto awaitedOf = [this](uint64_t ticket) {
        return std::find_if(m_awaited.begin(), m_awaited.end(), [&](const Awaited& a) { return a.ticket == ticket; });
    };
    auto blockOf = [this](uint64_t ticket) {
        return std::find_if(requestQueue.begin(), requestQueue.end(), [&](const WTDataBlock& b) { return b.ticket == ticket; });
    };
    bool queuedInstruction = false;
    for (size_t i = 0; i < due.size(); ++i) {
        const Due& d = due[i];
        if (d.instruction && !d.handedOn) {
            queuedInstruction = true;
            continue;
        }
        if (d.instruction && !WT_WithdrawNetAsk(d.ticket)) {
            awaitedOf(d.ticket)->givenUp = true;
            told[i] = Told::Unknown;
            continue;
        }
        m_awaited.erase(awaitedOf(d.ticket));
        told[i] = d.instruction ? Told::NotSent : Told::Unknown;
    }
    // Only the latest few given up on wait for a late reply.
    auto givenUp = [](const Awaited& a) { return a.givenUp; };
    while (size_t(std::count_if(m_awaited.begin(), m_awaited.end(), givenUp)) > kLateRepliesKept)
        m_awaited.erase(std::find_if(m_awaited.begin(), m_awaited.end(), givenUp));
    // An instruction still queued at its 30 s: one held behind an earlier of its function given up
    // on just now goes now, its own 30 s on the wire from here; one behind an earlier whose reply
    // may still come in time waits for it; one held still, or never handed over, was not sent.
    if (queuedInstruction && m_heldBack)
        doSendRequest();
    for (size_t i = 0; i < due.size(); ++i) {
        const Due& d = due[i];
        if (!d.instruction || d.handedOn)
            continue;
        auto a = awaitedOf(d.ticket);
        if (a == m_awaited.end() || a->handedOn)
            continue;
        auto block = blockOf(d.ticket);
        if (block != requestQueue.end()) {
            if (const double until = heldUntil(*block); until > now) {
                a->deadline = until;
                continue;
            }
            told[i] = heldBack(*block) ? Told::Held : Told::NotSent;
            requestQueue.erase(block);
        } else {
            told[i] = Told::NotSent;
        }
        m_awaited.erase(a);
    }
    forgetLoginPassword();
    armReplyTimer();
    if (m_heldBack)
        postSend();
    if (std::all_of(told.begin(), told.end(), [](Told t) { return t == Told::Nothing; })) {
        if (stuck)
            endConnection();
        return;
    }
    clearRequestObserver(0);
    bool alert = false;
    for (size_t i = 0; i < due.size(); ++i) {
        const Due& d = due[i];
        if (told[i] == Told::Nothing)
            continue;
        QEL_TRACE("WT_no reply to %d within %.0f s", d.function, kReplyTimeout);
        const Instruction which { true, d.ticket, d.session };
        if (told[i] == Told::NotSent || told[i] == Told::Held)
            tellNotSent(d.function, which, told[i] == Told::Held);
        else if (!giveUpOnReply(d.function, which))
            alert = true;
    }
    if (stuck) {
        QEL_TRACE("WT_unfinished packet, reconnecting");
        endConnection();
    }
    if (alert && alertNetwork)
        alertNetwork->show("提示", networkAlertMessage(WT_NET_NOTIFY_CONLOST));
}

bool TradeDataEngine::connectionEnded(uint64_t ended)
{
    // What an end dropped before its first byte went out was not sent, whichever end it was; what
    // went out on a connection that has ended lost its reply. A query lost either way keeps its
    // wait: its time-out shows the network alert.
    const std::vector<uint64_t> unsent = WT_takeUnsent();
    if (m_heartTicket) {
        const bool lost = std::find(unsent.begin(), unsent.end(), m_heartTicket) != unsent.end()
                          || (m_heartHandedOn && m_heartHandedOn < ended);
        if (lost) {
            m_heartTicket = 0;
            // Once: a broker that cannot be reached is left to the next heartbeat.
            if (!m_heartResent) {
                m_heartResent = true;
                postHeart();
            }
        }
    }
    struct Told {
        int function;
        uint64_t ticket;
        bool sent;
        unsigned session;
    };
    std::vector<Told> told;
    // An instruction dropped before its first byte went out is offered again while its 30 s run:
    // it goes out once, on the connection it is handed to next.
    const double now = base::RunLoop::main().now();
    std::vector<WTDataBlock> again;
    for (Awaited& a : m_awaited) {
        if (!a.instruction || !a.handedOn || a.givenUp || a.deadline <= now || a.packet.empty()
            || std::find(unsent.begin(), unsent.end(), a.ticket) == unsent.end())
            continue;
        QEL_TRACE("WT_%d offered again, none of it sent", a.function);
        a.handedOn = 0;
        again.push_back({ a.packet, a.function, a.ticket, a.stamp, a.underSession });
    }
    std::erase_if(m_awaited, [&](const Awaited& a) {
        // A replaced query's reply is lost with its connection.
        if (a.replaced)
            return !a.handedOn || a.handedOn < ended || std::find(unsent.begin(), unsent.end(), a.ticket) != unsent.end();
        if (!a.instruction || !a.handedOn)
            return false;
        if (std::find(unsent.begin(), unsent.end(), a.ticket) != unsent.end()) {
            if (!a.givenUp)
                told.push_back({ a.function, a.ticket, false, a.session });
            return true;
        }
        if (a.handedOn >= ended)
            return false;
        if (!a.givenUp)
            told.push_back({ a.function, a.ticket, true, a.session });
        return true;
    });
    // Ahead of what was queued after them, oldest first.
    std::sort(again.begin(), again.end(), [](const WTDataBlock& x, const WTDataBlock& y) { return x.ticket < y.ticket; });
    requestQueue.insert(requestQueue.begin(), std::make_move_iterator(again.begin()), std::make_move_iterator(again.end()));
    armReplyTimer();
    if (m_heldBack || !again.empty())
        postSend();
    if (told.empty())
        return false;
    clearRequestObserver(0);
    for (const Told& t : told) {
        QEL_TRACE("WT_connection of %d ended before its %s", t.function, t.sent ? "reply" : "first byte");
        const Instruction which { true, t.ticket, t.session };
        if (t.sent)
            giveUpOnReply(t.function, which);
        else
            tellNotSent(t.function, which);
    }
    return true;
}

void TradeDataEngine::postConnectionEnded(uint64_t ended)
{
    std::weak_ptr<TradeReceiveBuffer> weak = m_receive;
    base::RunLoop::main().post([weak, ended] {
        auto b = weak.lock();
        if (b && b->engine)
            b->engine->connectionEnded(ended);
    });
}

void TradeDataEngine::endConnection()
{
    WT_EndInstance();
    isCreatNewSockCtx = true;
    // Whatever the ended thread still delivers belongs to no stream read from now on.
    ++m_receive->threads;
    {
        std::lock_guard lock(m_receive->mutex);
        m_receive->bytes.clear();
    }
    postConnectionEnded(WT_getConnectionSerial());
}

void TradeDataEngine::forgetAwaitedReplies()
{
    m_awaited.clear();
    m_replyTimer.invalidate();
    WT_holdOpen(false);
}

namespace {

// What was asked for, and the list that shows whether it was done.
#define QEL_UNKNOWN(what, list) "  " what "结果未知：未收到服务器的回复，" what "可能已被受理。请到“" list "”查看，确认前请勿重复提交。"
#define QEL_NOT_SENT(what) "  " what "未发送：未能连接到交易服务器，此笔" what "没有提交。请检查网络后重新提交。"
#define QEL_HELD(what, list) "  " what "未发送：上一笔" what "尚未收到回复，此笔" what "没有提交。请到“" list "”确认上一笔" what "的结果后重新提交。"
#define QEL_SESSION_ENDED(what) "  " what "未提交：交易会话已结束，此笔" what "没有被受理。请重新登录委托后重新提交。"
#define QEL_INSTRUCTION(function, what, list) \
    { function, QEL_UNKNOWN(what, list), QEL_NOT_SENT(what), QEL_HELD(what, list), QEL_SESSION_ENDED(what) }

// The instructions: what has an effect at the broker, so that a lost reply leaves its outcome
// unknown, with the words the user is told.
struct InstructionWords {
    int function;
    const char* unknown;
    const char* notSent;
    const char* held;
    const char* sessionEnded;
};
constexpr InstructionWords kInstructions[] = {
    QEL_INSTRUCTION(trade_fn::kOrder, "委托", "当日委托"),
    QEL_INSTRUCTION(trade_fn::kWarrantExercise, "委托", "当日委托"),
    QEL_INSTRUCTION(trade_fn::kShareTransferOrder, "委托", "当日委托"),
    QEL_INSTRUCTION(trade_fn::kExchangeFundOrder, "委托", "当日委托"),
    QEL_INSTRUCTION(trade_fn::kCancelOrder, "撤单", "当日委托"),
    QEL_INSTRUCTION(trade_fn::kFundOrder, "委托", "委托查询"),
    QEL_INSTRUCTION(trade_fn::kFundConversion, "委托", "委托查询"),
    QEL_INSTRUCTION(trade_fn::kFundCancel, "撤单", "委托查询"),
    QEL_INSTRUCTION(trade_fn::kDividendMode, "分红方式设置", "份额明细"),
    QEL_INSTRUCTION(trade_fn::kOpenFundAccount, "开户", "基金账户"),
    QEL_INSTRUCTION(trade_fn::kBankTransfer, "转账", "转账查询"),
    QEL_INSTRUCTION(trade_fn::kFundsAllocation, "调拨", "当日调拨流水"),
    QEL_INSTRUCTION(trade_fn::kFundsCollection, "归集", "当日调拨流水"),
};

#undef QEL_INSTRUCTION
#undef QEL_SESSION_ENDED
#undef QEL_HELD
#undef QEL_NOT_SENT
#undef QEL_UNKNOWN

const InstructionWords* instructionWords(int function)
{
    for (const InstructionWords& words : kInstructions)
        if (words.function == function)
            return &words;
    return nullptr;
}

} // namespace

const char* TradeDataEngine::unknownOutcomeText(int function)
{
    const InstructionWords* words = instructionWords(function);
    return words ? words->unknown : nullptr;
}

const char* TradeDataEngine::notSentText(int function)
{
    const InstructionWords* words = instructionWords(function);
    return words ? words->notSent : nullptr;
}

const char* TradeDataEngine::heldText(int function)
{
    const InstructionWords* words = instructionWords(function);
    return words ? words->held : nullptr;
}

const char* TradeDataEngine::sessionEndedText(int function)
{
    const InstructionWords* words = instructionWords(function);
    return words ? words->sessionEnded : nullptr;
}

void TradeDataEngine::tellNotSent(int function, const Instruction& which, bool held)
{
    const char* text = held ? heldText(function) : notSentText(function);
    if (!text)
        return;
    QEL_TRACE("WT_%d never sent%s", function, held ? ", held behind the previous one" : "");
    m_unreachedTold = m_unreachedTold || !held;
    unknownOutcome = 0;
    setFailure(held ? trade_failures::Kind::HeldBack : trade_failures::Kind::Unreached, text);
    tellInstruction(function, which);
}

bool TradeDataEngine::giveUpOnReply(int function, const Instruction& which)
{
    const char* text = unknownOutcomeText(function);
    if (!text)
        return false;
    QEL_TRACE("WT_outcome of %d unknown", function);
    unknownOutcome = function;
    unknownTicket = which.ticket;
    setFailure(trade_failures::Kind::OutcomeUnknown, text);
    tellInstruction(function, which);
    return true;
}

void TradeDataEngine::reportLocalFailure(int function, trade_failures::Kind kind, const char* reason)
{
    std::weak_ptr<TradeReceiveBuffer> weak = m_receive;
    std::string text = reason;
    // An instruction refused here never went: it belongs to the session it was given under.
    const Instruction which { unknownOutcomeText(function) != nullptr, 0, sessionOfNewCommand() };
    base::RunLoop::main().post([weak, function, kind, text, which] {
        auto b = weak.lock();
        if (!b || !b->engine)
            return;
        b->engine->setFailure(kind, text);
        b->engine->tellInstruction(function, which);
    });
}

void TradeDataEngine::reportDropped(const std::vector<int>& functions)
{
    for (int function : functions) {
        // Heartbeats and key exchanges have no screen waiting on them.
        if (function > trade_fn::kHeartbeat) {
            QEL_TRACE("WT_request %d dropped unsent", function);
            reportLocalFailure(function, trade_failures::Kind::NotSent, kNotSent);
        }
    }
}

void TradeDataEngine::WT_recvDataFunc(const std::shared_ptr<TradeReceiveBuffer>& buffer, const char* data, int length,
                                      uint64_t thread)
{
    std::weak_ptr<TradeReceiveBuffer> weak = buffer;
    if (!data) {
        QEL_TRACE("WT_error:%d", length);
        if (length < WT_NET_NOTIFY_DONOTCON || length > WT_NET_NOTIFY_NOREPLY)
            return;
        // Raised by the layer before this code: what was handed over before is owed on the
        // connection that ended.
        const uint64_t ended = WT_getConnectionSerial();
        {
            // A partly received packet is lost with the connection; whole ones are still read.
            std::lock_guard lock(buffer->mutex);
            bool corrupt = false;
            buffer->bytes.resize(wholePackets(buffer->bytes, corrupt));
            if (corrupt)
                buffer->bytes.clear();
            // Once the engine has gone, nothing more goes to the main loop: at exit the loop
            // itself may be next.
            if (!buffer->engine)
                return;
        }
        base::RunLoop::main().post([weak, length, thread, ended] {
            auto b = weak.lock();
            if (!b || !b->engine)
                return;
            // The main thread started a new connection before this code reached it: the failure
            // is over; counted, it would show an alert over a working connection and have the
            // next send end it.
            if (thread != b->threads.load()) {
                QEL_TRACE("WT_error:%d of an ended connection dropped", length);
                return;
            }
            b->engine->netNotify(length, ended);
        });
        return;
    }
    std::lock_guard lock(buffer->mutex);
    // Bytes of a thread the engine has ended or replaced are of no stream it reads.
    if (!buffer->engine || thread != buffer->threads.load())
        return;
    buffer->bytes.insert(buffer->bytes.end(), data, data + length);
    buffer->dataArrived = true;
    if (buffer->passScheduled)
        return;
    buffer->passScheduled = true;
    base::RunLoop::main().post([weak] {
        auto b = weak.lock();
        if (b && b->engine)
            b->engine->WT_parserData();
    });
}

void TradeDataEngine::receive(const char* data, int length)
{
    WT_recvDataFunc(m_receive, data, length, m_receive->threads.load());
}

void TradeDataEngine::netNotify(int code, uint64_t ended)
{
    QEL_TRACE("WT_error:%d WT_requestFailureCount:%d", code, requestFailureCount);
    if (ended == 0)
        ended = WT_getConnectionSerial();
    // The reply of a command goes back on the connection that carried it: with that connection
    // gone, an order's outcome is unknown now, not in 30 s; that is what the user is told.
    const bool told = connectionEnded(ended);
    // Closed for idleness and dialled again at once: no failure. Closed again before any reply:
    // the first of the run was told as a loss.
    if (code == WT_NET_NOTIFY_IDLECLOSE || code == WT_NET_NOTIFY_NOREPLY)
        return;
    if (code != WT_NET_NOTIFY_CONLOST)
        isCreatNewSockCtx = true;
    nNetWorkStatus = code;
    if (told)
        return;
    // The thread gave up dialling once the instruction it dialled for was told not sent, which
    // said as much.
    if ((code == WT_NET_NOTIFY_DONOTCON || code == WT_NET_NOTIFY_PROXYFAIL) && std::exchange(m_unreachedTold, false))
        return;
    showNetWorkTip();
}

void TradeDataEngine::WT_parserData()
{
    std::vector<uint8_t> packets;
    bool corrupt = false;
    bool arrived = false;
    {
        std::lock_guard lock(m_receive->mutex);
        m_receive->passScheduled = false;
        arrived = m_receive->dataArrived;
        m_receive->dataArrived = false;
        std::vector<uint8_t>& bytes = m_receive->bytes;
        const size_t prefix = wholePackets(bytes, corrupt);
        QEL_TRACE("WT_packageLen:%zu", prefix);
        packets.assign(bytes.begin(), bytes.begin() + long(prefix));
        if (corrupt)
            bytes.clear();
        else
            bytes.erase(bytes.begin(), bytes.begin() + long(prefix));
    }
    if (arrived) {
        requestFailureCount = 0;
        requestMaxFailCount = 1;
        m_unreachedTold = false;
    }
    if (corrupt) {
        // A length no packet has: the stream is out of step; start over on a new connection.
        // What it owed is told after the whole packets before the fault have been read.
        QEL_TRACE("WT_stream corrupt, reconnecting");
        endConnection();
    }
    if (packets.empty())
        return;
    QEL_TRACE("WT_parser Data");
    procResponse(packets.data(), packets.size(), nullptr);
    base::NotificationCenter::defaultCenter().post(WT_kResponseNotification);
    nNetWorkStatus = 0;
    if (alertNetwork && alertNetwork->isVisible())
        alertNetwork->dismiss();
}

size_t TradeDataEngine::receivedBytesWaiting() const
{
    std::lock_guard lock(m_receive->mutex);
    return m_receive->bytes.size();
}

// Counts a failure; the alert shows once the count reaches the limit, so a broken connection
// does not flood the user.
void TradeDataEngine::showNetWorkTip()
{
    QEL_TRACE("WT_de->nNetWorkStatus:%d", nNetWorkStatus);
    if (nNetWorkStatus == 0)
        return;
    if (networkAlertDue(requestFailureCount, requestMaxFailCount) && alertNetwork)
        alertNetwork->show("提示", networkAlertMessage(nNetWorkStatus));
    QEL_TRACE("WT_requestFailureCount:%d", requestFailureCount);
}

void TradeDataEngine::alertView(NetworkAlert&, int)
{
    networkAlertClosed(requestFailureCount, requestMaxFailCount);
}

void TradeDataEngine::setNetworkAlert(std::unique_ptr<NetworkAlert> alert)
{
    if (alertNetwork)
        alertNetwork->dismiss();
    alertNetwork = std::move(alert);
    if (alertNetwork)
        alertNetwork->onButton = [this](NetworkAlert& shown, int index) { alertView(shown, index); };
}
