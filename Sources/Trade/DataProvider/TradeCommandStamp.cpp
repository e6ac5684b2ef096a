#include "Trade/DataProvider/TradeCommandStamp.h"

#include "Trade/DataProvider/TradePacket.h"

#include <cstring>

TradeCommandStamp::TradeCommandStamp(Sequence next, const uint8_t key[16])
    : m_next(std::move(next))
{
    std::memcpy(m_key, key, sizeof m_key);
}

TradeCommandStamp::~TradeCommandStamp()
{
    explicit_bzero(m_key, sizeof m_key);
}

void TradeCommandStamp::prepare(fnd::SecretBytes& packet)
{
    m_number = m_next->load();
    m_numbered = renumberCommand(packet.data(), packet.size(), m_number, m_key);
}

void TradeCommandStamp::wentOut()
{
    if (!m_numbered)
        return;
    uint32_t expected = m_number;
    m_next->compare_exchange_strong(expected, m_number + 1);
    m_numbered = false;
}
