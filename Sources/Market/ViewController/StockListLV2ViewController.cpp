/*
 * Turns the stage statistics screen into the DDE screen by passing another Look, adding another
 * list view and overriding the taps. showSelfView tests the right at each appearance and, without
 * it, swaps the screen for the introduction page in a task posted to the main run loop.
 */
#include "Market/ViewController/StockListLV2ViewController.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/UserPower.h"
#include "Market/View/StockListLV2View.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "UI/Button.h"

#include <array>

namespace {

// One entry more than the stage table: 创业板块 at 6 moves the browse and watch lists to 7 and 8, the
// tags scrollToolBarItemClick passes on.
constexpr std::array<StockListExViewController::BarItem, 9> kLevel2DDEItems { { { "沪深A股", 0, 20 },
                                                                            { "上证A股", 11, 20 },
                                                                            { "上证B股", 12, 20 },
                                                                            { "深证A股", 21, 20 },
                                                                            { "深证B股", 22, 20 },
                                                                            { "中小板块", 1, 20 },
                                                                            { "创业板块", 25, 20 },
                                                                            { "最近浏览", 106, 100 },
                                                                            { "我的自选", 107, 100 } } };

const StockListExViewController::Look kDDELook { StockListLV2ViewController::kScreenId, "DDE决策", 2177, 10, 185, kLevel2DDEItems.data(), kLevel2DDEItems.size() };

constexpr const char* kIntroductionPage = "/wap/html/1/f/dde.html";

} // namespace

StockListLV2ViewController::StockListLV2ViewController() : StockListExViewController(kDDELook) {}

bool StockListLV2ViewController::hasDDERight()
{
    const DataEngine& engine = DataEngine::Instance();
    // A null userpower counts as having no right.
    return engine.userpower && engine.userpower->isPowerValid(kDDERight);
}

void StockListLV2ViewController::addStageList(ui::View* root)
{
    addList<StockListLV2View>(root, m_look.listMargin);
}

// The menu marker shows from the first appearance on, not when the screen is built.
void StockListLV2ViewController::loadSelfView()
{
    build();
}

// The right is checked here, whoever opened the screen: without it the introduction page takes
// the screen's place on the stack.
void StockListLV2ViewController::showSelfView()
{
    MarketListViewController::showSelfView();
    if (hasDDERight())
        return;
    // Posted so that the pop does not happen in the middle of this appearance. By the time it runs
    // the user may have moved on, hence the test that this controller is still the last one
    // registered; otherwise another screen would be popped.
    base::RunLoop::main().post([this] {
        ScreenNavigator& registry = ScreenNavigator::current();
        if (!isOnNavigationStack() || registry.getUIControllerByIndex(registry.getControllerCount() - 1) != this)
            return;
        // Popping first lets the page take this screen's place; when showBroPage returns null, no
        // address is loaded.
        registry.popView(false);
        if (BroPageController* page = showBroPage("收费功能"))
            page->loadUrl(BrowserSettings::Instance().newsAddress(kIntroductionPage));
    });
}

void StockListLV2ViewController::removeSelfView()
{
    leave(false);
}

void StockListLV2ViewController::tabBarAction(int tag)
{
    // With false the list's m_stockcount survives a switch to the rank or sector list; the
    // engine's count is still zeroed.
    stageTabAction(tag, false);
}

void StockListLV2ViewController::scrollToolBarItemClick(ui::Button* sender, int)
{
    if (sender)
        chooseBarItem(sender->tag(), { 7, 8 }, true);
}

void StockListLV2ViewController::onClicked(ViewBase*, void* userdata)
{
    if (const auto* row = static_cast<const ITEM_ROW*>(userdata))
        openSecurity(*row, { 3, false, true, false });
}
