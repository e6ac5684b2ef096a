#pragma once

#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/SessionClock.h"
#include "Simulator/SimLog.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace testing_support {

// qel-sim's market server with its K-line answers, quiet, on a thread of the test: the engine
// on the main loop reaches it at 127.0.0.1:port().
class KlineServerThread {
public:
    KlineServerThread() = default;
    // Today on that day (yyyymmdd) instead of the simulator's.
    explicit KlineServerThread(int32_t tradingDay) : market(1, tradingDay) {}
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
            std::unique_lock lock(gate);
            while (!stopping) {
                if (held) {
                    parked = true;
                    turned.notify_all();
                    turned.wait(lock, [this] { return !held || stopping; });
                    parked = false;
                    continue;
                }
                lock.unlock();
                loop.runOnce(0.01);
                lock.lock();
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
        {
            std::lock_guard lock(gate);
            stopping = true;
        }
        turned.notify_all();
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
    // sends waits in the connection. Held once hold returns: the server has finished what it was
    // doing and reads nothing more.
    void hold()
    {
        std::unique_lock lock(gate);
        held = true;
        turned.wait(lock, [this] { return parked || stopping || !server.joinable(); });
    }
    void release()
    {
        {
            std::lock_guard lock(gate);
            held = false;
        }
        turned.notify_all();
    }
    // While held: every client connection closed, as a broker's end drops it.
    void cutClients()
    {
        for (uint64_t id = 1; id <= listener.acceptedCount(); ++id)
            if (sim::Connection* c = listener.connection(id))
                c->close();
    }
    // While held: bytes no market packet frames (a header whose length reads negative) put in
    // front of every answer still to come.
    void garbleClients()
    {
        static constexpr uint8_t kGarbage[] = { 0x41, 0x10, 0x0B, 0, 0, 0xFF, 0xFF, 0x5A, 0x5A };
        for (uint64_t id = 1; id <= listener.acceptedCount(); ++id)
            if (sim::Connection* c = listener.connection(id))
                c->send(kGarbage, sizeof kGarbage);
    }
    // The next history page asked for is not answered, as by a server that lost it; or the next
    // request for the newest bars (a refresh, or a full load). The connection stays open.
    void dropNextPage() { dropNext(sim::KlineAsk::Page); }
    void dropNextRefresh() { dropNext(sim::KlineAsk::Newest); }
    // Until the server has read `count` requests in all (real time, whatever the client's clock):
    // false when it has not within the patience.
    bool waitForRequestsRead(uint64_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        for (;;) {
            if (requestsRead() >= count)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The requests the server has read so far.
    uint64_t requestsRead()
    {
        hold();
        const uint64_t read = service.requestCount();
        release();
        return read;
    }
    // Back to the session minute start() was given.
    void rewindToOpening() { stepped = 0; }

    sim::MarketData market { 1 };
    // The first stock of the market.
    size_t stock { 0 };

private:
    // Told to the service while it reads nothing.
    void dropNext(sim::KlineAsk ask)
    {
        hold();
        service.loseAnswers(sim::datatype::kKline, 1, 0, sim::klineAsking(ask));
        release();
    }

    std::atomic<int> stepped { 0 };
    std::shared_ptr<sim::SessionClock> clock;
    sim::EventLoop loop;
    sim::MarketService service;
    sim::Listener listener { loop, service };
    std::thread server;
    std::mutex gate;
    std::condition_variable turned;
    bool stopping { false };
    bool held { false };
    bool parked { false };
};

} // namespace testing_support
