// Answers dispatched per second: a mix of small answers (dynamic quote, order book, ticks) for the
// current request id, each broadcast to 10 observers.

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class Counter : public DataEngineOberverInterface {
public:
    long heard { 0 };
    void responseDynamic(void*) override { ++heard; }
    void responseBuySell(void*) override { ++heard; }
    void responseReport(void*) override { ++heard; }
};

void appendPacket(std::vector<uint8_t>& out, uint8_t tag, uint16_t datatype, size_t payload)
{
    const uint8_t header[7] = { tag, uint8_t(datatype), uint8_t(datatype >> 8), 0, 0, uint8_t(payload),
                                uint8_t(payload >> 8) };
    out.insert(out.end(), header, header + 7);
    for (size_t i = 0; i < payload; ++i)
        out.push_back(uint8_t(i * 7 + datatype));
}

// 100 answers: 40 quotes (2203, 120 bytes), 30 order books (2204, 4 + 10 × 8 bytes), 30 tick
// pages (2205, 10 ticks of 13 bytes plus a head).
std::vector<uint8_t> answerMix(uint8_t tag, int& answers)
{
    std::vector<uint8_t> out;
    answers = 0;
    for (int i = 0; i < 10; ++i) {
        for (int q = 0; q < 4; ++q, ++answers)
            appendPacket(out, tag, 2203, 120);
        for (int b = 0; b < 3; ++b, ++answers)
            appendPacket(out, tag, 2204, 84);
        for (int t = 0; t < 3; ++t, ++answers)
            appendPacket(out, tag, 2205, 140);
    }
    return out;
}

struct Bench {
    DataEngine engine;
    std::vector<Counter> observers { 10 };
    std::vector<uint8_t> batch;
    int answers { 0 };

    Bench()
    {
        engine.setNetSocketCalls(StubNet::quiet());
        engine.isCreatNewSockCtx = false;
        for (auto& o : observers)
            engine.observer.attachObserver(&o);
        batch = answerMix(engine.__ctag & 0x3F, answers);
    }
};

// Dispatch alone: the batch is already whole packets on the main thread.
void BM_DispatchMix(benchmark::State& state)
{
    Bench b;
    for (auto _ : state)
        b.engine.procResponse(b.batch.data(), int(b.batch.size()), nullptr);
    state.SetItemsProcessed(state.iterations() * b.answers);
    state.SetBytesProcessed(state.iterations() * int64_t(b.batch.size()));
    state.counters["observers"] = double(b.observers.size());
}
BENCHMARK(BM_DispatchMix);

// The whole intake: the socket callback appends (in 1400-byte receives, as off a network), the
// main loop runs the posted passes.
void BM_IntakeMix(benchmark::State& state)
{
    Bench b;
    DataEngine::setReceivingEngine(&b.engine);
    const size_t chunk = 1400;
    for (auto _ : state) {
        for (size_t at = 0; at < b.batch.size(); at += chunk) {
            size_t n = std::min(chunk, b.batch.size() - at);
            DataEngine::recvDataFunc(b.batch.data() + at, uint32_t(n));
        }
        while (base::RunLoop::main().runOnce()) {
        }
    }
    DataEngine::setReceivingEngine(nullptr);
    state.SetItemsProcessed(state.iterations() * b.answers);
    state.SetBytesProcessed(state.iterations() * int64_t(b.batch.size()));
}
BENCHMARK(BM_IntakeMix);

} // namespace
