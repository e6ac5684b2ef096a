/*
 * Puts the intraday chart and a sideways paging column of three panels on top of the placeholder
 * screen and keeps them fed. loadSelfView creates the views. After that a due tick of timer 1 goes
 * through responseUpdate to processRefresh, which sends one pack chosen by the security's type and
 * by what the shared DataEngine already holds.
 */
#include "Market/ViewController/MinutePlaceholderViewController.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/MinuteView.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"

namespace {

// Below the info bar, beside the figure grid, above the page bars of the intraday screens.
constexpr double kChartTop = 36;
constexpr double kChartWidth = 201;
constexpr double kBelowChart = 159;

} // namespace

MinutePlaceholderViewController::MinutePlaceholderViewController(int screenId, std::string className)
    : PlaceholderViewController(screenId, std::move(className))
{
}

void MinutePlaceholderViewController::loadSelfView()
{
    PlaceholderViewController::loadSelfView();
    const gfx::Rect frame = ui::Screen::applicationFrame();
    // On a 320 × 460 frame the chart is 460 − 159 = 301 high and ends at y 337, the note starts at
    // 341, and the column gets the 119 points right of x 201.
    const gfx::Rect chart { 0, kChartTop, kChartWidth, frame.height() - kBelowChart };
    // The note moves below the chart; the panels take the column beside it.
    placeNote(0, chart.maxY() + 4, frame.width());
    minuteView = view()->addSubview(std::make_unique<MinuteView>(chart, this));
    bView = minuteView;

    const gfx::Rect column { chart.maxX(), chart.y(), frame.width() - chart.maxX(), chart.height() };
    auto pages = std::make_unique<ui::ScrollView>(column);
    pages->setPagingEnabled(true);
    // Three pages of the column's own width, so paging stops exactly on a panel: at 119 points the
    // book starts at x 119 and the ticks at 238.
    pages->setContentSize({ 3 * column.width(), column.height() });
    const gfx::Rect page { 0, 0, column.width(), column.height() };
    baseInfoView = pages->addSubview(std::make_unique<BaseInfoView>(page, this));
    buySellView = pages->addSubview(std::make_unique<BuySellView>(page.offsetBy(column.width(), 0), this));
    buySellDetailView = pages->addSubview(std::make_unique<BuySellDetailView>(page.offsetBy(2 * column.width(), 0), this));
    // A finger on a panel pages the column.
    for (ui::View* panel : pages->subviews())
        panel->setUserInteractionEnabled(false);
    panelPages = view()->addSubview(std::move(pages));
}

// All three panels count as shown, whichever page the column stands on.
std::vector<ui::View*> MinutePlaceholderViewController::getShowViews()
{
    return { minuteView, baseInfoView, buySellView, buySellDetailView };
}

void MinutePlaceholderViewController::willResignActive(const base::Notification&)
{
    if (!minuteView)
        return;
    minuteView->hideCursor(nullptr);
    minuteView->setUserInteractionEnabled(false);
}

void MinutePlaceholderViewController::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (!isRefreshDue(timer, engine.updatetimer1, engine.t1))
        return;
    processRefresh(false);
    saveCurDistance();
}

void MinutePlaceholderViewController::processRefresh(bool full)
{
    DataEngine& engine = DataEngine::Instance();
    const std::string code = engine.stk_code;
    if (code.empty())
        return;
    engine.beginGroupPack();
    if (!engine.securitystaticlist || engine.securitystaticlist->code != code)
        engine.requestSecuritySData(code.c_str());
    engine.requestDynamic(code.c_str());
    // The record may still be the previous security's, so its type counts only when the codes
    // match; otherwise stk_type decides. Type 0 takes the breadth in place of book and ticks.
    const bool held = engine.securitystaticlist && engine.securitystaticlist->code == code;
    // The book goes before the minutes: the book panel redraws on the minutes answer.
    if ((held ? engine.securitystaticlist->type : engine.stk_type) != 0) {
        engine.requestBuySell(code.c_str());
        engine.requestSecurityMinTrade(code.c_str(), -1, -kTicksAsked);
    } else {
        engine.requestUpDown(code.c_str());
    }
    // With minutes in hand the newest ones are enough; a full refresh or an engine without minute
    // data loads the whole series.
    if (!full && engine.hasMinuteData())
        engine.requestMargMinute();
    else
        engine.requestMinute(code.c_str());
    engine.endGroupPack();
}
