#include "Trade/DataProvider/WTDataEngineObserver.h"

#include "Trade/DataProvider/WTDataEngineOberverInterface.h"

#include <algorithm>

void WTDataEngineObserver::attachObserver(WTDataEngineOberverInterface* screen)
{
    if (!screen)
        return;
    deatchObserver(screen);
    dataEngineObserverList.push_back(screen);
}

void WTDataEngineObserver::deatchObserver(WTDataEngineOberverInterface* screen)
{
    auto& list = dataEngineObserverList;
    list.erase(std::remove(list.begin(), list.end(), screen), list.end());
}

// Each screen listed at the time hears it once, in list order: one detached meanwhile is skipped,
// one attached meanwhile (a picker pushed by the handler of the reply that fills it) hears it
// after those listed before it.
template <typename Call>
void WTDataEngineObserver::broadcast(Call call)
{
    std::vector<WTDataEngineOberverInterface*> told;
    told.reserve(dataEngineObserverList.size());
    for (;;) {
        auto& list = dataEngineObserverList;
        auto next = std::find_if(list.begin(), list.end(), [&](WTDataEngineOberverInterface* screen) {
            return std::find(told.begin(), told.end(), screen) == told.end();
        });
        if (next == list.end())
            return;
        WTDataEngineOberverInterface* screen = *next;
        told.push_back(screen);
        call(screen);
    }
}

void WTDataEngineObserver::fireC(int function, void* userobj)
{
    broadcast([&](WTDataEngineOberverInterface* screen) { screen->responseC(function, userobj); });
}

void WTDataEngineObserver::fireD(int result, void* userobj)
{
    broadcast([&](WTDataEngineOberverInterface* screen) { screen->responseD(result, userobj); });
}
