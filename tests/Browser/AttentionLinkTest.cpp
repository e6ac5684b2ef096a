/*
 * Follows an attention link for a security the engine does not have open. The link's two requests
 * are checked first, then an answer is fed to the engine by hand, and the page's code label and
 * period switch are read back. The engine is a shared instance, so its trend lists are emptied at
 * the end.
 */
#include "BrowserFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/AttentionStockInfoView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "UI/Label.h"
#include "UI/SegmentedControl.h"

// A link for a security other than the open one: the page keeps the link's code for its title
// and its period change, and the current security stays as it was.
TEST_F(BrowserTest, AttentionLinkForAnotherCodeKeepsThatCode)
{
    DataEngine& engine = DataEngine::Instance();
    engine.stk_code = "SH600036";
    engine.stk_name = "招商银行";
    openBrowser().webView()->followLink(kNews + "@view=SZ000001");
    settle();
    ASSERT_EQ(topScreen(), 49);
    EXPECT_EQ(sentRequests(), (std::vector<std::string> { "2962 SZ000001 6", "2960 SZ000001 6" }));

    Bytes stock;
    put8(stock, 2);
    put16(stock, 5);
    put16(stock, 2);
    for (int32_t day : { 20250602, 20250603 }) {
        put32(stock, day);
        put32(stock, 120);
        put32(stock, 1234);
    }
    // The answer carries the low six bits of the engine's current tag, read after the link has
    // sent its requests.
    const Bytes packet = answer(uint8_t(engine.__ctag & 0x3F), 2960, stock);
    engine.procResponse(packet.data(), int(packet.size()), nullptr);
    host.step();
    auto& page = *dynamic_cast<StockAttentionViewController*>(screen(screens::kAttention));
    EXPECT_EQ(page.stockInfoView->labelCode->text(), "000001");
    EXPECT_EQ(page.stockInfoView->labelName->text(), "");

    StubNet::reset();
    ui::SegmentedControl* period = page.segCtrl;
    host.tap(period->convertPointTo(period->rectForSegment(1).center(), nullptr));
    settle();
    // The code still comes from the link; only the count changes, from 6 to 26.
    EXPECT_EQ(sentRequests(), (std::vector<std::string> { "2962 SZ000001 26", "2960 SZ000001 26" }));
    EXPECT_EQ(engine.stk_code, "SH600036");
    engine.stockAttentionTrendList.clear();
    engine.plantAttentionTrendList.clear();
}
