/*
 * Turns the arrival of start-up answers into progress steps and later triggers a periodic stock
 * pool request. Each answer handler reports a fixed step through raiseStep, which drops steps that
 * come too late. The server list answer does more: it switches the socket setup to the new servers
 * and asks the owner to continue. The state that steers all this lives in DataEngine, not in the
 * view.
 */
#include "Market/View/MainBGView.h"

#include "Market/CustomClasses/TradeAccounts.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"

#include <algorithm>

namespace {
constexpr int kStockPoolRight = 11;

// One entry with an address and a port from 1 to 65535 is enough; the others may be unusable.
bool hasUsableServer(const std::vector<ServerInfo>& servers)
{
    return std::any_of(servers.begin(), servers.end(), [](const ServerInfo& server) {
        return !server.seraddress.empty() && server.port > 0 && server.port <= 65535;
    });
}
} // namespace

MainBGView::MainBGView(const gfx::Rect& frame, MainBGViewOwner* owner) : ViewBase(frame, nullptr), m_owner(owner)
{
    setBackgroundColor(gfx::Color::black());
}

// Answers may come in any order: at progFlag 7 a step of 4 is dropped, while a step of 7 is
// reported again.
void MainBGView::raiseStep(int step)
{
    DataEngine& engine = DataEngine::Instance();
    if (engine.bInit && engine.progFlag <= step)
        engine.setProgressBarValue(step);
}

void MainBGView::responseServerList(void*)
{
    DataEngine& engine = DataEngine::Instance();
    // An answer that was ignored, or named no market server, keeps the dispatch phase: the dispatch
    // servers stay and the watchdog asks for the server list again instead of being left with none.
    if (!engine.bInitStatus || !hasUsableServer(engine.serverAddrlist))
        return;
    raiseStep(4);
    if (m_owner)
        m_owner->setNews(engine.loginnews);

    engine.isCreatNewSockCtx = true;
    ClearServerInfo();
    engine.InitSockServerList();
    // Closes the gate tested at the top, so a repeated answer does not set up the sockets again
    // while the flag stays false.
    engine.bInitStatus = false;
    if (m_owner)
        m_owner->requestInitInfoAgain(engine.progFlag);

    TradeAccounts::current().renewServerList();
}

void MainBGView::responseUITextInfo(void*)
{
    if (!DataEngine::Instance().uiTextString.empty())
        raiseStep(6);
}

void MainBGView::responseScrollWML(void*)
{
    raiseStep(7);
}

void MainBGView::responseSPoolConfig(void*)
{
    raiseStep(8);
}

void MainBGView::responseImageAd(void*)
{
    raiseStep(9);
}

void MainBGView::responseIndex(void*)
{
    raiseStep(10);
}

void MainBGView::responseNewMobileLogin(void*)
{
    raiseStep(10);
}

void MainBGView::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    // The null test matters when updatetimer6 is unset, as a null argument would otherwise match
    // it.
    if (!timer || timer != engine.updatetimer6.get() || engine.isbusy)
        return;
    if (!engine.userpower || !engine.userpower->isPowerValid(kStockPoolRight))
        return;
    if (!engine.isEntureAlert || !engine.isBulletinAlert)
        return;
    int choice = 0;
    switch (engine.stockPoolIndex) {
    case 0: choice = engine.nSuperSPool1; break;
    case 1: choice = engine.nSuperSPool2; break;
    case 2: choice = engine.nSuperSPoolNewer; break;
    default: return;
    }
    // Only a setting of exactly 1 for the selected pool leads to a request.
    if (choice == 1)
        engine.requestSPoolNewer(engine.spNewerStatusId);
}
