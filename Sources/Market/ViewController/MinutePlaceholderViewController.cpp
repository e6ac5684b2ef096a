#include "Market/ViewController/MinutePlaceholderViewController.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/MinuteView.h"
#include "UI/Label.h"
#include "UI/Screen.h"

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
    // The chart takes the middle where the note stands; the title still names the screen.
    for (ui::View* note : view()->subviews())
        if (dynamic_cast<ui::Label*>(note))
            note->setHidden(true);
    const gfx::Rect frame = ui::Screen::applicationFrame();
    minuteView = view()->addSubview(
        std::make_unique<MinuteView>(gfx::Rect { 0, kChartTop, kChartWidth, frame.height() - kBelowChart }, this));
    bView = minuteView;
}

std::vector<ui::View*> MinutePlaceholderViewController::getShowViews()
{
    return { minuteView };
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
    if (!full && engine.hasMinuteData())
        engine.requestMargMinute();
    else
        engine.requestMinute(code.c_str());
    engine.endGroupPack();
}
