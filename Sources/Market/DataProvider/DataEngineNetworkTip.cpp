#include "Market/DataProvider/DataEngine.h"

#include "Core/Log.h"

// Stand-ins for the network alert until the engine's lifecycle brings the real one.

void DataEngine::showNetWorkTip()
{
    base::log::system("de->nNetWorkStatus:%d", nNetWorkStatus);
}

void DataEngine::dismissNetWorkTip()
{
}
