#include "Market/ViewController/FuturesPlaceholderViewController.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "UI/Screen.h"

namespace {

// Beside the futures chart, below its info bar.
constexpr double kGridX = 221;
constexpr double kGridTop = 36;
constexpr double kBelowGrid = 159;
constexpr double kNoteHeight = 20;

} // namespace

FuturesPlaceholderViewController::FuturesPlaceholderViewController(int screenId, std::string className)
    : PlaceholderViewController(screenId, std::move(className))
{
}

void FuturesPlaceholderViewController::loadSelfView()
{
    PlaceholderViewController::loadSelfView();
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const gfx::Rect grid { kGridX, kGridTop, frame.width() - kGridX, frame.height() - kBelowGrid };
    // The note takes the chart's place.
    placeNote(2, grid.midY() - kNoteHeight, grid.x() - 4);
    securityBaseInfoView = view()->addSubview(std::make_unique<SecurityBaseInfoView>(grid, this));
    bView = securityBaseInfoView;
}

std::vector<ui::View*> FuturesPlaceholderViewController::getShowViews()
{
    return { securityBaseInfoView };
}

void FuturesPlaceholderViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (!isRefreshDue(timer, engine.updatetimer2, engine.t2))
        return;
    processRefresh();
    saveCurDistance();
}

void FuturesPlaceholderViewController::processRefresh()
{
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.productCode;
    if (code.empty())
        return;
    engine.beginGroupPack();
    if (!engine.securitystaticlist || engine.securitystaticlist->code != code)
        engine.requestSecuritySData(code.c_str());
    engine.requestSecurityDData(code.c_str());
    engine.endGroupPack();
}
