/*
 * Lays out the attention page and asks the engine for its data. The request paths meet in
 * requestSeries, which resolves the code, sends nothing when there is none and otherwise packs the
 * requests as one group. m_stockCode, requestNum and isReset carry the state between calls: a code
 * may be set before the views exist, and requestNum says how many points a refresh asks for.
 * Answers are not handled here; the views are built, handed the code and emptied.
 */
#include "Market/ViewController/StockAttentionViewController.h"

#include "Graphics/Image.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/AttenPlateMinView.h"
#include "Market/View/AttentionStockInfoView.h"
#include "Market/View/StockAttentionHistogramView.h"
#include "Market/ViewController/ChartRequests.h"
#include "UI/BarButtonItem.h"
#include "UI/Button.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "UI/SegmentedControl.h"
#include "Util/SecurityCode.h"
#include "Util/Util.h"

#include <cmath>

namespace {

// The navigation and tool bars and the page strip take 115 points of the application frame.
constexpr double kBarsHeight = 44 + 40 + 25 + 6;
constexpr double kAttentionSegmentWidth = 152;
constexpr double kAttentionSegmentHeight = 28;
constexpr double kSearchSide = 30;

} // namespace

void StockAttentionViewController::loadSelfView()
{
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double AW = app.width(), cw = Util::GetSysFontWidth();
    const double h = std::trunc(app.height() - kBarsHeight);

    auto page = std::make_unique<ui::View>(gfx::Rect { 0, 0, AW, h });
    page->setBackgroundColor(gfx::Color::white(0.09));
    page->setOpaque(true);
    // With an application frame 460 points high, h is 345: the panel takes 112 points from y 1,
    // the chart 139 from y 0 and the histogram 207 from y 132, ending at 339, six points above the
    // page's end.
    const gfx::Rect panel { 0, 1, AW / 2 - cw, 0.4 * h - 26 };
    // From the panel's right to the window's edge, not a point past it.
    const gfx::Rect chart { panel.width() + 1, 0, AW - panel.width() - 1, 0.4 * h + 1 };
    // The histogram's title band lies over the chart's last 7 points.
    const gfx::Rect histogram { 0, chart.height() - 7, AW, 0.6 * h };
    // The order of adding is the stacking order: the histogram has to follow the chart it
    // overlaps, and the switch has to follow the histogram. The page owns these views; the members
    // are plain pointers into it.
    plateMinView = page->addSubview(std::make_unique<AttenPlateMinView>(chart, this));
    stockInfoView = page->addSubview(std::make_unique<AttentionStockInfoView>(panel, this));
    histogramView = page->addSubview(std::make_unique<StockAttentionHistogramView>(histogram, this));
    // A code set before loading reached only m_stockCode, so it is passed on here.
    stockInfoView->setShownCode(m_stockCode);

    auto control = std::make_unique<ui::SegmentedControl>(std::vector<std::string> { "最近五天", "最近五周" });
    control->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    control->setBackgroundColor(gfx::Color::clear());
    control->setTintColor(gfx::Color::white(0.237, 0.95));
    control->setMultipleTouchEnabled(false);
    control->setSelectedSegmentIndex(0);
    control->setFrame({ AW - kAttentionSegmentWidth - 3, histogram.y() + 5, kAttentionSegmentWidth, kAttentionSegmentHeight });
    control->addTarget(this, [this](ui::Control& sender) { segmentAction(static_cast<ui::SegmentedControl&>(sender)); },
                       ui::ControlEventValueChanged);
    segCtrl = page->addSubview(std::move(control));
    bView = histogramView;
    setView(std::move(page));

    setTitle("关注度");
    titleC->setTitleText("关注度");
    auto search = ui::Button::create(ui::ButtonType::Custom, { 0, 0, kSearchSide, kSearchSide });
    search->setImage(gfx::Image::named("NavSearch.png"), ui::ControlStateNormal);
    search->addTarget(this, [this](ui::Control&) { findStock(); }, ui::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_unique<ui::BarButtonItem>(std::move(search)));
}

void StockAttentionViewController::removeSelfView()
{
    // The three views and the switch are made together in loadSelfView, so one pointer answers for
    // them all.
    if (stockInfoView) {
        stockInfoView->clearViewData();
        plateMinView->clearViewData();
        histogramView->clearViewData();
        segCtrl->setSelectedSegmentIndex(0);
    }
    // The next opener names its own code; one that names none gets the current security.
    setStockCode({});
}

void StockAttentionViewController::setStockCode(const std::string& code)
{
    m_stockCode = code;
    if (stockInfoView)
        stockInfoView->setShownCode(code);
}

// An unsuitable code comes back as an empty string, which requestSeries takes as the sign to send
// nothing.
std::string StockAttentionViewController::requestCode() const
{
    const std::string& code = m_stockCode.empty() ? DataEngine::Instance().stk_code : m_stockCode;
    return SecurityCode::fitsRequest(code) ? code : std::string();
}

void StockAttentionViewController::requestSeries(int count, bool withIndex)
{
    // The local copy keeps c_str() valid through both requests. The return comes before
    // beginGroupPack, so no pack is opened without its end.
    const std::string code = requestCode();
    if (code.empty())
        return;
    DataEngine& engine = DataEngine::Instance();
    engine.beginGroupPack();
    engine.requestAttentionTrendPlate(code.c_str(), int16_t(count));
    engine.requestAttentionTrendStock(code.c_str(), int16_t(count));
    if (withIndex)
        requestIndexWhenDue(engine);
    engine.endGroupPack();
}

void StockAttentionViewController::processRefresh()
{
    requestSeries(requestNum, true);
}

void StockAttentionViewController::marketBreak(const base::Notification&)
{
    if (!isviewupdate)
        return;
    // As many points as are shown: the chart's menu opens the page on five, not on its period's.
    const size_t shown = DataEngine::Instance().stockAttentionTrendList.size();
    // A list of 5 points asks for 5 again; with an empty list requestNum decides.
    requestSeries(shown > 0 ? int(shown) : requestNum, true);
}

void StockAttentionViewController::reset()
{
    if (stockInfoView) {
        stockInfoView->clearViewData();
        plateMinView->clearViewData();
        histogramView->clearViewData();
    }
    // The flag goes up before the index moves, so a segmentAction call caused by the move finds it
    // set and sends no request.
    setResetStatus(true);
    setSegementIndex(0);
    setRequestNum(kFiveDays);
}

void StockAttentionViewController::setSegementIndex(int index)
{
    if (segCtrl)
        segCtrl->setSelectedSegmentIndex(index);
}

void StockAttentionViewController::segmentAction(ui::SegmentedControl& control)
{
    // A set flag uses up one call, in which nothing is cleared or asked for. On a real change the
    // rank panel keeps its content and the index quotes are left out of the pack.
    if (!isReset) {
        plateMinView->clearViewData();
        histogramView->clearViewData();
        requestNum = control.selectedSegmentIndex() == 1 ? kFiveWeeks : kFiveDays;
        requestSeries(requestNum, false);
    }
    isReset = false;
}
