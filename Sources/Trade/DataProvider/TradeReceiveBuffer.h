#pragma once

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
};
