/*
 * Turns the data engine's answers into notices or screen changes. The longest path starts with a
 * security lookup: while isneedautoswitch is set, responseSecurityStatic copies the static record
 * into the engine's current-security fields, then either adds the stock to the watch list or lets
 * openChart show the chart and request its data. The flag is cleared when the answer has been
 * handled, or by endLookupGivenUp when none is awaited any longer. Other static data arriving with
 * the flag down changes nothing here.
 */
#include "QelViewControllerMgr.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketBreaks.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "UI/AlertView.h"
#include "UI/ViewController.h"

#include <memory>

namespace {

constexpr int kSourceRecentlyBrowsed = 5;

// These types share a chart screen and a set of engine fields, so both chartScreenFor and
// openChart branch on this test.
bool isFutures(int type)
{
    return type == 7 || type == 8 || type == 17;
}

// Type 0 gives the index screen, type 8 the futures chart, type 1 the stock screen.
int chartScreenFor(int type)
{
    if (type == 0)
        return screens::kIndex;
    return isFutures(type) ? screens::kFuturesChart : screens::kStock;
}

void showNotice(const char* message)
{
    ui::AlertView::show(std::make_unique<ui::AlertView>("提示", message, nullptr, "确定"));
}

} // namespace

void QelViewControllerMgr::responseSelfSelOperation(int32_t result)
{
    // Results other than 2 and 3 are passed over without a notice.
    if (result == 2)
        showNotice("该自选股已经存在");
    else if (result == 3)
        showNotice("自选股达到最大个数");
}

// The user asked for no login: the refusal is told whatever screen is on view, once, as the
// subscriber login screen tells its own.
void QelViewControllerMgr::responseNewMobileLogin(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    if (!engine.breaks().silentLoginRefused() || !engine.userpower)
        return;
    const char* text = UserPower::loginResultText(engine.userpower->login_result);
    // A result code with an empty text falls back to the general login error.
    showNotice(*text ? text : "用户登录出错");
}

void QelViewControllerMgr::responseACCOUNTERR(void*)
{
    // As an ordinary screen it is not pushed again while stacked, so repeated errors do not pile
    // up.
    switchCurView(screens::kAccountError);
}

void QelViewControllerMgr::endLookupGivenUp()
{
    // Runs after each response notification, not just the lookup's, so the flag stays up while the
    // request is still awaited.
    if (isneedautoswitch && !DataEngine::Instance().answerAwaited(marketcmd::kSecurityStatic))
        isneedautoswitch = false;
}

void QelViewControllerMgr::responseSecurityStatic(void*)
{
    if (!isneedautoswitch)
        return;
    DataEngine& engine = DataEngine::Instance();
    if (engine.securitystaticlist && !engine.securitystaticlist->code.empty()) {
        const SecurityStatic& record = *engine.securitystaticlist;
        engine.stk_code = record.code;
        engine.stk_tmpCode = record.code;
        engine.stk_type = record.type;
        engine.stk_curType = kSourceRecentlyBrowsed;
        engine.stk_name = record.name;
        engine.kline_cycleIndex = periodItem(kCycleDay);
        engine.kline_indIndex = 0;
        engine.kline_ddeIndex = -1;

        // Looks at the screen just under the top: with four stacked, index 2. If that is the
        // batch-add screen, the lookup was made to add a stock, so the top screen is popped and no
        // chart opens.
        const int count = getControllerCount();
        ui::ViewController* below = count >= 2 ? getUIControllerByIndex(count - 2) : nullptr;
        if (below && below == view_array[screens::kStockAddBatch]) {
            popView(true);
            const std::string code = record.getCodeString();
            engine.addSelfSelStock(code.c_str());
        } else {
            // openChart takes the code by value because opening the chart can clear the record it
            // comes from.
            openChart(record.code, record.type);
        }
    }
    // Reached for an empty record too, so a lookup that found nothing does not leave the flag up.
    // isGetTitleFromStaicData is reset only here because openChart still reads it.
    KLineView::clearExRightMode();
    isneedautoswitch = false;
    engine.isGetTitleFromStaicData = false;
}

void QelViewControllerMgr::openChart(std::string code, int type)
{
    DataEngine& engine = DataEngine::Instance();
    const int target = chartScreenFor(type);
    // Opening the chart screen clears its panels, and with them the static record: the name is
    // taken first.
    const std::string name = engine.securitystaticlist ? engine.securitystaticlist->name : std::string();
    // With the flag set, the chart is returned to or opened on the present stack. Otherwise the
    // stack is rebuilt as root, history, chart, so going back from the chart leads to the history,
    // and the page number is set to 0 first because the requests below depend on it.
    if (engine.isGetTitleFromStaicData) {
        if (!popViewEx(true, target))
            switchCurView(target);
    } else {
        if (isFutures(type))
            engine.nFuturesMinViewPageNumber = 0;
        else
            engine.nMinViewPageNumber = 0;
        popToRootView();
        switchCurView(screens::kHistory, {}, false);
        switchCurView(target);
    }

    const char* c = code.c_str();
    // Must be matched by endGroupPack below, so leave no early return in between.
    engine.beginGroupPack();
    if (isFutures(type)) {
        engine.requestSecuritySData(c);
        engine.requestSecurityDData(c);
        engine.requestSecurityMinValue(c, 0);
        engine.productCode = code;
        engine.tmpProductCode = code;
        engine.securityMinuteTitle = name;
        engine.futuersKline_cycleIndex = periodItem(kCycleDay);
        engine.futureskline_indIndex = 0;
        // The screen appeared before the contract was named: its title follows the name now.
        if (auto* futures = dynamic_cast<FuturesMinuteViewController*>(view_array[size_t(target)]))
            futures->showTitle();
    } else {
        engine.requestSecuritySData(c);
        engine.requestDynamic(c);
        // Page 0 asks for minute data and page 1 for the daily K-line; another page gets just the
        // two requests above. For type 0 the up/down request takes the place of buy/sell and
        // trades.
        if (engine.nMinViewPageNumber == 0) {
            if (type != 0) {
                engine.requestBuySell(c);
                engine.requestSecurityMinTrade(c, -1, -14);
            } else {
                engine.requestUpDown(c);
            }
            engine.requestMinute(c);
        } else if (engine.nMinViewPageNumber == 1) {
            engine.requestKline(c, kCycleDay, 0, kKLineChartBars);
        }
    }
    engine.endGroupPack();
}
