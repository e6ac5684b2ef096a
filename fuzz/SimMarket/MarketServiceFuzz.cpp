#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/MarketService.h"
#include "Simulator/SimLog.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The simulator's market service fed whatever a client might write: packets, group packs,
// session packets, cut or lying lengths, K-line requests whose answers a loss may pick by their
// date. It must consume in bounds and never loop forever.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::setSimLogQuiet(true);
    sim::EventLoop loop;
    sim::MarketService service;
    service.loseAnswers(2944, 2, 1, sim::klineAsking(sim::KlineAsk::Page));
    for (uint16_t type : { 2939, 2940, 2942, 2944 })
        service.handle(type, [](sim::Connection& connection, const sim::MarketService::Request& request) {
            sim::MarketService::answer(connection, request, request.payload, request.attribute == 2);
        });
    sim::Connection connection(loop, service, -1, 1, "fuzz");
    service.onConnect(connection);
    std::span<const uint8_t> input(data, size);
    while (!input.empty()) {
        size_t used = service.onReceive(connection, input);
        if (used == 0 || used > input.size())
            break;
        input = input.subspan(used);
    }
    return 0;
}
