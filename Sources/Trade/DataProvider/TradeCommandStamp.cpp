#include "Trade/DataProvider/TradeCommandStamp.h"

#include "Core/RunLoop.h"
#include "Trade/DataProvider/TradePacket.h"

#include <cstring>

TradeCommandStamp::TradeCommandStamp(Sequence next, const uint8_t key[16], Deadline session)
    : m_next(std::move(next))
    , m_session(std::move(session))
{
    std::memcpy(m_key, key, sizeof m_key);
}

TradeCommandStamp::~TradeCommandStamp()
{
    explicit_bzero(m_key, sizeof m_key);
}

bool TradeCommandStamp::prepare(fnd::SecretBytes& packet)
{
    // The same comparison as the main thread's time-outs, on the same clock: what is held here
    // is what they take back when they run.
    const double now = base::RunLoop::main().now();
    if (now >= m_due.load() || (m_session && now >= m_session->load()))
        return false;
    m_number = m_next->load();
    m_numbered = renumberCommand(packet.data(), packet.size(), m_number, m_key);
    return true;
}

void TradeCommandStamp::wentOut()
{
    if (!m_numbered)
        return;
    uint32_t expected = m_number;
    m_next->compare_exchange_strong(expected, m_number + 1);
    m_numbered = false;
}
