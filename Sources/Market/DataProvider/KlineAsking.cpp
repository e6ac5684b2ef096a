#include "Market/DataProvider/KlineAsking.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/ConnectionHealth.h"
#include "Market/DataProvider/EngineLimits.h"

#include <algorithm>
#include <utility>

KlineAsking::KlineAsking(Engine engine, ConnectionHealth& health) : m_engine(std::move(engine)), m_health(health) {}

// A page asked again waits for the bars before the oldest held when it goes.
void KlineAsking::waitForKline(KlineAsk ask, int num)
{
    for (int i = 0; i < m_klineWaitingCount; ++i) {
        KlineWaiting& waiting = m_klineWaiting[size_t(i)];
        if (waiting.ask != ask)
            continue;
        waiting.num = ask == KlineAsk::Refresh ? std::max(waiting.num, num) : num;
        return;
    }
    m_klineWaiting[size_t(m_klineWaitingCount++)] = { ask, num };
    armKlineLife();
}

void KlineAsking::sendWaitingKline()
{
    if (m_klineWaitingCount == 0 || klineAnswerAwaited())
        return;
    const KlineWaiting next = m_klineWaiting[0];
    m_klineWaiting[0] = m_klineWaiting[1];
    --m_klineWaitingCount;
    // A refresh asks for as many bars as the answers since have made due.
    m_engine.ask(next.ask, next.ask == KlineAsk::History ? next.num : std::max(next.num, m_engine.refreshCount()));
    armKlineLife();
}

// Requests still in the queue after a cut were handed to no connection: their answers are to come,
// and their lifetimes run from when they are handed.
bool KlineAsking::klineAnswerAwaited()
{
    if (m_klineAsks.outstanding() == 0)
        return false;
    const double since = m_klineAsks.oldestHanded();
    const double now = base::RunLoop::main().now();
    if (since < 0 || !engine_limits::pastLifetime(since, now))
        return true;
    lifetimeOver(now);
    return m_klineAsks.outstanding() > 0;
}

// The one rule for every request tells the failure and cuts the connection; a K-line answer is
// never awaited past its lifetime, start-up's watchdog or not.
void KlineAsking::lifetimeOver(double now)
{
    m_health.sweep(now);
    const double since = m_klineAsks.oldestHanded();
    if (since < 0 || !engine_limits::pastLifetime(since, now))
        return;
    base::log::system("--K线应答%.0f秒未到, 重新连接--", now - since);
    m_engine.cutConnection();
}

// Only a wait needs the clock to the moment: an answer lost while nothing waits behind it holds
// nothing up, and the sweep or the next ask finds it past its lifetime (klineAnswerAwaited).
void KlineAsking::armKlineLife()
{
    const double since = m_klineAsks.oldestHanded();
    if (since < 0 || m_klineWaitingCount == 0 || m_klineLifeTimer.isValid())
        return;
    const double now = base::RunLoop::main().now();
    const double due = std::max(now, since + engine_limits::kRequestLifetime);
    m_klineLifeTimer = base::RunLoop::main().scheduleTimer(due - now, false, [this](base::Timer&) { klineLifeOver(); });
}

void KlineAsking::klineLifeOver()
{
    m_klineLifeTimer.invalidate();
    const double since = m_klineAsks.oldestHanded();
    const double now = base::RunLoop::main().now();
    if (since >= 0 && engine_limits::pastLifetime(since, now))
        lifetimeOver(now);
    sendWaitingKline();
    armKlineLife();
}

void KlineAsking::stopKlineWait()
{
    m_klineWaitingCount = 0;
    m_klineLifeTimer.invalidate();
}
