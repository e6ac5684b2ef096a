#include "Market/DataProvider/MarketBreaks.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Foundation/Dates.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/MarketOutbox.h"
#include "Util/TradingSession.h"

#include <algorithm>
#include <utility>

const char* const kMarketBreakNotification = "kMarketBreakNotification";

MarketBreaks::MarketBreaks(DataEngine& engine, MarketOutbox& outbox, Engine link)
    : m_engine(engine), m_outbox(outbox), m_link(std::move(link))
{
}

bool MarketBreaks::loginSilently()
{
    const bool missingLogin = m_engine.reg_username[0] == '\0' || m_engine.reg_userpws[0] == '\0';
    if (missingLogin && m_engine.userpower && !m_engine.userpower->powerlist.empty()) {
        m_silentLoginOwed = false;
        return false;
    }
    m_engine.nLoginStatus = 2;
    // The user's requests outlive a clearing of the queue, a silent login among them: the newer
    // one goes in its place, not beside it.
    if (m_silentLoginOwed)
        m_outbox.withdraw(m_silentLoginBlock);
    m_silentLoginOwed = true;
    m_silentLoginBlock = m_outbox.requestBlock();
    m_silentLoginOn = UINT64_MAX;
    m_engine.requestUserL2Login(m_engine.vaild_userid, m_engine.reg_mobilephone, m_engine.reg_username, m_engine.reg_userpws);
    return true;
}

bool MarketBreaks::silentLoginQueued() const
{
    return m_outbox.isQueued(m_silentLoginBlock);
}

bool MarketBreaks::loginAfterStart()
{
    if (m_engine.bInit || std::exchange(m_startLoginTried, true))
        return false;
    // The name and password are loaded only with both switches on; a login on its way (a break's)
    // is the one.
    if (!m_engine.bAutoLogin || !m_engine.bSaveUserName || m_engine.reg_username[0] == '\0' || m_engine.reg_userpws[0] == '\0' || m_silentLoginOwed)
        return false;
    if (!loginSilently())
        return false;
    awaitBreakLogin();
    return true;
}

// A new connection while a subscriber's session is held: the broker may have restarted without
// it. The silent login is the connection's first packet, and nothing else goes until its answer
// (or until the wait for it is given up), so that nothing is asked under a session it replaces.
// Not for the connection a break was told for already (or one the screens' answer to a break
// makes), unless its login is still owed. Activation's login, with no session held, sends what
// the screens ask alongside, and the connection's first answers begin the wait.
bool MarketBreaks::loginFirst()
{
    if (m_engine.bInit || m_outbox.isgrouppack())
        return false;
    bool sent = false;
    if (!m_silentLoginOwed || !silentLoginQueued()) {
        if (!m_silentLoginOwed && (m_engine.cur_sessionid == 0 || m_answeringBreak || m_link.connectionCuts() == m_breakConnection))
            return false;
        // The user's own login, asked for now, is the one whose answer brings the session.
        const std::deque<DataBlock>& queue = m_outbox.requestQueue();
        if (std::any_of(queue.begin(), queue.end(), [](const DataBlock& block) {
                return block.length() >= DataEngine::kHeaderSize
                    && (block.data[1] | block.data[2] << 8) == marketcmd::kNewMobileLogin;
            }))
            return false;
        // The kind of the request asked next stays its own.
        const uint8_t tag = m_engine.__ctag;
        sent = loginSilently();
        m_engine.__ctag = tag;
        if (!sent)
            return false;
    }
    if (m_engine.cur_sessionid != 0 || m_breakLogin.waiting()) {
        if (sent || !m_breakLogin.waiting())
            awaitBreakLogin();
    }
    return sent;
}

// Answers came on the connection made since the last cut: the broker is there again, and may be
// one that restarted, on another day, without the subscriber's session.
void MarketBreaks::connectionHeard()
{
    // A silent login on this connection (the break's, or activation's), or still queued for it,
    // tells the screens with its answer; one dropped unsent, or gone with an earlier connection,
    // is sent again.
    const bool loginHere = m_silentLoginOwed && (m_silentLoginOn == m_link.connectionCuts() || silentLoginQueued());
    if (m_link.connectionCuts() == m_breakConnection) {
        // Told already, the login's wait over: its answer tells the break again should it bring
        // another session.
        if (m_silentLoginOwed && !loginHere && loginSilently())
            awaitBreakLogin();
        return;
    }
    if (loginHere) {
        if (!m_breakLogin.waiting())
            awaitBreakLogin();
        return;
    }
    answerBreak(m_engine.cur_sessionid != 0 || m_silentLoginOwed);
}

void MarketBreaks::answerBreak(bool relogin)
{
    // Start-up asks for everything anyway, and logs in when it is done.
    if (m_engine.bInit) {
        m_breakConnection = m_link.connectionCuts();
        return;
    }
    if (relogin && loginSilently()) {
        awaitBreakLogin();
        return;
    }
    tellBreak();
}

bool MarketBreaks::breakDue() const
{
    return !m_engine.bInit && (m_link.connectionCuts() != m_breakConnection || m_breakLogin.waiting() || m_breakPosted);
}

void MarketBreaks::awaitBreakLogin()
{
    // A session held is one the login replaces: nothing goes under it meanwhile.
    m_holdForLogin = m_holdForLogin || m_engine.cur_sessionid != 0;
    m_breakLogin.begin([this] {
        ++m_standTurns;
        tellBreak();
    });
}

AskStand MarketBreaks::askStand() const
{
    // With none open, the request makes the next one (a new connection starts with a cut).
    return { m_engine.isCreatNewSockCtx ? m_link.connectionCuts() + 1 : m_link.connectionCuts(), m_standTurns };
}

void MarketBreaks::tellBreak()
{
    // What was asked before the login's answer waited for it, or carried a session the broker
    // may not know.
    if (m_breakLogin.waiting())
        ++m_standTurns;
    const bool held = std::exchange(m_holdForLogin, false);
    m_breakLogin.end();
    m_breakSession = m_engine.cur_sessionid;
    m_breakStand = askStand();
    m_breakConnection = m_breakStand.connection;
    m_dayMark = fnd::Dates::now();
    ++m_breaksTold;
    base::log::system("--行情中断, 各屏重新请求--");
    // After the pass under way, so that the screens read what it brought.
    m_breakPosted = true;
    m_engine.postMain([this] {
        m_breakPosted = false;
        m_answeringBreak = true;
        base::NotificationCenter::defaultCenter().post(kMarketBreakNotification, &m_engine);
        m_answeringBreak = false;
        // A screen's answer that had to drop requests still out cut the connection: the next
        // one carries the break's answers, and is no new break.
        m_breakConnection = askStand().connection;
    });
    // The break's login answered or given up: what waited for it goes under the session it
    // brought, but for what every screen asks again at the break.
    if (held) {
        m_outbox.dropScreensRequests();
        for (size_t n = m_outbox.requestQueue().size(); n > 0 && !m_outbox.requestQueue().empty(); --n)
            m_outbox.doSendRequest();
    }
}

void MarketBreaks::wokeFromSleep()
{
    if (m_engine.bInit)
        return;
    base::log::system("--休眠后重新连接--");
    m_link.cutConnection();
    m_engine.clearRequestQueue(true);
    answerBreak(m_engine.cur_sessionid != 0 || m_breakLogin.waiting());
}

// The device's clock past the open of the followed market's session (a weekday's) since the
// broker's day was last taken as current: a broker that keeps its connections turns its day on
// them.
bool MarketBreaks::noteDayTurn()
{
    const double now = fnd::Dates::now();
    if (m_dayMark <= 0 || now < m_dayMark) {
        m_dayMark = now;
        return false;
    }
    if (now < HeldDay::nextOpen(m_dayMark, m_engine.followedSession().opensAt()))
        return false;
    // The silent login's answer tells the break, and the open with it, under the session it brings.
    if (m_breakLogin.waiting())
        return false;
    base::log::system("--新交易日开盘--");
    ++m_standTurns;
    tellBreak();
    return true;
}

void MarketBreaks::brokerDayTurned()
{
    base::log::system("--行情方已换交易日--");
    // Start-up asks for everything anyway; a silent login's answer tells the break.
    if (m_engine.bInit || m_breakLogin.waiting())
        return;
    ++m_standTurns;
    tellBreak();
}

void MarketBreaks::takeDayAsCurrent()
{
    m_dayMark = fnd::Dates::now();
}

std::optional<uint64_t> MarketBreaks::onlyPacket() const
{
    return m_holdForLogin ? std::optional(m_silentLoginBlock) : std::nullopt;
}

void MarketBreaks::packetHanded(uint64_t seq)
{
    // A silent login goes on the connection it is handed to, not the one whose dial failed.
    if (seq == m_silentLoginBlock)
        m_silentLoginOn = m_link.connectionCuts();
}

bool MarketBreaks::loginAnswered(bool ok)
{
    const bool silent = std::exchange(m_silentLoginOwed, false);
    m_silentLoginAnswered = silent;
    m_silentLoginRefused = silent && !ok;
    return silent;
}

void MarketBreaks::loginTakenIn(bool silent)
{
    if (m_breakLogin.waiting()) {
        tellBreak();
    } else if (silent && !m_engine.bInit && (m_link.connectionCuts() != m_breakConnection || m_engine.cur_sessionid != m_breakSession)) {
        // Its connection's break not told yet (the answer came with the first ones), or told
        // before it (the wait lapsed): what the screens asked carried a session now gone.
        ++m_standTurns;
        tellBreak();
    }
}
