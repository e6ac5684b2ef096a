/*
 * Supplies the shared parts of a chart screen made of side-by-side pages: the paging scroll view,
 * page dots, watch-list strip, flip buttons, toolbar and a rotation hint. makePages comes first,
 * since the flip buttons and the hint go into mScrollView and placePage does nothing without it.
 * placePage then puts a child controller's view at its page's place. The scroll view reports to
 * this object as its delegate until the destructor detaches it. The hint moves between the scroll
 * view and m_parkedHint, with flags in DataEngine deciding whether it still appears.
 */
#include "Market/ViewController/ChartPagesController.h"

#include "Core/RunLoop.h"
#include "Graphics/Image.h"
#include "Market/CustomClasses/GraphicViewBase.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/ChartWatchStrip.h"
#include "Market/ViewController/PageFlipButtons.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"
#include "UI/Screen.h"
#include "UI/Toolbar.h"
#include "Util/Util.h"

#include <cmath>
#include <tuple>

namespace {

// From the foot of the application frame: the strip 111 points up and 27 high with the index
// ticker over its middle, 75 in and 124 narrower; the toolbar 84 points up and 40 high.
constexpr double kStripFromBottom = 111, kPagesStripHeight = 27;
constexpr double kPagesTickerX = 75, kTickerNarrower = 124;
constexpr double kToolbarFromBottom = 84, kPagesToolbarHeight = 40;
constexpr gfx::Size kHintSize { 120, 85 };

// A finger that swipes at once turns the page wherever it lands (the pages hold their content's
// touches for a moment); one held on a chart past that moment stays with its cursor or pinch
// until it lifts. Elsewhere on a page a later drag still turns it.
class ChartPages final : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;

    bool touchesShouldCancelInContentView(ui::View* view) const override
    {
        // The touched view may be a child of the chart, so its parents are searched too, up to
        // this scroll view.
        for (ui::View* v = view; v && v != this; v = v->superview())
            if (dynamic_cast<GraphicViewBase*>(v))
                return false;
        return true;
    }
};

} // namespace

ChartPagesController::~ChartPagesController()
{
    // The window may have taken the views down before the registry lets the screen go.
    if (ui::ScrollView* pages = m_pages.get())
        pages->setDelegate(nullptr);
}

std::unique_ptr<ui::ScrollView> ChartPagesController::makePages(const gfx::Rect& frame, int pageCount)
{
    std::unique_ptr<ui::ScrollView> pages = std::make_unique<ChartPages>(frame);
    mScrollView = pages.get();
    // The destructor asks m_pages whether the view still exists, as mScrollView would keep the
    // address after the view is gone.
    m_pages = mScrollView;
    mScrollView->setBackgroundColor(gfx::Color::clear());
    mScrollView->setScrollEnabled(true);
    mScrollView->setPagingEnabled(true);
    mScrollView->setShowsHorizontalScrollIndicator(false);
    mScrollView->setShowsVerticalScrollIndicator(false);
    mScrollView->setContentSize({ pageCount * frame.width(), frame.height() });
    mScrollView->setDelaysContentTouches(true);
    mScrollView->setCanCancelContentTouches(true);
    mScrollView->setDirectionalLockEnabled(true);
    mScrollView->setDelegate(this);
    return pages;
}

void ChartPagesController::placePage(ui::ViewController* owner, int page)
{
    if (!owner || !mScrollView)
        return;
    // With pages 320 wide, page 2 starts at x 640. Ownership passes to the scroll view only when
    // the content is not yet in it; otherwise the call just moves the content.
    const gfx::Rect area = mScrollView->frame();
    ui::View* content = owner->view();
    content->setFrame({ page * area.width(), 0, area.width(), area.height() });
    if (content->superview() != mScrollView)
        mScrollView->addSubview(owner->takeView());
}

// A page counts as turned only when its left edge reaches the offset: at width 320 an offset of
// 319 is page 0 and 320 is page 1, while an offset of -10, left of the first page, gives -1. A
// scroll view without width also gives -1, which avoids dividing by zero.
int ChartPagesController::pageAt(const ui::ScrollView& pages)
{
    const double width = pages.frame().width();
    if (width <= 0)
        return -1;
    return int(std::floor((pages.contentOffset().x - width) / width)) + 1;
}

void ChartPagesController::addPageDots(ui::View& parent, const gfx::Rect& frame, int pageCount)
{
    auto dots = std::make_unique<ui::PageControl>(frame);
    dots->setBackgroundColor(gfx::Color::clear());
    dots->setUserInteractionEnabled(false);
    dots->setNumberOfPages(pageCount);
    dots->setCurrentPage(0);
    pageControl = parent.addSubview(std::move(dots));
}

ViewBase* ChartPagesController::addWatchStrip(ui::View& parent)
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double W = app.width(), top = app.height() - kStripFromBottom;
    const ChartWatchStrip strip = addChartWatchStrip(parent, { 0, top, W, kPagesStripHeight }, this,
                                                     [this](ui::Control& sender) { btnAction(static_cast<ui::Button*>(&sender)); });
    IndexView = strip.strip;
    addSelBtn = strip.add;
    delSelBtn = strip.remove;
    return parent.addSubview(std::make_unique<IndexBarView>(gfx::Rect { kPagesTickerX, top, W - kTickerNarrower, kPagesStripHeight }, this));
}

void ChartPagesController::addPageFlipButtons(int previousTag, int nextTag)
{
    for (auto [field, image, tag] : { std::tuple { &pageUp, "pageUp.png", previousTag },
                                      std::tuple { &pageDown, "pageDown.png", nextTag } }) {
        auto button = imageButton({ 0, 0, kPageFlipButtonSize, kPageFlipButtonSize }, image, tag);
        button->addTarget(this, [this](ui::Control& s) { pageAction(static_cast<ui::Button*>(&s)); },
                          ui::ControlEventTouchUpInside);
        button->setHidden(true);
        *field = mScrollView->addSubview(std::move(button));
    }
}

void ChartPagesController::addBottomToolbar(ui::View& parent)
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    auto toolbar = std::make_unique<ui::Toolbar>(gfx::Rect { 0, app.height() - kToolbarFromBottom, app.width(), kPagesToolbarHeight });
    toolbar->setTintColor(gfx::Color::black());
    toolbar2 = parent.addSubview(std::move(toolbar));
    loadToolbar2();
}

// Shows just one of the two buttons, remove for a held code and add otherwise; addWatchStrip must
// have made them before.
void ChartPagesController::showWatchButtons(const std::string& code)
{
    const bool held = DataEngine::Instance().isExistSelStock(code);
    delSelBtn->setHidden(!held);
    addSelBtn->setHidden(held);
}

void ChartPagesController::responseSelfSelOperation(int32_t result)
{
    // Result 0 leaves the remove button showing and 1 the add button; other results change
    // nothing, nor does an answer arriving before the strip exists.
    if (!isviewupdate || !addSelBtn || (result != 0 && result != 1))
        return;
    addSelBtn->setHidden(result == 0);
    delSelBtn->setHidden(result == 1);
}

bool ChartPagesController::shownFlag(const char* key) const
{
    const auto it = sDict.find(key);
    return it != sDict.end() && it->second;
}

bool ChartPagesController::shouldAutorotateToInterfaceOrientation(int)
{
    return curPage == 0 || curPage == 1;
}

// ---- the rotation hint ----

void ChartPagesController::makeHint()
{
    auto hint = std::make_unique<ui::ImageView>(gfx::Image::named("VtoHViewImage.png"));
    hint->setFrame({ 0, 0, kHintSize.width, kHintSize.height });
    hint->setBackgroundColor(gfx::Color::clear());
    // The raw pointer stays good while the view moves between the page and m_parkedHint, which
    // owns it when it is off the page.
    tagImageView = hint.get();
    m_parkedHint = ui::ViewPtr(hint.release());
}

double ChartPagesController::klineHintX() const
{
    // Places the hint 0.4 of the way into the free width right of a margin of 4.6 times f on the
    // second page. With frame and page 320 wide and f at 10, a is 274, b is 61, and x is 320 + 46
    // + 61 = 427.
    const double f = Util::GetSysFontWidth();
    const int a = int(ui::Screen::applicationFrame().width() - 4.6 * f);
    const int b = int((a - kHintSize.width) * 0.4);
    return mScrollView->frame().width() + 4.6 * f + b;
}

void ChartPagesController::showHint(int page, gfx::Point chartAt, double klineShare)
{
    DataEngine& e = DataEngine::Instance();
    // A flag is cleared at its first showing, so each of the two pages shows the hint once. While
    // either flag is set, a call first takes down a hint still on show, even if the new page then
    // has none to give.
    if (!e.isMinShowTag && !e.isKlineShowTag)
        return;
    if (tagImageView->superview())
        m_parkedHint = tagImageView->removeFromSuperview();
    gfx::Point at;
    if (page == 0 && e.isMinShowTag) {
        e.isMinShowTag = false;
        at = chartAt;
    } else if (page == 1 && e.isKlineShowTag) {
        e.isKlineShowTag = false;
        at = { klineHintX(), klineShare * mScrollView->frame().height() };
    } else {
        return;
    }
    tagImageView->setFrame({ at.x, at.y, kHintSize.width, kHintSize.height });
    if (m_parkedHint)
        mScrollView->addSubview(std::move(m_parkedHint));
    // Storing the new timer over the old makes an earlier one, if it still fires, fail the
    // comparison in removeTagImageView.
    removeTagTimer = base::RunLoop::main().scheduleTimer(kHintSeconds, false,
                                                         [this](base::Timer& timer) { removeTagImageView(&timer); });
}

void ChartPagesController::removeTagImageView(base::Timer* timer)
{
    // Only the latest showing's timer takes the hint away.
    if (timer == removeTagTimer.get() && tagImageView->superview())
        m_parkedHint = tagImageView->removeFromSuperview();
}
