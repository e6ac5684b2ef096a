#pragma once

#include "Foundation/Secret.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The socket thread's queue of waiting packets: 16 slots, oldest first. A full ring drops its
// oldest packet to take a new one. Callers hold the layer's mutex. A login's password passes
// here: every packet is wiped as it leaves the ring or is dropped.
class SendRing {
public:
    static constexpr int kSlots = 16;

    // Copies the packet in; false (and nothing changes) for an empty packet.
    bool push(const uint8_t* data, int size);
    // Moves the oldest packet into out; false when the ring is empty.
    bool take(fnd::SecretBytes& out);
    // Wipes and frees every waiting packet; head and count go back to 0.
    void clear();

    int count() const { return m_count; }
    int head() const { return m_head; }
    // The i-th waiting packet, i from 0 (the oldest).
    const fnd::SecretBytes& waiting(int i) const { return m_slots[(m_head + i) % kSlots]; }

    // A packet that has not started yet gives way when more than 8 wait behind it.
    static bool dropsUnstarted(size_t sentOffset, int waitingCount) { return sentOffset == 0 && waitingCount > 8; }

private:
    std::array<fnd::SecretBytes, kSlots> m_slots;
    int m_head { 0 };
    int m_count { 0 };
};
