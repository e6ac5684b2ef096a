#pragma once

#include "Trade/DataProvider/TradeDataEngine.h"

#include <cstdint>

// A screen's wait for the reply to one request of its own. It ends with that reply, when the
// engine gives the request up (its time-out's network alert; a query lost with its connection
// times out too), or when the screen stops waiting (the user left or cancelled). A reply that
// comes after that answers nothing here.
class TradeReplyWait {
public:
    // The request just sent went out when `sent`; otherwise nothing is awaited.
    void begin(bool sent) { m_ticket = sent ? TradeDataEngine::Instance().lastTicket() : 0; }
    void end() { m_ticket = 0; }
    // Ends the wait when what the screens are told now is its answer (the server's reply to its own
    // request, or that request's failure told without a reply); whether it was.
    bool endIfAnswered()
    {
        const TradeDataEngine& engine = TradeDataEngine::Instance();
        const bool own = m_ticket && (engine.answering == TradeDataEngine::kNotAReply || engine.answering == m_ticket);
        if (own)
            m_ticket = 0;
        return own;
    }

private:
    uint64_t m_ticket { 0 };
};
