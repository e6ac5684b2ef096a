// The program in this process against qel-sim: the stock intraday screen shows the K-line page
// of a stock, which loads its bars and quote from the market server when it comes into view; the company-data link opens the
// in-app browser on the news server's page.
#include "Core/RunLoop.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/MinuteInfoPriceLabel.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/View/KLineView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BrowserSettings.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Simulator/MarketData.h"
#include "UI/Button.h"
#include "UI/WebView.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/Patience.h"

namespace {

// The first Shanghai or Shenzhen stock of the generated market.
struct Stock {
    std::string code, name;
};

Stock firstStock(const sim::MarketData& market)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const sim::Security& s = market.security(i);
        if (s.kind != sim::SecurityKind::Stock || !(s.code.starts_with("SH") || s.code.starts_with("SZ")))
            continue;
        return { s.code, s.name };
    }
    return {};
}

// The program against a qel-sim of the first seed.
class KLinePageEndToEnd : public testing_support::SimShellTest {
protected:
    KLinePageEndToEnd() : SimShellTest({ "--seed", "1" }) {}
};

} // namespace

TEST_F(KLinePageEndToEnd, StockPageLoadsItsBarsAndOpensTheCompanyDataPage)
{
    const int web = sim.port("web");
    ASSERT_GT(web, 0) << sim.errors();
    const sim::MarketData market { 1 };
    const Stock stock = firstStock(market);
    ASSERT_FALSE(stock.code.empty());

    DataEngine& engine = DataEngine::Instance();
    ASSERT_TRUE(startShell()) << sim.errors();
    base::RunLoop& loop = base::RunLoop::main();
    QelViewControllerMgr& registry = QelViewControllerMgr::Instance();
    BrowserSettings::Instance().newsHost = "127.0.0.1:" + std::to_string(web);

    engine.stk_code = stock.code;
    engine.stk_type = 1;
    engine.nMinViewPageNumber = 1;
    registry.switchCurView(screens::kStock);
    host.finishAnimations();
    auto* screen = dynamic_cast<MinuteViewController*>(host.topViewController());
    ASSERT_NE(screen, nullptr);
    KlineInScrollViewController* page = screen->klineVC.get();
    ASSERT_EQ(screen->curPage, 1);
    page->processRefresh(false);
    ASSERT_TRUE(loop.runUntil([&] { return engine.stk_kline.size() == 100 && engine.stk_dynamic; },
                              testing_support::kPatienceSeconds))
        << engine.stk_kline.size() << " bars";
    // The server's quote moves with its session clock: the bar shows the one that arrived.
    const std::string price = engine.stk_dynamic->getNewPriceStringEx();
    EXPECT_NE(price.find('.'), std::string::npos) << price;
    EXPECT_EQ(page->minInfoBar->newPrice->text(), price);
    EXPECT_EQ(page->title(), "K线");
    EXPECT_NE(page->titleC->titleStr().find(stock.code.substr(2)), std::string::npos);
    ASSERT_TRUE(host.renderPNG("kline_page_end_to_end.png", 2));

    engine.isShowF10Alert = false;
    engine.nF10InfoIndex = 0;
    host.tap(page->minInfoBar->BTN2);
    host.finishAnimations();
    auto* browser = dynamic_cast<BroPageController*>(registry.view_array[screens::kBrowser]);
    ASSERT_EQ(host.topViewController(), browser);
    EXPECT_EQ(browser->titleC->titleStr(), "F10");
    ASSERT_TRUE(loop.runUntil([&] { return !browser->webView()->isLoading() && !browser->webView()->isHidden(); },
                              testing_support::kPatienceSeconds));
    EXPECT_EQ(browser->webView()->pageTitle(), stock.name + " 公司资料");
    EXPECT_NE(browser->webView()->pageText().find("证券代码：" + stock.code.substr(2)), std::string::npos)
        << browser->webView()->pageText();
    registry.popToRootView();
    host.finishAnimations();
    EXPECT_EQ(stopShell(), 0);
}
