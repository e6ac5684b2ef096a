#pragma once

#include "Socket/Socket.h"

#include <cstdint>
#include <string>
#include <vector>

// Stands in for the market socket thread: every call succeeds at once. What the engine sends,
// and how often it ends or cancels the connection, is kept for tests to read.
struct StubNet {
    static inline std::vector<std::vector<uint8_t>> sent;
    static inline int endCalls = 0;
    static inline int cancelCalls = 0;
    // What the engine last said of the answers it awaits (the idle close's word).
    static inline bool answersAwaited = false;

    static void reset()
    {
        sent.clear();
        endCalls = 0;
        cancelCalls = 0;
        answersAwaited = false;
    }

    static NetSocketCalls calls()
    {
        NetSocketCalls c = quiet();
        c.EndInstance = [] { ++endCalls; };
        c.SendNetAsk = [](const uint8_t* data, int size) {
            sent.emplace_back(data, data + size);
            return 1;
        };
        c.CancleNetData = [] { ++cancelCalls; };
        c.SetAnswersAwaited = [](bool awaited) { answersAwaited = awaited; };
        return c;
    }

    // As calls(), but the thread has ended by itself (its second idle period): the next send
    // starts another connection.
    static NetSocketCalls ended()
    {
        NetSocketCalls c = calls();
        c.getThreadStatus = []() -> uint8_t { return 0; };
        return c;
    }

    // Keeps nothing: for fuzz targets and benchmarks.
    static NetSocketCalls quiet()
    {
        NetSocketCalls c {};
        c.InitialInstance = [](const char*, uint16_t, NetCallback, uint8_t) { return 1; };
        c.EndInstance = [] {};
        c.SendNetAsk = [](const uint8_t*, int) { return 1; };
        c.CancleNetData = [] {};
        c.getAskNum = [] { return 0; };
        c.getThreadStatus = []() -> uint8_t { return 1; };
        c.getServerAddr = [] { return std::string(); };
        c.getServerPort = []() -> uint16_t { return 0; };
        c.WaitEndInstance = [](int) { return true; };
        c.pauseMs = [](int) {};
        c.SetAnswersAwaited = [](bool) {};
        return c;
    }
};
