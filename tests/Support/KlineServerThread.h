#pragma once

#include "Simulator/EventLoop.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/SessionClock.h"
#include "Simulator/SimLog.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/NetThread.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace testing_support {

// qel-sim's market server with its K-line answers, quiet, on a thread of the test: the engine
// on the main loop reaches it at 127.0.0.1:port().
class KlineServerThread {
public:
    ~KlineServerThread() { stop(); }

    // False when it could not listen. With a session minute, today stands at that minute (else the
    // whole day has run) until stepMinute moves it on.
    bool start(int sessionMinute = 0)
    {
        sim::setSimLogQuiet(true);
        if (sessionMinute > 0) {
            // The clock's own time is the minutes stepped, read on the server's thread only; its
            // first reading, here, fixes their origin at 0.
            clock = std::make_shared<sim::SessionClock>([this] { return double(stepped.load()); }, sessionMinute, 1.0,
                                                        market.tradingDay());
            clock->minutesOpen();
        }
        sim::addKlineAnswers(service, market, clock);
        if (!listener.listen(0))
            return false;
        server = std::thread([this] {
            while (!stopping) {
                if (held)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                else
                    loop.runOnce(0.01);
            }
        });
        for (size_t i = 0; i < market.size(); ++i)
            if (market.security(i).kind == sim::SecurityKind::Stock) {
                stock = i;
                break;
            }
        return true;
    }
    void stop()
    {
        stopping = true;
        if (server.joinable())
            server.join();
        listener.close();
        sim::setSimLogQuiet(false);
    }
    uint16_t port() const { return listener.port(); }
    // Started (as start does) and the client's server list holding this server alone.
    bool startForClient(int sessionMinute = 0)
    {
        if (!start(sessionMinute))
            return false;
        ClearServerInfo();
        return AddServerInfo("127.0.0.1", port()) == 1;
    }
    // The client's socket thread ended, no engine receiving, the server stopped and the list empty.
    void stopForClient()
    {
        endNetThread();
        DataEngine::setReceivingEngine(nullptr);
        stop();
        ClearServerInfo();
        base::RunLoop::main().reset();
    }
    // One minute later (or n) for the answers that follow.
    void stepMinute(int n = 1) { stepped += n; }
    // The server reads and answers nothing until released, as a stopped process: what the client
    // sends waits in the connection.
    void hold() { held = true; }
    void release() { held = false; }
    // Back to the session minute start() was given.
    void rewindToOpening() { stepped = 0; }

    sim::MarketData market { 1 };
    // The first stock of the market.
    size_t stock { 0 };

private:
    std::atomic<int> stepped { 0 };
    std::shared_ptr<sim::SessionClock> clock;
    sim::EventLoop loop;
    sim::MarketService service;
    sim::Listener listener { loop, service };
    std::thread server;
    std::atomic<bool> stopping { false };
    std::atomic<bool> held { false };
};

} // namespace testing_support
