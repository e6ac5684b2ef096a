/*
 * Runs the program in this process against the simulator and compares what its screens draw with
 * what the data engine holds. One test goes from a stock to an index, to a futures contract and to
 * that contract's trade list. Each stage asks for a security or screen, turns the run loop until
 * the screen is on top and its data has arrived, then steps the host before reading the result.
 * The stages share the engine and the screen registry, so the later waits have to tell new data
 * from what the stage before left behind.
 */
#include "Core/RunLoop.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/View/PriceVolumeListView.h"
#include "Market/ViewController/PriceVolumeListController.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/SimShellFixture.h"

#include <algorithm>
#include <string>

namespace {

// Returns copies of the texts, so they stay valid when the recording is replaced by the next
// stage's.
std::vector<std::string> textsOf(const gfx::Recording& recording, const ui::View* view)
{
    std::vector<std::string> out;
    for (const gfx::DrawOp* op : testing_support::opsOf(recording, view, gfx::DrawOp::Kind::Text))
        out.push_back(op->text);
    return out;
}

bool shows(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

using PanelsAgainstSim = testing_support::SimShellTest;

} // namespace

// The program in this process against qel-sim: a stock, an index and a futures contract looked
// up as the keypad does, each shown on its placeholder screen with the served quote in its panels.
TEST_F(PanelsAgainstSim, StockIndexAndFuturesPanelsShowTheServedQuote)
{
    DataEngine& engine = DataEngine::Instance();
    launch([](Qel_IphoneAppDelegate& shell) { shell.lookupCode = "SH600103"; });
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    auto& stockScreen = dynamic_cast<MinuteViewController&>(*registry.view_array[screens::kStock]);

    ASSERT_TRUE(loop.runUntil([&] {
        return host.topViewController() == &stockScreen && engine.stk_dynamic && engine.buyselldata &&
               !engine.pricevolumeList.empty() && engine.stk_minute;
    }, 30)) << "the stock's chart with its quote, book, ticks and minutes";
    host.step();
    gfx::Recording recording = host.record();
    const auto grid = textsOf(recording, stockScreen.baseInfoV);
    // Thirteen pairs, label first: an even index is a label and the next one its value.
    ASSERT_EQ(grid.size(), 26u);
    EXPECT_EQ(grid[0], "最新:");
    EXPECT_EQ(grid[1], engine.stk_dynamic->getNewPriceString());
    EXPECT_EQ(grid[25], engine.stk_dynamic->getLastCloseString());
    const auto book = textsOf(recording, stockScreen.buySellV);
    ASSERT_EQ(book.size(), 14u + 20u) << "frame texts and ten levels";
    // The first text after the fourteen of the frame belongs to item 4 of the book, not to item 0.
    EXPECT_EQ(book[14], engine.buyselldata->buysellitem[4].getPriceString()) << "sell 1 first";
    const auto ticks = textsOf(recording, stockScreen.buySellDeV);
    // Three header texts and three per trade, so 5 trades give 18 and 12 or more give 39.
    EXPECT_EQ(ticks.size(), 3 + 3 * std::min<size_t>(12, engine.pricevolumeList.size()));
    EXPECT_EQ(ticks.back(), engine.pricevolumeList.back().getVolumeString()) << "the newest trade last";

    // The index as the keypad opens it: its chart screen with the breadth rows.
    registry.isneedautoswitch = true;
    // The test does not switch the screen here. It sets the flag, sends the request and leaves the
    // change of screen to the program, which the wait below looks for.
    engine.requestSecuritySData("SH000001");
    auto& indexScreen = dynamic_cast<MinuteDPViewController&>(*registry.view_array[screens::kIndex]);
    ASSERT_TRUE(loop.runUntil([&] {
        // The stock's quote may still be in stk_dynamic, so the code of the static record is what
        // tells that the index has arrived.
        return host.topViewController() == &indexScreen && engine.updowninfo && engine.stk_dynamic &&
               engine.securitystaticlist && engine.securitystaticlist->code == "SH000001";
    }, 30));
    host.step();
    recording = host.record();
    const auto indexGrid = textsOf(recording, indexScreen.baseInfoV);
    ASSERT_EQ(indexGrid.size(), 26u);
    EXPECT_EQ(indexGrid[6], "成交额:");
    EXPECT_EQ(indexGrid[25], engine.updowninfo->getDownFallString());

    // A futures contract: its screen with the figures grid beside the chart.
    registry.isneedautoswitch = true;
    engine.requestSecuritySData("IF2612");
    auto& futuresScreen = dynamic_cast<FuturesMinuteViewController&>(*registry.view_array[screens::kFuturesChart]);
    ASSERT_TRUE(loop.runUntil([&] {
        return host.topViewController() == &futuresScreen && engine.securitydynamiclist && engine.securitystaticlist &&
               engine.securitystaticlist->code == "IF2612";
    }, 30));
    host.step();
    recording = host.record();
    const auto futures = textsOf(recording, futuresScreen.baseInfoV);
    ASSERT_EQ(futures.size(), 28u) << "15 rows, two without a label";
    EXPECT_EQ(futures[6], "最新");
    EXPECT_EQ(futures[7], engine.securitydynamiclist->getNewPriceString());
    // Two rows lack a label, so pairs do not line up over the whole grid and this value is looked
    // for at any position.
    EXPECT_TRUE(shows(futures, engine.securitystaticlist->getTotalEquityString()));

    // Screen 37 with the contract's latest trades, as the futures screen's trade page asks.
    registry.switchCurView(screens::kPriceVolume);
    auto& tradesScreen = dynamic_cast<PriceVolumeListController&>(*registry.view_array[screens::kPriceVolume]);
    // Emptied before the refresh, otherwise ticks held from the screen before could meet the wait
    // below at once.
    engine.pricevolumeList.clear();
    tradesScreen.processRefresh(true);
    ASSERT_TRUE(loop.runUntil([&] { return host.topViewController() == &tradesScreen && !engine.pricevolumeList.empty(); }, 30));
    host.step();
    const auto& rows = tradesScreen.listRowView->m_rows;
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 20u);
    // 15 trades give 15 rows and 20 give 20; of 21 the oldest is left out and there are still 20.
    EXPECT_EQ(rows.size(), std::min<size_t>(20, engine.pricevolumeList.size() - (engine.pricevolumeList.size() > 20)));
    // A time of hours and minutes alone stays far below this: 15:00 is 1500, while 9:30:00 with
    // its seconds is 93000.
    EXPECT_GE(engine.pricevolumeList.back().dtime, 93000) << "futures ticks carry their seconds";
    for (const ITEM_ROW& row : rows)
        EXPECT_FALSE(row.m_items[4].m_title.empty()) << "every trade has its nature";
    EXPECT_EQ(stopShell(), 0);
}
