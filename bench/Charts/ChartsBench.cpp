#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/MinuteFullScreenView.h"
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/SampleIndexDay.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kMinutes = testing_support::kIndexDayMinutes;

DataEngine& engine()
{
    return DataEngine::Instance();
}

// A whole day of the index: its static data, quote, minutes and the three Level-2 series.
void holdDay()
{
    testing_support::holdSampleIndexDay();
    DataEngine& e = engine();
    e.minddx_ddx.clear();
    e.mindiffer_value.clear();
    e.level2minbuysellvollist.clear();
    for (int i = 0; i < kMinutes; ++i) {
        e.minddx_ddx.push_back(float(std::sin(i / 9.0) * 0.3));
        e.mindiffer_value.push_back(int32_t(200 * std::sin(i / 11.0)));
        Level2MinBuySellVolItem item;
        item.numbuy = 10000 + i * 40;
        item.numsell = 12000 + i * 25;
        e.level2minbuysellvollist.push_back(item);
    }
    e.minddx_count = kMinutes;
    e.mindiffer_count = kMinutes;
}

// The chart's own drawing pass, without the window around it.
template <class Chart>
struct Framed : Chart {
    using Chart::Chart;
    void frame(gfx::Context& context)
    {
        gfx::Context::CurrentScope scope(context);
        this->drawRect(this->bounds());
    }
};

template <class Chart>
void drawFrames(benchmark::State& state, const gfx::Rect& frame, int mode)
{
    res::installImages();
    ui::HeadlessHost host;
    holdDay();
    auto* chart = host.window().addSubview(std::make_unique<Framed<Chart>>(frame, nullptr));
    if constexpr (std::is_same_v<Chart, MinuteFullScreenView>)
        chart->setRtVolViewType(mode);
    chart->reCalcData();
    gfx::Context context(frame.size, 2);
    for (auto _ : state)
        chart->frame(context);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// The index screen's chart (201 × 301) of a whole day.
static void BM_PortraitFrame(benchmark::State& state)
{
    drawFrames<MinuteView>(state, { 0, 36, 201, 301 }, 0);
}
BENCHMARK(BM_PortraitFrame)->Unit(benchmark::kMillisecond);

// The landscape chart on the 480 × 320 screen, strip mode 0 volume, 1 DDX, 2 order-count
// difference, 3 buy and sell volume.
static void BM_LandscapeFrame(benchmark::State& state)
{
    drawFrames<MinuteFullScreenView>(state, { 0, 38, 475, 282 }, int(state.range(0)));
}
BENCHMARK(BM_LandscapeFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Gap filling, minute volumes and the three scales of a whole day.
static void BM_RecalcFullDay(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    auto* chart = host.window().addSubview(std::make_unique<MinuteView>(gfx::Rect { 0, 36, 201, 301 }, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        holdDay();
        state.ResumeTiming();
        chart->reCalcData();
    }
    state.SetItemsProcessed(state.iterations() * kMinutes);
}
BENCHMARK(BM_RecalcFullDay);

// A full day's minute answer from the socket: parsed by the engine and broadcast, the chart
// recomputing on it.
static void BM_MinuteAnswerFullDay(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    holdDay();
    auto* chart = host.window().addSubview(std::make_unique<MinuteView>(gfx::Rect { 0, 36, 201, 301 }, nullptr));
    engine().setNetSocketCalls(StubNet::calls());
    engine().requestDynamic("SH000001");
    const uint8_t tag = StubNet::sent.back()[0] & 0x3F;
    StubNet::reset();
    Bytes p;
    for (int32_t v : { 320000, 0, 0 })
        put32(p, v);
    put8(p, 0);
    put8(p, 0);
    put32(p, 0);
    put16(p, kMinutes);
    for (const StkMinuteItem& m : engine().stk_minute->mins)
        for (int32_t v : { m.time, m.price, m.vol, m.ave })
            put32(p, v);
    const Bytes packet = answer(tag, 2201, p);
    for (auto _ : state)
        engine().procResponse(packet.data(), int(packet.size()), nullptr);
    benchmark::DoNotOptimize(chart->prciemaxvalue);
    state.SetItemsProcessed(state.iterations() * kMinutes);
}
BENCHMARK(BM_MinuteAnswerFullDay);
