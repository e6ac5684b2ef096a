/*
 * Hosts a bare web view in a black root view for a screen that embeds it. The frame last given to
 * setCurFrame is kept in rtFrame, from which loadSelfView and reset build the web view.
 */
#include "Market/ViewController/BroPageExController.h"

#include "UI/Screen.h"

BroPageExController::BroPageExController()
{
    rtFrame = { 0, 0, 0, ui::Screen::applicationFrame().height() };
}

void BroPageExController::loadSelfView()
{
    auto content = std::make_unique<ui::View>(ui::Screen::applicationFrame());
    content->setBackgroundColor(gfx::Color::black());
    mainBroV = content.get();
    subWebView = makeWebView(rtFrame, *mainBroV);
    setView(std::move(content));
}

void BroPageExController::setCurFrame(const gfx::Rect& frame)
{
    rtFrame = frame;
    ui::View* page = view();
    if (!subWebView)
        return;
    // The same web view goes back in, only its frame changes.
    ui::ViewPtr web = subWebView->removeFromSuperview();
    web->setFrame(frame);
    subWebView = static_cast<ui::WebView*>(page->addSubview(std::move(web)));
}

void BroPageExController::reset()
{
    if (!mainBroV)
        return;
    if (subWebView)
        subWebView->removeFromSuperview();
    subWebView = makeWebView(rtFrame, *mainBroV);
}
