/*
 * Measures how long the fund holdings list takes to redraw a filled page. A fixture puts a column
 * dictionary into the shared trade engine, feeds it a ten-row reply, then creates the list and
 * draws it once. The timed loop only marks the list dirty and has the window display it.
 */
#include "Hosts/HeadlessHost.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/FundHoldingTableController.h"
#include "Trade/View/TradeQueryList.h"
#include "UI/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// The fund holdings list at 320 x 392 in a window drawn at 2x, a ten-row page of a reply read
// under a column dictionary of eight.
struct HoldingsList {
    HoldingsList()
    {
        host.window().setScale(2);
        TradeDataEngine& engine = TradeDataEngine::Instance();
        const auto& replies = TradeDataEngine::kDictionaryReplies;
        // The dictionary goes into the slot with the same index as 11907 in kDictionaryReplies.
        // Titles and field tags pair up by position.
        engine.columnDictionaries[size_t(std::find(replies.begin(), replies.end(), 11907) - replies.begin())] = {
            { "基金名称", "基金代码", "币种", "实际份额", "可用份额", "基金市值", "分红方式", "基金公司" },
            { "1091", "1090", "1028", "1092", "1098", "1065", "1096", "1089" }
        };
        std::string text = "8=QEL1.0|21004=11907|1289=25|21000=10|";
        for (int i = 0; i < 10; ++i)
            text += "21002=" + std::to_string(i) + "|1091=澜屿成长混合" + std::to_string(i) + "|1090=16000" +
                    std::to_string(i) + "|1028=0|1092=12000.00|1098=11000.00|1065=13560.00|1096=0|1089=澜屿基金|21003=|";
        // The text is written with bars for legibility; the parser gets the \x01 separator of FIX
        // messages.
        std::replace(text.begin(), text.end(), '|', '\x01');
        engine.TYPE11906 = FundHoldingTableController::kRequestType;
        engine.ExplanFixString(text.c_str(), text.size(), nullptr);
        list = host.window().addSubview(WTListViewBase::create<TradeQueryList>(
            gfx::Rect { 0, 64, 320, 392 }, nullptr, FundHoldingTableController::holdingQuery()));
        list->drawPaint();
        host.step();
    }
    // The engine is a singleton and outlives the fixture, so the dictionaries are emptied for
    // whatever runs next.
    ~HoldingsList() { TradeDataEngine::Instance().columnDictionaries = {}; }

    ui::HeadlessHost host;
    TradeQueryList* list { nullptr };
};

} // namespace

// One full redraw of a ten-row page with eight dictionary columns.
static void BM_FundHoldingsTenRowPage(benchmark::State& state)
{
    HoldingsList holdings;
    for (auto _ : state) {
        // Without this mark displayIfNeeded would find nothing to draw.
        holdings.list->setNeedsDisplay();
        holdings.host.window().displayIfNeeded();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FundHoldingsTenRowPage)->Unit(benchmark::kMicrosecond);
