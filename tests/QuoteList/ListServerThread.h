#pragma once

#include "Simulator/EventLoop.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/SimLog.h"

#include <atomic>
#include <thread>

// qel-sim's market server with its list answers on a thread of the test.
class ListServerThread {
public:
    ListServerThread()
    {
        sim::setSimLogQuiet(true);
        // Every right: the lists' own tests read the DDE figures without a subscriber login.
        sim::addListAnswers(service, market, loop, [](uint64_t) { return ~uint64_t(0); });
        listening = listener.listen(0);
        if (listening)
            server = std::thread([this] {
                while (!stopping)
                    loop.runOnce(0.01);
            });
    }
    ~ListServerThread()
    {
        stopping = true;
        if (server.joinable())
            server.join();
        listener.close();
        sim::setSimLogQuiet(false);
    }
    uint16_t port() const { return listener.port(); }
    bool listening { false };

private:
    sim::MarketData market { 1 };
    sim::EventLoop loop;
    sim::MarketService service;
    sim::Listener listener { loop, service };
    std::thread server;
    std::atomic<bool> stopping { false };
};
