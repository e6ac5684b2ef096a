#include "tests/MarketEngine/FakeNet.h"

FakeNet& FakeNet::current()
{
    static FakeNet net;
    return net;
}

NetSocketCalls FakeNet::calls()
{
    return NetSocketCalls {
        [](const char*, uint16_t, NetCallback, uint8_t) {
            auto& net = current();
            ++net.initialCalls;
            if (net.initialFails)
                return 0;
            net.status = 1;
            return 1;
        },
        [] {
            ++current().endCalls;
            current().status = 0;
        },
        [](const uint8_t* data, int size) {
            current().sent.emplace_back(data, data + size);
            return 1;
        },
        [] { ++current().cancelCalls; },
        [] { return current().askNum; },
        [] { return current().status; },
        [] { return std::string("127.0.0.1"); },
        []() -> uint16_t { return 7709; },
        [](int) {
            ++current().endWaits;
            return true;
        },
        [](int ms) { current().pausedMs += ms; },
        [](bool awaited) { current().answersAwaited = awaited; },
    };
}
