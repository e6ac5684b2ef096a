/*
 * Times the chart and text drawing helpers one by one, then a float panel redrawn through a
 * headless host. Each benchmark builds its context, points or panel before the loop, so setup
 * stays out of the timing, while colour lookups written inside a loop are part of it. Passes reuse
 * the same objects, so drawing lands on top of the previous pass. Item rates count points for the
 * line, curve and fill, lines for the grid, and passes for the rest.
 */
#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/MinuteInfoPriceLabel.h"
#include "Resources/ImageLibrary.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"
#include "Util/Util.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int kMinutes = 241;

// One point per minute, x running from 10 to 10 + 240 * 1.25 = 310 and y swinging between 60 and
// 140, which keeps the line inside the 320 by 200 canvas.
std::array<gfx::Point, kMinutes> priceLine()
{
    std::array<gfx::Point, kMinutes> pts;
    for (int i = 0; i < kMinutes; ++i)
        pts[i] = { 10 + i * 1.25, 100 + 40 * std::sin(i / 17.0) };
    return pts;
}

const gfx::Color* named(const char* key) { return ColorConstant::Instance().getColorWith(key); }

} // namespace

// The intraday price line of a whole day, crisp, as the chart draws it per frame.
static void BM_DrawLineOfADay(benchmark::State& state)
{
    gfx::Context c({ 320, 200 }, 2);
    const auto pts = priceLine();
    for (auto _ : state)
        Gdip::drawLine(&c, pts.data(), kMinutes, named("clrPriceLine"), 1);
    state.SetItemsProcessed(state.iterations() * kMinutes);
}
BENCHMARK(BM_DrawLineOfADay);

// Takes the same points, colour and width as the straight line, so the two rates compare directly.
static void BM_DrawCurveOfADay(benchmark::State& state)
{
    gfx::Context c({ 320, 200 }, 2);
    const auto pts = priceLine();
    for (auto _ : state)
        Gdip::drawCurveLine(&c, pts.data(), kMinutes, named("clrPriceLine"), 1, true);
    state.SetItemsProcessed(state.iterations() * kMinutes);
}
BENCHMARK(BM_DrawCurveOfADay);

static void BM_FillGradientUnderADay(benchmark::State& state)
{
    gfx::Context c({ 320, 200 }, 2);
    const auto pts = priceLine();
    // Both colours are looked up once here, so unlike the line benchmarks this one leaves the
    // lookup untimed.
    const gfx::Color* colors[] { named("clrPriceFill"), named("clrPriceFill2") };
    for (auto _ : state)
        Gdip::fillGradientPolygon(&c, { 10, 50, 300, 100 }, pts.data(), kMinutes, colors, 2);
    state.SetItemsProcessed(state.iterations() * kMinutes);
}
BENCHMARK(BM_FillGradientUnderADay);

// Nine dashed grid lines of a chart pane.
static void BM_DashedGrid(benchmark::State& state)
{
    gfx::Context c({ 320, 200 }, 2);
    for (auto _ : state) {
        for (int i = 1; i < 10; ++i) {
            // Rows run from y = 28 for i = 1 to y = 172 for i = 9, 18 apart.
            const gfx::Point line[] { { 10, 10.0 + i * 18 }, { 310, 10.0 + i * 18 } };
            Gdip::drawDashLine(&c, line, 2, named("clrBorder"), 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_DashedGrid);

// One figure cell: measured, trimmed and drawn vertically centred.
static void BM_TextCell(benchmark::State& state)
{
    gfx::Context c({ 320, 40 }, 2);
    // The draw call below is given no context, so c is made the current one for the whole loop.
    gfx::Context::CurrentScope scope(c);
    for (auto _ : state)
        Gdip::drawStringInRect2(false, 14, true, "12345.67", { 200, 0, 110, 20 }, gfx::TextAlignment::Right,
                                named("clrRise"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextCell);

static void BM_TrimLatinToCell(benchmark::State& state)
{
    const gfx::Font font = Util::GetSysFont();
    for (auto _ : state)
        benchmark::DoNotOptimize(Gdip::getDspString("SHANGHAI COMPOSITE", font, { 0, 0, 80, 20 }));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrimLatinToCell);

// The cursor's float panel redrawn as the finger moves: nine rows of the K-line panel.
static void BM_FloatPanelRedraw(benchmark::State& state)
{
    res::installImages();
    ui::HeadlessHost host;
    // The window takes ownership of the panel; the raw pointer stays usable while host lives.
    auto* panel = host.window().addSubview(std::make_unique<FloatPanelEx>(gfx::Rect { 10, 40, 100, 180 }));
    for (const char* title : { "时", "开", "高", "低", "收", "量", "额", "幅", "换" })
        panel->addFLoatItem(std::make_unique<FloatItem>(title));
    int n = 0;
    for (auto _ : state) {
        // The text flips on each pass, 1234.57 when n is even and 1234.56 when odd, so no row is
        // handed the value it already shows.
        for (int row = 0; row < 9; ++row)
            panel->modifyitem(row, n % 2 ? "1234.56" : "1234.57", named("clrRise"));
        panel->setNeedsDisplay();
        host.step();
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatPanelRedraw);
