/*
 * Keeps a contract's figures grid and its K-line page in one view and switches between them by
 * visibility alone. viewWillAppear picks the page from the engine's page number; showing, timer
 * ticks and rotation then read the choice back through isKLinePageShown. loadSelfView has to run
 * before the view appears or is removed, since those steps use the grid and klineVC unchecked.
 */
#include "Market/ViewController/FuturesPlaceholderViewController.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/ViewController/FuturesKLineViewController.h"
#include "QelViewControllerMgr.h"
#include "UI/Application.h"
#include "UI/Screen.h"

namespace {

// Beside the futures chart, below its info bar.
constexpr double kGridX = 221;
constexpr double kGridTop = 36;
constexpr double kBelowGrid = 159;
constexpr double kNoteHeight = 20;
constexpr int kLandscapeKLineScreen = 54;

} // namespace

FuturesPlaceholderViewController::FuturesPlaceholderViewController(int screenId, std::string className)
    : PlaceholderViewController(screenId, std::move(className))
{
}

void FuturesPlaceholderViewController::loadSelfView()
{
    PlaceholderViewController::loadSelfView();
    const gfx::Rect frame = ui::Screen::applicationFrame();
    // A 320 by 460 frame gives a grid 320 - 221 = 99 wide and 460 - 159 = 301 high; the note then
    // gets 221 - 4 = 217, which stops it short of the grid.
    const gfx::Rect grid { kGridX, kGridTop, frame.width() - kGridX, frame.height() - kBelowGrid };
    // The note takes the chart's place.
    placeNote(2, grid.midY() - kNoteHeight, grid.x() - 4);
    securityBaseInfoView = view()->addSubview(std::make_unique<SecurityBaseInfoView>(grid, this));
    bView = securityBaseInfoView;

    klineVC = std::make_unique<FuturesKLineViewController>();
    ui::View* page = view()->addSubview(klineVC->takeView());
    page->setFrame({ 0, 0, frame.width(), frame.height() - ui::Screen::kNavigationBarHeight });
    page->setHidden(true);
}

// Defaulted here because the header only forward-declares FuturesKLineViewController, and
// unique_ptr needs the complete type to delete it.
FuturesPlaceholderViewController::~FuturesPlaceholderViewController() = default;

bool FuturesPlaceholderViewController::isKLinePageShown() const
{
    // The null and loaded tests come before view() is used, so a call made before loadSelfView
    // answers false.
    return klineVC && klineVC->isViewLoaded() && !klineVC->view()->isHidden();
}

void FuturesPlaceholderViewController::viewWillAppear(bool animated)
{
    PlaceholderViewController::viewWillAppear(animated);
    const bool kline = DataEngine::Instance().nFuturesMinViewPageNumber == 1;
    klineVC->view()->setHidden(!kline);
    securityBaseInfoView->setHidden(kline);
}

void FuturesPlaceholderViewController::showSelfView()
{
    if (isKLinePageShown())
        klineVC->processRefresh(false);
}

void FuturesPlaceholderViewController::removeSelfView()
{
    klineVC->reset();
    // Back to 0, so the next appearance shows the grid unless the number is set to 1 again.
    DataEngine::Instance().nFuturesMinViewPageNumber = 0;
}

std::vector<ui::View*> FuturesPlaceholderViewController::getShowViews()
{
    return { securityBaseInfoView };
}

void FuturesPlaceholderViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    // The page shown refreshes on its own timer; its batch carries the contract's quote too.
    if (isKLinePageShown()) {
        if (isRefreshDue(timer, engine.updatetimer3, engine.t3))
            klineVC->processRefresh(false);
        // Returns on other timers' ticks too, so timer 2 asks for nothing while the K-line page is
        // shown.
        return;
    }
    if (!isRefreshDue(timer, engine.updatetimer2, engine.t2))
        return;
    processRefresh();
    saveCurDistance();
}

bool FuturesPlaceholderViewController::shouldAutorotateToInterfaceOrientation(int)
{
    return true;
}

void FuturesPlaceholderViewController::willRotateToInterfaceOrientation(int orientation, double)
{
    // The landscape futures intraday screen is not built: both pages turn to the K-line chart.
    if (orientation != ui::InterfaceOrientationLandscapeRight && orientation != ui::InterfaceOrientationLandscapeLeft)
        return;
    ui::Application::Instance().setStatusBarOrientation(orientation);
    // From the grid the K-line page holds no bars of the contract yet: what is held goes.
    if (!isKLinePageShown())
        klineVC->reset();
    // Screen 54 is switched to only when popViewEx returns false for it.
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    if (!registry.popViewEx(true, kLandscapeKLineScreen))
        registry.switchCurView(kLandscapeKLineScreen);
}

void FuturesPlaceholderViewController::processRefresh()
{
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.productCode;
    if (code.empty())
        return;
    // The empty-code return stands before this call, so each begun pack is also ended.
    engine.beginGroupPack();
    // Static data held for another contract counts as missing; the dynamic data is requested every
    // time.
    if (!engine.securitystaticlist || engine.securitystaticlist->code != code)
        engine.requestSecuritySData(code.c_str());
    engine.requestSecurityDData(code.c_str());
    engine.endGroupPack();
}
