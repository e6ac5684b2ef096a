/*
 * Hosts the K-line page inside the placeholder screen and passes the screen's events on to it. The
 * page's controller is built in loadSelfView and owned here, while its view moves into this
 * screen's view tree. Showing, activation and the refresh timer all end in the page's
 * processRefresh.
 */
#include "Market/ViewController/KLinePlaceholderViewController.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "UI/Screen.h"

namespace {
// The page takes the intraday screens' pager area; the notes move under it.
constexpr double kBelowPage = 121;
} // namespace

KLinePlaceholderViewController::KLinePlaceholderViewController(int screenId)
    : PlaceholderViewController(screenId, "KlineViewController")
{
}

KLinePlaceholderViewController::~KLinePlaceholderViewController() = default;

void KLinePlaceholderViewController::loadSelfView()
{
    // The base goes first: it makes the view and the notes that the next steps move and add to.
    PlaceholderViewController::loadSelfView();
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const gfx::Rect pageFrame { 0, 0, frame.width(), frame.height() - kBelowPage };
    // The notes start where the page ends: a frame 460 high gives a page of 339.
    placeNote(10, pageFrame.maxY(), frame.width() - 20);
    klineVC = std::make_unique<KlineInScrollViewController>();
    ui::View* page = view()->addSubview(klineVC->takeView());
    page->setFrame(pageFrame);
    klineView = klineVC->klineView;
    bView = klineView;
}

void KLinePlaceholderViewController::showSelfView()
{
    if (!klineVC)
        return;
    // Reset comes before the refresh, so the request is made for the page's starting state.
    klineVC->reset();
    klineVC->setInfoBarContents();
    klineVC->processRefresh(false);
}

std::vector<ui::View*> KLinePlaceholderViewController::getShowViews()
{
    return { klineView };
}

void KLinePlaceholderViewController::didBecomeActive(const base::Notification&)
{
    // Coming to the front while another screen is showing asks for nothing.
    if (!klineVC || !isviewupdate)
        return;
    klineVC->setMinuteViewUserInteractionEnabled(false);
    klineVC->processRefresh(true);
}

void KLinePlaceholderViewController::willResignActive(const base::Notification&)
{
    if (klineVC)
        klineVC->setMinuteViewUserInteractionEnabled(false);
}

void KLinePlaceholderViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    // Ticks are passed on once the page exists and the third refresh timer is due.
    if (klineVC && isRefreshDue(timer, engine.updatetimer3, engine.t3))
        klineVC->processRefresh(false);
}
