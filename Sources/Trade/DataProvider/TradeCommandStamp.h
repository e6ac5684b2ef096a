#pragma once

#include "Trade/DataProvider/WTNetAsk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A command packet's sequence number, given as its first byte goes out: the server takes each
// command's number to be the last one's plus one, and a packet held behind an earlier instruction
// or waiting for a connection is passed by those built after it, while one dropped unsent never
// goes. The packet keeps the key it was sealed under, to open and seal it again.
class TradeCommandStamp final : public WT_SendStamp {
public:
    // The number of the next command packet to go out, shared by the engine and its stamps.
    using Sequence = std::shared_ptr<std::atomic<uint32_t>>;

    TradeCommandStamp(Sequence next, const uint8_t key[16]);
    ~TradeCommandStamp() override;
    TradeCommandStamp(const TradeCommandStamp&) = delete;
    TradeCommandStamp& operator=(const TradeCommandStamp&) = delete;

    void prepare(fnd::SecretBytes& packet) override;
    // The number is taken: the next packet gets the one after it (unless a key exchange has set
    // another meanwhile).
    void wentOut() override;

private:
    Sequence m_next;
    uint8_t m_key[16];
    uint32_t m_number { 0 };
    bool m_numbered { false };
};
