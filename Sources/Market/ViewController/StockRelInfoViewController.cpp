#include "Market/ViewController/StockRelInfoViewController.h"

#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/CustomClasses/ScrollView.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/StockRelInfoView.h"
#include "UI/Application.h"
#include "UI/BarButtonItem.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"

#include <algorithm>

namespace {

constexpr double kPairWidth = 120;
constexpr double kPairHeight = 30;
constexpr double kLandscapeTop = 35;
constexpr double kPortraitTop = 64;

bool isLandscapeTurn(int orientation) { return orientation == 3 || orientation == 4; }
bool isPortraitTurn(int orientation) { return orientation == 1 || orientation == 2; }

} // namespace

void StockRelInfoViewController::loadView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto container = std::make_unique<ScrollView>(frame);
    scrollview = container.get();
    detailview = scrollview->addView(std::make_unique<StockRelInfoView>(frame, this));
    bView = detailview;
    setView(std::move(container));

    auto pair = std::make_unique<PreNextBtn>(gfx::Rect { 0, 0, kPairWidth, kPairHeight });
    pair->attachEvent(this);
    btn = pair.get();
    navigationItem().setRightBarButtonItem(std::make_unique<ui::BarButtonItem>(std::move(pair)));
}

void StockRelInfoViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    resizeViews(ui::Application::Instance().statusBarOrientation());
}

void StockRelInfoViewController::showSelfView()
{
    const int orientation = ui::Application::Instance().statusBarOrientation();
    if (isLandscapeTurn(orientation))
        ui::Application::Instance().setStatusBarHidden(true);
    else if (isPortraitTurn(orientation))
        ui::Application::Instance().setStatusBarHidden(false);
}

std::vector<ui::View*> StockRelInfoViewController::getShowViews()
{
    return { detailview };
}

void StockRelInfoViewController::resizeViews(int orientation)
{
    if (!scrollview || !(isLandscapeTurn(orientation) || isPortraitTurn(orientation)))
        return;
    const gfx::Rect screen = ui::Screen::bounds();
    const double L = std::max(screen.width(), screen.height()), S = std::min(screen.width(), screen.height());
    const bool landscape = isLandscapeTurn(orientation);
    ui::Application::Instance().setStatusBarHidden(landscape);
    scrollview->setTransform(gfx::Transform::identity());
    const double top = landscape ? kLandscapeTop : kPortraitTop;
    const double width = landscape ? L : S, height = (landscape ? S : L) - top;
    scrollview->setFrame({ 0, top, width, height });
    detailview->setFrame({ 0, 0, width, height });
}

void StockRelInfoViewController::step(int item)
{
    DataEngine& engine = DataEngine::Instance();
    if (!engine.securitystaticlist || engine.securitystaticlist->code.empty())
        return;
    curinfoid = item;
    const std::string code = engine.securitystaticlist->code.substr(0, 127);
    engine.requestStockRelInfo(code.c_str(), int16_t(infotype), curinfoid);
}

void StockRelInfoViewController::preoperation()
{
    step(std::max(0, curinfoid - 1));
}

void StockRelInfoViewController::nextoperation()
{
    step(curinfoid + 1 > maxid ? 1 : curinfoid + 1);
}

void StockRelInfoViewController::responseStockRelInfo(void* mark)
{
    infotype = mark && *static_cast<const char*>(mark) == '#' ? 0 : 1;
    DataEngine& engine = DataEngine::Instance();
    if (!engine.stk_scontent.empty() && curinfoid == 0) {
        maxid = engine.stk_sid;
        curinfoid = maxid;
    }
}
