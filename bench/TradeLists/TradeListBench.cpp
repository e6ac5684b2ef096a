#include "Hosts/HeadlessHost.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/BargainTableController.h"
#include "Trade/View/TradeQueryList.h"
#include "UI/Window.h"
#include "tests/Support/DealsPage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Today's deals list at 320 x 392 in a window drawn at 2x, a ten-row page taken in, with the
// fixed columns or a column dictionary of eight.
struct DealsList {
    explicit DealsList(bool dictionary)
    {
        host.window().setScale(2);
        TradeDataEngine& engine = TradeDataEngine::Instance();
        auto& slot = engine.columnDictionaries[size_t(std::find(TradeDataEngine::kDictionaryReplies.begin(),
                                                                 TradeDataEngine::kDictionaryReplies.end(), 11141)
                                                       - TradeDataEngine::kDictionaryReplies.begin())];
        slot = {};
        if (dictionary)
            slot = { { "证券代码", "证券名称", "买卖标志", "成交价格", "成交数量", "成交金额", "成交时间", "合同号" },
                     { "1036", "1037", "1026", "1048", "1047", "1049", "1046", "1042" } };
        std::string text = "8=QEL1.0|21004=11141|" + testing_support::dealsPage(23, 0, 10);
        std::replace(text.begin(), text.end(), '|', '\x01');
        engine.ExplanFixString(text.c_str(), text.size(), nullptr);
        list = host.window().addSubview(WTListViewBase::create<TradeQueryList>(
            gfx::Rect { 0, 64, 320, 392 }, nullptr, BargainTableController::bargainQuery()));
        list->drawPaint();
        host.step();
    }
    ~DealsList() { TradeDataEngine::Instance().columnDictionaries = {}; }

    ui::HeadlessHost host;
    TradeQueryList* list { nullptr };
};

void redraw(benchmark::State& state)
{
    DealsList deals(state.range(0) != 0);
    for (auto _ : state) {
        deals.list->setNeedsDisplay();
        deals.host.window().displayIfNeeded();
    }
    state.SetItemsProcessed(state.iterations());
}

void fillRows(benchmark::State& state)
{
    DealsList deals(state.range(0) != 0);
    for (auto _ : state) {
        deals.list->FillRows();
        benchmark::DoNotOptimize(deals.list->m_rows.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// A finger sliding sideways over the list, one column each move, back and forth; each move is
// followed by the frame it causes.
void columnStep(benchmark::State& state)
{
    DealsList deals(true);
    ui::HeadlessHost& host = deals.host;
    host.touchDown({ 300, 264 });
    double x = 300;
    int direction = -1;
    for (auto _ : state) {
        x += direction * 41;
        host.touchMove({ x, 264 });
        host.window().displayIfNeeded();
        if (x < 60 || x > 300)
            direction = -direction;
    }
    host.touchUp({ x, 264 });
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// One full redraw of a ten-row page: fixed columns (0), a dictionary of eight (1).
static void BM_RedrawTenRowPage(benchmark::State& state) { redraw(state); }
BENCHMARK(BM_RedrawTenRowPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rows of a ten-record reply.
static void BM_FillRowsFromTenRecords(benchmark::State& state) { fillRows(state); }
BENCHMARK(BM_FillRowsFromTenRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_ColumnStepDuringDrag(benchmark::State& state) { columnStep(state); }
BENCHMARK(BM_ColumnStepDuringDrag)->Unit(benchmark::kMicrosecond);
