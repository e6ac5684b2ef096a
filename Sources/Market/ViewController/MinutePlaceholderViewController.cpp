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
constexpr double kNoteHeight = 20;
constexpr double kNoteFont = 11;

} // namespace

MinutePlaceholderViewController::MinutePlaceholderViewController(int screenId, std::string className)
    : PlaceholderViewController(screenId, std::move(className))
{
}

void MinutePlaceholderViewController::loadSelfView()
{
    PlaceholderViewController::loadSelfView();
    const gfx::Rect frame = ui::Screen::applicationFrame();
    const gfx::Rect chart { 0, kChartTop, kChartWidth, frame.height() - kBelowChart };
    // The note moves aside, into the figure grid's place beside the chart.
    double y = chart.y() + chart.height() / 2 - kNoteHeight;
    for (ui::View* note : view()->subviews())
        if (auto* label = dynamic_cast<ui::Label*>(note)) {
            label->setFont(gfx::Font::systemFont(kNoteFont));
            label->setFrame({ chart.maxX() + 2, y, frame.width() - chart.maxX() - 4, kNoteHeight });
            y += kNoteHeight;
        }
    minuteView = view()->addSubview(std::make_unique<MinuteView>(chart, this));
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
