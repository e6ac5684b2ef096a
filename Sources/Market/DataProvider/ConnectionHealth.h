#pragma once

#include "Market/DataProvider/AnswerLifetimes.h"

#include <functional>
#include <memory>

class NetworkAlert;

// The market connection's health, one rule for every request: an answer that comes within its
// request's lifetime clears the failure count (and closes the network alert); a request whose
// answer has not come within it (found by the sweep, or by its answer coming later) is a failure
// of the connection. Failures are counted, and told by the alert once for a run of them until an
// answer comes in time again.
class ConnectionHealth {
public:
    // What the rule asks of the engine.
    struct Engine {
        // Ends the connection with everything bound to it: nothing later is taken for a lost answer.
        std::function<void()> cutConnection;
        // Start-up runs: its watchdog repeats what went unanswered, and no failure is told for it.
        std::function<bool()> starting;
        // Whether an answer is awaited of the connection within its request's lifetime: the socket
        // layer closes a connection as idle only when none is.
        std::function<void(bool awaited)> answersAwaited;
    };
    explicit ConnectionHealth(Engine engine);
    ~ConnectionHealth();
    ConnectionHealth(const ConnectionHealth&) = delete;
    ConnectionHealth& operator=(const ConnectionHealth&) = delete;

    // A request of the type was handed to the connection open now at `at`: its lifetime runs.
    void handed(int datatype, double at, uint64_t block)
    {
        m_lifetimes.handed(datatype, at, block);
        publish();
    }
    // An answer of the type was dispatched (marketcmd::kNoData: the broker's "no data", which
    // answers the oldest request out).
    void answerCame(int datatype);
    // The parse pass that dispatched answers ended: one of them came past its lifetime, or showed
    // an answer lost, and the pass ends with the failure (its connection already gone when `cut`).
    void passEnded(bool cut);
    // The sweep: the lifetimes run out at `now` are failures of the connection.
    void sweep(double now);
    // A request waited past its lifetime: a failure, and its connection goes with it, so that
    // nothing later is taken for its answer.
    void requestsPastLifetime(double waited);
    // The connection was cut: what was out on it is not asked for any more.
    void connectionCut()
    {
        m_lifetimes.clear();
        publish();
    }
    // The connection failed by itself: what was out on it is still a request unanswered.
    void connectionFailed()
    {
        m_lifetimes.orphan();
        publish();
    }
    // Another socket layer: nothing of the old one counts.
    void socketReplaced()
    {
        m_lifetimes.reset();
        publish(true);
    }
    // Whether a request of the type handed to the connection open now awaits its answer within
    // its lifetime (any type when negative).
    bool awaits(int datatype = -1) const { return m_lifetimes.awaits(datatype); }
    // The request the answer dispatched last answers (handed at a negative time: none).
    const AnswerLifetimes::Asked& lastAnswered() const { return m_lastAnswered; }

    // The program became active again: a network found unreachable counts as a failure, and the
    // count starts afresh, as after an answer in time.
    void becameActive(bool reachable);
    // The program resigns: its connection goes, and the failures counted with it.
    void resigned() { requestFailureCount = 0; }

    // A failure of the connection (a notify code, a request past its lifetime): counted, and told
    // by the alert as its rule says.
    void countConnectionFailure(int code);
    // The alert after failures (shown once the count has reached the limit); dismissed by an
    // answer in time, which is no "关闭".
    void showNetWorkTip();
    void dismissNetWorkTip();
    // The failures since an answer last came in time are forgotten, as after one.
    void forgetFailures();
    // Tests and hosts replace the alert; the one given is kept.
    void setNetworkAlert(std::unique_ptr<NetworkAlert> alert);
    bool hasNetworkAlert() const { return m_alert != nullptr; }

    // The last failure's code (0: none since an answer in time), the alert's count of failures
    // and the count it shows at, tripled by each "关闭".
    int nNetWorkStatus { 0 };
    int requestFailureCount { 0 };
    int requestMaxFailCount { 1 };

private:
    // The alert's button ("关闭").
    void alertView(NetworkAlert& alert, int buttonIndex);
    // An answer is lost: a failure, and the connection goes with it.
    void lostAnswerCuts();
    // Tells the socket layer whether an answer is awaited, when that changed (or `always`).
    void publish(bool always = false);

    Engine m_engine;
    std::unique_ptr<NetworkAlert> m_alert;
    // The requests handed to the connection open now whose answers are awaited, and when an
    // answer last came in time (main loop's clock; negative: none).
    AnswerLifetimes m_lifetimes;
    double m_answeredInTimeAt { -1 };
    AnswerLifetimes::Asked m_lastAnswered;
    bool m_published { false };
    // How long after its request an answer of the parse pass under way came past its lifetime
    // (negative: none did).
    double m_lateAnswerAfter { -1 };
    // Failures reported since an answer last came in time, and whether the alert showed for them.
    int m_failuresSinceData { 0 };
    bool m_failureRunAlerted { false };
};
