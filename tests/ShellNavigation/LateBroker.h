#pragma once

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <optional>
#include <vector>

// The broker behind the stand-in socket: every request handed is answered (empty, with its tag
// and type) after the lateness it is given, on the manual clock, unless its connection ended
// meanwhile; never with no lateness, and the ones `lose` names are lost (of `loseType` only, when
// it names one). The stand-in closes a
// connection as idle as the socket thread does (netIdleCloses, on the engine's word of what is
// out), redials it at once, and tells the engine of the second idle close in a row.
struct Broker {
    static inline std::optional<double> lateness;
    static inline int lose = 0;  // requests still to lose, from the next one handed
    static inline int loseType = 0;
    // Answers the engine took for another request than the one they answer (a lost one's).
    static inline int takenForAnother = 0;
    static inline int asked = 0;
    static inline int answered = 0;
    static inline int dials = 0;
    static inline int idleCloses = 0;
    static inline int strikes = 0;
    static inline double lastHeard = 0;
    static inline bool threadUp = true;
    static inline std::vector<base::TimerPtr> pending;
    static inline base::TimerPtr idleCheck;

    static void reset()
    {
        lateness = 0.0;
        lose = loseType = takenForAnother = 0;
        asked = answered = dials = idleCloses = strikes = 0;
        lastHeard = base::RunLoop::main().now();
        threadUp = true;
        pending.clear();
        idleCheck = base::RunLoop::main().scheduleTimer(0.1, true, [](base::Timer&) { idleTick(); });
    }
    static int connection() { return StubNet::endCalls + idleCloses; }
    static void idleTick()
    {
        const double now = base::RunLoop::main().now();
        if (!threadUp)
            return;
        const int64_t quietMs = int64_t((now - lastHeard) * 1000);
        if (!netIdleCloses(quietMs, NetPacing {}.idleSpanMs, StubNet::answersAwaited))
            return;
        ++idleCloses;
        lastHeard = now;
        if (++strikes >= 2) {
            threadUp = false;
            DataEngine::recvDataFunc(nullptr, NET_NOTIFY_CONTIMEOUT);
        }
    }
    static NetSocketCalls calls()
    {
        NetSocketCalls c = StubNet::calls();
        c.InitialInstance = [](const char*, uint16_t, NetCallback, uint8_t) {
            ++dials;
            lastHeard = base::RunLoop::main().now();
            threadUp = true;
            strikes = 0;
            return 1;
        };
        c.EndInstance = [] {
            ++StubNet::endCalls;
            threadUp = false;
        };
        c.SendNetAsk = [](const uint8_t* data, int size) {
            StubNet::sent.emplace_back(data, data + size);
            Bytes packets(data, data + size);
            // The session prefix asks nothing.
            if (packets.size() >= 15 && (packets[1] | packets[2] << 8) == 2925)
                packets.erase(packets.begin(), packets.begin() + 15);
            for (size_t at = 0; at + 7 <= packets.size(); at += 7 + size_t(packets[at + 5] | packets[at + 6] << 8)) {
                ++asked;
                const int type = packets[at + 1] | packets[at + 2] << 8;
                if (!lateness)
                    continue;
                if (lose > 0 && (loseType == 0 || type == loseType)) {
                    --lose;
                    continue;
                }
                const Bytes answer { packets[at], packets[at + 1], packets[at + 2], 0, 0, 0, 0 };
                pending.push_back(base::RunLoop::main().scheduleTimer(
                    *lateness, false, [answer, on = connection(), askedAt = base::RunLoop::main().now()](base::Timer&) {
                        if (connection() != on)
                            return;
                        ++answered;
                        lastHeard = base::RunLoop::main().now();
                        strikes = 0;
                        DataEngine& engine = DataEngine::Instance();
                        engine.procResponse(answer.data(), int(answer.size()), nullptr);
                        const double takenAs = engine.health().lastAnswered().at;
                        if (takenAs >= 0 && takenAs != askedAt)
                            ++takenForAnother;
                    }));
            }
            return 1;
        };
        return c;
    }
};
