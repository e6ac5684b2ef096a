#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/BSItem.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/View/FuturesKLineView.h"
#include "Market/View/HKLineView.h"
#include "Market/View/KLineView.h"
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"
#include "tests/Support/SampleDayBars.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A chart painted straight into a context, as the window's drawing pass does.
template <class Chart>
class Painted : public Chart {
public:
    using Chart::Chart;
    void paint() { this->drawRect(this->bounds()); }
};
using PaintedKLine = Painted<KLineView>;

// A stock with two decimals is open.
DataEngine& openStock()
{
    DataEngine& engine = DataEngine::Instance();
    auto security = std::make_unique<SecurityStatic>();
    security->type = 1;
    security->median = 2;
    engine.securitystaticlist = std::move(security);
    engine.stk_type = 1;
    return engine;
}

// One paint of a portrait chart filling a 320 x 480 phone at 2x, at the pitch given.
void BM_PaintPortraitKLine(benchmark::State& state)
{
    res::installImages();
    testing_support::holdWanderingDayBars(400);
    PaintedKLine chart({ 0, 0, 320, 480 }, nullptr);
    chart.m_ksize = int(state.range(0));
    gfx::Context context({ 320, 480 }, 2);
    gfx::Context::CurrentScope scope(context);
    chart.paint();  // the values line's texts are made on the first paint
    for (auto _ : state)
        chart.paint();
    state.counters["bars"] = chart.getNumCanDraw();
}

// A stock's 240 day bars adjusted forward over four events, at the smallest pitch.
void BM_PaintAdjustedKLine(benchmark::State& state)
{
    res::installImages();
    DataEngine& engine = openStock();
    testing_support::holdWanderingDayBars(240);
    engine.stockERType = 0;
    engine.stockERList = { { 20240120, 9000, 10 }, { 20240190, 9500, 0 }, { 20240200, 8000, 25 }, { 20240230, 9900, 0 } };
    PaintedKLine chart({ 0, 0, 320, 480 }, nullptr);
    chart.m_ksize = KLineView::kMinPitch;
    gfx::Context context({ 320, 480 }, 2);
    gfx::Context::CurrentScope scope(context);
    chart.paint();
    for (auto _ : state)
        chart.paint();
    state.counters["bars"] = chart.getNumCanDraw();
    engine.stockERType = 2;
    engine.stockERList.clear();
}

// A finger dragging the cursor over the chart: the touch, the panel's figures and the repaint
// of the chart and its panel, in a 2x window.
void BM_CursorDrag(benchmark::State& state)
{
    res::installImages();
    testing_support::holdWanderingDayBars(240);
    ui::HeadlessHost host;
    host.window().setScale(2);
    host.window().addSubview(std::make_unique<KLineView>(gfx::Rect { 0, 0, 320, 480 }, nullptr));
    host.touchDown({ 150, 100 });
    int i = 0;
    for (auto _ : state)
        host.touchMove({ 80.0 + (i++ % 120) * 2, 100 });
    host.touchUp({ 150, 100 });
}

// One frame of a stock's 240 day bars at the smallest pitch with the indicator pane of the code
// given: every pane has values to draw (capital flow on every bar, a buy/sell point every fifth).
void BM_PaintFrameWithIndicator(benchmark::State& state)
{
    res::installImages();
    DataEngine& engine = openStock();
    testing_support::holdWanderingDayBars(240);
    auto point = std::make_shared<BSItem>();
    point->bs = 1;
    point->p1 = 1;
    for (int i = 0; i < 240; ++i) {
        KLineItem& bar = engine.stk_kline[size_t(i)];
        bar.ddxvalue = float(std::sin(i / 9.0));
        bar.ddyvalue = float(std::cos(i / 7.0));
        bar.ddzvalue = float(2 * std::sin(i / 5.0));
        bar.suplvalue = i % 3 == 2 ? 0 : float(50 + 20 * std::sin(i / 11.0));
        if (i % 5 == 0)
            bar.bsitem = point;
    }
    PaintedKLine chart({ 0, 0, 320, 480 }, nullptr);
    chart.m_ksize = KLineView::kMinPitch;
    chart.m_seltech = int(state.range(0));
    gfx::Context context({ 320, 480 }, 2);
    gfx::Context::CurrentScope scope(context);
    chart.paint();
    for (auto _ : state)
        chart.paint();
    // All 240 are held; the narrowest pitch fits the drawn ones across the pane.
    state.counters["held"] = double(engine.stk_kline.size());
    state.counters["bars"] = chart.getNumCanDraw();
    engine.stk_kline.clear();
}

// One paint of a 240-bar history in a variant's frame at the pitch given.
template <class Chart>
void paintVariant(benchmark::State& state, const gfx::Rect& frame)
{
    res::installImages();
    openStock();
    testing_support::holdWanderingDayBars(240);
    Painted<Chart> chart(frame, nullptr);
    chart.m_ksize = int(state.range(0));
    gfx::Context context({ frame.width(), frame.height() }, 2);
    gfx::Context::CurrentScope scope(context);
    chart.paint();
    for (auto _ : state)
        chart.paint();
    state.counters["bars"] = chart.getNumCanDraw();
}

// The landscape chart across a turned phone (480 x 320 at 2x).
void BM_PaintLandscapeKLine(benchmark::State& state)
{
    paintVariant<HKLineView>(state, { 0, 0, 480, 320 });
}

// The portrait futures chart filling a 320 x 480 phone at 2x.
void BM_PaintFuturesKLine(benchmark::State& state)
{
    paintVariant<FuturesKLineView>(state, { 0, 0, 320, 480 });
}

// One tick of a held arrow on the landscape screen at the largest step: 15 bars older (or, every
// other ten ticks, newer), then the repaint of the landscape chart, its strip and its panel in a
// 480 x 320 window at 2x.
void BM_HoldToScrollTick(benchmark::State& state)
{
    res::installImages();
    openStock();
    testing_support::holdWanderingDayBars(400);
    ui::HeadlessHost host;
    host.window().setScale(2);
    host.window().setFrame({ 0, 0, 480, 320 });
    HKLineView* chart = host.window().addSubview(std::make_unique<HKLineView>(gfx::Rect { 0, 38, 480, 247 }, nullptr));
    host.step();
    int tick = 0;
    for (auto _ : state) {
        chart->setAccelerationNum(15);
        if (tick++ / 10 % 2 == 0)
            chart->drawPrevKline();
        else
            chart->drawNextKLine();
        host.step();
    }
    state.counters["offset"] = chart->m_offset;
}

} // namespace

BENCHMARK(BM_HoldToScrollTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintLandscapeKLine)->Arg(6)->Arg(KLineView::kMinPitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFuturesKLine)->Arg(KLineView::kMinPitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFrameWithIndicator)->DenseRange(1, 11)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAdjustedKLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPortraitKLine)->Arg(2)->Arg(KLineView::kStartPitch)->Arg(15)->Unit(benchmark::kMicrosecond);
