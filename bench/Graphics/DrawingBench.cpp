/*
 * Times drawing at several levels: candles and text put straight into a context, text measurement,
 * a label change carried through to a composited frame, and a quarter turn of raw pixels.
 * Contexts, fonts and views are created before each loop, so the passes measure repeated work on
 * surfaces that already exist.
 */
#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Graphics/Font.h"
#include "Graphics/QuarterTurn.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Label.h"
#include "UI/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

// A day of one-minute candles, aliased, at the window's scale.
static void BM_AliasedCandles(benchmark::State& state)
{
    gfx::Context c({ 320, 200 }, 2);
    c.setAntialias(false);
    for (auto _ : state) {
        for (int i = 0; i < 240; ++i) {
            c.setFillColor(i % 2 ? gfx::Color::red() : gfx::Color::green());
            // A step of 1.25 puts the last candle at 10 + 239 * 1.25 = 308.75, within the width of
            // 320. The remainders vary position and height from candle to candle.
            c.fillRect({ 10 + i * 1.25, 100.0 - (i % 37), 1, 20.0 + (i % 11) });
            c.setStrokeColor(gfx::Color::whiteColor());
            // Half a unit in from the left edge, the middle of the one-unit body.
            c.strokeLine({ 10.5 + i * 1.25, 80.0 - (i % 13) }, { 10.5 + i * 1.25, 130.0 });
        }
    }
    state.SetItemsProcessed(state.iterations() * 240);
}
BENCHMARK(BM_AliasedCandles);

// One price cell of a quote list: right-aligned, truncated.
static void BM_DrawPriceText(benchmark::State& state)
{
    gfx::Context c({ 320, 40 }, 2);
    c.setFillColor(gfx::Color::red());
    gfx::Font font("Helvetica", 16);
    char text[16];
    int n = 0;
    for (auto _ : state) {
        // A different text from one pass to the next, always five characters, from 10.00 up to
        // 99.99.
        std::snprintf(text, sizeof text, "%d.%02d", 10 + n % 90, n % 100);
        c.drawText(text, gfx::Rect { 200, 10, 110, 20 }, font, gfx::TextAlignment::Right);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPriceText);

static void BM_MeasureChineseName(benchmark::State& state)
{
    gfx::Font font("Helvetica", 16);
    // The same name and font in each pass, so whatever the font keeps between calls shows in the
    // time.
    for (auto _ : state)
        benchmark::DoNotOptimize(font.widthOf("浦发银行"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureChineseName);

// A quote list screen: 20 rows of 4 labels; one cell changes, then the 2× frame is composited.
static void BM_UpdateCellAndComposite(benchmark::State& state)
{
    ui::HeadlessHost host;
    host.window().setScale(2);
    std::vector<ui::Label*> cells;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 4; ++col) {
            // Four columns of 80 fill the width of 320, and the 20 rows run from 64 to 464.
            auto* label = host.window().addSubview(std::make_unique<ui::Label>(ui::Rect { col * 80.0, 64 + row * 20.0, 80, 20 }));
            label->setBackgroundColor(gfx::Color::black());
            label->setTextColor(gfx::Color::whiteColor());
            label->setText("12.34");
            cells.push_back(label);
        }
    // Gets the first drawing of all 80 labels out of the way before timing.
    host.step();
    gfx::Context frame({ 320, 480 }, 2);
    int n = 0;
    for (auto _ : state) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", 10 + n % 90, n % 100);
        // Goes round the 80 cells. A cell's turn comes 80 passes later, which changes its
        // decimals, so the new text differs from the old: cell 0 goes from 10.00 to 90.80.
        cells[size_t(n) % cells.size()]->setText(text);
        base::RunLoop::main().runOnce();
        host.window().render(frame);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateCellAndComposite);

// A turned window's frame: 960 × 640 upright pixels turned into the 640 × 960 frame.
static void BM_TurnQuarter(benchmark::State& state)
{
    std::vector<uint32_t> upright(960 * 640, 0xff336699), frame(640 * 960);
    // The row stride is in bytes, four for each pixel; the target has width and height swapped.
    const gfx::PixelRows from { reinterpret_cast<uint8_t*>(upright.data()), 960, 640, 960 * 4 };
    const gfx::PixelRows to { reinterpret_cast<uint8_t*>(frame.data()), 640, 960, 640 * 4 };
    for (auto _ : state) {
        gfx::turnQuarter(from, to, state.range(0) != 0);
        benchmark::DoNotOptimize(frame.data());
    }
}
// The argument picks the direction of the turn, so both are timed.
BENCHMARK(BM_TurnQuarter)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
