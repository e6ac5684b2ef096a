#include "Market/CustomClasses/MarketScreens.h"
#include "tests/ScreenFit/ScreenFitFixture.h"

#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/View/SecurityBaseInfoView.h"
#include "Market/ViewController/FuturesMinuteViewController.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/StkAddBatController.h"
#include "Market/View/StkAddBat.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "UI/Keyboard.h"
#include "UI/TextField.h"

using screen_fit::ScreenFit;

// Every market screen and list menu in portrait, then the four landscape charts, each turned to
// from the portrait chart a user holds.
TEST_F(ScreenFit, EveryMarketScreenFitsItsWindow)
{
    marketRange(0, QelViewControllerMgr::kScreenCount - 1);
    for (int menu = QelViewControllerMgr::kFirstListMenu; menu <= QelViewControllerMgr::kLastListMenu; ++menu) {
        EXPECT_TRUE(openMarket(menu)) << "M" << menu << " shows no figures";
        check("M" + std::to_string(menu));
    }
    // The AH list, as the Hong Kong menu opens it.
    keypad("74");
    const auto ahList = listAnswered(34);
    tapMenuRow(screens::kHKMarket, 4);
    EXPECT_TRUE(until([&] { return top() == screen(screens::kRank) && ahList(); }, 30)) << "the AH list";
    settle();
    check("M2.AH");
    // Its figures slid under the names as a finger slides them, the first column's figures half
    // under the names' column.
    if (auto* lists = dynamic_cast<MarketListViewController*>(host.topViewController()); lists && lists->list()) {
        ui::ScrollView& columns = *lists->list()->m_RScrollV;
        columns.setContentOffset({ lists->list()->getcolWidth() - 20.0, 0 });
        host.step();
        check("M2.AH.slid");
    }
    // The stock screen's figures and ticks panels, its Level-2 pages and its K-line and
    // attention pages; the index screen's K-line page; the futures screen's pages by their tabs.
    ASSERT_TRUE(openMarket(12));
    auto& stock = dynamic_cast<MinuteViewController&>(*screen(screens::kStock));
    for (auto [tab, name] : { std::pair { stock.xiangBtn, "详" }, std::pair { stock.mingBtn, "明" } }) {
        host.tap(tab);
        settle();
        check(std::string("M12.") + name);
    }
    engine().cur_sessionid = kLevel2Session;
    host.tap(stock.minInfoBar->BTN2);
    settle();
    for (const char* page : { "Level2十档", "大单监控", "资金流向" }) {
        ui::Button* item = testing_support::buttonTitled(*stock.singleStkAnalyzeBar, page);
        ASSERT_NE(item, nullptr) << page;
        host.tap(item);
        settle();
        until([&] { return !engine().isbusy; }, 30);
        settle();
        check(std::string("M12.") + page);
    }
    host.tap(stock.minInfoBar->BTN2);
    settle();
    engine().cur_sessionid = 0;
    turnToPage(stock, 1);
    EXPECT_TRUE(until([&] { return engine().hasKlineBars(); }, 30)) << "the K-line page's bars";
    settle();
    check("M12.K");
    turnToPage(stock, 2);
    check("M12.关注");
    ASSERT_TRUE(openMarket(13));
    turnToPage(dynamic_cast<ChartPagesController&>(*screen(screens::kIndex)), 1);
    EXPECT_TRUE(until([&] { return engine().hasKlineBars(); }, 30)) << "the index K-line page's bars";
    settle();
    check("M13.K");
    ASSERT_TRUE(openMarket(38));
    for (int tab = 2; tab <= 5; ++tab) {
        ASSERT_NO_FATAL_FAILURE(tapTab(38, tab));
        if (tab == 2)
            until([&] { return engine().hasKlineBars(); }, 30);
        settle();
        check("M38." + std::to_string(tab - 1));
    }
    struct Turn {
        int id;
        int from;
        int page;  // the portrait chart's page: 0 its intraday chart, 1 its K-line page
    };
    for (Turn turn : { Turn { screens::kLandscapeChart, screens::kStock, 0 }, Turn { screens::kLandscapeKline, screens::kStock, 1 },
                       Turn { screens::kLandscapeChart, screens::kIndex, 0 }, Turn { screens::kLandscapeKline, screens::kIndex, 1 },
                       Turn { screens::kFuturesLandscapeChart, screens::kFuturesChart, 0 },
                       Turn { screens::kFuturesLandscapeKline, screens::kFuturesChart, 1 } }) {
        openMarket(turn.from);
        (turn.from == screens::kFuturesChart ? engine().nFuturesMinViewPageNumber : engine().nMinViewPageNumber) = turn.page;
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        // The K-line page turns to its landscape chart as the page's own switch opens it.
        if (host.topViewController() != registry().view_array[size_t(turn.id)]) {
            registry().switchCurView(turn.id, 1);
            settle();
        }
        EXPECT_EQ(host.topViewController(), registry().view_array[size_t(turn.id)]) << turn.id;
        const std::string name = "L" + std::to_string(turn.id) + "." + std::to_string(turn.from);
        check(name);
        // The title names the contract by its whole code.
        if (turn.from == screens::kFuturesChart) {
            EXPECT_TRUE(host.record().findText(first(sim::SecurityKind::Future).code, true)) << name;
        }
        // A finger on the chart's middle: the cursor and its figures; a press of the home key
        // puts them away again.
        host.tap({ 160, 240 });
        settle();
        check(name + ".cursor");
        host.resignActive();
        host.becomeActive();
        settle();
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
    }
    std::printf("checked %d market screens, %zu drawn texts\n", screensChecked, textsChecked);
}

// Every figure panel (stock, index, futures, fund; upright and turned, with the cursor's figures)
// showing the security of its kind whose figures run widest in qel-sim's market: five-digit
// prices with two decimals, volumes of ten digits.
TEST_F(ScreenFit, EveryFigurePanelFitsTheWidestFigures)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Panel {
        const char* name;
        const sim::Security& security;
        int screen;
    };
    const Panel panels[] = {
        { "stock", widest(sim::SecurityKind::Stock), screens::kStock },
        { "index", widest(sim::SecurityKind::Index, "SZ"), screens::kIndex },
        { "global index", widest(sim::SecurityKind::Index, "GB"), screens::kIndex },
        { "futures", widest(sim::SecurityKind::Future), screens::kFuturesChart },
        { "fund", widest(sim::SecurityKind::Fund), screens::kStock },
    };
    for (const Panel& panel : panels) {
        const std::string name = std::string("W") + std::to_string(panel.screen) + "." + panel.security.code;
        lookUp(panel.security.code);
        ASSERT_EQ(host.topViewController(), screen(panel.screen)) << name;
        EXPECT_TRUE(until([&] {
            return panel.screen == screens::kFuturesChart ? engine().securitydynamiclist && engine().securityminvallist
                                      : engine().stk_dynamic && engine().hasMinuteData();
        }, 30)) << name;
        settle();
        check(name);
        if (panel.screen == screens::kStock) {
            auto& stock = dynamic_cast<MinuteViewController&>(*screen(screens::kStock));
            host.tap(stock.xiangBtn);
            settle();
            check(name + ".详");
        }
        if (panel.screen == screens::kFuturesChart) {
            // The panel's second page, as a touch on it turns it.
            auto& futures = dynamic_cast<FuturesMinuteViewController&>(*screen(screens::kFuturesChart));
            host.tap(static_cast<ui::View*>(futures.baseInfoV));
            settle();
            check(name + ".2");
            host.tap(static_cast<ui::View*>(futures.baseInfoV));
            settle();
        }
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        check("L" + name);
        host.tap({ 160, 240 });
        settle();
        check("L" + name + ".cursor");
        host.resignActive();
        host.becomeActive();
        settle();
        host.rotate(ui::InterfaceOrientationPortrait);
        settle();
    }
    // An open fund's figures.
    ASSERT_TRUE(openMarket(21));
    check("W21");
}

// The batch editor's rows, every row in editing mode with its delete control, holding the
// names that run widest in qel-sim's market; the futures contract typed and added as a user
// adds it. Each name ends inside its row, shortened with "…" where it does not fit.
TEST_F(ScreenFit, TheBatchEditorShortensLongNamesInsideTheirRows)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const gfx::Font rowFont = gfx::Font::boldSystemFont(19);
    std::vector<const sim::Security*> byWidth;
    for (size_t i = 0; i < market.size(); ++i)
        if (market.security(i).code != "IF2612")
            byWidth.push_back(&market.security(i));
    std::stable_sort(byWidth.begin(), byWidth.end(), [&](const sim::Security* a, const sim::Security* b) {
        return rowFont.widthOf(a->name) > rowFont.widthOf(b->name);
    });
    byWidth.resize(std::min<size_t>(byWidth.size(), 4));
    engine().selfselstocklist.clear();
    for (const sim::Security* s : byWidth)
        engine().addSelfSelStock(s->code.c_str());
    registry().popToRootView();
    host.finishAnimations();
    registry().switchCurView(screens::kWatchList);
    host.finishAnimations();
    auto& watch = dynamic_cast<ViewBaseController&>(*screen(screens::kWatchList));
    watch.menuButtonClick();
    settle();
    ASSERT_TRUE(watch.customMenuV);
    ui::Button* batch = testing_support::buttonTitled(*watch.customMenuV, "批量处理");
    ASSERT_NE(batch, nullptr);
    host.tap(batch);
    settle();
    EXPECT_TRUE(until([&] { return engine().selstockeditlist.size() == byWidth.size(); }, 30)) << "the page's names";
    auto& editor = dynamic_cast<StkAddBatController&>(*screen(screens::kStockAddBatch));
    ASSERT_EQ(top(), &editor);

    host.tap(editor.addTF);
    host.typeText("if2612");
    ASSERT_EQ(editor.addTF->text(), "IF2612");
    host.tap(editor.addTF->superview()->subviews().back());
    EXPECT_TRUE(until([&] {
        return !engine().selstockeditlist.empty() && engine().selstockeditlist.front().name == "沪深300期货2612";
    }, 30)) << "the added contract's row";
    // The return key puts the keyboard away: every row shows.
    host.pressKey(ui::Key::Return);
    settle();
    ASSERT_FALSE(ui::Keyboard::Instance().isVisible());
    check("M34.long");

    // Every long name is drawn, shortened, its ink within its row.
    const gfx::Recording drawn = host.record();
    std::vector<std::string> names { "沪深300期货2612" };
    for (const sim::Security* s : byWidth)
        names.push_back(s->name);
    const double rowRight = editor.sel_tableView->convertRectTo(editor.sel_tableView->bounds(), nullptr).maxX();
    for (const std::string& name : names) {
        const gfx::DrawOp* op = drawn.findText(name);
        ASSERT_NE(op, nullptr) << name;
        EXPECT_LE(op->inked.maxX(), rowRight - 1) << name;
        if (rowFont.widthOf(name) > op->rect.width()) {
            EXPECT_TRUE(op->shortened) << name << " is cut without \"…\"";
        }
    }
    EXPECT_TRUE(drawn.findText("沪深300期货2612")->shortened);
}
