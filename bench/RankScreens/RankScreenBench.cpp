#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/StockListView.h"
#include "Market/View/SelfSelListView.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "QelViewControllerMgr.h"
#include "Util/Util.h"
#include "bench/Support/ListFrames.h"
#include "tests/Support/HeadlessShell.h"
#include "tests/Support/RankListAnswer.h"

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
    testing_support::HeadlessShell shell;
    bench_support::Frames frames(shell.host);
    DataEngine::Instance().bInitStatus = false;
    QelViewControllerMgr::Instance().switchCurView(1001, 0);
    shell.host.finishAnimations();
    shell.host.step();
    const Bytes index = frames.answerOf(2207, indexSummary());
    const Bytes first = frames.answerOf(2955, listPayload(0, 509, 95, wireRows(20)));
    const Bytes second = frames.answerOf(2955, listPayload(0, 509, 95, wireRows(20, 20)));
    frames.take(index);
    auto* screen = dynamic_cast<StockListViewController*>(QelViewControllerMgr::Instance().view_array[2]);
    frames.takeAndDraw(state, { &first, &second }, [&] { screen->ticker()->handleTimer(); });
    benchmark::DoNotOptimize(screen->list()->m_rows.size());
}
BENCHMARK(BM_RankingScreenFrame)->Unit(benchmark::kMillisecond);

// A watch-list page: the answer for its codes taken in (header of the fifteen default columns,
// local sort by change rate, 20 rows filled) and the screen drawn at 320 x 480 @2x.
void BM_WatchListPage(benchmark::State& state)
{
    fnd::plist::writeFile(Util::getFilePath("FieldSettings.plist"), DataEngine::defaultFieldSettings());
    testing_support::HeadlessShell shell;
    bench_support::Frames frames(shell.host);
    DataEngine& engine = DataEngine::Instance();
    engine.bInitStatus = false;
    const std::vector<WireRow> rows = wireRows(40);
    engine.selfselstocklist.clear();
    for (const WireRow& row : rows)
        engine.selfselstocklist.push_back(row.code);
    QelViewControllerMgr::Instance().switchCurView(7);
    shell.host.finishAnimations();
    shell.host.step();
    auto* screen = dynamic_cast<SelfSelListViewController*>(QelViewControllerMgr::Instance().view_array[7]);
    screen->list()->m_typeid = 1;
    engine.list_wRow = 107;
    const Bytes page = frames.answerOf(2955, listPayload(107, 509, 40, rows));
    frames.takeAndDraw(state, { &page });
    benchmark::DoNotOptimize(screen->list()->m_rows.size());
}
BENCHMARK(BM_WatchListPage)->Unit(benchmark::kMillisecond);

} // namespace
