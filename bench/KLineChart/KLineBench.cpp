#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/KLineView.h"
#include "Resources/ImageLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The chart painted straight into a context, as the window's drawing pass does.
class PaintedKLine : public KLineView {
public:
    using KLineView::KLineView;
    void paint() { drawRect(bounds()); }
};

// A year and a half of day bars wandering around 10.00, with the averages computed.
void holdBars()
{
    DataEngine& engine = DataEngine::Instance();
    engine.clearKlineData();
    const KLineItem* previous = nullptr;
    engine.stk_kline.resize(400);
    for (int i = 0; i < 400; ++i) {
        KLineItem& bar = engine.stk_kline[size_t(i)];
        const int mid = 1000 + int(120 * std::sin(i / 23.0) + 30 * std::sin(i / 4.0));
        bar.ktype = 7;
        bar.date = 20240101 + i;
        bar.open = mid - 6 + (i * 7) % 13;
        bar.close = mid - 6 + (i * 11) % 13;
        bar.high = std::max(bar.open, bar.close) + 4 + i % 5;
        bar.low = std::min(bar.open, bar.close) - 4 - i % 3;
        bar.vol = 10000 + (i * 37) % 5000;
        bar.preKItem = previous;
        previous = &bar;
    }
    engine.stk_klineHeld = true;
    engine._calcKTech(0);
}

// One paint of a portrait chart filling a 320 x 480 phone at 2x, at the pitch given.
void BM_PaintPortraitKLine(benchmark::State& state)
{
    res::installImages();
    holdBars();
    PaintedKLine chart({ 0, 0, 320, 480 }, nullptr);
    chart.m_ksize = int(state.range(0));
    gfx::Context context({ 320, 480 }, 2);
    gfx::Context::CurrentScope scope(context);
    chart.paint();  // the values line's texts are made on the first paint
    for (auto _ : state)
        chart.paint();
    state.counters["bars"] = chart.getNumCanDraw();
}

} // namespace

BENCHMARK(BM_PaintPortraitKLine)->Arg(2)->Arg(KLineView::kStartPitch)->Arg(15)->Unit(benchmark::kMicrosecond);
