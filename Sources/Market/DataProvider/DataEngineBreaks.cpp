#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Foundation/Dates.h"
#include "Util/TradingSession.h"

#include <algorithm>
#include <utility>

// Breaks: the moments after which what the screens show may no longer be what the broker says
// for now, and the one road by which each reaches them.

const char* const kMarketBreakNotification = "kMarketBreakNotification";

bool DataEngine::loginSilently()
{
    const bool missingLogin = reg_username[0] == '\0' || reg_userpws[0] == '\0';
    if (missingLogin && userpower && !userpower->powerlist.empty()) {
        m_silentLoginOwed = false;
        return false;
    }
    nLoginStatus = 2;
    m_silentLoginOwed = true;
    m_silentLoginBlock = requestBlock();
    m_silentLoginOn = UINT64_MAX;
    requestUserL2Login(vaild_userid, reg_mobilephone, reg_username, reg_userpws);
    return true;
}

bool DataEngine::loginAfterStart()
{
    if (bInit || std::exchange(m_startLoginTried, true))
        return false;
    // The name and password are loaded only with both switches on; a login on its way (a break's)
    // is the one.
    if (!bAutoLogin || !bSaveUserName || reg_username[0] == '\0' || reg_userpws[0] == '\0' || m_silentLoginOwed)
        return false;
    if (!loginSilently())
        return false;
    awaitBreakLogin();
    return true;
}

// Answers came on the connection made since the last cut: the broker is there again, and may be
// one that restarted, on another day, without the subscriber's session.
void DataEngine::connectionHeard()
{
    // A silent login on this connection (the break's, or activation's), or still queued for it,
    // tells the screens with its answer; one dropped unsent, or gone with an earlier connection,
    // is sent again.
    const auto queued = [this] {
        return std::any_of(requestQueue.begin(), requestQueue.end(),
                           [this](const DataBlock& block) { return block.seq == m_silentLoginBlock; });
    };
    const bool loginHere = m_silentLoginOwed && (m_silentLoginOn == connectionCuts || queued());
    if (connectionCuts == m_breakConnection) {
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
    answerBreak(cur_sessionid != 0 || m_silentLoginOwed);
}

void DataEngine::answerBreak(bool relogin)
{
    // Start-up asks for everything anyway, and logs in when it is done.
    if (bInit) {
        m_breakConnection = connectionCuts;
        return;
    }
    if (relogin && loginSilently()) {
        awaitBreakLogin();
        return;
    }
    tellBreak();
}

bool DataEngine::breakDue() const
{
    return !bInit && ((m_hearing && connectionCuts != m_breakConnection) || m_breakLogin.waiting() || m_breakPosted);
}

void DataEngine::awaitBreakLogin()
{
    m_breakLogin.begin([this] {
        ++m_standTurns;
        tellBreak();
    });
}

AskStand DataEngine::askStand() const
{
    // With none open, the request makes the next one (a new connection starts with a cut).
    return { isCreatNewSockCtx ? connectionCuts + 1 : connectionCuts, m_standTurns };
}

void DataEngine::tellBreak()
{
    // What was asked before the login's answer carried a session the broker may not know.
    if (m_breakLogin.waiting())
        ++m_standTurns;
    m_breakLogin.end();
    m_breakSession = cur_sessionid;
    m_breakStand = askStand();
    m_breakConnection = m_breakStand.connection;
    m_dayMark = fnd::Dates::now();
    ++m_breaksTold;
    base::log::system("--行情中断, 各屏重新请求--");
    // After the pass under way, so that the screens read what it brought.
    m_breakPosted = true;
    postMain([this] {
        m_breakPosted = false;
        base::NotificationCenter::defaultCenter().post(kMarketBreakNotification, this);
        // A screen's answer that had to drop requests still out cut the connection: the next
        // one carries the break's answers, and is no new break.
        m_breakConnection = askStand().connection;
    });
}

// Whatever the connection held across a sleep may be dead, or of a day the broker has left.
void DataEngine::wokeFromSleep()
{
    if (bInit || released)
        return;
    base::log::system("--休眠后重新连接--");
    cutConnection();
    clearRequestQueue(true);
    answerBreak(cur_sessionid != 0 || m_breakLogin.waiting());
}

// The device's clock past the open of the followed market's session (a weekday's) since the
// broker's day was last taken as current: a broker that keeps its connections turns its day on
// them.
bool DataEngine::noteDayTurn()
{
    const double now = fnd::Dates::now();
    if (m_dayMark <= 0 || now < m_dayMark) {
        m_dayMark = now;
        return false;
    }
    if (now < HeldDay::nextOpen(m_dayMark, followedSession().opensAt()))
        return false;
    // The silent login's answer tells the break, and the open with it, under the session it brings.
    if (m_breakLogin.waiting())
        return false;
    base::log::system("--新交易日开盘--");
    ++m_standTurns;
    tellBreak();
    return true;
}

void DataEngine::brokerDayTurned()
{
    base::log::system("--行情方已换交易日--");
    // Start-up asks for everything anyway; a silent login's answer tells the break.
    if (bInit || m_breakLogin.waiting())
        return;
    ++m_standTurns;
    tellBreak();
}
