#pragma once

#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <functional>

class DataEngine;

// What the start-up view does with the server-list answer until the shell's start-up screen
// exists: the market socket layer is given the market servers and the trade socket layer the
// trade servers, and the market connection opens on one of them.
class ServerListStartup : public DataEngineOberverInterface {
public:
    explicit ServerListStartup(DataEngine& engine);
    ~ServerListStartup() override;

    // Sends the first server-list request of the run.
    void start();

    void responseServerList(void* data) override;

    // Called once the market connection is open and the refresh timers run.
    std::function<void()> onStarted;

private:
    DataEngine& m_engine;
};
