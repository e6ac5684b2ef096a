/*
 * Times the stock pool screen on a headless shell: one run redraws only the chart panel, the other
 * takes in a list page and draws the window. Both first hand the engine a pool configuration,
 * choose a pool and then open screen 42, in that order. Answers are built as wire packets and go
 * through procResponse, so the views are filled from packets and not set by hand. The packets are
 * made before the timed loops, which leaves their encoding out of the figures.
 */
#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/StockPoolListView.h"
#include "Market/View/StockPoolPanelView.h"
#include "Market/ViewController/StockPoolViewController.h"
#include "QelViewControllerMgr.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/PoolAnswers.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace pool_answers;

// Screen 42 on the headless shell with the sample configuration, showing pool `index`.
StockPoolViewController& showPool(testing_support::HeadlessShell& shell, int flatIndex, int displayType)
{
    DataEngine& engine = DataEngine::Instance();
    engine.bInitStatus = false;
    // The packet carries the low six bits of __ctag, so the tag is read from the engine at the
    // moment an answer is built.
    const Bytes config = answer(uint8_t(engine.__ctag & 0x3F), 2949, configAnswer(samplePools()));
    engine.procResponse(config.data(), int(config.size()), nullptr);
    // Set before the switch, so the chosen pool is already in place when the screen opens.
    engine.subStockPoolIndex = flatIndex;
    QelViewControllerMgr::Instance().switchCurView(StockPoolViewController::kScreenId, displayType);
    shell.host.finishAnimations();
    shell.host.step();
    return *dynamic_cast<StockPoolViewController*>(QelViewControllerMgr::Instance().view_array[42]);
}

std::vector<Point> dayMinutes()
{
    std::vector<Point> out;
    for (int i = 0; i < 241; ++i) {
        // Minutes since midnight, with the midday break skipped: i = 120 gives 690 (11:30), and i
        // = 121 gives 570 + 121 + 89 = 780 (13:00). The next line turns 690 into 1130 and keeps
        // prices within 970 to 1030.
        const int m = 570 + i + (i > 120 ? 89 : 0);
        out.push_back({ m / 60 * 100 + m % 60, 1000 + (i * 37 % 61) - 30 });
    }
    return out;
}

std::vector<Point> eightDays()
{
    std::vector<Point> out;
    for (int i = 0; i < 8; ++i) {
        // Odd days close 30 above the open, even days 20 below, so both candle directions are
        // drawn. Day 3 opens at 1030, closes at 1060 and spans 1020 to 1070.
        const int open = 1000 + 10 * i, close = i % 2 ? open + 30 : open - 20;
        out.push_back({ 20261201 + i, open, std::max(open, close) + 10, std::min(open, close) - 10, close });
    }
    return out;
}

// One panel frame at 320 x 480 @2x: two 241-point minute charts and an 8-day K-line chart, each
// with its marks, drawn again into a kept frame (the panel alone is redrawn).
void BM_PoolPanelFrame(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    StockPoolViewController& screen = showPool(shell, 1, 2);
    std::vector<PanelItem> items(3);
    for (size_t i = 0; i < 3; ++i) {
        items[i].quote.code = "SH60000" + std::to_string(i);
        items[i].attachType = i == 1 ? 2 : 1;
        items[i].points = i == 1 ? eightDays() : dayMinutes();
        // The first mark is taken from a point that is plotted: day 3 gives 20261204, while minute
        // 150 gives 1329, split below into hour 13 and minute 29.
        const int at = items[i].points[i == 1 ? 3 : 150].date;
        items[i].entries = { i == 1 ? Entry { 22, packed(at, 10, 0), 1000 } : Entry { 12, packed(kToday, at / 100, at % 100), 1000 },
                             { 12, packed(20261206, 10, 0), 1000 } };
    }
    DataEngine& engine = DataEngine::Instance();
    const Bytes page = answer(uint8_t(engine.__ctag & 0x3F), 2951, pageAnswer(12, 7, items));
    engine.procResponse(page.data(), int(page.size()), nullptr);
    gfx::Context frame({ 320, 480 }, 2);
    // The first full draw happens here, outside the loop, so the timed passes only redraw the
    // panel into the same frame.
    shell.host.window().snapshot(frame);
    for (auto _ : state) {
        screen.panelView->setNeedsDisplay();
        shell.host.window().snapshot(frame);
    }
    benchmark::DoNotOptimize(screen.panelView->m_rows.size());
}
BENCHMARK(BM_PoolPanelFrame)->Unit(benchmark::kMillisecond);

// One list page of 20 members at 320 x 480 @2x: the answer taken in (rows, header, grid) and the
// window drawn into a kept frame.
void BM_PoolListPage(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    StockPoolViewController& screen = showPool(shell, 0, 1);
    std::vector<Member> rows(20);
    for (int i = 0; i < 20; ++i) {
        // Starting at 10 keeps the suffix at two digits, so the codes run from SH600010 to
        // SH600029 at equal length.
        rows[size_t(i)].quote.code = "SH6000" + std::to_string(10 + i);
        rows[size_t(i)].quote.newprice = 980 + 3 * i;
        rows[size_t(i)].in_time = i % 2 ? packed(kToday, 10, i) : packed(20261201, 14, 0);
    }
    DataEngine& engine = DataEngine::Instance();
    const Bytes page = answer(uint8_t(engine.__ctag & 0x3F), 2950, memberAnswer(11, 45, rows));
    gfx::Context frame({ 320, 480 }, 2);
    for (auto _ : state) {
        engine.procResponse(page.data(), int(page.size()), nullptr);
        shell.host.window().snapshot(frame);
    }
    benchmark::DoNotOptimize(screen.listView->m_rows.size());
}
BENCHMARK(BM_PoolListPage)->Unit(benchmark::kMillisecond);

} // namespace
