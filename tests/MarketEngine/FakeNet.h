#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"

#include <gtest/gtest.h>

#include <vector>

// Stands in for the socket thread: records what the engine hands to the layer.
struct FakeNet {
    std::vector<std::vector<uint8_t>> sent;
    int askNum { 0 };
    uint8_t status { 0 };
    int initialCalls { 0 };
    int endCalls { 0 };
    int cancelCalls { 0 };
    int pausedMs { 0 };
    int endWaits { 0 };
    bool answersAwaited { false };
    bool initialFails { false };

    static FakeNet& current();
    static NetSocketCalls calls();
};

// A fixture: the engine on a fresh FakeNet, the main loop on a manual clock.
class FakeNetEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeNet::current() = FakeNet {};
        base::RunLoop::main().setClock(clock);
        engine.setNetSocketCalls(FakeNet::calls());
        engine.bInitStatus = false;
    }
    void TearDown() override
    {
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }

    base::ManualClock clock { 5000.0 };
    DataEngine engine;
};
