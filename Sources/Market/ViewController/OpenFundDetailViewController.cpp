/*
 * Builds three fund text screens, each placing one content view in a ScrollView and keeping plain
 * pointers to both while the view tree owns them. The overview and news-list screens repeat their
 * request on marketBreak while isviewupdate is set, and scroll to the top when removed. The
 * overview screen asks for its own fundCode, the news list for the code in the engine's
 * openfund_static.
 */
#include "Market/ViewController/OpenFundDetailViewController.h"

#include "Market/CustomClasses/ScrollView.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/OpenFundStatic.h"
#include "Market/View/OpenFundDetailView.h"
#include "Market/View/OpenFundNewsListView.h"
#include "UI/NavigationController.h"
#include "UI/Screen.h"
#include "Util/SecurityCode.h"

namespace {

// Below the navigation bar and above the toolbar of the full screen.
gfx::Rect textFrame()
{
    const gfx::Rect screen = ui::Screen::bounds();
    return { 0, 0, screen.width(), screen.height() - 88 };
}

} // namespace

OpenFundDetailViewController::OpenFundDetailViewController()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    // loadSelfView sizes both the container and the text from this frame, so a later setCurFrame
    // alone moves nothing already built.
    rtFrame = { 0, 0, app.width(), app.height() - 44 };
    setTitle("基金概述");
}

void OpenFundDetailViewController::loadSelfView()
{
    auto root = std::make_unique<ui::View>(ui::Screen::bounds());
    auto container = std::make_unique<ScrollView>(rtFrame);
    detailview = container->addView(std::make_unique<OpenFundDetailView>(rtFrame, this));
    bView = detailview;
    // The move hands over ownership but leaves the object in place, so detailview stays valid.
    scrollview = root->addSubview(std::move(container));
    setView(std::move(root));
    setTitle("基金概述");
    titleC->setTitleText("基金概述");
    showNavRightBtn();
}

void OpenFundDetailViewController::showSelfView()
{
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void OpenFundDetailViewController::marketBreak(const base::Notification&)
{
    if (isviewupdate && SecurityCode::fitsRequest(fundCode))
        DataEngine::Instance().requestOpenFundDetail(fundCode.c_str());
}

void OpenFundDetailViewController::reset()
{
    // The container is null until loadSelfView has run, so an earlier reset does nothing.
    if (scrollview)
        scrollview->setContentOffset({ 0, 0 });
}

void OpenFundNewsContentViewController::loadView()
{
    const gfx::Rect frame = textFrame();
    auto root = std::make_unique<ui::View>(ui::Screen::bounds());
    auto container = std::make_unique<ScrollView>(frame);
    detailview = container->addView(std::make_unique<OpenFundNewsContentView>(frame, this));
    bView = detailview;
    scrollview = root->addSubview(std::move(container));
    setView(std::move(root));
    setTitle("正文");
}

void OpenFundNewsListViewController::loadSelfView()
{
    const gfx::Rect frame = textFrame();
    auto container = std::make_unique<ScrollView>(frame);
    newlistview = container->addView(std::make_unique<OpenFundNewsListView>(frame, this));
    bView = newlistview;
    // Taken before the move below, which leaves container empty. Here the ScrollView is itself the
    // screen's view, with no root view around it.
    scrollview = container.get();
    setView(std::move(container));
    setTitle("新闻列表");
    titleC->setTitleText("新闻列表");
    showNavRightBtn();
}

void OpenFundNewsListViewController::marketBreak(const base::Notification&)
{
    const DataEngine& engine = DataEngine::Instance();
    // openfund_static is tested first because the two uses of its code dereference it.
    if (isviewupdate && engine.openfund_static && SecurityCode::fitsRequest(engine.openfund_static->code))
        DataEngine::Instance().requestOpenNewsList(engine.openfund_static->code.c_str());
}

void OpenFundNewsListViewController::removeSelfView()
{
    if (scrollview)
        scrollview->setContentOffset({ 0, 0 });
}
