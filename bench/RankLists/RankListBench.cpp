#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/View/RowComparators.h"
#include "Market/View/StockListView.h"
#include "Util/Util.h"
#include "bench/Support/ListFrames.h"
#include "tests/Support/RankListAnswer.h"

namespace {

// A ranking answer with the default rank columns taken in (header and rows rebuilt, both tables
// refilled) and the frame it causes drawn at 320 x 480 @2x.
void BM_RankPageFillAndDraw(benchmark::State& state)
{
    fnd::plist::writeFile(Util::getFilePath("FieldSettings.plist"), DataEngine::defaultFieldSettings());
    bench_support::ListWindow w;
    auto* list = w.add<StockListView>(gfx::Rect { 0, 64, 320, 367 });
    list->setViewType(StockListView::kRankViewType);
    w.host.step();
    const Bytes first = w.frames.answerOf(2955, listPayload(0, 509, 95, wireRows(20)));
    const Bytes second = w.frames.answerOf(2955, listPayload(0, 509, 95, wireRows(20, 20)));
    w.frames.takeAndDraw(state, { &first, &second });
    benchmark::DoNotOptimize(list->m_rows.size());
}
BENCHMARK(BM_RankPageFillAndDraw)->Unit(benchmark::kMillisecond);

// The local sort of a full watch list (100 rows) by each sort column id, from the answer's order.
void BM_LocalSortOf100Rows(benchmark::State& state)
{
    const int id = int(state.range(0));
    std::vector<StockList> answer(100);
    for (size_t i = 0; i < answer.size(); ++i) {
        StockList& s = answer[i];
        const int k = int((i * 37) % 100);
        s.code = "SZ" + std::to_string(300000 + k);
        s.lastcloseprice = 1000;
        s.newprice = 900 + k * 2;
        s.vol = s.amount = s.zf7day = s.hs7day = s.zf30day = s.hs30day = s.ddz = s.ddx60 = s.ddy60 = k * 11;
        s.ddx = s.ddy = int16_t(k - 50);
        s.ddxRedDayNum = s.ddxRedNum = int16_t(k % 10);
    }
    // Copies are made outside the timing a batch at a time: pausing the clock around every sort
    // would cost more than the sort.
    constexpr size_t kBatch = 64;
    std::vector<std::vector<StockList>> batch(kBatch);
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        for (auto& rows : batch)
            rows = answer;
        state.ResumeTiming();
        for (auto& rows : batch) {
            sortStockRows(rows, id, 0);
            benchmark::DoNotOptimize(rows.data());
        }
    }
}
BENCHMARK(BM_LocalSortOf100Rows)->DenseRange(1, 16)->Unit(benchmark::kMicrosecond);

} // namespace
