#pragma once

#include "Core/Timer.h"
#include "Market/DataProvider/SeriesAsks.h"

#include <array>
#include <cstdint>
#include <functional>

class ConnectionHealth;

// What a K-line increment asks for: the bars before a date (its detail's value) or the newest n.
enum class KlineAsk : int32_t { History, Refresh };

// K-line asking: asks go out one at a time, in the order asked, since an answer tells which
// request it answers only by its bars, and minute dates carry no year. Those asked while another's
// answer is awaited wait here, a page and a refresh at most, each once however often the screens
// ask meanwhile (a refresh for the most bars asked); the next goes out when the answer has come or
// its request is gone. An answer is awaited a request's lifetime: one that does not come was lost,
// and the connection goes with it, so that nothing more comes from it.
class KlineAsking {
public:
    // What the asking asks of the engine.
    struct Engine {
        // Asks at once: a history page of `num` bars, or a refresh of the newest `num`.
        std::function<void(KlineAsk ask, int num)> ask;
        // The bars a refresh asks for now.
        std::function<int()> refreshCount;
        // Ends the connection with everything bound to it.
        std::function<void()> cutConnection;
    };
    KlineAsking(Engine engine, ConnectionHealth& health);
    KlineAsking(const KlineAsking&) = delete;
    KlineAsking& operator=(const KlineAsking&) = delete;

    // The K-line requests out. An answer names its request only by its place: the full load, a
    // history page and a refresh are told apart by the requests out. They stay out when a screen
    // clears the queue: a refresh tick clears it while a history page is on its way, and a held
    // connection sees a refresh go out every sweep.
    SeriesAsks& klineAsks() { return m_klineAsks; }
    const SeriesAsks& klineAsks() const { return m_klineAsks; }
    // Whether a K-line answer is still awaited, of a request handed to the connection or queued
    // for the next one. One awaited past a request's lifetime since its request went out was lost:
    // the connection goes with it first, so that nothing more comes from it.
    bool klineAnswerAwaited();
    // An ask that must wait for the answer awaited: a refresh asked while a page waits goes after
    // it, and one refresh serves every tick that wanted one; a page asked again waits once.
    void waitForKline(KlineAsk ask, int num);
    // The ask waiting its turn goes, unless an answer is still awaited.
    void sendWaitingKline();
    // The asks waiting are not sent, and their clock stops: no chart waits for them any more
    // (what is out keeps the lifetime every request has).
    void stopKlineWait();

private:
    // The answer awaited is past its lifetime: a failure, told as every request's, and the asks
    // that wait go on a new connection.
    void lifetimeOver(double now);
    // The lifetime of the oldest answer awaited while an ask waits, on a timer of its own: a broker
    // that answers late within it is waited for, one that does not is cut, whether or not the
    // screens ask again.
    void armKlineLife();
    void klineLifeOver();

    struct KlineWaiting {
        KlineAsk ask;
        int num;
    };
    Engine m_engine;
    ConnectionHealth& m_health;
    std::array<KlineWaiting, 2> m_klineWaiting {};
    int m_klineWaitingCount { 0 };
    base::TimerHandle m_klineLifeTimer;
    SeriesAsks m_klineAsks { true, 64 };
};
