#pragma once

#include <cstddef>
#include <vector>

class WTDataEngineOberverInterface;

// The trade screens attached to the engine, in attachment order. The registry does not own
// them: a screen detaches before it goes.
class WTDataEngineObserver {
public:
    // Re-attaching moves a screen to the end.
    void attachObserver(WTDataEngineOberverInterface* screen);
    void deatchObserver(WTDataEngineOberverInterface* screen);
    void fireC(int function, void* userobj);
    void fireD(int result, void* userobj);
    std::size_t count() const { return dataEngineObserverList.size(); }

private:
    template <typename Call>
    void broadcast(Call call);

    std::vector<WTDataEngineOberverInterface*> dataEngineObserverList;
};
