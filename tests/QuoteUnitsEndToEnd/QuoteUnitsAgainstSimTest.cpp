// The program in this process against qel-sim, frozen at the tests' trading moment: what the
// screens show of a security is that security's, in the units the figures are meant in. The
// expected figures come from qel-sim's generated market of the same seed and day.
#include "Market/CustomClasses/FloatPanel.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/FutureMinuteHViewController.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Simulator/TradingSession.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/ListColumns.h"
#include "Market/CustomClasses/hasDetailLabelCell.h"
#include "Market/CustomClasses/MinuteInfoPriceLabel.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Market/DataProvider/L2ExBuySellItem.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/UpDownInfo.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/DelegateQueueView.h"
#include "Market/View/KLineView.h"
#include "Market/View/PanKouView.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/PanKouViewController.h"
#include "Market/ViewController/StockListViewController.h"
#include "Market/View/StockListView.h"
#include "Simulator/MarketData.h"
#include "UI/ScrollView.h"
#include "tests/Support/DrawnOps.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SimShellFixture.h"
#include "tests/Support/TradingMoment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

namespace {

using testing_support::kPatienceSeconds;

// What qel-sim generated, to hold the screens against.
const sim::MarketData& market()
{
    static const sim::MarketData generated { 1, testing_support::kTradingDate };
    return generated;
}

size_t indexOf(const std::string& code)
{
    const int i = market().indexOf(code);
    EXPECT_GE(i, 0) << code;
    return size_t(std::max(i, 0));
}

// The price of the security at the frozen moment, as the price box shows it.
std::string priceNow(const std::string& code)
{
    const size_t i = indexOf(code);
    const sim::Security& s = market().security(i);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", s.decimals,
                  market().minutes(i)[testing_support::kSessionMinute - 1].price / std::pow(10.0, s.decimals));
    return text;
}

// Today's shares so far against the float, in percent with two decimals: the turnover.
std::string turnoverNow(const std::string& code)
{
    const size_t i = indexOf(code);
    const auto& minutes = market().minutes(i);
    const double shares = std::accumulate(minutes.begin(), minutes.begin() + testing_support::kSessionMinute, 0.0,
                                          [](double sum, const sim::MinuteBar& m) { return sum + double(m.volume); });
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", shares * 100 / double(market().security(i).floatShares));
    return text;
}

class QuoteUnits : public testing_support::SimShellTest {
protected:
    QuoteUnits() = default;
    explicit QuoteUnits(std::vector<std::string> simOptions) : SimShellTest(std::move(simOptions)) {}

    // The program started on the chart of `code`, its static data and quote held.
    MinuteViewController* lookUp(const std::string& code)
    {
        launch([&](Qel_IphoneAppDelegate& app) { app.lookupCode = code; });
        auto* screen = dynamic_cast<MinuteViewController*>(registry().view_array[screens::kStock]);
        const bool shown = until([&] {
            return host.topViewController() == screen && engine().securitystaticlist
                && engine().securitystaticlist->code == code && engine().stk_dynamic && !engine().isbusy;
        }, kPatienceSeconds);
        return shown ? screen : nullptr;
    }
    StockListView& listOnTop()
    {
        return *dynamic_cast<StockListViewController&>(*host.topViewController()).list();
    }
    // The row of `code` in the list on top, once its page `row` has come; -1 when it never does.
    int rowOf(int listRow, const std::string& code)
    {
        StockListView& list = listOnTop();
        int found = -1;
        until([&] {
            for (size_t k = 0; list.m_row == listRow && k < list.m_rows.size(); ++k)
                if (list.m_rows[k].code == code)
                    found = int(k);
            return found >= 0;
        }, kPatienceSeconds);
        return found;
    }
    std::vector<std::string> drawnTexts(const ui::View* view)
    {
        host.step();
        const gfx::Recording recording = host.record();
        std::vector<std::string> texts;
        for (const gfx::DrawOp* op : testing_support::opsOf(recording, view, gfx::DrawOp::Kind::Text))
            texts.push_back(op->text);
        return texts;
    }
};

} // namespace

// The stock screen's bar followed the index the user opened next; then a row of the A+H list is
// opened whose code the server has no quote for: the bar shows "--", not the index's figures.
// The real 平和保险 row then shows its own quote, which qel-sim serves like any share's.
TEST_F(QuoteUnits, ShareWithoutQuoteShowsDashesAndTheHongKongShareItsOwn)
{
    MinuteViewController* stock = lookUp("SH600103");
    ASSERT_NE(stock, nullptr) << sim.errors();

    registry().popToRootView();  // home again; the screen stays with the registry
    host.finishAnimations();
    registry().switchCurView(screens::kIndexMenu, 101);  // 大盘指数, as the home page opens it
    engine().requestStockList(101, 233, 0, 0, 0, 20);
    host.finishAnimations();
    const int composite = rowOf(101, "SH000001");
    ASSERT_GE(composite, 0);
    tapListRow(listOnTop(), composite);
    host.finishAnimations();
    const std::string indexPrice = priceNow("SH000001");
    ASSERT_TRUE(until([&] {
        return engine().securitystaticlist && engine().securitystaticlist->code == "SH000001"
            && stock->minInfoBar->newPrice->text() == indexPrice;
    }, kPatienceSeconds)) << "the stock screen's bar follows every quote: " << stock->minInfoBar->newPrice->text();

    registry().switchCurView(screens::kHKMarket);  // 港股行情
    host.finishAnimations();
    tapMenuRow(screens::kHKMarket, 4);  // AH股
    const int share = rowOf(34, "HK02318");
    ASSERT_GE(share, 0) << "平和保险 in the A+H list";
    const std::string name = market().security(indexOf("HK02318")).name;
    listOnTop().m_rows[size_t(share)].code = "HK09999";  // a row the server has no quote for
    tapListRow(listOnTop(), share);
    host.finishAnimations();
    ASSERT_EQ(host.topViewController(), stock);
    ASSERT_TRUE(until([&] { return engine().stk_code == "HK09999" && !engine().stk_dynamic && !engine().isbusy; },
                      kPatienceSeconds)) << sim.errors();
    EXPECT_EQ(engine().securitystaticlist, nullptr) << "the index's static record went too";
    EXPECT_EQ(stock->minInfoBar->newPrice->text(), "--");
    EXPECT_EQ(stock->minInfoBar->zdVal->text(), "--");
    EXPECT_EQ(stock->minInfoBar->zfVal->text(), "--");
    EXPECT_EQ(stock->minInfoBar->newPrice->zfVal(), 0) << "no arrow";
    for (const std::string& text : drawnTexts(stock->minInfoBar->newPrice))
        EXPECT_NE(text, indexPrice);

    registry().popView(false);
    host.finishAnimations();
    ASSERT_EQ(listOnTop().m_rows[size_t(share)].code, "HK09999");
    listOnTop().m_rows[size_t(share)].code = "HK02318";  // the row as the server listed it
    tapListRow(listOnTop(), share);
    host.finishAnimations();
    const std::string price = priceNow("HK02318");
    ASSERT_TRUE(until([&] { return stock->minInfoBar->newPrice->text() == price; }, kPatienceSeconds))
        << stock->minInfoBar->newPrice->text() << " for " << price << "\n" << sim.errors();
    ASSERT_TRUE(engine().securitystaticlist);
    EXPECT_EQ(engine().securitystaticlist->code, "HK02318");
    EXPECT_EQ(engine().securitystaticlist->median, 3) << "thousandths of a Hong Kong dollar";
    EXPECT_NE(stock->titleC->titleStr().find(name), std::string::npos);
}

// Today's bar on the K-line page: the cursor panel's 换 is the bar's volume over the share
// capital of the quote, both in lots, so it equals the quote's 换手 (volume over the static
// record's float) and the share's real turnover.
TEST_F(QuoteUnits, TurnoverOfTodaysBarIsTheQuotesTurnover)
{
    const char* const codes[] = { "SZ300124", "SH600103", "HK02318" };
    MinuteViewController* screen = lookUp(codes[0]);
    ASSERT_NE(screen, nullptr) << sim.errors();
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        if (engine().stk_code != code) {
            // Another row of a list, walked to as the screen walks: what was out for the last row
            // is let go (the screen's own tick may be asking it afresh), then the row's static
            // data and quote, no bars of the last one.
            engine().stk_code = code;
            engine().clearKlineData();
            engine().clearRequestQueue(1);
            engine().beginGroupPack();
            engine().requestSecuritySData(code);
            engine().requestDynamic(code);
            engine().endGroupPack();
            ASSERT_TRUE(until([&] {
                return engine().securitystaticlist && engine().securitystaticlist->code == code && !engine().isbusy;
            }, kPatienceSeconds)) << sim.errors();
        }
        screen->switchPage(1, false);
        screen->scrollViewDidEndDecelerating(*screen->mScrollView);
        ASSERT_TRUE(until([&] {
            return engine().securitystaticlist && engine().securitystaticlist->code == code && engine().stk_dynamic
                && engine().stk_kline.size() == 100 && engine().stk_kline.back().date == market().tradingDay()
                && !engine().isbusy;
        }, kPatienceSeconds)) << sim.errors();
        KLineView& chart = *screen->klineVC->klineView;
        chart.placeCursor(1000);  // past the drawn bars: the newest, today's
        ASSERT_NE(chart.m_floatpanel, nullptr);
        ASSERT_EQ(chart.m_floatpanel->itemAt(8)->title, "换");
        const KLineItem& today = engine().stk_kline.back();
        const Stkdynamic& quote = *engine().stk_dynamic;
        // Wire figures: the bar's volume and the quote's day volume in lots, the share capital and
        // the float in lots.
        EXPECT_EQ(today.vol, quote.vol);
        EXPECT_EQ(quote.gb, engine().securitystaticlist->yposition);
        EXPECT_EQ(int64_t(quote.gb) * 100, market().security(indexOf(code)).floatShares);
        const std::string shown = chart.m_floatpanel->itemAt(8)->value;
        EXPECT_EQ(shown, turnoverNow(code)) << "vol " << today.vol << " / gb " << quote.gb;
        EXPECT_EQ(shown, engine().stk_dynamic->getHSString());
        chart.placeCursor(-1);
        screen->switchPage(0, false);
        screen->scrollViewDidEndDecelerating(*screen->mScrollView);
    }
}

// The index futures list (module 20, list 103) and one of its contracts on the stock screen, as
// the user reaches them: every contract keeps its whole code (none has a market prefix), and the
// figures grid's 均价 is the futures screen's average for the same contract, for a contract of 5
// and one of 300 (qel-sim once said one unit a lot, and the grid showed the price times the size).
TEST_F(QuoteUnits, ContractsOnTheStockScreenKeepTheirCodeAndTheFuturesAverage)
{
    launch();
    ASSERT_TRUE(until([&] { return !app->welcomeV && host.topViewController() == registry().view_array[screens::kHome]; },
                      kPatienceSeconds)) << sim.errors();
    for (const std::string code : { "CU2612", "IF2612" }) {
        SCOPED_TRACE(code);
        registry().popToRootView();
        engine().requestStockList(103, kDefaultFieldMask, 1, 0, 0, 20);
        registry().switchCurView(screens::kRank, 103);
        host.finishAnimations();
        StockListView& list = listOnTop();
        const int row = rowOf(103, code);
        ASSERT_GE(row, 0) << sim.errors();
        std::vector<std::string> codeLines;
        for (size_t k = 0; k < list.m_rows.size(); ++k) {
            auto* cell = dynamic_cast<hasDetailLabelCell*>(list.m_LTableV->cellForRowAtIndexPath({ 0, int(k) }));
            ASSERT_NE(cell, nullptr);
            codeLines.push_back(cell->detailLabel()->text());
        }
        // The contracts of markets "SF" and "IX" show without those letters, the others whole.
        std::sort(codeLines.begin(), codeLines.end());
        EXPECT_EQ(codeLines, (std::vector<std::string> { "AG2612", "AU2612", "CU2612", "IC2612", "IF2612", "IH2612", "TF2612" }));

        list.tableViewRowTouchBeginAtIndexPath(*list.m_LTableV, { 0, row });
        list.tableViewRowTouchEndAtIndexPath(*list.m_LTableV, { 0, row });
        host.finishAnimations();
        auto* stock = dynamic_cast<MinuteViewController*>(registry().view_array[screens::kStock]);
        ASSERT_TRUE(until([&] {
            return host.topViewController() == stock && engine().securitystaticlist && engine().securitystaticlist->code == code
                && engine().stk_dynamic && !engine().isbusy;
        }, kPatienceSeconds)) << sim.errors();
        const std::string title = stock->titleC->titleStr();
        EXPECT_EQ(title.substr(title.size() - code.size() - 1), " " + code);
        host.tap(stock->xiangBtn);
        host.finishAnimations();
        const std::vector<std::string> grid = drawnTexts(stock->baseInfoV);
        ASSERT_GE(grid.size(), 4u);
        ASSERT_EQ(grid[2], "均价:");
        const double onStockScreen = std::stod(grid[3]);
        const int32_t volume = engine().stk_dynamic->vol;
        const int16_t unit = engine().securitystaticlist->unit;
        EXPECT_EQ(unit, market().security(indexOf(code)).contractSize);

        registry().isneedautoswitch = true;
        engine().requestSecuritySData(code.c_str());
        auto* futures = dynamic_cast<FuturesMinuteViewController*>(registry().view_array[screens::kFuturesChart]);
        ASSERT_TRUE(until([&] {
            return host.topViewController() == futures && engine().securitydynamiclist && engine().securitystaticlist
                && engine().securitystaticlist->code == code && !engine().isbusy;
        }, kPatienceSeconds)) << sim.errors();
        const std::vector<std::string> panel = drawnTexts(futures->baseInfoV);
        const auto label = std::find(panel.begin(), panel.end(), "均价");
        ASSERT_TRUE(label != panel.end() && label + 1 != panel.end());
        const double onFuturesScreen = std::stod(*(label + 1));
        // The quote's amount comes in whole 万: the average holds to that over the day's units.
        const double precision = 10000.0 / (double(volume) * unit) + 0.01;
        EXPECT_NEAR(onStockScreen, onFuturesScreen, precision) << grid[3] << " against " << *(label + 1);
    }

    // The history, newest first, as its screen shows it: the two contracts by their whole codes.
    registry().popToRootView();
    engine().requestStockList(106, uint16_t(engine().nHistoryField), 0, 0, 0, 50);
    registry().switchCurView(screens::kHistory);
    host.finishAnimations();
    auto* historyScreen = dynamic_cast<MarketListViewController*>(host.topViewController());
    ASSERT_NE(historyScreen, nullptr);
    StockListView& history = *historyScreen->list();
    ASSERT_TRUE(until([&] { return history.m_row == 106 && history.m_rows.size() >= 2; }, kPatienceSeconds)) << sim.errors();
    for (int k = 0; k < 2; ++k) {
        auto* cell = dynamic_cast<hasDetailLabelCell*>(history.m_LTableV->cellForRowAtIndexPath({ 0, k }));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->detailLabel()->text(), k == 0 ? "IF2612" : "CU2612");
    }
}

// A contract qel-sim gives a previous close and no settlement (IXAG2612): its change and change
// rate are measured against the close, alike on its list row, the futures screen and the
// landscape chart; its settlement stays "--". The whole price once showed as its change.
TEST_F(QuoteUnits, ChangeWithoutSettlementIsAgainstThePreviousClose)
{
    const std::string code = "IXAG2612";
    const sim::Security& security = market().security(indexOf(code));
    ASSERT_FALSE(security.settled);
    const int open = sim::TradingSession::of(security.session).minutesOpen(testing_support::kSessionMinute);
    const int32_t price = market().minutes(indexOf(code))[size_t(open - 1)].price;
    const double scale = std::pow(10.0, security.decimals);
    const double change = (price - security.prevClose) / scale;
    const double rate = 100.0 * (price - security.prevClose) / security.prevClose;
    ASSERT_GT(std::fabs(rate), 0.01) << "a day that moved";
    // Texts such as "+716.80", "716.80", "+9.19%" and "9.19" read as numbers; a change shows its
    // magnitude, a rate its sign.
    const auto expectFigures = [&](const std::string& where, const std::string& zd, const std::string& zf) {
        SCOPED_TRACE(where + ": " + zd + " " + zf);
        ASSERT_FALSE(zd.empty() || zd == "--" || zf.empty() || zf == "--");
        EXPECT_NEAR(std::stod(zd), std::fabs(change), 0.1);
        EXPECT_NEAR(std::stod(zf), rate, 0.011);
    };

    launch();
    ASSERT_TRUE(until([&] { return !app->welcomeV && host.topViewController() == registry().view_array[screens::kHome]; },
                      kPatienceSeconds)) << sim.errors();
    engine().requestStockList(103, kDefaultFieldMask, 1, 0, 0, 20);
    registry().switchCurView(screens::kRank, 103);
    host.finishAnimations();
    const int row = rowOf(103, code);
    ASSERT_GE(row, 0) << sim.errors();
    StockListView& list = listOnTop();
    const auto cell = [&](const char* title) {
        for (size_t j = 0; j < list.m_Fields.size() && j < list.m_rows[size_t(row)].m_items.size(); ++j)
            if (list.m_Fields[j].m_title.starts_with(title))
                return list.m_rows[size_t(row)].m_items[j].m_title;
        ADD_FAILURE() << title;
        return std::string();
    };
    expectFigures("list row", cell("涨跌"), cell("涨幅"));

    registry().isneedautoswitch = true;
    engine().requestSecuritySData(code.c_str());
    auto* futures = dynamic_cast<FuturesMinuteViewController*>(registry().view_array[screens::kFuturesChart]);
    ASSERT_TRUE(until([&] {
        return host.topViewController() == futures && engine().securitydynamiclist && engine().securitystaticlist
            && engine().securitystaticlist->code == code && engine().securitydynamiclist->newprice == price
            && !engine().isbusy;
    }, kPatienceSeconds)) << sim.errors();
    EXPECT_EQ(engine().securitystaticlist->totalequity, 0);
    host.step();
    expectFigures("futures screen", futures->minInfoBar->zdVal->text(), futures->minInfoBar->zfVal->text());
    const std::vector<std::string> panel = drawnTexts(futures->baseInfoV);
    const auto settlement = std::find(panel.begin(), panel.end(), "前结");
    ASSERT_TRUE(settlement != panel.end() && settlement + 1 != panel.end());
    EXPECT_EQ(*(settlement + 1), "--");

    host.rotate(ui::InterfaceOrientationLandscapeRight);
    host.finishAnimations();
    auto* landscape = dynamic_cast<FutureMinuteHViewController*>(host.topViewController());
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(until([&] { return !engine().isbusy && !landscape->navbar->lZd->text().empty(); }, kPatienceSeconds));
    expectFigures("landscape chart", landscape->navbar->lZd->text(), landscape->navbar->lZf->text());
    EXPECT_TRUE(host.renderPNG(testing::TempDir() + "no-settlement-landscape.png", 2));
    host.rotate(ui::InterfaceOrientationPortrait);
    host.finishAnimations();
}

// The quote summary's market values: the last price times the total and the floating shares,
// which the static record carries in lots (qel-sim once sent the previous close as the total, and
// "总市值:" read 1). Shown in millions of yuan, truncated.
TEST_F(QuoteUnits, MarketValuesAreTheSharesAtTheLastPrice)
{
    const std::string code = "SH600103";
    ASSERT_NE(lookUp(code), nullptr) << sim.errors();
    registry().switchCurView(PanKouViewController::kScreenId);
    auto* summary = dynamic_cast<PanKouViewController*>(host.topViewController());
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(until([&] { return engine().stk_dynamic && !engine().isbusy; }, kPatienceSeconds)) << sim.errors();
    const sim::Security& s = market().security(indexOf(code));
    const double price = std::stod(priceNow(code));
    const auto millions = [&](int64_t shares) { return std::to_string(int64_t(price * double(shares) / 1e6 + 1e-6)); };
    ASSERT_GT(s.totalShares, s.floatShares);
    const std::vector<std::string> texts = drawnTexts(summary->baseInfo);
    const auto shown = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(shown(millions(s.totalShares))) << "总市值 of " << s.totalShares << " shares at " << price;
    EXPECT_TRUE(shown(millions(s.floatShares))) << "流通 of " << s.floatShares << " shares at " << price;
}

// An index's market values on its screen: the whole market's value under "总市值:" is one and a
// half times the float's under "流通市:", as qel-sim sums them (the two once stood the other way
// round: the float under the total).
TEST_F(QuoteUnits, IndexMarketValuesStandUnderTheirTitles)
{
    launch([&](Qel_IphoneAppDelegate& app) { app.lookupCode = "SH000001"; });
    auto* screen = dynamic_cast<MinuteDPViewController*>(registry().view_array[MinuteDPViewController::kScreenId]);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(until([&] {
        return host.topViewController() == screen && engine().updowninfo && engine().updowninfo->marketamount > 0
            && !engine().isbusy;
    }, kPatienceSeconds)) << sim.errors();
    host.step();
    const gfx::Recording recording = host.record();
    const auto ops = testing_support::opsOf(recording, screen->baseInfoV, gfx::DrawOp::Kind::Text);
    // The figure drawn right of a title, on its line.
    const auto valueBeside = [&](const std::string& title) -> long {
        const auto at = std::find_if(ops.begin(), ops.end(), [&](const gfx::DrawOp* op) { return op->text == title; });
        if (at == ops.end())
            return -1;
        const gfx::Rect ink = (*at)->inked;
        for (const gfx::DrawOp* op : ops)
            if (op != *at && op->inked.x() > ink.maxX() && std::abs(op->rect.midY() - (*at)->rect.midY()) < 2)
                return std::stol(op->text);
        return -1;
    };
    const long total = valueBeside("总市值:"), floating = valueBeside("流通市:");
    ASSERT_GT(floating, 0);
    EXPECT_EQ(total, floating * 3 / 2) << "总市值 " << total << ", 流通市 " << floating;
}

// A Level-2 subscriber's stock: the Level-2 page's order queues at the best ask and bid. Each
// order comes in shares and shows in whole lots, and the orders add up to the book's volume at
// their price, which the queue's header shows beside it.
class QueueUnits : public QuoteUnits {
protected:
    QueueUnits() : QuoteUnits({ "--level2-session", "77" }) {}
    void TearDown() override { engine().cur_sessionid = 0; }
};

TEST_F(QueueUnits, OrderQueueAddsUpToTheBooksVolumeAtItsPrice)
{
    MinuteViewController* screen = lookUp("SH600103");
    ASSERT_NE(screen, nullptr) << sim.errors();
    engine().cur_sessionid = 77;
    host.tap(screen->minInfoBar->BTN2);  // Level2
    host.finishAnimations();
    ASSERT_TRUE(until([&] {
        return engine().wttype1_sell != 0 && engine().l2exbuysellinfo
            && engine().l2exbuysellinfo->L2Exbuyselllist.size() == 20 && !engine().isbusy;
    }, kPatienceSeconds)) << sim.errors();
    const int unit = engine().securitystaticlist->unit;
    ASSERT_EQ(unit, 100);
    std::vector<L2ExBuySellItem>& ladder = engine().l2exbuysellinfo->L2Exbuyselllist;
    const std::vector<std::string> drawn = drawnTexts(screen->l2BuySellC->queueView);

    struct Queue {
        int side;  // 1 the sell queue at the best ask, 0 the buy queue at the best bid
        int32_t price;
        const std::vector<int32_t>& orders;
    };
    std::vector<Queue> queues { { engine().wttype2_sell, engine().wtprice_sell, engine().wtarray_sell } };
    if (engine().wttype1_sell == 2)
        queues.push_back({ engine().wttype1_buy, engine().wtprice_buy, engine().wtarray_buy });
    for (const Queue& q : queues) {
        SCOPED_TRACE(q.side ? "sell queue" : "buy queue");
        L2ExBuySellItem& best = ladder[q.side ? 9 : 10];
        EXPECT_EQ(q.price, best.price);
        ASSERT_FALSE(q.orders.empty());
        EXPECT_EQ(std::accumulate(q.orders.begin(), q.orders.end(), int64_t(0)), int64_t(best.vol) * unit)
            << "the book's " << best.vol << " lots";
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), best.getVolString()), drawn.end());
        // Wire value (shares) → text shown (lots), in queue order.
        auto at = drawn.begin();
        for (int32_t shares : q.orders) {
            EXPECT_EQ(shares % unit, 0) << shares;
            at = std::find(at, drawn.end(), std::to_string(shares / unit));
            ASSERT_NE(at, drawn.end()) << shares << " shares as " << shares / unit;
            ++at;
        }
    }
}
