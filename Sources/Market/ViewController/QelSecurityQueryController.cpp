/*
 * Lists the engine's security-query results and opens the chart for a tapped row in one of two
 * ways. Futures types have their data asked for and their chart opened directly; the others send
 * one look-up with automatic switching turned on, and the screen changes with its answer.
 */
#include "Market/ViewController/QelSecurityQueryController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/FindView.h"

namespace {


// Types 7, 8 and 17 take the direct way to the futures chart.
bool isFutures(int type)
{
    return type == 7 || type == 8 || type == 17;
}

} // namespace

QelSecurityQueryController::QelSecurityQueryController() : SearchResultController("查询列表", gfx::Color::white(0.1)) {}

QueryView* QelSecurityQueryController::m_View() const
{
    return static_cast<QueryView*>(m_view);
}

std::unique_ptr<ViewBase> QelSecurityQueryController::makeView(const gfx::Rect& frame)
{
    return std::make_unique<QueryView>(frame, this);
}

void QelSecurityQueryController::responseSecurityQuery(void*)
{
    showAnswer(kScreenId);
}

size_t QelSecurityQueryController::rowCount() const
{
    return DataEngine::Instance().securityQueryData.size();
}

const std::string& QelSecurityQueryController::codeAt(size_t row) const
{
    return DataEngine::Instance().securityQueryData[row].code;
}

const std::string& QelSecurityQueryController::nameAt(size_t row) const
{
    return DataEngine::Instance().securityQueryData[row].name;
}

void QelSecurityQueryController::openRow(size_t row)
{
    DataEngine& engine = DataEngine::Instance();
    // A copy of the whole row: code points into its string and must stay valid through all the
    // requests below.
    const QueryDataID security = engine.securityQueryData[row];
    const char* code = security.code.c_str();
    engine.clearRequestQueue();
    ScreenNavigator& registry = ScreenNavigator::current();
    if (!isFutures(security.type)) {
        registry.setNeedAutoSwitch(true);
        engine.requestSecuritySData(code);
        return;
    }
    // The three requests are made between begin and end, so they belong to one group.
    engine.beginGroupPack();
    engine.requestSecuritySData(code);
    engine.requestSecurityDData(code);
    engine.requestSecurityMinValue(code, 0);
    // The chart's code, title, day period and first indicator are stored before the chart is
    // opened below.
    engine.productCode = security.code;
    engine.tmpProductCode = security.code;
    engine.securityMinuteTitle = security.name;
    engine.futuersKline_cycleIndex = periodItem(kCycleDay);
    engine.futureskline_indIndex = 0;
    engine.endGroupPack();
    registry.popToRootView();
    // Opened before the chart, so the history lies beneath it.
    registry.switchCurView(screens::kHistory, {}, false);
    registry.switchCurView(screens::kFuturesChart);
}
