#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/ScriptedServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace {

// A socket layer that takes every packet at once, so that only framing and queueing are timed.
std::atomic<uint64_t> sentBytes { 0 };

NetSocketCalls sinkCalls()
{
    return NetSocketCalls {
        [](const char*, uint16_t, NetCallback, uint8_t) { return 1; },
        [] {},
        [](const uint8_t*, int size) {
            sentBytes.fetch_add(uint64_t(size), std::memory_order_relaxed);
            return 1;
        },
        [] {},
        [] { return 0; },
        []() -> uint8_t { return 1; },
        [] { return std::string("127.0.0.1"); },
        []() -> uint16_t { return 1; },
        [](int) { return true; },
        [](int) {},
        [](bool) {},
    };
}

// A dynamic-quote request as a screen builds it: header, then the code as a market string.
int buildQuoteRequest(uint8_t* buffer)
{
    int length = DataEngine::writeString("600000", buffer + DataEngine::kHeaderSize);
    DataEngine::setHeader(buffer, 2940, length);
    return DataEngine::kHeaderSize + length;
}

void BM_FrameAndQueueSingleRequest(benchmark::State& state)
{
    DataEngine engine;
    engine.setNetSocketCalls(sinkCalls());
    engine.bInitStatus = false;
    uint8_t buffer[64];
    for (auto _ : state) {
        int length = buildQuoteRequest(buffer);
        engine.builderTag(0, 2940);
        engine.sendRequest(buffer, length);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameAndQueueSingleRequest);

void BM_FrameAndQueueGroupOfFour(benchmark::State& state)
{
    DataEngine engine;
    engine.setNetSocketCalls(sinkCalls());
    engine.bInitStatus = false;
    engine.cur_sessionid = 42;
    uint8_t buffer[64];
    for (auto _ : state) {
        engine.beginGroupPack();
        for (int type : { 2939, 2940, 2941, 2942 }) {
            int length = buildQuoteRequest(buffer);
            buffer[1] = uint8_t(type);
            buffer[2] = uint8_t(type >> 8);
            engine.sendRequest(buffer, length);
        }
        engine.endGroupPack();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FrameAndQueueGroupOfFour);

struct Answers {
    std::mutex mutex;
    std::condition_variable arrived;
    size_t bytes { 0 };
};
Answers answers;

void countAnswer(const uint8_t* data, uint32_t length)
{
    if (!data)
        return;
    std::lock_guard lock(answers.mutex);
    answers.bytes += length;
    answers.arrived.notify_all();
}

// Request to answer through the socket thread and an echoing loopback server, one request at a
// time; paced, each is sent after a random pause of up to 100 ms, so that it meets the thread
// anywhere in its wait.
void BM_LoopbackRoundTrip(benchmark::State& state)
{
    testing_support::ScriptedServer server;
    server.setResponder(testing_support::ScriptedServer::echoPackets());
    ClearServerInfo();
    AddServerInfo("127.0.0.1", server.port());
    InitialInstance(nullptr, 0, countAnswer, 0);
    server.waitForAccepts(1, 5);

    const int count = int(state.range(0));
    const bool paced = state.range(1) != 0;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 100000);
    std::vector<double> latencies;
    uint8_t packet[64];
    int length = buildQuoteRequest(packet);
    for (auto _ : state) {
        latencies.clear();
        for (int i = 0; i < count; ++i) {
            if (paced)
                std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            size_t before;
            {
                std::lock_guard lock(answers.mutex);
                before = answers.bytes;
            }
            auto start = std::chrono::steady_clock::now();
            SendNetAsk(packet, length);
            std::unique_lock lock(answers.mutex);
            answers.arrived.wait_for(lock, std::chrono::seconds(5),
                                     [&] { return answers.bytes >= before + size_t(length); });
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_ms"] = latencies.back();
    EndInstance();
    WaitEndInstance(-1);
    ClearServerInfo();
}
// Paced: requests arrive at random moments. Back to back: each request is queued right after
// the previous answer.
BENCHMARK(BM_LoopbackRoundTrip)->Args({ 1000, 1 })->Args({ 1000, 0 })->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
