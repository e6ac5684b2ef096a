#include "Market/ViewController/KLinePlaceholderViewController.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/View/KLineCodes.h"
#include "Market/View/KLineView.h"
#include "UI/Screen.h"

namespace {
// The chart's place on the K-line screen: under the period bar, above the index strip.
constexpr double kChartTop = 75;
constexpr double kChartBelow = 196;
} // namespace

KLinePlaceholderViewController::KLinePlaceholderViewController(int screenId)
    : PlaceholderViewController(screenId, "KlineViewController")
{
}

void KLinePlaceholderViewController::loadSelfView()
{
    PlaceholderViewController::loadSelfView();
    const gfx::Rect frame = ui::Screen::applicationFrame();
    klineView = view()->addSubview(
        std::make_unique<KLineView>(gfx::Rect { 0, kChartTop, frame.width(), frame.height() - kChartBelow }, this));
    bView = klineView;
}

void KLinePlaceholderViewController::showSelfView()
{
    DataEngine& engine = DataEngine::Instance();
    if (!klineView || engine.stk_code.empty())
        return;
    klineView->reset();
    klineView->switchCycle(kCycleDay);
    engine.beginGroupPack();
    engine.requestKline(engine.stk_code.c_str(), kCycleDay, 0, kBarCount);
    engine.endGroupPack();
}

std::vector<ui::View*> KLinePlaceholderViewController::getShowViews()
{
    return { klineView };
}
