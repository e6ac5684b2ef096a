#pragma once

#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/SentRequests.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

// While it lives, what the engine hands to the real socket layer is kept on its way: a test reads
// what was asked, not a state that a loop pass may already have moved on with the answer.
class KeptSends {
public:
    explicit KeptSends(DataEngine& engine) : m_engine(engine)
    {
        sent().clear();
        NetSocketCalls calls = defaultNetSocketCalls();
        calls.SendNetAsk = keep;
        m_engine.setNetSocketCalls(calls);
    }
    ~KeptSends() { m_engine.setNetSocketCalls(defaultNetSocketCalls()); }
    KeptSends(const KeptSends&) = delete;
    KeptSends& operator=(const KeptSends&) = delete;

    void clear() { sent().clear(); }
    std::vector<SentRequest> requests() const { return sentRequests(sent()); }

    // The intraday minute requests (2201) sent, by the index of the first minute each asks for:
    // 0 is the day asked for whole.
    std::vector<int32_t> minuteStarts() const
    {
        std::vector<int32_t> starts;
        for (const SentRequest& r : requests())
            if (r.type == kMinuteType && r.payload.size() >= 4) {
                int32_t start = 0;
                std::memcpy(&start, r.payload.data() + r.payload.size() - 4, 4);
                starts.push_back(start);
            }
        return starts;
    }

    static constexpr int kMinuteType = 2201;

private:
    static std::vector<std::vector<uint8_t>>& sent()
    {
        static std::vector<std::vector<uint8_t>> buffers;
        return buffers;
    }
    static int keep(const uint8_t* data, int length)
    {
        sent().emplace_back(data, data + length);
        return defaultNetSocketCalls().SendNetAsk(data, length);
    }

    DataEngine& m_engine;
};

} // namespace testing_support
