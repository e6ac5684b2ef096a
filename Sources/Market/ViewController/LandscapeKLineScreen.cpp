/*
 * Runs the chart part of a sideways K-line screen, leaving the requests, the open code and the way
 * back to portrait to the subclass. Appearing turns the view and reloads bars only if the engine's
 * do not suit the chart's period; leaving stops the arrows and resets the chart. A held arrow
 * steps once at touch-down and then on a repeating timer, with dspKlineType as the direction and
 * the chart's own acceleration count carrying the pace. Loading must come first, since the later
 * methods use the navbar and chart unchecked.
 */
#include "Market/ViewController/LandscapeKLineScreen.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/ChartRequests.h"
#include "Market/ViewController/LandscapeTurn.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/NavigationController.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <cmath>

namespace {

constexpr double kPrevArrowInset = 115;
constexpr double kNextArrowInset = 55;
constexpr int kPeriodBeginTag = 0;
constexpr int kIndicatorBeginTag = 20;

} // namespace

LandscapeKLineScreen::LandscapeKLineScreen(double scrollInterval, int liftCount)
    : m_scrollInterval(scrollInterval)
    , m_liftCount(liftCount)
{
}

LandscapeKLineScreen::~LandscapeKLineScreen() = default;

double LandscapeKLineScreen::landscapeWidth()
{
    return landscape::area().width();
}

double LandscapeKLineScreen::landscapeHeight()
{
    return landscape::area().height();
}

double LandscapeKLineScreen::arrowTop()
{
    const double F = Util::GetSysFontHeight();
    // With H = 320 and F = 20 this gives 20 + 0.7 * 270 - 20 = 189.
    return double(float(F + 0.7 * (landscapeHeight() - F - 30) - 20));
}

bool LandscapeKLineScreen::isSendableCode(const std::string& code)
{
    return !code.empty() && SecurityCode::fitsRequest(code);
}

void LandscapeKLineScreen::loadLandscapeViews(std::unique_ptr<KLineView> chartView)
{
    const double W = landscapeWidth(), H = landscapeHeight();
    auto root = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H });
    root->setBackgroundColor(gfx::Color::black());
    mainView = root.get();

    // The chart fills what the two bars leave, 247 points for H = 320, and is added first so that
    // the arrows lie over it and get their touches.
    chartView->setFrame({ 0, kNavBarHeight, W, H - kNavBarHeight - kToolBarHeight });
    mainView->addSubview(std::move(chartView));
    auto arrow = [&](double x, const char* image, int tag) {
        auto button = ui::Button::create(ui::ButtonType::Custom, { x, arrowTop(), kArrowSize, kArrowSize });
        button->setImage(gfx::Image::named(image));
        button->setTag(tag);
        // The handlers capture only this, because the lambda's reference captures end with this
        // method while the buttons live on.
        button->addTarget(this, [this](ui::Control& c) { klineMove(static_cast<ui::Button*>(&c)); },
                          ui::ControlEventTouchDown);
        // Every way a finger leaves the arrow ends the scrolling, not only a lift inside it.
        button->addTarget(this, [this](ui::Control& c) { klinePage(static_cast<ui::Button*>(&c)); },
                          ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
        return mainView->addSubview(std::move(button));
    };
    // For W = 480 the arrows start at 365 and 425, which leaves 20 points between the 40-point
    // buttons.
    prevPage = arrow(W - kPrevArrowInset, "PrevK.png", 0);
    nextPage = arrow(W - kNextArrowInset, "NextK.png", 1);

    navbar = mainView->addSubview(std::make_unique<HorizontalViewNavToolBar>(gfx::Rect { 0, 0, W, kNavBarHeight }, this));
    navbar->setSwitchBtnTitle("分时");
    navbar->attach(this);
    setView(std::move(root));
    setTitle("K线");
}

void LandscapeKLineScreen::turnToLandscape()
{
    landscape::turnToLandscape(*view());
}

void LandscapeKLineScreen::fillToolBar(CustomToolBar& bar)
{
    // Clearing first lets the bar be filled again without doubling its groups.
    bar.clearData();
    bar.addDicObject({ "周期", kPeriodBeginTag, 10, kline_codes::periodLabels() }, 0);
    // Indicator items are numbered from 20, clear of the eight periods that start at 0, so an
    // item's tag less its group's begin tag is its index.
    bar.addDicObject({ "指标", kIndicatorBeginTag, 30, kline_codes::barLabels(TechBar::Indicator) }, 1);
    bar.addBeginTagObjectsFromArray({ kPeriodBeginTag, kIndicatorBeginTag });
    bar.attach(this);
    bar.setNeedsDisplay();
}

bool LandscapeKLineScreen::shouldAutorotateToInterfaceOrientation(int)
{
    return true;
}

void LandscapeKLineScreen::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    turnToLandscape();
}

SecurityWalk::Member LandscapeKLineScreen::walkMember()
{
    SecurityWalk::Member member;
    member.previousTag = 1;
    member.nextTag = 2;
    return member;
}

void LandscapeKLineScreen::showSelfView()
{
    navbar->setActivityViewHidden(true);
    ui::Application::Instance().setStatusBarHidden(true);
    // The chart went back to day bars when the screen last left.
    DataEngine& e = DataEngine::Instance();
    if (!klineRefreshes(e, chart()->m_selcycle)) {
        // The queue is cleared before the refresh, so that the clearing cannot touch the requests
        // the new batch adds.
        e.clearRequestQueue(1);
        processRefresh(true);
    }
}

void LandscapeKLineScreen::viewWillDisappear(bool animated)
{
    ViewBaseController::viewWillDisappear(animated);
    // A held arrow must not go on stepping a chart no one sees.
    stopScrolling();
    ui::Application::Instance().setStatusBarHidden(false);
    navbar->setNavTitle("", "");
    navbar->setActivityViewHidden(true);
    // The bottom bar is not made by loadLandscapeViews, so it may be null here, unlike the navbar.
    if (customtoolbar)
        customtoolbar->expandToolBar(0, false);
    chart()->reset();
}

void LandscapeKLineScreen::willRotateToInterfaceOrientation(int orientation, double)
{
    // A turn between the two landscape sides keeps this screen; any other orientation leaves it
    // through the subclass.
    if (landscape::isLandscape(orientation)) {
        landscape::keepLandscape(*view(), navigationController());
        return;
    }
    turnToPortrait();
}

void LandscapeKLineScreen::customToolBarItemClick(ui::Button* item, int beginTag)
{
    if (!item)
        return;
    KLineView* k = chart();
    if (beginTag == kIndicatorBeginTag) {
        // Tag 23 is looked up as index 3; an index without an indicator gives null and changes
        // nothing. No request is sent, since the bars already held are redrawn.
        if (const KLineIndicator* tech = kline_codes::indicatorAt(TechBar::Indicator, item->tag() - kIndicatorBeginTag))
            k->switchKtech(tech->code);
        return;
    }
    const std::string code = openCode();
    // The code is checked before anything is changed, so a refused one leaves the current chart
    // standing and no request group open.
    if (beginTag != kPeriodBeginTag || !isSendableCode(code))
        return;
    DataEngine& e = DataEngine::Instance();
    // The reset must come before switchCycle, because it puts the chart back to day bars and would
    // undo the chosen period.
    k->reset();
    // Static data, quote and bars go out as one group; every path from here reaches endGroupPack.
    e.beginGroupPack();
    e.requestSecuritySData(code.c_str());
    requestQuote(code.c_str());
    const int cycle = kline_codes::cycleOfItem(item->tag());
    k->switchCycle(cycle);
    e.requestKline(code.c_str(), int8_t(cycle), 0, kKLineChartBars);
    e.endGroupPack();
}

void LandscapeKLineScreen::didBecomeActive(const base::Notification&)
{
    // Only the screen now being updated reacts to the application's return; others would send
    // requests for a chart that is not shown.
    if (!isviewupdate)
        return;
    saveCurDistance();
    chart()->setUserInteractionEnabled(false);
    processRefresh(true);
}

void LandscapeKLineScreen::willResignActive(const base::Notification&)
{
    if (!isviewupdate)
        return;
    // The timer is stopped here too, as the touch that held the arrow may not end in the usual way
    // once the application loses focus.
    stopScrolling();
    chart()->hideCursor(nullptr);
    chart()->setUserInteractionEnabled(false);
}

void LandscapeKLineScreen::klineMove(ui::Button* arrow)
{
    // Only tag 0 moves to older bars; the other arrow, or a null sender, moves to newer ones.
    dspKlineType = arrow && arrow->tag() == 0 ? 1 : 2;
    // The first step is taken at once, so a tap shorter than the timer's interval still moves the
    // chart.
    step();
    // If the second arrow is pressed while the first is held, the direction changes but the
    // running timer is kept, so steps never come from two timers.
    if (!m_scrollTimer.isValid())
        m_scrollTimer = base::RunLoop::main().scheduleTimer(m_scrollInterval, true, [this](base::Timer&) { onTimer(); });
}

void LandscapeKLineScreen::klinePage(ui::Button*)
{
    stopScrolling();
    chart()->autoHideCursor();
}

void LandscapeKLineScreen::onTimer()
{
    if (dspKlineType != 0)
        step();
}

void LandscapeKLineScreen::stopScrolling()
{
    // Clearing the direction as well as the timer makes a late onTimer do nothing. The count falls
    // back to m_liftCount, which is where the next press starts.
    dspKlineType = 0;
    m_scrollTimer.invalidate();
    if (KLineView* k = chart())
        k->setAccelerationNum(m_liftCount);
}

void LandscapeKLineScreen::step()
{
    KLineView* k = chart();
    // The count is read before drawing and written back one higher afterwards, up to kMostStep.
    // From 1, the steps run with 1, 2, 3 and so on, reaching 15 after fourteen of them; a count
    // already at 15 stays there, which gives an even pace.
    const int n = k->getAccelerationNum();
    if (dspKlineType == 1)
        k->drawPrevKline();
    else
        k->drawNextKLine();
    k->setAccelerationNum(std::min(n + 1, kMostStep));
}
