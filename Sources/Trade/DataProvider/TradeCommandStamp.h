#pragma once

#include "Trade/DataProvider/WTNetAsk.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// A command packet's sequence number, given as its first byte goes out: the server takes each
// command's number to be the last one's plus one, and a packet held behind an earlier instruction
// or waiting for a connection is passed by those built after it, while one dropped unsent never
// goes. The packet keeps the key it was sealed under, to open and seal it again.
//
// It never begins once its time is over, on the run loop's clock (which runs on while the process
// is stopped or the machine sleeps), read by the socket thread as the first byte would go: a
// command built under a session not past that session's idle deadline, an instruction not past
// its own 30 s. A thread that wakes from a sleep before the main thread could otherwise write it
// before the time-out has ended the session and taken it back.
class TradeCommandStamp final : public WT_SendStamp {
public:
    // The number of the next command packet to go out, shared by the engine and its stamps.
    using Sequence = std::shared_ptr<std::atomic<uint32_t>>;
    // When the session's idle count ends (infinite while none runs, minus infinity once the
    // session has ended), shared by the engine and the stamps of the commands built under it.
    using Deadline = std::shared_ptr<const std::atomic<double>>;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    TradeCommandStamp(Sequence next, const uint8_t key[16], Deadline session = nullptr);
    ~TradeCommandStamp() override;
    TradeCommandStamp(const TradeCommandStamp&) = delete;
    TradeCommandStamp& operator=(const TradeCommandStamp&) = delete;

    // The moment after which this packet must not begin (an instruction's 30 s). Main thread.
    void setDue(double due) { m_due.store(due); }

    bool prepare(fnd::SecretBytes& packet) override;
    // The number is taken: the next packet gets the one after it (unless a key exchange has set
    // another meanwhile).
    void wentOut() override;

private:
    Sequence m_next;
    Deadline m_session;
    std::atomic<double> m_due { kNever };
    uint8_t m_key[16];
    uint32_t m_number { 0 };
    bool m_numbered { false };
};
