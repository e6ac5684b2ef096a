/*
 * Builds the home page's web view and a two-dot page control, then sets the title, toolbar and
 * index view through the base class.
 */
#include "Market/ViewController/BroPageHomeController.h"

#include "UI/PageControl.h"
#include "UI/Screen.h"

BroPageHomeController::BroPageHomeController() = default;

BroPageHomeController::~BroPageHomeController() = default;

void BroPageHomeController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const gfx::Rect r { app.x(), 90, app.width(), app.height() - 211 };
    auto content = std::make_unique<ui::View>(r);
    content->setBackgroundColor(gfx::Color::black());
    pageControl = std::make_unique<ui::PageControl>(gfx::Rect { 0, app.height() - 211, app.width(), 10 });
    pageControl->setBackgroundColor(gfx::Color::clear());
    pageControl->setUserInteractionEnabled(false);
    pageControl->setNumberOfPages(2);
    pageControl->setCurrentPage(0);
    mainBroV = content.get();
    subWebView = makeWebView(r, *mainBroV);
    setView(std::move(content));
    setTitle("信息浏览");
    loadToolbar2();
    loadIndexView();
}

void BroPageHomeController::backBtn()
{
    // Steps back within the web view's own history; with nothing to go back to it does nothing, so
    // the screen stays.
    if (subWebView && subWebView->canGoBack())
        subWebView->goBack();
}
