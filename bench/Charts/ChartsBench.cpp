#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Level2MinBuySellVolItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityMinVal.h"
#include "Market/View/FuturesMinuteFullScreen.h"
#include "Market/View/Level2MinView.h"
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

// A whole day of a futures contract around its previous settlement of 35000.
void holdFuturesDay()
{
    DataEngine& e = engine();
    auto s = std::make_unique<SecurityStatic>();
    s->market = 1;
    s->type = 7;
    s->lastclose = 34800;
    s->totalequity = 35000;
    e.securitystaticlist = std::move(s);
    auto d = std::make_unique<SecurityDynamic>();
    d->highprice = 35600;
    d->lowprice = 34500;
    e.securitydynamiclist = std::move(d);
    auto m = std::make_unique<SecurityMinVal>();
    int32_t vol = 0;
    for (int i = 0; i < kMinutes; ++i) {
        vol += 50 + (i * 53) % 90;
        SecurityMinValItem item;
        item.dtime = 900 + i;
        item.newprice = 35000 + int32_t(500 * std::sin(i / 25.0) + 90 * std::sin(i / 3.0));
        item.avgprice = item.newprice - 30;
        item.volume = i % 17 == 5 ? 0 : vol;
        item.position = 4000 + i;
        m->minvallist.push_back(item);
    }
    e.securityminvallist = std::move(m);
}

template <class Chart>
void drawFrames(benchmark::State& state, const gfx::Rect& frame, int mode)
{
    res::installImages();
    ui::HeadlessHost host;
    holdDay();
    if constexpr (std::is_base_of_v<FuturesMinuteView, Chart>)
        holdFuturesDay();
    auto* chart = host.window().addSubview(std::make_unique<Framed<Chart>>(frame, nullptr));
    if constexpr (std::is_same_v<Chart, MinuteFullScreenView>)
        chart->setRtVolViewType(mode);
    if constexpr (std::is_same_v<Chart, Level2MinView>) {
        chart->techtype = mode;
        chart->responseMinute(0);
    } else {
        chart->reCalcData();
    }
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

// The Level-2 page's chart (201 × 272) of a whole day, pane mode 0 DDX, 1 order-count
// difference, 2 buy and sell volume.
static void BM_Level2Frame(benchmark::State& state)
{
    drawFrames<Level2MinView>(state, { 0, 1, 201, 272 }, int(state.range(0)));
}
BENCHMARK(BM_Level2Frame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The futures screen's chart (221 × 258) and the landscape one (475 × 282) of a whole day.
static void BM_FuturesFrame(benchmark::State& state)
{
    drawFrames<FuturesMinuteView>(state, { 0, 36, 221, 258 }, 0);
}
BENCHMARK(BM_FuturesFrame)->Unit(benchmark::kMillisecond);

static void BM_FuturesLandscapeFrame(benchmark::State& state)
{
    drawFrames<FuturesMinuteFullScreen>(state, { 0, 38, 475, 282 }, 0);
}
BENCHMARK(BM_FuturesLandscapeFrame)->Unit(benchmark::kMillisecond);

// Gap filling, minute volumes and both scales of a futures contract's whole day.
static void BM_FuturesRecalcFullDay(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    auto* chart = host.window().addSubview(std::make_unique<FuturesMinuteView>(gfx::Rect { 0, 36, 221, 258 }, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        holdFuturesDay();
        state.ResumeTiming();
        chart->reCalcData();
    }
    state.SetItemsProcessed(state.iterations() * kMinutes);
}
BENCHMARK(BM_FuturesRecalcFullDay);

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
