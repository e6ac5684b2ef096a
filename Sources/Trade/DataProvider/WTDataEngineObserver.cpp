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

// Over a snapshot: a screen detached by an earlier one's handler is skipped, none is missed.
template <typename Call>
void WTDataEngineObserver::broadcast(Call call)
{
    std::vector<WTDataEngineOberverInterface*> snapshot = dataEngineObserverList;
    for (WTDataEngineOberverInterface* screen : snapshot) {
        auto& list = dataEngineObserverList;
        if (std::find(list.begin(), list.end(), screen) != list.end())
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
