/*
 * Shows a security's quote above a scrolling list of its trades, and turns a pull past either end
 * of the list into a request for newer or older trades. m_FlipPageType carries a pull through its
 * stages: scrollViewDidEndDragging marks it as asked, resizeContents as arrived when the answer is
 * laid out, and scrollViewDidEndDecelerating makes it idle again. checkLostPage ends a wait that
 * brought no page. isRefresh decides whether a refresh also fetches the newest trades. The
 * scrolling code relies on the row height and views set up by loadSelfView.
 */
#include "Market/ViewController/PanKouViewController.h"

#include "Core/NotificationCenter.h"
#include "Core/RunLoop.h"
#include "Market/CustomClasses/ListViewAnimation.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/DataProvider/SecurityMinData.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/PanKouView.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Screen.h"
#include "Util/Gdip.h"
#include "Util/Util.h"
#include "Util/SecurityCode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kFontSize = 14;
constexpr double kPanKouStripHeight = 27;
constexpr double kAboveBottom = 111;  // the ticker bar, the toolbar and the navigation bar
constexpr double kButtonWidth = 73;
constexpr double kSelfSelWidth = 51;
constexpr int kPanKouAddTag = 10, kPanKouDelTag = 11, kPanKouSelfSelTag = 0;
constexpr int kPanKouWatchListRow = 107, kPanKouWatchListRows = 100;
constexpr double kPanKouTitleNameWidth = 70;

constexpr const char* kRelease = "松开立刻刷新数据...";
constexpr const char* kLoading = "正在下载数据...";

std::string pullText(bool isTop)
{
    char text[64];
    std::snprintf(text, sizeof text, isTop ? "下拉查看前%d数据" : "上拉查看后%d数据", PanKouViewController::kPageCount);
    return text;
}

} // namespace

PanKouViewController::PanKouViewController()
{
    // Looked at once the answer that emptied the pending list has been applied.
    base::NotificationCenter::defaultCenter().addObserver(this, kResponseNotification, [this](const base::Notification&) {
        if (m_FlipPageType == kNewerAsked || m_FlipPageType == kOlderAsked)
            base::RunLoop::main().post([this, alive = lifeToken()] {
                // The task may run after the controller is gone; the token has then expired and
                // this is not touched.
                if (!alive.expired())
                    checkLostPage();
            });
    });
}

void PanKouViewController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const double W = frame.width(), H = frame.height();
    m_rowHeight = Util::GetSysFontHeight2(kFontSize);
    // The row height drives the layout. With H = 460 and E = 17 the quote takes 0 to 170, the
    // title strip reaches 197, and the list is 152 high, ending at 349 where the button bar
    // begins.
    const double E = m_rowHeight;

    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H - ui::Screen::kNavigationBarHeight });
    content->setBackgroundColor(gfx::Color::black());
    baseInfo = content->addSubview(std::make_unique<PanKouView>(gfx::Rect { frame.x(), 0, W, 10 * E }, this));
    detailTitle = content->addSubview(
        std::make_unique<PanKouDetailTitleView>(gfx::Rect { frame.x(), 10 * E, W, kPanKouStripHeight }, this));
    bView = baseInfo;

    auto scroll = std::make_unique<ui::ScrollView>(
        gfx::Rect { frame.x(), 10 * E + kPanKouStripHeight, W, H - kAboveBottom - 10 * E - kPanKouStripHeight });
    scroll->setScrollEnabled(true);
    scroll->setShowsVerticalScrollIndicator(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setScrollsToTop(false);
    scroll->setBackgroundColor(gfx::Color::clear());
    scroll->setCanCancelContentTouches(false);
    scroll->setDelegate(this);
    scrollview = content->addSubview(std::move(scroll));
    const gfx::Rect visible = scrollview->bounds();
    detailCtns = scrollview->addSubview(
        std::make_unique<PanKouDetailView>(gfx::Rect { 0, 0, W, visible.height() }, this));
    // The finger drags the list's scroll view, not the list itself.
    detailCtns->setUserInteractionEnabled(false);
    // Makes a pull strip two rows high inside the scroll view but outside its content, so that it
    // comes into sight when the list is pulled past its end.
    auto strip = [&](const gfx::Rect& at, const char* arrow, int labelSize) {
        auto lva = std::make_unique<ListViewAnimation>(at);
        lva->setArrowImage(gfx::Image::named(arrow));
        lva->setTopLabelTextColor(gfx::Color::whiteColor());
        lva->setBottomLabelTextColor(gfx::Color::whiteColor());
        lva->setTopLabelTextFont(gfx::Font::boldSystemFont(kFontSize - 2));
        lva->setBottomLabelTextFont(gfx::Font::boldSystemFont(labelSize));
        lva->setTopLabeltextAligment(gfx::TextAlignment::Left);
        lva->setBottomLabeltextAligment(gfx::TextAlignment::Left);
        lva->setAnimationHeight(2 * m_rowHeight);
        lva->setArrowWidth(m_rowHeight);
        lva->setArrrowHeight(2 * m_rowHeight);
        lva->setActiveHeight(15);
        lva->resizeContentsView();
        return scrollview->addSubview(std::move(lva));
    };
    m_topLVA = strip({ 0, -2 * E, W, 2 * E }, "downArrow_little.png", kFontSize - 2);
    // A provisional place; resizeContents() moves the strip to the end of the content.
    m_bottomLVA = strip({ 0, H, W, 2 * E }, "upArrow_little.png", kFontSize - 1);

    auto bar = std::make_unique<ui::View>(gfx::Rect { 0, H - kAboveBottom, W, kPanKouStripHeight });
    bar->setBackgroundColor(gfx::Color::black());
    auto separator = std::make_unique<ui::ImageView>(gfx::Image::named("seperator.png"));
    separator->setFrame({ 0, 0, W, kPanKouStripHeight });
    bar->addSubview(std::move(separator));
    // Works on bar by reference, so the buttons have to be made before the bar is moved into the
    // content below.
    auto button = [&](const gfx::Rect& at, const char* image, int tag) {
        auto b = ui::Button::create(ui::ButtonType::Custom, at);
        b->setImage(gfx::Image::named(image));
        b->setTag(tag);
        b->addTarget(this, [this](ui::Control& sender) { btnAction(sender); }, ui::ControlEventTouchUpInside);
        return bar->addSubview(std::move(b));
    };
    // Add and delete share one place, and showSelButtons() hides one of them at a time.
    addSelBtn = button({ 0, 0, kButtonWidth, kPanKouStripHeight }, "addSelect_H20.png", kPanKouAddTag);
    delSelBtn = button({ 0, 0, kButtonWidth, kPanKouStripHeight }, "delSelect_H20.png", kPanKouDelTag);
    delSelBtn->setHidden(true);
    selfSelBtn = button({ W - kSelfSelWidth, 0, kSelfSelWidth, kPanKouStripHeight }, "zx_H20.png", kPanKouSelfSelTag);
    IndexView = content->addSubview(std::move(bar));
    indexBar = content->addSubview(
        std::make_unique<IndexBarView>(gfx::Rect { 75, H - kAboveBottom, W - 124, kPanKouStripHeight }, this));

    // Keeps a pointer for addToolbar2(), because content is given away on the next line.
    ui::View* shown = content.get();
    setView(std::move(content));
    setTitle("盘口信息");
    showNavRightBtn();
    addToolbar2(shown);
}

void PanKouViewController::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    DataEngine& engine = DataEngine::Instance();
    // Read from the engine on each appearance, since the security or its place in the watch list
    // may have changed on another screen.
    showSelButtons(engine.isExistSelStock(engine.stk_code));
    if (!engine.stk_code.empty() && !engine.stk_name.empty() && titleC) {
        titleC->setTitleText(Gdip::getDspStringEX(engine.stk_name, Util::GetSysFont(), int(kPanKouTitleNameWidth)) + " "
                             + std::string(SecurityCode::shown(engine.stk_code)));
    }
}

void PanKouViewController::showSelButtons(bool present)
{
    // Stands for both buttons, which loadSelfView() creates together; before that there is nothing
    // to switch.
    if (!addSelBtn)
        return;
    delSelBtn->setHidden(!present);
    addSelBtn->setHidden(present);
}

void PanKouViewController::showSelfView()
{
    // Sizes come first so that the list is redrawn at the height its trades need.
    resizeContents();
    baseInfo->setNeedsDisplay();
    detailTitle->setNeedsDisplay();
    detailCtns->setNeedsDisplay();
}

void PanKouViewController::removeSelfView()
{
    // Lets refreshes fetch the newest trades again, which a pull for older ones had stopped. Any
    // wait for a page is dropped with it, so the next visit starts at the top in the idle state.
    isRefresh = true;
    m_FlipPageType = kIdle;
    if (scrollview)
        scrollview->setContentOffset({ 0, 0 });
}

std::vector<ui::View*> PanKouViewController::getShowViews()
{
    return { baseInfo, detailCtns };
}

void PanKouViewController::didBecomeActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    saveCurDistance();
    // Has to precede processRefresh(), which reads it: coming back to the app fetches the newest
    // trades even if an older page was on show.
    isRefresh = true;
    processRefresh(true);
}

void PanKouViewController::processRefresh(bool full)
{
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.stk_code;
    if (code.empty())
        return;
    // One pack for the whole refresh. Its content depends on the flags: full adds the security's
    // static request, type 0 adds the up-down request, and isRefresh adds the trades.
    engine.beginGroupPack();
    if (full)
        engine.requestSecuritySData(code.c_str());
    engine.requestDynamic(code.c_str());
    if (engine.stk_type == 0)
        engine.requestUpDown(code.c_str());
    // A negative count reaches back from the given position, and -1 stands for the newest end.
    if (isRefresh)
        engine.requestIncrementalMinTrade(code.c_str(), -1, -kPageCount);
    engine.endGroupPack();
}

void PanKouViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (!isRefreshDue(timer, engine.updatetimer1, engine.t1))
        return;
    // The timer leaves out the request that only a full refresh makes.
    processRefresh(false);
    saveCurDistance();
}

double PanKouViewController::bottomLimit() const
{
    // The offset at which the bottom strip is just fully in view. With content 400, rows of 17 and
    // a 152-point window it is 400 + 34 - 152 = 282, where the list by itself ends at 248.
    return scrollview->contentSize().height + 2 * m_rowHeight - std::floor(scrollview->bounds().height());
}

void PanKouViewController::resizeContents()
{
    if (!scrollview)
        return;
    const DataEngine& engine = DataEngine::Instance();
    const double wv = std::floor(scrollview->bounds().width()), hv = std::floor(scrollview->bounds().height());
    double c = double(engine.mintradelistex.size()) * m_rowHeight;
    // Five rows of 17 make 85, less than a window of 152, so the content becomes 154.
    if (hv >= c)
        c = hv + 2;  // so the list can always be pulled a little
    m_topLVA->endRefreshAction(true, kPageCount);
    m_bottomLVA->endRefreshAction(false, kPageCount);
    // Has to come before the offset is set to 0: while a page counts as asked,
    // scrollViewDidScroll() pushes the offset back to the open strip.
    if (m_FlipPageType != kIdle)
        m_FlipPageType = kArrived;
    scrollview->setContentSize({ wv, c });
    detailCtns->setFrame({ 0, 0, wv, c });
    scrollview->setContentOffset({ 0, 0 });
    m_topLVA->setFrame({ 0, -2.0 * m_rowHeight, wv, 2.0 * m_rowHeight });
    // The bottom strip follows the end of the content, whose height changes with the number of
    // trades.
    m_bottomLVA->setFrame({ 0, c, wv, 2.0 * m_rowHeight });
}

void PanKouViewController::responseSecurityMin(void*)
{
    const DataEngine& engine = DataEngine::Instance();
    // An answer without trades does not lay out the list, so a wait stays marked as asked here and
    // is left to checkLostPage().
    if (!isviewupdate || engine.mintradelistex.empty() || !engine.securitymindatalistex)
        return;
    resizeContents();
    detailCtns->setNeedsDisplay();
}

void PanKouViewController::scrollViewDidScroll(ui::ScrollView& s)
{
    const double y = s.contentOffset().y;
    const double limit = bottomLimit();
    // Past the limit the text promises what letting go will do, or says that loading is under way.
    // Short of it the arrow and the pull hint return, unless a page is awaited.
    if (y > limit) {
        m_bottomLVA->changArrowAnimate(false, false);
        m_bottomLVA->setBottomLabelText(m_FlipPageType == kOlderAsked ? kLoading : kRelease);
    } else if (m_FlipPageType != kOlderAsked) {
        m_bottomLVA->resetArrowAnimate(false, false);
        // An answer's own scroll back to the top keeps the answer's text.
        if (s.isDragging())
            m_bottomLVA->setBottomLabelText(pullText(false));
    }
    // The same for the top, where two rows count as the limit: with rows of 17 the offset has to
    // go below -34.
    if (y < -2.0 * m_rowHeight) {
        m_topLVA->changArrowAnimate(true, false);
        m_topLVA->setBottomLabelText(m_FlipPageType == kNewerAsked ? kLoading : kRelease);
    } else if (m_FlipPageType != kNewerAsked) {
        m_topLVA->resetArrowAnimate(true, false);
        if (s.isDragging())
            m_topLVA->setBottomLabelText(pullText(true));
    }
    // Holds the strip open while its page is awaited, whatever moves the list in the meantime.
    if (m_FlipPageType == kOlderAsked)
        s.setContentOffset({ 0, limit });
    else if (m_FlipPageType == kNewerAsked)
        s.setContentOffset({ 0, -2.0 * m_rowHeight });
}

void PanKouViewController::scrollViewDidEndDragging(ui::ScrollView& s, bool)
{
    DataEngine& engine = DataEngine::Instance();
    const double y = s.contentOffset().y;
    const double limit = bottomLimit();
    const SecurityMinData* page = engine.securitymindatalistex.get();
    // Both directions need a page with a position above 0 to count from, and a code to ask for.
    // Otherwise the release just returns to idle.
    const bool paged = page && page->pos > 0 && !engine.stk_code.empty();
    if (y > limit && paged) {
        s.setContentOffset({ 0, limit });
        m_bottomLVA->startRefreshAction(false, kPageCount);
        // Marked before the request goes out, so that the answer finds the wait already recorded.
        m_FlipPageType = kOlderAsked;
        engine.requestIncrementalMinTrade(engine.stk_code.c_str(), page->pos, -kPageCount);
        // Refreshes must not replace the older page with the newest trades.
        isRefresh = false;
    } else if (y < -2.0 * m_rowHeight && paged) {
        s.setContentOffset({ 0, -2.0 * m_rowHeight });
        m_topLVA->startRefreshAction(true, kPageCount);
        m_FlipPageType = kNewerAsked;
        // Starts just after the page on show: position 200 with 20 trades asks from 220 onwards.
        // The older direction asks backwards from 200 instead.
        engine.requestIncrementalMinTrade(engine.stk_code.c_str(), page->pos + page->num, kPageCount);
    } else {
        m_FlipPageType = kIdle;
    }
}

void PanKouViewController::scrollViewDidEndDecelerating(ui::ScrollView& s)
{
    // While a page is awaited the list comes to rest on the open strip, not at the end of the
    // content.
    if (m_FlipPageType == kOlderAsked) {
        s.setContentOffset({ 0, bottomLimit() });
    } else if (m_FlipPageType == kNewerAsked) {
        s.setContentOffset({ 0, -2.0 * m_rowHeight });
    } else if (m_FlipPageType == kArrived) {
        // The page was laid out while the list was still moving, so the list is put at the top
        // once more and the pull is finished.
        s.setContentOffset({ 0, 0 });
        m_FlipPageType = kIdle;
    }
}

void PanKouViewController::checkLostPage()
{
    // Checked again because this runs later than the notification that posted it, and the page may
    // have been laid out in between.
    if (m_FlipPageType != kNewerAsked && m_FlipPageType != kOlderAsked)
        return;
    const auto& pending = DataEngine::Instance().requestObserver;
    // A trade request still in the list means that an answer can still come, so the wait goes on.
    if (std::any_of(pending.begin(), pending.end(),
                    [](const RequestData& r) { return r.reqId == marketcmd::kSecurityMinTrade; }))
        return;
    const bool isTop = m_FlipPageType == kNewerAsked;
    // Idle before the offset is reset below, or scrollViewDidScroll() would hold the strip open.
    // isTop is taken first because it depends on the old state.
    m_FlipPageType = kIdle;
    ListViewAnimation* strip = isTop ? m_topLVA : m_bottomLVA;
    strip->endRefreshAction(isTop, kPageCount);
    strip->resetArrowAnimate(isTop, false);
    scrollview->setContentOffset({ 0, 0 });
}

void PanKouViewController::btnAction(ui::View& sender)
{
    DataEngine& engine = DataEngine::Instance();
    // The engine takes at most 128 bytes of a code.
    const std::string code = engine.stk_code.substr(0, 128);
    switch (sender.tag()) {
    case kPanKouAddTag:
        // The add and delete buttons are not swapped here; responseSelfSelOperation() does that
        // when the result comes.
        if (!code.empty())
            engine.addSelfSelStock(code.c_str());
        return;
    case kPanKouDelTag:
        engine.delSelfSelStock(code.c_str());
        return;
    case kPanKouSelfSelTag: {
        // Asks for the list before changing screens, then returns to the root view and switches
        // from there.
        engine.requestStockList(kPanKouWatchListRow, uint16_t(engine.nSelfSelField), 0, 0, 0, kPanKouWatchListRows);
        ScreenNavigator& registry = ScreenNavigator::current();
        registry.popToRootView(true);
        registry.switchCurView(screens::kWatchList);
        return;
    }
    default:
        return;
    }
}

void PanKouViewController::responseSelfSelOperation(int32_t result)
{
    if (!isviewupdate)
        return;
    // 0 means the security is now in the list, so delete is offered; 1 means it is not, so add is.
    // Another result leaves the buttons as they are.
    if (result == 0)
        showSelButtons(true);
    else if (result == 1)
        showSelButtons(false);
}
