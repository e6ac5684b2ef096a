/*
 * Builds and drives the trade pop-up without keeping any state: whether it is up or down is read
 * from its frame each time. The toolbar button leads to buttonClick, which slides the pop-up or
 * enters trade, and a tapped item leads to itemClick, which switches the screen and ends in
 * putBack. The open security comes from the engine's static record at the moment of the tap, so
 * the pop-up need not be told when the security changes.
 */
#include "Market/ViewController/ChartTradePopup.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TradeNavigator.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/ViewController/MenuSlide.h"
#include "UI/Button.h"
#include "UI/Screen.h"
#include "UI/ViewController.h"
#include "Util/SecurityCode.h"

namespace {

constexpr double kDownAtLeast = 377;       // a top this low means the pop-up is down
constexpr double kPutBackFromBottom = 80;  // where a choice puts it
constexpr double kFromBottom = 83;
constexpr double kHeight = 44;
constexpr int kTradeButton = 2;

bool isDown(const WTCustomMenuView& popup)
{
    return popup.frame().y() >= kDownAtLeast;
}

void slide(WTCustomMenuView* popup, double dy)
{
    if (!popup)
        return;
    // With an application frame 460 points high the pop-up is made at 460 - 83 = 377. Sliding up
    // by its 44 points ends at 333, under the limit of 377, so the last argument is false; sliding
    // back ends at 377 and makes it true.
    const double top = popup->frame().y() + dy;
    slidePopUp(*popup, top, ChartTradePopup::kSlideSeconds, top >= kDownAtLeast);
}

} // namespace

std::unique_ptr<WTCustomMenuView> ChartTradePopup::make(ui::ViewController* owner, WTCustomMenuOperation* receiver)
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    auto popup = std::make_unique<WTCustomMenuView>(gfx::Rect { 0, app.height() - kFromBottom, app.width(), kHeight }, owner);
    popup->setRowNum(1);
    popup->setColNum(4);
    popup->setMenuItemsArray({ "买入", "卖出", "撤单", "更多" });
    popup->attach(receiver);
    // Down behind the toolbar it would reach past the window's foot: hidden until it slides up.
    popup->setHidden(true);
    return popup;
}

bool ChartTradePopup::toolbarButton(WTCustomMenuView* popup, int tag)
{
    // True means the tap was meant for the pop-up, even when a pending screen switch keeps it from
    // doing anything, so the caller must not treat it as another button.
    if (tag != kTradeButton)
        return false;
    if (!ScreenNavigator::current().needAutoSwitch())
        buttonClick(popup);
    return true;
}

void ChartTradePopup::buttonClick(WTCustomMenuView* popup)
{
    const SecurityStatic* record = DataEngine::Instance().securitystaticlist.get();
    if (!record || !popup)
        return;
    const bool hongKong = SecurityCode::market(record->code) == "HK";
    // All three conditions are needed for the slide; failing one of them hands the tap to
    // enterTrade instead.
    if (TradeNavigator::current().hasTradeSession() && record->type == 1 && !hongKong) {
        if (isDown(*popup))
            show(popup);
        else
            hideAnimated(popup);
        return;
    }
    ScreenNavigator::current().enterTrade();
}

void ChartTradePopup::show(WTCustomMenuView* popup)
{
    // The height is read only from a pop-up that exists; for null the distance is 0 and slide
    // returns at once.
    slide(popup, popup ? -popup->frame().height() : 0);
}

void ChartTradePopup::hideAnimated(WTCustomMenuView* popup)
{
    slide(popup, popup ? popup->frame().height() : 0);
}

void ChartTradePopup::putBack(WTCustomMenuView* popup)
{
    if (!popup)
        return;
    gfx::Rect frame = popup->frame();
    // Set directly, without the slide. The frame is read first so that only its top changes.
    frame.origin.y = ui::Screen::applicationFrame().height() - kPutBackFromBottom;
    popup->setFrame(frame);
    popup->setHidden(true);
}

void ChartTradePopup::itemClick(WTCustomMenuView* popup, ui::Button* item)
{
    if (!item)
        return;
    const SecurityStatic* record = DataEngine::Instance().securitystaticlist.get();
    const std::string code = record ? record->code : std::string();
    TradeNavigator& trade = TradeNavigator::current();
    // The tags follow the order of the titles given in make, so a title moved there needs its case
    // moved here.
    switch (item->tag()) {
    case 0:
    case 1: {
        const int screen = item->tag() == 0 ? wtscreens::kEntrustBuy : wtscreens::kEntrustSell;
        // The order screen gets the code without its market before the switch, while the switch
        // itself gets the full code. Without a static record both are empty.
        trade.setCode(screen, std::string(SecurityCode::withoutMarket(code)));
        trade.switchCurView(screen, code);
        break;
    }
    case 2:
        trade.switchCurView(wtscreens::kCancelTable);
        break;
    case 3:
        trade.switchCurView(wtscreens::kTradeMenu);
        break;
    default:
        break;
    }
    // Reached for an unknown tag as well, so a tap on an item puts the pop-up away whether or not
    // a screen opened.
    putBack(popup);
}
