/*
 * Lets a test play the socket layer against a DataEngine: bytes or a notice code go in through
 * recvDataFunc, and what the engine broadcasts comes back as names in a log. Dispatch waits for
 * the main loop, so nothing is heard until drain runs it; deliver receives and drains in one go.
 * The run loop and the receiving engine outlast a single test, so SetUp sets them afresh and
 * TearDown puts them back.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "RecordingObserver.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using FakeNet = StubNet;

// An engine of its own fed through the socket callback, a manual clock on the main loop and a
// recording observer.
struct IntakeFixture : ::testing::Test {
    base::ManualClock clock;
    DataEngine engine;
    std::vector<RecordingObserver::Call> log;
    // Holds the address of log, which is declared first and so outlives it.
    RecordingObserver recorder { &log };

    void SetUp() override
    {
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        FakeNet::endCalls = 0;
        FakeNet::cancelCalls = 0;
        engine.setNetSocketCalls(FakeNet::calls());
        engine.isCreatNewSockCtx = false;
        DataEngine::setReceivingEngine(&engine);
        engine.observer.attachObserver(&recorder);
    }

    void TearDown() override
    {
        // Passes still queued must run while the engine is alive and registered as the receiver.
        drain();
        DataEngine::setReceivingEngine(nullptr);
        base::RunLoop::main().reset();
        // The loop must not keep the manual clock, which dies with the fixture.
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }

    void receive(const std::vector<uint8_t>& bytes)
    {
        DataEngine::recvDataFunc(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    void receive(const std::vector<uint8_t>& bytes, size_t from, size_t count)
    {
        DataEngine::recvDataFunc(bytes.data() + from, static_cast<uint32_t>(count));
    }
    // A null pointer marks the second argument as a notice code, not a byte count.
    void notify(uint32_t code) { DataEngine::recvDataFunc(nullptr, code); }
    void drain()
    {
        while (base::RunLoop::main().runOnce()) {
        }
    }
    void deliver(const std::vector<uint8_t>& bytes)
    {
        receive(bytes);
        drain();
    }

    std::vector<std::string> heard() const
    {
        std::vector<std::string> names;
        for (const auto& c : log)
            names.push_back(c.name);
        return names;
    }
    // Stamps the request with the manual clock and sends nothing, unlike ask.
    void pend(int datatype) { engine.addRequestObserver(RequestData { datatype, clock.now() }); }
    // A request of that type (no payload) handed to the connection now.
    void ask(int datatype)
    {
        // Type 2205 (0x089D) goes out as 0x9D, 0x08; the last two zeros are the payload length.
        const uint8_t packet[7] = { 0, uint8_t(datatype), uint8_t(datatype >> 8), 0, 0, 0, 0 };
        engine.sendRequest(packet, 7);
    }
    bool pending(int datatype) const
    {
        for (const auto& r : engine.requestObserver)
            if (r.reqId == datatype)
                return true;
        return false;
    }
};

// Header fields in wire order: tag, data type (LE), attribute bytes 3 and 4, payload length (LE).
inline std::vector<uint8_t> packet(uint8_t tag, uint16_t datatype, std::initializer_list<uint8_t> payload,
                                   uint8_t attribute = 0)
{
    // An 18-byte payload gives the length bytes 0x12, 0x00.
    std::vector<uint8_t> p { tag, uint8_t(datatype), uint8_t(datatype >> 8), attribute, 0,
                             uint8_t(payload.size()), uint8_t(payload.size() >> 8) };
    p.insert(p.end(), payload);
    return p;
}

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
