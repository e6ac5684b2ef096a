/*
 * Checks rights and pool configuration in the engine and opens the matching screen or news page.
 * Opening the pools does not check the right; a caller that cares asks hasRight first. The helpers
 * treat a missing column and an empty one alike, so the rest of the code tests a single pointer.
 */
#include "Market/ViewController/FeaturePages.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/ViewController/StockPoolViewController.h"

#include <charconv>
#include <optional>
#include <string>

namespace features {

namespace {

const std::vector<std::string>* poolColumn(const char* key)
{
    const auto& pools = DataEngine::Instance().dicStockPoolList;
    const auto column = pools.find(key);
    return column == pools.end() || column->second.empty() ? nullptr : &column->second;
}

int firstNumber(const char* key)
{
    // The column must have been found by poolColumn first, since its result is used here without a
    // test.
    const std::string& text = poolColumn(key)->front();
    int value = 0;
    // Text that does not start with a number leaves the value at 0, while digits before other
    // characters count: "12a" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

bool hasRight(int right)
{
    const DataEngine& engine = DataEngine::Instance();
    // Until the user's rights have arrived the answer is no.
    return engine.userpower && engine.userpower->isPowerValid(right);
}

bool hasStockPools()
{
    return poolColumn("poolName") && poolColumn("spoolId") && poolColumn("dspType");
}

void openStockPools()
{
    DataEngine& engine = DataEngine::Instance();
    engine.stockPoolIndex = 0;
    engine.subStockPoolIndex = 0;
    // Pool names are not needed here, unlike in hasStockPools: the first page is asked by id and
    // display type alone.
    const bool configured = poolColumn("spoolId") && poolColumn("dspType");
    const int poolId = configured ? firstNumber("spoolId") : 0;
    const int displayType = configured ? firstNumber("dspType") : 0;
    ScreenNavigator::current().switchCurView(StockPoolViewController::kScreenId, displayType);
    StockPoolViewController::requestFirstPage(poolId, displayType);
    engine.requestUITextInfo(1, engine.nCrcText);
    // Only the decision menu fetches the configuration; opened another way the screen would name
    // no pool. The screen turns to the first configured pool when it arrives.
    if (!configured)
        engine.requestSPoolConfig();
}

void openIntroduction(const char* page)
{
    ScreenNavigator::current().openNewsPage(std::string("/wap/html/1/") + page, "收费功能", true);
}

void openThemeMonitor()
{
    ScreenNavigator::current().openNewsPage("/wap/news/ztjk/index.html", "主题监控", false);
}

} // namespace features
