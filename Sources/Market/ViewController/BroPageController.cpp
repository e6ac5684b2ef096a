#include "Market/ViewController/BroPageController.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Encryption/crypto/Md5.h"
#include "Foundation/Dates.h"
#include "Foundation/UrlEscape.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/BrowserSettings.h"
#include "UI/Application.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "UI/SegmentedControl.h"
#include "UI/Toolbar.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kPageTimeout = 60.0;
constexpr double kStripHeight = 27;
constexpr double kToolbarHeight = 40;
constexpr double kStripButtonWidth = 52;
constexpr double kRefreshWidth = 73;
constexpr double kTickerX = 73;
constexpr double kTickerInset = 124;
constexpr double kSegmentWidth = 90;
constexpr double kSegmentHeight = 30;
constexpr const char* kOwnTitle = "信息浏览";

bool isLandscape(int orientation)
{
    return orientation == ui::InterfaceOrientationLandscapeRight || orientation == ui::InterfaceOrientationLandscapeLeft;
}

bool isPortrait(int orientation)
{
    return orientation == ui::InterfaceOrientationPortrait || orientation == ui::InterfaceOrientationPortraitUpsideDown;
}

} // namespace

BroPageController* showBroPage(const std::string& title)
{
    ScreenNavigator& registry = ScreenNavigator::current();
    if (!registry.popViewEx(true, screens::kBrowser))
        registry.switchCurView(screens::kBrowser);
    auto* page = dynamic_cast<BroPageController*>(registry.screenAt(screens::kBrowser));
    if (page)
        page->titleC->setTitleText(title);
    return page;
}

BroPageController::BroPageController() = default;

BroPageController::~BroPageController() = default;

ui::WebView* BroPageController::makeWebView(const gfx::Rect& frame, ui::View& parent)
{
    auto web = std::make_unique<ui::WebView>(frame);
    web->setBackgroundColor(gfx::Color::black());
    web->setMultipleTouchEnabled(true);
    web->setHidden(true);
    web->setScalesPageToFit(true);
    web->setDelegate(this);
    return parent.addSubview(std::move(web));
}

void BroPageController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const gfx::Rect r { app.x(), 44, app.width(), app.height() - 44 };
    auto content = std::make_unique<ui::View>(r);
    content->setBackgroundColor(gfx::Color::black());
    rtFrame = { 0, 0, 0, app.height() - 44 };
    mainBroV = content.get();
    subWebView = makeWebView(r, *mainBroV);
    setView(std::move(content));
    addToolbar2(mainBroV);
    setTitle(kOwnTitle);

    auto back = std::make_unique<ui::BarButtonItem>("返回", ui::BarButtonItemStyle::Bordered,
                                                    [this](ui::BarButtonItem&) { backBtn(); });
    leftButton = navigationItem().setLeftBarButtonItem(std::move(back));

    auto segments = std::make_unique<ui::SegmentedControl>();
    segments->insertSegmentWithImage(gfx::Image::named("Left_TR.png"), 0);
    segments->insertSegmentWithImage(gfx::Image::named("Right_TR.png"), 1);
    segments->setFrame({ 0, 0, kSegmentWidth, kSegmentHeight });
    segments->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    segments->setBackgroundColor(gfx::Color::clear());
    segments->setTintColor({ 0.384, 0.384, 0.384, 1.0 });
    segments->setMomentary(true);
    segments->setMultipleTouchEnabled(false);
    segments->addTarget(this, [this](ui::Control& sender) { segmentActionR(static_cast<ui::SegmentedControl&>(sender)); },
                        ui::ControlEventValueChanged);
    navigationItem().setRightBarButtonItem(std::make_unique<ui::BarButtonItem>(std::move(segments)));

    loadIndexView();
}

void BroPageController::loadIndexView()
{
    if (IndexView)
        IndexView->removeFromSuperview();
    if (indexbar)
        indexbar->removeFromSuperview();
    IndexView = nullptr;
    indexbar = nullptr;
    refreshBtn = nullptr;
    if (!mainBroV)
        return;
    m_orientation = ui::Application::Instance().statusBarOrientation();
    const gfx::Rect bounds = ui::Screen::bounds();
    const double longSide = std::max(bounds.width(), bounds.height());
    const double shortSide = std::min(bounds.width(), bounds.height());
    const double width = isLandscape(m_orientation) ? longSide : shortSide;
    const double stripY = ui::Screen::applicationFrame().height() - 44 - kToolbarHeight - kStripHeight;

    auto strip = std::make_unique<ui::View>(gfx::Rect { 0, stripY, width, kStripHeight });
    strip->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png"));
    separator->setFrame({ 0, 0, width, kStripHeight });
    separator->setContentMode(ui::ContentMode::ScaleToFill);
    strip->addSubview(std::move(separator));
    auto watch = std::make_unique<ui::Button>(ui::ButtonType::Custom, gfx::Rect { 0, 0, kStripButtonWidth, kStripHeight });
    watch->setImage(gfx::Image::named("zx_H20.png"));
    watch->setTag(1);
    watch->addTarget(this, [this](ui::Control& sender) { btnAction(sender); }, ui::ControlEventTouchUpInside);
    strip->addSubview(std::move(watch));
    IndexView = mainBroV->addSubview(std::move(strip));
    makeRefreshButton(width - kStripButtonWidth);

    indexbar = mainBroV->addSubview(
        std::make_unique<IndexBarView>(gfx::Rect { kTickerX, stripY, width - kTickerInset, kStripHeight }, this));
}

void BroPageController::makeRefreshButton(double x)
{
    if (refreshBtn)
        refreshBtn->removeFromSuperview();
    auto refresh = std::make_unique<ui::Button>(ui::ButtonType::Custom, gfx::Rect { x, 0, std::min(kRefreshWidth, kStripButtonWidth), kStripHeight });
    refresh->setImage(gfx::Image::named("refresh_H20.png"));
    refresh->setTag(0);
    refresh->addTarget(this, [this](ui::Control& sender) { btnAction(sender); }, ui::ControlEventTouchUpInside);
    refreshBtn = IndexView->addSubview(std::move(refresh));
}

void BroPageController::resizeViews(int orientation)
{
    ui::Application::Instance().setStatusBarHidden(false);
    if (mainBroV)
        mainBroV->setTransform({});
    if (!mainBroV || !subWebView)
        return;
    const gfx::Rect bounds = ui::Screen::bounds();
    const double longSide = std::max(bounds.width(), bounds.height());
    const double shortSide = std::min(bounds.width(), bounds.height());
    const bool landscape = isLandscape(orientation);
    if (!landscape && !isPortrait(orientation))
        return;
    for (ui::View* band : { IndexView, indexbar, static_cast<ui::View*>(toolbar2) })
        if (band)
            band->setHidden(landscape);
    if (landscape) {
        // The page ends at the screen's edge under the two bars: the short side less 56 would
        // reach 8 points past it under the 44-point navigation bar, where the page's foot could
        // never be read.
        const double height = shortSide - ui::Screen::kStatusBarHeight - ui::Screen::kNavigationBarHeight;
        mainBroV->setFrame({ 0, 0, longSide, height });
        subWebView->setFrame({ 0, 0, longSide, height });
        return;
    }
    mainBroV->setFrame({ 0, 0, shortSide, longSide - 64 });
    subWebView->setFrame({ 0, 0, shortSide, longSide - 131 });
    if (IndexView) {
        IndexView->setFrame({ 0, longSide - 131, shortSide, kStripHeight });
        makeRefreshButton(shortSide - kStripButtonWidth);
    }
    if (indexbar) {
        indexbar->setFrame({ kTickerX, longSide - 131, shortSide - kTickerInset, kStripHeight });
        indexbar->setNeedsDisplay();
    }
    if (toolbar2)
        toolbar2->setFrame({ 0, longSide - 104, shortSide, kToolbarHeight });
}

void BroPageController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    m_orientation = ui::Application::Instance().statusBarOrientation();
    resizeViews(m_orientation);
    titleC->resizeView();
}

bool BroPageController::shouldAutorotateToInterfaceOrientation(int)
{
    return true;
}

void BroPageController::willRotateToInterfaceOrientation(int orientation, double)
{
    resizeViews(orientation);
    ui::Application::Instance().setStatusBarOrientation(orientation);
}

void BroPageController::loadUrl(const std::string& address)
{
    seturl(address);
    const std::optional<std::string> url = fnd::urlFromText(address);
    if (!url || !subWebView)
        return;
    fnd::UrlRequest request;
    request.url = *url;
    request.cachePolicy = 0;
    request.timeout = kPageTimeout;
    m_nativeLoad = true;
    subWebView->loadRequest(request);
    m_nativeLoad = false;
}

void BroPageController::showSelfView()
{
    if (subWebView && subWebView->isHidden())
        loadUrl(m_url);
}

void BroPageController::removeSelfView()
{
    reset();
}

void BroPageController::reset()
{
    if (!mainBroV)
        return;
    if (subWebView)
        subWebView->removeFromSuperview();
    subWebView = nullptr;
    gfx::Rect frame = ui::Screen::applicationFrame();
    const int orientation = ui::Application::Instance().statusBarOrientation();
    const double less = isLandscape(orientation) ? 35 : isPortrait(orientation) ? 111 : 0;
    frame = { frame.x(), 0, frame.width(), frame.height() - less };
    setCurFrame(frame);
    subWebView = makeWebView(frame, *mainBroV);
    setCurFrame(frame);
}

void BroPageController::reloadCurPage()
{
    if (subWebView)
        subWebView->reload();
}

void BroPageController::goBackPage()
{
    // The signed page is a dead end: back from it would re-ask with a stale signature.
    if (!subWebView || subWebView->absoluteURL().find("/27") != std::string::npos)
        return;
    subWebView->goBack();
}

bool BroPageController::isGoBackPage() const
{
    return subWebView && subWebView->canGoBack();
}

void BroPageController::backBtn()
{
    ScreenNavigator::current().popView(true);
}

void BroPageController::btnAction(ui::View& sender)
{
    if (sender.tag() == 0) {
        loadUrl(m_url);
        return;
    }
    if (sender.tag() == 1) {
        DataEngine& engine = DataEngine::Instance();
        engine.requestStockList(107, uint16_t(engine.nSelfSelField), 0, 0, 0, 100);
        ScreenNavigator& registry = ScreenNavigator::current();
        registry.popToRootView(true);
        registry.switchCurView(screens::kWatchList);
    }
}

void BroPageController::segmentActionR(ui::SegmentedControl& sender)
{
    if (!subWebView)
        return;
    if (sender.selectedSegmentIndex() == 0 && subWebView->canGoBack())
        subWebView->goBack();
    else if (sender.selectedSegmentIndex() == 1 && subWebView->canGoForward())
        subWebView->goForward();
}

bool BroPageController::shouldStartLoadWithRequest(ui::WebView&, const fnd::UrlRequest& request, ui::WebViewNavigationType)
{
    DataEngine& engine = DataEngine::Instance();
    engine.addRequestObserver({ marketcmd::kPageLoad, base::RunLoop::main().now() });
    base::NotificationCenter::defaultCenter().post(kRequestNotification);
    return callIntraModule(request.url);
}

void BroPageController::webViewDidFinishLoad(ui::WebView& webView)
{
    webView.setHidden(false);
    DataEngine::Instance().clearRequestObserver(marketcmd::kPageLoad);
    base::log::system("webViewDidFinishLoad");
}

void BroPageController::didFailLoadWithError(ui::WebView&, const ui::WebError& error)
{
    base::log::system("load Pagee error domain:%s, code:%d", error.domain.c_str(), error.code);
    const bool cancelled = error.domain == ui::kURLErrorDomain && error.code == -999;
    const bool interrupted = error.domain == ui::kWebKitErrorDomain && error.code == 102;
    if (!cancelled && !interrupted)
        DataEngine::Instance().clearRequestObserver(marketcmd::kPageLoad);
}

std::string BroPageController::md5(std::string_view text)
{
    uint8_t digest[16];
    ::md5(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), digest);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

std::optional<std::string> BroPageController::convertGuessURL(double now) const
{
    const std::optional<std::string>& secret = BrowserSettings::Instance().signingValue;
    if (!secret)
        return std::nullopt;
    const DataEngine& engine = DataEngine::Instance();
    std::string user = "-1";
    std::string mobile = "-1";
    if (engine.reg_username[0] != '\0') {
        user = engine.reg_username;
        if (engine.reg_mobilephone[0] != '\0')
            mobile = engine.reg_mobilephone;
    }
    const fnd::DateComponents day = fnd::Dates::components(now);
    char date[32];
    std::snprintf(date, sizeof date, "%d-%02d-%02d", day.year, day.month, day.day);
    const std::string signature = md5(user + *secret + date + mobile);
    // Query components keep only unreserved characters, so a name cannot add parameters.
    return "?u=" + fnd::percentEncodeComponent(user) + "&m=" + fnd::percentEncodeComponent(mobile) + "&p=" + signature;
}

std::optional<std::string> BroPageController::convertGuessURL() const
{
    return convertGuessURL(fnd::Dates::now());
}
