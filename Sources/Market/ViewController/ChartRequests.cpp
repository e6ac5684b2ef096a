#include "Market/ViewController/ChartRequests.h"

#include "Market/DataProvider/DataEngine.h"

void requestDayMinutes(DataEngine& e, const char* code, bool full, bool withInfoMine)
{
    if (!full && e.hasMinuteData()) {
        e.requestMargMinute();
        return;
    }
    if (withInfoMine && e.list_infoMine)
        e.requestInfoMinTime(code, e.infoMineTime);
    e.requestMinute(code);
}

void requestDayTurnWatch(DataEngine& e, const char* code)
{
    if (e.dayTurnAwaited())
        e.requestDynamic(code);
}

bool dayOnItsWay(DataEngine& e)
{
    if (e.hasMinuteData() || !e.dayAsked())
        return false;
    // A packet goes as the next is asked: the whole ask may still wait behind another (a break's
    // load behind a tick's packet), and with no tick asking it would wait for good.
    if (!e.requestQueue.empty())
        e.doSendRequest();
    return true;
}

void requestIndexWhenDue(DataEngine& e)
{
    if (!e.isRequestIndexInfo)
        return;
    e.isRequestIndexInfo = false;
    e.requestIndex();
}
