#include "Market/ViewController/MinuteDPViewController.h"

#include "Core/Log.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/IndexBigView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/BroPageExController.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/Toolbar.h"
#include "Util/Util.h"

#include <cmath>
#include <tuple>

namespace {

// Heights taken from the application frame, top to bottom (320 × 460: paged area 0-337, dots
// 338-348, button bar 349-376, toolbar 376-416, 44 left for the navigation bar).
constexpr double kBelowPages = 123;
constexpr double kBelowChart = 159;
constexpr double kChartTop = 36;
constexpr double kChartWidth = 201;
constexpr double kPanelX = 200;  // overlaps the chart by one point
constexpr double kInfoBarHeight = 35;
constexpr double kBarFromBottom = 111;
constexpr double kBarHeight = 27;
constexpr double kToolbarFromBottom = 84;
constexpr double kToolbarHeight = 40;
constexpr double kDotsFromBottom = 122;
constexpr double kDotsHeight = 10;
constexpr double kTickerX = 75;
constexpr double kTickerNarrower = 124;
constexpr double kWatchButtonWidth = 73;
constexpr double kRefreshFromRight = 51;
constexpr double kSmallButton = 32;
constexpr double kMenuTop = -152;
constexpr double kMenuHeight = 88;
constexpr double kListTop = 35;
constexpr double kAnalyzeBarHeight = 30;
constexpr double kBelowBigOrders = 188;

constexpr int kRefreshTag = 0;
constexpr int kAddTag = 10;
constexpr int kDelTag = 11;
constexpr int kPageUpTag = 13;
constexpr int kPageDownTag = 14;
constexpr int kInfoMineTag = 15;
constexpr int kContributionIndex = 8;

constexpr const char* kMinuteKey = "minuteV";
constexpr const char* kIndexBarKey = "indexBar";
constexpr const char* kBaseInfoKey = "baseInfoV";
constexpr const char* kIndexGXKey = "indexGXV";
constexpr const char* kBigOrderKey = "ddkzV";

std::unique_ptr<ui::Button> imageButton(const gfx::Rect& frame, const char* image, int tag)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setImage(gfx::Image::named(image));
    button->setTag(tag);
    return button;
}

} // namespace

MinuteDPViewController::MinuteDPViewController() = default;

MinuteDPViewController::~MinuteDPViewController()
{
    // The pages' views go with their controllers, not after them.
    if (klineVC)
        klineVC->removeViewFromSuperview();
    if (infoPageView)
        infoPageView->removeViewFromSuperview();
    // The window may have taken the views down before the registry lets the screen go.
    if (ui::ScrollView* pages = m_pages.get())
        pages->setDelegate(nullptr);
}

void MinuteDPViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), H = app.height();
    auto action = [this](ui::Control& sender) { btnAction(static_cast<ui::Button*>(&sender)); };

    sDict = { { kMinuteKey, false }, { kIndexBarKey, false }, { kBaseInfoKey, false },
              { kIndexGXKey, false }, { kBigOrderKey, false } };
    auto root = std::make_unique<ui::View>(app);
    mainView = root.get();
    auto pages = std::make_unique<ui::ScrollView>(gfx::Rect { 0, 0, W, H - kBelowPages });
    mScrollView = pages.get();
    m_pages = mScrollView;
    auto chart = std::make_unique<MinuteView>(gfx::Rect { 0, kChartTop, kChartWidth, H - kBelowChart }, this);
    minuteView = chart.get();
    bView = minuteView;

    mainView->setBackgroundColor(gfx::Color::black());
    mScrollView->setBackgroundColor(gfx::Color::clear());
    mScrollView->setScrollEnabled(true);
    mScrollView->setPagingEnabled(true);
    mScrollView->setShowsHorizontalScrollIndicator(false);
    mScrollView->setShowsVerticalScrollIndicator(false);
    mScrollView->setContentSize({ kPageCount * mScrollView->frame().width(), mScrollView->frame().height() });
    // Content touches reach the views at once here, so only a cancellable one lets a swipe over
    // the chart turn the page, as the phone's delayed touches do.
    mScrollView->setCanCancelContentTouches(true);
    mScrollView->setDirectionalLockEnabled(true);
    mScrollView->setDelegate(this);

    minuteView->attachOperation(this);
    mScrollView->addSubview(std::move(chart));
    sDict[kMinuteKey] = true;

    auto bar = std::make_unique<ViewBase>(gfx::Rect { 0, H - kBarFromBottom, W, kBarHeight });
    IndexView = bar.get();
    IndexView->setBackgroundColor(gfx::Color::black());
    sDict[kIndexBarKey] = true;
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png").stretchable(0, 0));
    separator->setFrame({ 0, 0, W, kBarHeight });
    IndexView->addSubview(std::move(separator));
    const gfx::Rect watchFrame { 0, 0, kWatchButtonWidth, kBarHeight };
    addSelBtn = IndexView->addSubview(imageButton(watchFrame, "addSelect_H20.png", kAddTag));
    addSelBtn->addTarget(this, action, ui::ControlEventTouchUpInside);
    delSelBtn = IndexView->addSubview(imageButton(watchFrame, "delSelect_H20.png", kDelTag));
    delSelBtn->addTarget(this, action, ui::ControlEventTouchUpInside);
    delSelBtn->setHidden(true);
    ui::Button* refresh = IndexView->addSubview(
        imageButton({ W - kRefreshFromRight, 0, kWatchButtonWidth, kBarHeight }, "refresh_H20.png", kRefreshTag));
    refresh->addTarget(this, action, ui::ControlEventTouchUpInside);
    mainView->addSubview(std::move(bar));

    indexBarView = mainView->addSubview(
        std::make_unique<ViewBase>(gfx::Rect { kTickerX, H - kBarFromBottom, W - kTickerNarrower, kBarHeight }, this));

    baseInfoV = mScrollView->addSubview(
        std::make_unique<BaseInfoView>(gfx::Rect { kPanelX, kChartTop, W - kPanelX, H - kBelowChart }, this));
    bView2 = baseInfoV;
    sDict[kBaseInfoKey] = true;

    auto infoBar = std::make_unique<MinuteInfoBar>(gfx::Rect { 0, 0, W, kInfoBarHeight }, this);
    infoBar->setBtnTitle("贡献", kContributionIndex);
    infoBar->attach(this);
    minInfoBar = mScrollView->addSubview(std::move(infoBar));

    auto toolbar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, H - kToolbarFromBottom, W, kToolbarHeight });
    toolbar->setTintColor(gfx::Color::black());
    toolbar2 = mainView->addSubview(std::move(toolbar));
    loadToolbar2();

    auto dots = std::make_unique<ui::PageControl>(gfx::Rect { 0, H - kDotsFromBottom, W, kDotsHeight });
    dots->setBackgroundColor(gfx::Color::clear());
    dots->setUserInteractionEnabled(false);
    dots->setNumberOfPages(kPageCount);
    dots->setCurrentPage(0);
    pageControl = mainView->addSubview(std::move(dots));

    auto mine = ui::Button::create(ui::ButtonType::Custom, { 0, 0, kSmallButton, kSmallButton });
    mine->setTag(kInfoMineTag);
    mine->setBackgroundColor(gfx::Color::clear());
    mine->setTitle("⋇");
    mine->setTitleColor(gfx::Color::yellow());
    mine->setFont(gfx::Font::boldSystemFont(18));
    mine->addTarget(this, [this](ui::Control& s) { infoMinBtnAction(static_cast<ui::Button*>(&s)); },
                    ui::ControlEventTouchUpInside);
    mine->setHidden(true);
    infoMineBtn = mScrollView->addSubview(std::move(mine));

    for (auto [field, image, tag] : { std::tuple { &pageUp, "pageUp.png", kPageUpTag },
                                      std::tuple { &pageDown, "pageDown.png", kPageDownTag } }) {
        auto button = imageButton({ 0, 0, kSmallButton, kSmallButton }, image, tag);
        button->addTarget(this, [this](ui::Control& s) { pageAction(static_cast<ui::Button*>(&s)); },
                          ui::ControlEventTouchUpInside);
        button->setHidden(true);
        *field = mScrollView->addSubview(std::move(button));
    }

    klineVC = std::make_unique<ui::ViewController>();
    klineVC->view()->setBackgroundColor(gfx::Color::black());
    loadScrollViewWithPage(1);
    infoPageView = std::make_unique<BroPageExController>();
    infoPageView->setCurFrame({ 0, 0, W, mScrollView->frame().height() });
    loadScrollViewWithPage(2);

    mainView->addSubview(std::move(pages));

    auto menu = std::make_unique<CustomMenuView>(gfx::Rect { 0, kMenuTop, W, kMenuHeight }, this);
    menu->attach(this);
    customMenuV = mainView->addSubview(std::move(menu));

    setView(std::move(root));

    dpAnalyzeBar = std::make_unique<ui::View>(gfx::Rect { 0, kListTop, W, kAnalyzeBarHeight });
    dpAnalyzeBar->setTag(0);
    titleC->setTitleText("分时");
    indexGXV = std::make_unique<ViewBase>(gfx::Rect { 0, kListTop, W, H - kBelowChart + 1 }, this);
    bView3 = indexGXV.get();
    indexGXV->setTag(1);
    ddkzV = std::make_unique<IndexBigView>(gfx::Rect { 0, kListTop + kAnalyzeBarHeight, W, H - kBelowBigOrders }, this);
    ddkzV->setTag(2);
    tagImageView = std::make_unique<ui::ImageView>(gfx::Image::named("VtoHViewImage.png"));
    tagImageView->setBackgroundColor(gfx::Color::clear());
    showNavRightBtn();
}

ui::View* MinuteDPViewController::pageView(int page)
{
    if (page == 1 && klineVC)
        return klineVC->view();
    if (page == 2 && infoPageView)
        return infoPageView->view();
    return nullptr;
}

void MinuteDPViewController::loadScrollViewWithPage(int page)
{
    ui::View* content = pageView(page);
    if (!content || !mScrollView)
        return;
    const gfx::Rect area = mScrollView->frame();
    content->setFrame({ page * area.width(), 0, area.width(), area.height() });
    if (content->superview() == mScrollView)
        return;
    ui::ViewController* owner = page == 1 ? klineVC.get() : static_cast<ui::ViewController*>(infoPageView.get());
    mScrollView->addSubview(owner->takeView());
}

const char* MinuteDPViewController::keyOf(const ui::View* view) const
{
    if (!view)
        return nullptr;
    if (view == minuteView)
        return kMinuteKey;
    if (view == IndexView)
        return kIndexBarKey;
    if (view == baseInfoV)
        return kBaseInfoKey;
    if (view == indexGXV.get())
        return kIndexGXKey;
    if (view == ddkzV.get())
        return kBigOrderKey;
    return nullptr;
}

bool MinuteDPViewController::isViewShow(ui::View* view)
{
    const char* key = keyOf(view);
    if (!key)
        return false;
    auto it = sDict.find(key);
    return it != sDict.end() && it->second;
}

std::vector<ui::View*> MinuteDPViewController::getShowViews()
{
    std::vector<ui::View*> shown;
    shown.reserve(7);
    for (ui::View* view : { static_cast<ui::View*>(minuteView), static_cast<ui::View*>(IndexView),
                            static_cast<ui::View*>(baseInfoV), static_cast<ui::View*>(indexGXV.get()),
                            static_cast<ui::View*>(ddkzV.get()) })
        if (view && isViewShow(view))
            shown.push_back(view);
    return shown;
}

void MinuteDPViewController::willResignActive(const base::Notification&)
{
    if (!isviewupdate || curPage != 0 || !minuteView)
        return;
    minuteView->hideCursor(nullptr);
    minuteView->setUserInteractionEnabled(false);
}

void MinuteDPViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (curPage != 0 || !isRefreshDue(timer, engine.updatetimer2, engine.t2))
        return;
    processRefresh(false);
}

void MinuteDPViewController::processRefresh(bool full)
{
    DataEngine& engine = DataEngine::Instance();
    const SecurityStatic* record = engine.securitystaticlist.get();
    // A complete day asks for nothing more.
    if (!full && record && engine.stk_minute && int(engine.stk_minute->mins.size()) >= Util::getMinLen(record->market))
        return;
    const std::string code = engine.stk_code;
    if (code.empty())
        return;
    const char* c = code.c_str();
    engine.beginGroupPack();
    if (full || isViewShow(baseInfoV) || !engine.stk_minute) {
        if (full || !record)
            engine.requestSecuritySData(c);
        engine.requestDynamic(c);
        engine.requestUpDown(c);
    } else {
        engine.requestDynamic(c);
    }
    if (isViewShow(minuteView)) {
        if (!full && engine.hasMinuteData())
            engine.requestMargMinute();
        else
            engine.requestMinute(c);
    }
    engine.endGroupPack();
}

void MinuteDPViewController::btnAction(ui::Button* sender)
{
    base::log::system("btn.tag:%d", sender->tag());
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.stk_code;
    switch (sender->tag()) {
    case kAddTag:
        if (!code.empty())
            engine.addSelfSelStock(code.c_str());
        break;
    case kDelTag:
        if (!code.empty())
            engine.delSelfSelStock(code.c_str());
        break;
    case kRefreshTag:
        if (curPage == 0) {
            engine.clearRequestQueue(1);
            processRefresh(false);
            saveCurDistance();
        } else if (curPage == 2 && infoPageView) {
            infoPageView->reloadCurPage();
        }
        break;
    default:
        break;
    }
}

void MinuteDPViewController::responseSelfSelOperation(int32_t result)
{
    if (!isviewupdate || !addSelBtn || (result != 0 && result != 1))
        return;
    addSelBtn->setHidden(result == 0);
    delSelBtn->setHidden(result == 1);
}

void MinuteDPViewController::InfoBarClick(ui::Button*, int, int) {}

void MinuteDPViewController::menuItemClick(ui::Button*)
{
    removeMenuView();
}

void MinuteDPViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    const double width = scrollView.frame().width();
    if (width <= 0)
        return;
    const int page = int(std::floor(scrollView.contentOffset().x / width));
    if (page < 0 || page >= kPageCount || page == curPage)
        return;
    curPage = page;
    pageControl->setCurrentPage(page);
}
