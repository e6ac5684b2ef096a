#include "Market/ViewController/StockRelInfoViewController.h"

#include "Market/CustomClasses/PreNextBtn.h"
#include "Market/CustomClasses/ScrollView.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/StockRelInfoView.h"
#include "UI/BarButtonItem.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"

#include <algorithm>

namespace {

constexpr double kPairWidth = 120;
constexpr double kPairHeight = 30;
// Below the status bar and the navigation bar.
constexpr double kPageTop = 64;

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
    layOutPage();
}

std::vector<ui::View*> StockRelInfoViewController::getShowViews()
{
    return { detailview };
}

// It never turns, so it comes on an upright interface: the page as wide as the screen's shorter
// side, down to the bottom.
void StockRelInfoViewController::layOutPage()
{
    if (!scrollview)
        return;
    const gfx::Rect screen = ui::Screen::bounds();
    const double width = std::min(screen.width(), screen.height());
    const double height = std::max(screen.width(), screen.height()) - kPageTop;
    scrollview->setFrame({ 0, kPageTop, width, height });
    detailview->setFrame({ 0, 0, width, height });
}

void StockRelInfoViewController::step(int item)
{
    DataEngine& engine = DataEngine::Instance();
    if (!engine.securitystaticlist || engine.securitystaticlist->code.empty())
        return;
    ask(engine.securitystaticlist->code, int16_t(infotype), item);
}

void StockRelInfoViewController::ask(const std::string& code, int16_t type, int item)
{
    curinfoid = item;
    const std::string shown = code.substr(0, 127);
    DataEngine::Instance().requestStockRelInfo(shown.c_str(), type, curinfoid);
}

void StockRelInfoViewController::preoperation()
{
    step(std::max(0, curinfoid - 1));
}

void StockRelInfoViewController::nextoperation()
{
    step(curinfoid + 1 > maxid ? 1 : curinfoid + 1);
}

void StockRelInfoViewController::marketBreak(const base::Notification&)
{
    if (!isviewupdate)
        return;
    // Of the security whose item is shown, which need not be the open one: the keypad's road
    // and the comment's "更多" show the index's. The newest is asked as its opener asks it.
    const std::string& code = DataEngine::Instance().stk_relInfoCode;
    if (code.empty())
        step(curinfoid == maxid ? 0 : curinfoid);
    else if (curinfoid == maxid)
        ask(code, 0, 0);
    else
        ask(code, int16_t(infotype), curinfoid);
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
