/*
 * Lists the securities in the engine's keyquery and reads them from there on demand, holding no
 * copy of its own. An answer turns automatic switching off and shows the list; a tapped row turns
 * it on again before asking for the security, so that the next answer may change the screen.
 */
#include "Market/ViewController/QelFindStockController.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/FindView.h"

QelFindStockController::QelFindStockController() : SearchResultController("股票列表", gfx::Color::black()) {}

FindView* QelFindStockController::findView() const
{
    return static_cast<FindView*>(m_view);
}

std::unique_ptr<ViewBase> QelFindStockController::makeView(const gfx::Rect& frame)
{
    return std::make_unique<FindView>(frame, this);
}

void QelFindStockController::responseKeyQuery(void*)
{
    DataEngine::Instance().isGetTitleFromStaicData = false;
    ScreenNavigator::current().setNeedAutoSwitch(false);
    showAnswer(kScreenId);
}

size_t QelFindStockController::rowCount() const
{
    return DataEngine::Instance().keyquery.size();
}

const std::string& QelFindStockController::codeAt(size_t row) const
{
    return DataEngine::Instance().keyquery[row].code;
}

const std::string& QelFindStockController::nameAt(size_t row) const
{
    return DataEngine::Instance().keyquery[row].name;
}

void QelFindStockController::openRow(size_t row)
{
    DataEngine& engine = DataEngine::Instance();
    // Copied, so the pointer passed to the request doesn't depend on keyquery staying unchanged
    // during the calls before it.
    const std::string code = engine.keyquery[row].code;
    engine.clearRequestQueue();
    ScreenNavigator::current().setNeedAutoSwitch(true);
    engine.requestSecuritySData(code.c_str());
}
