#include "ServerListStartup.h"

#include "Core/Log.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/WTNetAsk.h"

ServerListStartup::ServerListStartup(DataEngine& engine) : m_engine(engine)
{
    m_engine.observer.attachObserver(this);
}

ServerListStartup::~ServerListStartup()
{
    m_engine.observer.deatchObserver(this);
}

void ServerListStartup::start()
{
    m_engine.setProgressBarValue(1);
    m_engine.bInit = true;
    m_engine.requestServerlist(0);
}

void ServerListStartup::responseServerList(void*)
{
    if (!m_engine.loginnews.empty() && m_engine.bInitStatus && m_engine.progFlag < 4)
        m_engine.setProgressBarValue(4);
    // A lying answer was ignored: the dispatch servers stay and the watchdog asks again.
    if (!m_engine.bInitStatus || m_engine.serverAddrlist.empty())
        return;
    m_engine.isCreatNewSockCtx = true;
    ClearServerInfo();
    m_engine.InitSockServerList();
    m_engine.bInitStatus = false;

    WT_ClearServerInfo();
    TradeDataEngine::Instance().InitSockServerList(m_engine.wtserverAddrlist);

    // Opens the market connection now. Start-up has no later steps yet, so it ends here and the
    // refresh timers start.
    m_engine.doSendRequest();
    base::log::system("qel: market server %s:%d from the server list (%d trade servers)", m_engine.serverAddr,
                      m_engine.serverPort, WT_getServerCount());
    m_engine.bInit = false;
    m_engine.InitTimer();
    if (onStarted)
        onStarted();
}
