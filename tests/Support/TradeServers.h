#pragma once

#include "Simulator/EventLoop.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/SimLog.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeService.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// qel-sim's trade back office and the market server's answers for the trade half (brokers,
// mobile-number verification, watch-list exchange, customer service), quiet, on a thread of the
// test: the engines on the main loop reach them at 127.0.0.1. The back office's session stands
// at minute `now` of the simulated day; its first test number is 13800138000 of "云岫证券",
// 13700137000 ("246810") is a number of "岚汀证券", which the market server verifies.
class TradeServers {
public:
    explicit TradeServers(int minute = 100) : now(minute) {}
    ~TradeServers() { stop(); }
    TradeServers(const TradeServers&) = delete;
    TradeServers& operator=(const TradeServers&) = delete;

    // False when a port could not be listened on.
    bool start()
    {
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        sim::setSimLogQuiet(true);
        office.install(service);
        sim::addBrokerAnswers(marketService, [this] { return trade.port(); }, office.directory());
        if (!trade.listen(0) || !quotes.listen(0))
            return false;
        run();
        return true;
    }
    void stop()
    {
        pause();
        trade.close();
        quotes.close();
    }
    // The servers stopped as by SIGSTOP: connections stay open, nothing is read or answered
    // until resume().
    void pause()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }
    void resume()
    {
        if (!thread.joinable())
            run();
    }
    // The trade server killed and started again on its port, as a broker restart: every
    // connection closed, every session forgotten. False when the port could not be taken again.
    bool restartTrade()
    {
        stopTrade(true);
        return startTrade();
    }
    // The trade server gone until startTrade(): its port closed and every connection with it;
    // its sessions kept (the network between went away) or forgotten (it went down).
    void stopTrade(bool forgetSessions)
    {
        pause();
        trade.close();
        if (forgetSessions)
            service.forgetSessions();
        resume();
    }
    // Back on its port; false when the port could not be taken again.
    bool startTrade()
    {
        pause();
        const bool listening = trade.listen(trade.port());
        resume();
        return listening;
    }
    uint16_t tradePort() const { return trade.port(); }
    uint16_t marketPort() const { return quotes.port(); }
    // The command texts the back office received, oldest first.
    std::vector<std::string> received() const { return service.received(); }
    // The wire: sessions, key exchanges, connections and heartbeats seen.
    sim::TradeService& tradeService() { return service; }

    sim::MarketData market { 1 };
    std::atomic<int> now;
    sim::TradeBackOffice office { market, 1, [this] { return now.load(); } };

private:
    void run()
    {
        stopping = false;
        thread = std::thread([this] {
            while (!stopping.load())
                loop.runOnce(0.01);
        });
    }

    sim::EventLoop loop;
    sim::TradeService service { 3 };
    sim::MarketService marketService;
    sim::Listener trade { loop, service };
    sim::Listener quotes { loop, marketService };
    std::thread thread;
    std::atomic<bool> stopping { false };
};

} // namespace testing_support
