#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Little-endian pieces for hand-built payloads.
inline void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
inline void putString(Bytes& b, const std::string& s)
{
    put16(b, int(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// An answer packet: tag, data type, attribute byte 3, byte 4 zero, payload length, payload.
inline Bytes answer(uint8_t tag, int datatype, const Bytes& payload, uint8_t attribute = 0)
{
    Bytes p { tag, uint8_t(datatype), uint8_t(datatype >> 8), attribute, 0 };
    put16(p, int(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

// Hears the answers of this family, in order; the related-information marker is read at once.
struct QuoteListener : DataEngineOberverInterface {
    std::vector<std::string> heard;
    void responseMinute(int32_t kind) override { heard.push_back("minute" + std::to_string(kind)); }
    void responseDynamic(void*) override { heard.push_back("dynamic"); }
    void responseBuySell(void*) override { heard.push_back("buysell"); }
    void responseReport(void*) override { heard.push_back("report"); }
    void responseUpDown(void*) override { heard.push_back("updown"); }
    void responseStockRelInfo(void* p) override
    {
        heard.push_back(std::string("relinfo") + (p ? *static_cast<const char*>(p) : '?'));
    }
};

// A socket layer that keeps what the engine sends.
struct CapturedNet {
    static inline std::vector<Bytes> sent;
    static NetSocketCalls calls()
    {
        NetSocketCalls c {};
        c.InitialInstance = [](const char*, uint16_t, NetCallback, uint8_t) { return 1; };
        c.EndInstance = [] {};
        c.SendNetAsk = [](const uint8_t* data, int size) {
            sent.emplace_back(data, data + size);
            return 1;
        };
        c.CancleNetData = [] {};
        c.getAskNum = [] { return 0; };
        c.getThreadStatus = []() -> uint8_t { return 1; };
        c.getServerAddr = [] { return std::string(); };
        c.getServerPort = []() -> uint16_t { return 0; };
        c.pauseMs = [](int) {};
        return c;
    }
};

// An engine of its own on a manual clock; answers go straight to the dispatcher. Its request id
// is 0x3B, so tag 0x3B is a current kind-0 answer and 0x7B a current kind-1 answer.
class QuotesTest : public ::testing::Test {
protected:
    static constexpr uint8_t kFull = 0x3B;
    static constexpr uint8_t kIncrement = 0x7B;

    void SetUp() override
    {
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        CapturedNet::sent.clear();
        engine.setNetSocketCalls(CapturedNet::calls());
        engine.bInitStatus = false;
        engine.observer.attachObserver(&listener);
    }
    void TearDown() override
    {
        engine.observer.deatchObserver(&listener);
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }

    void deliver(const Bytes& packet) { engine.procResponse(packet.data(), int(packet.size()), nullptr); }
    const std::vector<Bytes>& sent() const { return CapturedNet::sent; }

    base::ManualClock clock { 1000.0 };
    DataEngine engine;
    QuoteListener listener;
};
