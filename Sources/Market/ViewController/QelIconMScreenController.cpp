/*
 * Builds a scrolling grid of icon buttons from the bundled icon list and turns each tap into an
 * action chosen by the button's tag. The tag table is a static function that works on the caller's
 * list type, owner and route, so another screen can run it without sharing this grid's state. Most
 * rows store a list type, open a screen through the registry and then send the request that fills
 * it.
 */
#include "Market/ViewController/QelIconMScreenController.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TradeNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/HomePageSettings.h"
#include "Market/ViewController/IconBtnFile.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"

namespace {

constexpr double kNavigationBar = 44;
// With an application frame 460 high, the icons get 460 - 122 = 338 and the page dots start at
// 338.
constexpr double kBelowIcons = 122;  // navigation bar 44, toolbar 40, ticker 28, page dots 10

// Opens screen 44 on a page with a visible title.
void openPage(const std::string& address, const std::string& title)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    registry.switchCurView(screens::kBrowser);
    // The screen is looked up only after the switch. If the registry holds none under that id, or
    // one of another class, the cast gives null and neither address nor title is set.
    if (auto* page = dynamic_cast<BroPageController*>(registry.screenAt(screens::kBrowser))) {
        page->loadUrl(address);
        page->titleC->setTitleText(title);
    }
}

} // namespace

QelIconMScreenController::QelIconMScreenController() = default;
QelIconMScreenController::~QelIconMScreenController() = default;

void QelIconMScreenController::loadView()
{
    ViewBaseController::loadView();
    const gfx::Rect A = ui::Screen::applicationFrame();
    // Under the navigation bar, so the toolbar and the ticker at its bottom stay on the screen.
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, A.width(), A.height() - kNavigationBar });
    content->setBackgroundColor(gfx::Color::black());
    content->addSubview(std::make_unique<ui::ImageView>(gfx::Image::named("MM_BG.png")))->setFrame(ui::Screen::bounds());

    auto scroll = std::make_unique<ui::ScrollView>(gfx::Rect { 0, 0, A.width(), A.height() - kBelowIcons });
    scroll->setBackgroundColor(gfx::Color::clear());
    scrollView = content->addSubview(std::move(scroll));

    pageControl = std::make_unique<ui::PageControl>(gfx::Rect { 0, A.height() - kBelowIcons, A.width(), 10 });
    pageControl->setBackgroundColor(gfx::Color::clear());
    pageControl->setUserInteractionEnabled(false);
    pageControl->setNumberOfPages(2);
    pageControl->setCurrentPage(1);

    // The plain pointer is taken before ownership moves to setView; it's still needed for the
    // toolbar below.
    contentView = content.get();
    setView(std::move(content));
    // Needs scrollView, set above; without it the function returns with no buttons made.
    setIconbtns();
    listType.reset();
    addToolbar2(contentView);
}

// The base version isn't called, so none of its work on appearing happens for this screen.
void QelIconMScreenController::viewWillAppear(bool) {}

void QelIconMScreenController::setIconbtns()
{
    if (!scrollView)
        return;
    const double width = ui::Screen::applicationFrame().width();
    const std::vector<IconBtnFile::Icon> icons = IconBtnFile::bundled();
    // Starts at one icon's height, so an empty icon list still gives a content size of one row.
    double bottom = IconBtnFile::kIconHeight;
    for (size_t i = 0; i < icons.size(); ++i) {
        const gfx::Rect frame = IconBtnFile::iconFrame(int(i), width);
        auto button = ui::Button::create(ui::ButtonType::Custom, frame);
        button->setImage(gfx::Image::named(icons[i].image));
        button->setTag(icons[i].tag);
        button->addTarget(this, [this](ui::Control& sender) { iconAction(sender); }, ui::ControlEventTouchUpInside);
        scrollView->addSubview(std::move(button));
        // Each pass overwrites the value, so the content ends at the bottom of the last icon in
        // the list.
        bottom = frame.y() + IconBtnFile::kIconHeight;
    }
    scrollView->setContentSize({ width, bottom });
}

void QelIconMScreenController::iconAction(ui::Control& sender)
{
    runIconTag(sender.tag(), listType, *this, Route {});
}

// listType is taken by reference because the table both stores the new list type and passes it to
// the registry. Rows that don't set it, such as the search or the trade entry, leave the caller's
// last value standing.
void QelIconMScreenController::runIconTag(int tag, std::optional<int>& listType, ViewBaseController& owner, Route route)
{
    DataEngine& engine = DataEngine::Instance();
    ScreenNavigator& registry = ScreenNavigator::current();
    // Done before the table runs, so it can't remove the requests that the chosen row sends.
    if (route.clearsQueue)
        engine.clearRequestQueue();
    auto resetRows = [&engine] { engine.stocklistcount = 0; };
    auto emptyRows = [&engine] { engine.stocklistlist.clear(); };
    auto listRequest = [&engine](uint16_t row, uint16_t mask, uint16_t sort, uint16_t count) {
        engine.requestStockList(row, mask, sort, 0, 0, count);
    };
    switch (tag) {
    case kSearchTag:
        owner.findStock();
        break;
    case kPartnerTag:
        openPage(HomePageSettings::Instance().partnerNoticeAddress, HomePageSettings::Instance().partnerTitle);
        break;
    case kServiceTag:
        TradeNavigator::current().switchCurView(wtscreens::kServiceInfo);
        break;
    case 1001:
        resetRows();
        listType = 0;
        registry.switchCurView(screens::kRankMenu, listType);
        // Reset once more after the switch, so the request goes out with the count at zero
        // whatever opening the screen did to it.
        resetRows();
        listRequest(0, kDefaultFieldMask, 1, 20);
        break;
    case 7:
        listType.reset();
        registry.switchCurView(screens::kWatchList, listType);
        listRequest(107, uint16_t(engine.nSelfSelField), 0, 100);
        break;
    // These tags are used directly as screen ids, opened without a list type and with no request
    // from here.
    case 3:
    case 4:
        listType.reset();
        registry.switchCurView(tag, listType);
        break;
    case 41:
        listType.reset();
        registry.switchCurView(screens::kDecisionMaking, listType);
        engine.requestSPoolConfig();
        break;
    case 1003:
        listType = 101;
        registry.switchCurView(screens::kIndexMenu, listType);
        resetRows();
        listRequest(101, 233, 0, 20);
        break;
    case 11:
        listType = 0;
        resetRows();
        // The old rows are gone before the switch, so the screen doesn't open on those of the
        // previous list.
        emptyRows();
        registry.switchCurView(screens::kListEx, listType);
        listRequest(0, 1025, 5, 20);
        break;
    case screens::kBrowser:
        // Back to the root first, so the page opens above the root screen and not above whatever
        // was open.
        registry.popToRootView();
        openPage(HomePageSettings::Instance().attentionAddress, "关注度");
        break;
    case 1002:
        listType = marketcmd::kSectorListRow;
        resetRows();
        emptyRows();
        registry.switchCurView(screens::kSectorMenu, listType);
        listRequest(105, 17, 1, 20);
        break;
    case 6:
        registry.switchCurView(screens::kSettings, screens::kFunctionSettings);
        break;
    case 45:
        ScreenNavigator::current().enterTrade();
        break;
    default:
        // The broker page needs both the tag and the route's consent. Any other tag without a row
        // of its own is taken as a screen id and opened with the caller's last list type.
        if (tag == kBrokerPageTag && route.brokerPage)
            openPage(HomePageSettings::Instance().brokerPageAddress, HomePageSettings::Instance().brokerTitle);
        else
            registry.switchCurView(tag, listType);
        break;
    }
}
