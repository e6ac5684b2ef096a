#include "Graphics/Context.h"
#include "Market/ViewController/StkAddBatController.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/MarketWire.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The names answer for the 50 watch-list codes from position on.
Bytes namesAnswer(const std::vector<std::string>& list, int position)
{
    Bytes p;
    put16(p, 107);
    put16(p, 0);
    put16(p, uint16_t(list.size()));
    put16(p, 50);
    for (int i = position; i < position + 50; ++i) {
        putString(p, list[size_t(i)]);
        putString(p, "股票" + list[size_t(i)].substr(2));
        p.insert(p.end(), 26, 0);
    }
    return p;
}

// One page of the batch editor at 320 x 480 @2x: a names answer of 50 rows taken in (footer,
// title, table reloaded) and the window drawn with the bar over the table.
void BM_BatchEditorPage(benchmark::State& state)
{
    testing_support::HeadlessShell shell;
    DataEngine& engine = DataEngine::Instance();
    engine.bInitStatus = false;
    engine.selfselstocklist.clear();
    for (int i = 0; i < 100; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "SZ%06d", i + 1);
        engine.selfselstocklist.push_back(code);
    }
    QelViewControllerMgr::Instance().switchCurView(StkAddBatController::kScreenId);
    shell.host.finishAnimations();
    shell.host.step();
    const uint8_t tag = uint8_t(2 << 6 | (engine.__ctag & 0x3F));
    const Bytes pages[] { answer(tag, 2955, namesAnswer(engine.selfselstocklist, 0)),
                          answer(tag, 2955, namesAnswer(engine.selfselstocklist, 50)) };
    gfx::Context frame({ 320, 480 }, 2);
    size_t n = 0;
    for (auto _ : state) {
        const Bytes& page = pages[n++ % 2];
        engine.procResponse(page.data(), int(page.size()), nullptr);
        if (state.range(0))
            shell.host.window().snapshot(frame);
        else
            shell.host.window().layoutIfNeeded();
    }
    benchmark::DoNotOptimize(engine.selstockeditlist.size());
}
// 1: taken in and drawn; 0: taken in and laid out only.
BENCHMARK(BM_BatchEditorPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
