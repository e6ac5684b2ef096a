#include "Market/DataProvider/ConnectionHealth.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Socket/Socket.h"

#include <utility>

ConnectionHealth::ConnectionHealth(Engine engine) : m_engine(std::move(engine)) {}

ConnectionHealth::~ConnectionHealth() = default;

void ConnectionHealth::answerCame(int datatype)
{
    const double now = base::RunLoop::main().now();
    AnswerLifetimes::Asked asked;
    const AnswerLifetimes::Verdict verdict = datatype == marketcmd::kNoData
                                                 ? m_lifetimes.answeredOldest(now, asked)
                                                 : m_lifetimes.answered(datatype, now, asked);
    const double handedAt = asked.at;
    m_lastAnswered = verdict == AnswerLifetimes::Verdict::Unasked ? AnswerLifetimes::Asked {} : asked;
    switch (verdict) {
    case AnswerLifetimes::Verdict::Unasked:
        break;
    case AnswerLifetimes::Verdict::Late:
        if (!m_engine.starting() && now - handedAt > m_lateAnswerAfter)
            m_lateAnswerAfter = now - handedAt;
        break;
    case AnswerLifetimes::Verdict::InTime:
        m_answeredInTimeAt = now;
        forgetFailures();
        dismissNetWorkTip();
        break;
    }
    publish();
}

void ConnectionHealth::passEnded(bool cut)
{
    const double waited = std::exchange(m_lateAnswerAfter, -1);
    const size_t lost = m_lifetimes.takeLost();
    if (cut) {
        if (waited >= 0)
            countConnectionFailure(NET_NOTIFY_CONLOST);
    } else if (waited >= 0) {
        requestsPastLifetime(waited);
    } else if (lost > 0 && !m_engine.starting()) {
        // An answer came to a request of a type whose earlier request was passed over: that one's
        // answer is lost, a failure as a request past its lifetime is.
        base::log::system("--应答已丢失%zu个, 重新连接--", lost);
        lostAnswerCuts();
    }
}

void ConnectionHealth::sweep(double now)
{
    double orphaned = -1;
    const double oldest = m_lifetimes.expire(now, orphaned);
    publish();
    if (m_engine.starting())
        return;
    if (oldest >= 0) {
        requestsPastLifetime(now - oldest);
    } else if (orphaned >= 0 && m_answeredInTimeAt <= orphaned) {
        // Out on a connection that failed by itself, and nothing answered in time since: the
        // network still fails, though that connection is gone already.
        base::log::system("--应答%.0f秒未到--", now - orphaned);
        countConnectionFailure(NET_NOTIFY_CONLOST);
    }
}

// One connection answers in order: after an answer that did not come, whatever comes next could
// be taken for it, so the connection goes. The others it had out are still requests unanswered:
// each lifetime that runs out with no answer in time since is a failure as well, so that a silent
// network is told by the next lifetime, not by a new connection's.
void ConnectionHealth::requestsPastLifetime(double waited)
{
    base::log::system("--应答%.0f秒未到, 重新连接--", waited);
    lostAnswerCuts();
}

void ConnectionHealth::lostAnswerCuts()
{
    m_lifetimes.orphan();
    m_engine.cutConnection();
    countConnectionFailure(NET_NOTIFY_CONLOST);
}

void ConnectionHealth::becameActive(bool reachable)
{
    if (!reachable)
        showNetWorkTip();
    requestFailureCount = 0;
    requestMaxFailCount = 1;
}

void ConnectionHealth::publish(bool always)
{
    const bool awaited = m_lifetimes.awaits();
    if (awaited == m_published && !always)
        return;
    m_published = awaited;
    if (m_engine.answersAwaited)
        m_engine.answersAwaited(awaited);
}

void ConnectionHealth::countConnectionFailure(int code)
{
    nNetWorkStatus = code;
    // A server that keeps failing (dropping each connection as it is made, or never answering in
    // time) is one outage to the user and to the log until an answer comes in time again, however
    // often it is dialled.
    if (m_failuresSinceData++ == 0)
        base::log::system("error:%d requestFailureCount:%d", code, requestFailureCount);
    if (!m_failureRunAlerted) {
        showNetWorkTip();
        m_failureRunAlerted = m_alert && m_alert->isVisible();
    }
}

void ConnectionHealth::forgetFailures()
{
    requestFailureCount = 0;
    requestMaxFailCount = 1;
    m_failuresSinceData = 0;
    m_failureRunAlerted = false;
    nNetWorkStatus = 0;
}

// Counts a failure towards the alert's pace.
void ConnectionHealth::showNetWorkTip()
{
    base::log::system("de->nNetWorkStatus:%d", nNetWorkStatus);
    if (nNetWorkStatus == 0)
        return;
    if (networkAlertDue(requestFailureCount, requestMaxFailCount) && m_alert)
        m_alert->show("提示", networkAlertMessage(nNetWorkStatus));
    base::log::system("requestFailureCount:%d", requestFailureCount);
}

// A parsed batch closes the alert as code does, so the "关闭" rule is not applied.
void ConnectionHealth::dismissNetWorkTip()
{
    if (m_alert && m_alert->isVisible())
        m_alert->dismiss();
}

void ConnectionHealth::alertView(NetworkAlert&, int)
{
    networkAlertClosed(requestFailureCount, requestMaxFailCount);
}

void ConnectionHealth::setNetworkAlert(std::unique_ptr<NetworkAlert> alert)
{
    if (m_alert)
        m_alert->dismiss();
    m_alert = std::move(alert);
    if (m_alert)
        m_alert->onButton = [this](NetworkAlert& shown, int index) { alertView(shown, index); };
}
