#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

using CapturedNet = StubNet;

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
