/*
 * Keeps packets in a circle of slots counted from m_head, so neither end shifts the others.
 */
#include "Socket/SendRing.h"

bool SendRing::push(const uint8_t* data, int size)
{
    if (!data || size <= 0)
        return false;
    if (m_count == kSlots) {
        fnd::SecretBytes().swap(m_slots[m_head]);
        m_head = (m_head + 1) % kSlots;
        --m_count;
    }
    // First free slot behind the newest packet, wrapping round: head 14 with 3 waiting gives slot
    // 1.
    m_slots[(m_head + m_count) % kSlots].assign(data, data + size);
    ++m_count;
    return true;
}

bool SendRing::take(fnd::SecretBytes& out)
{
    if (m_count == 0)
        return false;
    out.swap(m_slots[m_head]);
    fnd::wipe(m_slots[m_head]);  // keeps the room of the swapped-in buffer for the next packet
    m_head = (m_head + 1) % kSlots;
    --m_count;
    return true;
}

void SendRing::clear()
{
    for (auto& slot : m_slots)
        fnd::SecretBytes().swap(slot);
    m_head = 0;
    m_count = 0;
}
