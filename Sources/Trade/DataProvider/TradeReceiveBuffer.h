#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TradeDataEngine;

// Received bytes cross from the socket thread to the main thread here. The socket layer's
// callback keeps it alive; the engine pointer is cleared when the engine goes.
struct TradeReceiveBuffer {
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    bool passScheduled { false };
    bool dataArrived { false };          // since the last pass
    TradeDataEngine* engine { nullptr }; // set and cleared under the mutex; used on the main thread
    // Socket threads the engine has started: a thread's notify code is about that thread's
    // connection, and is over once a later thread has started.
    std::atomic<uint64_t> threads { 0 };
};
