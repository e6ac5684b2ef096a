#pragma once

#include "Market/DataProvider/AnswerWait.h"
#include "Market/DataProvider/AskStand.h"

#include <cstdint>
#include <functional>
#include <optional>

class DataEngine;
class MarketOutbox;

// Breaks: the moments after which what the screens show may no longer be what the broker says for
// now (a new connection: the broker may have restarted, on another day, without the subscriber's
// session; a wake from sleep; the device's clock past a session's open; the broker's day turned
// on the open connection), told to the screens once each (kMarketBreakNotification), and the
// silent login that comes first when a session was held. Every screen on view asks again for
// what it shows, as a fresh one would. On a new connection while a session was held (or a silent
// login's answer is owed), the silent login is the connection's first packet, once; nothing else
// goes until its answer (or until it is given up), when the screens are told, so that what they
// ask carries the session it brings (what the user gave to be sent meanwhile goes then, what a
// screen asked meanwhile is asked again at the break); a silent login refused leaves no session,
// and one answered after its break was told tells it again when the session changed.
class MarketBreaks {
public:
    // What the breaks ask of the engine besides its public face.
    struct Engine {
        // The connections cut so far: every new connection follows a cut.
        std::function<uint64_t()> connectionCuts;
        std::function<void()> cutConnection;
    };
    MarketBreaks(DataEngine& engine, MarketOutbox& outbox, Engine link);
    MarketBreaks(const MarketBreaks&) = delete;
    MarketBreaks& operator=(const MarketBreaks&) = delete;

    // The remembered subscriber logged in again without asking, as on becoming active: sent
    // unless a name or password is missing while rights are held. False when none was sent.
    bool loginSilently();
    // 自动登录: once start-up is over (the activation that came while starting sent nothing), the
    // subscriber whose name and password were loaded at start (both switches on) logs in silently,
    // once a run; what the screens show is asked again at its answer, under the session it
    // brings. False when none was sent.
    bool loginAfterStart();
    // The login answered last was a silent one, which no screen asked for: the screens' registry
    // tells its refusal once, in the result's words (UserPower::loginResultText), whatever screen
    // is on view; the subscriber login screen tells only the answers of the logins made on it.
    bool silentLoginAnswered() const { return m_silentLoginAnswered; }
    bool silentLoginRefused() const { return m_silentLoginRefused; }
    uint64_t breaksTold() const { return m_breaksTold; }
    // A break still to be told for the connection answering now (its first answers), or told at
    // a silent login's answer: the screens' catch-up asks for what is missing, once.
    bool breakDue() const;
    // Where a request asked now stands; the stand the last break was told for.
    AskStand askStand() const;
    AskStand breakStand() const { return m_breakStand; }
    // The screens are asking again for a break told.
    bool answeringBreak() const { return m_answeringBreak; }

    // Answers came on the connection made since the last cut.
    void connectionHeard();
    // Whatever the connection held across a sleep may be dead, or of a day the broker has left.
    void wokeFromSleep();
    // Whether the device's day turn was told as a break now.
    bool noteDayTurn();
    // The broker's day turned on the open connection, as a quote said.
    void brokerDayTurned();
    // Start-up has just asked for everything of the broker's day.
    void takeDayAsCurrent();
    // Requests dropped unsent: a turn that leaves earlier requests behind on the same connection.
    void turnStand() { ++m_standTurns; }

    // A new connection was dialled: true when a silent login was queued to lead it.
    bool loginFirst();
    // While the break's login that replaces a session is awaited, the packet it goes in alone goes.
    std::optional<uint64_t> onlyPacket() const;
    // A packet was handed to the connection open now.
    void packetHanded(uint64_t seq);
    // A login's answer came, taken (`ok`) or refused: whether it was a silent one's.
    bool loginAnswered(bool ok);
    // That login's answer has been taken in, the session it brings held.
    void loginTakenIn(bool silent);

private:
    void answerBreak(bool relogin);
    void tellBreak();
    void awaitBreakLogin();
    bool silentLoginQueued() const;

    DataEngine& m_engine;
    MarketOutbox& m_outbox;
    Engine m_link;
    uint64_t m_breakConnection { 0 };  // connectionCuts when the last break was told
    // A silent login sent whose answer has not come: the packet it goes in, and the connection
    // it was handed to (none while it waits in the queue).
    bool m_silentLoginOwed { false };
    bool m_silentLoginAnswered { false };
    bool m_silentLoginRefused { false };
    bool m_startLoginTried { false };
    uint64_t m_silentLoginBlock { 0 };
    uint64_t m_silentLoginOn { UINT64_MAX };
    uint64_t m_breakSession { 0 };  // the session the last break's requests carried
    bool m_breakPosted { false };   // told, the screens not yet reached
    bool m_answeringBreak { false }; // the screens are asking again for a break told
    AnswerWait m_breakLogin;
    bool m_holdForLogin { false };  // the login awaited replaces a session: only it is handed
    double m_dayMark { 0 };  // device seconds when the broker's day was last taken as current
    uint64_t m_breaksTold { 0 };
    uint64_t m_standTurns { 0 };
    AskStand m_breakStand;
};
