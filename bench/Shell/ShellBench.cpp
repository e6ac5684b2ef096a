#include "Graphics/Context.h"
#include "UI/Window.h"
#include "tests/Support/HeadlessShell.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Peak resident set of this process, in kilobytes.
long peakRssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The shell on the headless host: the first screen, then ten screens opened and drawn one after
// another as a user would reach them; the figure is the process's peak RSS afterwards.
void BM_OpenTenScreens(benchmark::State& state)
{
    {
        testing_support::HeadlessShell shell;
        ui::HeadlessHost& host = shell.host;
        QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
        for (auto _ : state) {
            for (int id : { 1, 3, 4, 5, 7, 9, 12, 13, 16, 44 }) {
                registry.switchCurView(id);
                host.finishAnimations();
                benchmark::DoNotOptimize(host.window().snapshot(2));
            }
            registry.popToRootView();
            host.finishAnimations();
        }
        state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
    }
    // Each run of the benchmark builds the screens again on its own host.
}

BENCHMARK(BM_OpenTenScreens)->Unit(benchmark::kMillisecond);

} // namespace
