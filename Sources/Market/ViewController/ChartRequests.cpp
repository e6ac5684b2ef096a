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

bool dayOnItsWay(const DataEngine& e)
{
    return !e.hasMinuteData() && e.dayAsked();
}

void requestIndexWhenDue(DataEngine& e)
{
    if (!e.isRequestIndexInfo)
        return;
    e.isRequestIndexInfo = false;
    e.requestIndex();
}
