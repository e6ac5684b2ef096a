#include "Foundation/PropertyList.h"
#include "Graphics/Context.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/StockListView.h"
#include "Market/View/SelfSelListView.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "QelViewControllerMgr.h"
#include "UI/Window.h"
#include "Util/Util.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/RankListAnswer.h"

#include <benchmark/benchmark.h>

namespace {

Bytes indexSummary()
{
    Bytes p;
    put16(p, 3);
    for (const char* name : { "沪指", "深指", "沪深300" }) {
        putString(p, name);
        put8(p, 2);
        put32(p, 325012);
        put32(p, 320000);
        put32(p, 98765);
    }
    return p;
}

// One frame of the ranking screen (list menu 1001) at 320 x 480 @2x: a page answer taken in (the
// list's header and 20 rows rebuilt, the title), the ticker's step, and the whole window drawn
// with tab bar, scroll bar, strip and toolbar.
void BM_RankingScreenFrame(benchmark::State& state)
{
    fnd::plist::writeFile(Util::getFilePath("FieldSettings.plist"), DataEngine::defaultFieldSettings());
    DataEngine& engine = DataEngine::Instance();
    {
        testing_support::HeadlessShell shell;
        ui::HeadlessHost& host = shell.host;
        host.window().setScale(2);
        engine.bInitStatus = false;
        QelViewControllerMgr::Instance().switchCurView(1001, 0);
        host.finishAnimations();
        host.step();
        const uint8_t tag = engine.__ctag & 0x3F;
        const Bytes index = answer(tag, 2207, indexSummary());
        engine.procResponse(index.data(), int(index.size()), nullptr);
        auto* screen = dynamic_cast<StockListViewController*>(QelViewControllerMgr::Instance().view_array[2]);
        const Bytes pages[] { answer(tag, 2955, listPayload(0, 509, 95, wireRows(20))),
                              answer(tag, 2955, listPayload(0, 509, 95, wireRows(20, 20))) };
        gfx::Context frame(host.window().bounds().size, 2);
        size_t n = 0;
        for (auto _ : state) {
            const Bytes& page = pages[n++ % 2];
            engine.procResponse(page.data(), int(page.size()), nullptr);
            screen->ticker()->handleTimer();
            host.window().displayIfNeeded();
            host.window().render(frame);
        }
        benchmark::DoNotOptimize(screen->list()->m_rows.size());
    }
}
BENCHMARK(BM_RankingScreenFrame)->Unit(benchmark::kMillisecond);

// A watch-list page: the answer for its codes taken in (header of the fifteen default columns,
// local sort by change rate, 20 rows filled) and the screen drawn at 320 x 480 @2x.
void BM_WatchListPage(benchmark::State& state)
{
    fnd::plist::writeFile(Util::getFilePath("FieldSettings.plist"), DataEngine::defaultFieldSettings());
    DataEngine& engine = DataEngine::Instance();
    {
        testing_support::HeadlessShell shell;
        ui::HeadlessHost& host = shell.host;
        host.window().setScale(2);
        engine.bInitStatus = false;
        const std::vector<WireRow> rows = wireRows(40);
        engine.selfselstocklist.clear();
        for (const WireRow& row : rows)
            engine.selfselstocklist.push_back(row.code);
        QelViewControllerMgr::Instance().switchCurView(7);
        host.finishAnimations();
        host.step();
        auto* screen = dynamic_cast<SelfSelListViewController*>(QelViewControllerMgr::Instance().view_array[7]);
        screen->list()->m_typeid = 1;
        engine.list_wRow = 107;
        const uint8_t tag = engine.__ctag & 0x3F;
        const Bytes page = answer(tag, 2955, listPayload(107, 509, 40, rows));
        gfx::Context frame(host.window().bounds().size, 2);
        for (auto _ : state) {
            engine.procResponse(page.data(), int(page.size()), nullptr);
            host.window().displayIfNeeded();
            host.window().render(frame);
        }
        benchmark::DoNotOptimize(screen->list()->m_rows.size());
    }
}
BENCHMARK(BM_WatchListPage)->Unit(benchmark::kMillisecond);

} // namespace
