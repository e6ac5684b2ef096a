/*
 * Checks what trade screens, views and cells get from their base classes: the return to the root
 * when the application resigns, the bars shown again, the engines' notices heard and the plain
 * texts drawn. The screen tests build a stack from a short text such as "M 0 21", move the
 * application out of the foreground and back, and read the number of pops and the stack left. The
 * listener tests compare the observer lists of the two engines before, during and after an
 * object's life.
 */
#include "tests/TradeScreens/TradeNavigationFixture.h"

#include "Graphics/Recording.h"
#include "Market/CustomClasses/TradeScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/View/WTTableViewBaseController.h"
#include "Trade/View/WTViewBase.h"
#include "Trade/View/WTcustomerLabelCell.h"
#include "UI/Application.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"

using namespace trade_screens_test;

namespace {

class TradeBases : public TradeNavigation {
protected:
    // Leaves the foreground and returns, then finishes the animations and runs one step, so a pop
    // begun on resigning is complete when the stack is read.
    void resign()
    {
        host.resignActive();
        host.becomeActive();
        host.finishAnimations();
        host.step();
    }
};

// A table-style trade screen, pushed by hand.
class TableScreen : public WTTableViewBaseController {};

TEST_F(TradeBases, ResigningWithATradeFormShownReturnsToTheRoot)
{
    setStack("M 0 21");
    resign();
    // Two trade screens lie on the stack, yet the pop to the root must be counted once.
    EXPECT_EQ(1, shell.popsToRoot);
    EXPECT_EQ("M", stack());
}

TEST_F(TradeBases, ResigningWithAMarketScreenShownLeavesTheStack)
{
    // First with the fixture's own starting stack, before a trade screen has been put on it.
    resign();
    EXPECT_EQ(0, shell.popsToRoot);
    // Trade screens covered by a market screen are not visible.
    MarketHome market;
    setStack("M 0 21");
    navigation.pushViewController(&market, false);
    host.step();
    resign();
    EXPECT_EQ(0, shell.popsToRoot);
    // Three screens from setStack and the market screen on top: nothing was removed.
    EXPECT_EQ(4u, navigation.viewControllers().size());
    // The market screen is a local of this test, so it has to leave the navigation before it is
    // destroyed.
    navigation.popViewControllerAnimated(false);
}

TEST_F(TradeBases, BetweenWillAndDidAppearOnlyAPlainViewScreenCountsAsVisible)
{
    setStack("M 0");
    // Pushed with animation on purpose: the screen stays between its two appearance calls until
    // the animations are finished.
    navigation.pushViewController(registry->view_array()[wtscreens::kFundsFlitting], true);
    ASSERT_TRUE(navigation.isTransitioning());
    // Called directly and not through resign(), which would finish the transition before the count
    // is read.
    host.resignActive();
    EXPECT_EQ(1, shell.popsToRoot);
    host.becomeActive();
    host.finishAnimations();
    host.step();

    TableScreen table;
    // The first half has left a 1 here, which would hide whether the table screen pops.
    shell.popsToRoot = 0;
    setStack("M 0");
    navigation.pushViewController(&table, true);
    ASSERT_TRUE(navigation.isTransitioning());
    // The flag follows the screen's visibility: false during the push, true once it has appeared,
    // false again after the return to the root. The pops follow it, with 0 counted during the push
    // and 1 afterwards.
    EXPECT_FALSE(table.isviewupdate);
    host.resignActive();
    EXPECT_EQ(0, shell.popsToRoot);
    host.becomeActive();
    host.finishAnimations();
    host.step();
    EXPECT_TRUE(table.isviewupdate);
    resign();
    EXPECT_EQ(1, shell.popsToRoot);
    EXPECT_FALSE(table.isviewupdate);
    EXPECT_EQ("M", stack());
}

TEST_F(TradeBases, AppearanceShowsTheBarsAgain)
{
    setStack("M");
    // Both bars are hidden first, so finding them shown proves that opening the trade screen did
    // it.
    navigation.setNavigationBarHidden(true);
    ui::Application::Instance().setStatusBarHidden(true);
    registry->switchCurView(wtscreens::kEntrustBuy);
    EXPECT_FALSE(navigation.isNavigationBarHidden());
    EXPECT_FALSE(ui::Application::Instance().isStatusBarHidden());
}

// Counts the market answers a trade screen receives.
struct MarketAnswers : WTPlaceholderController {
    MarketAnswers() : WTPlaceholderController(99, "MarketAnswers") {}
    void responseDynamic(void*) override { ++dynamics; }
    int dynamics { 0 };
};

TEST_F(TradeBases, PlainViewScreensHearTheMarketEngineFromCreationOn)
{
    DataEngineObserver& market = DataEngine::Instance().observer;
    for (ui::ViewController* screen : registry->view_array()) {
        // True for a screen that does not derive from WTViewBaseController. Those must be missing
        // from the market engine's listeners, while the derived ones must be there although this
        // test has shown none of them.
        const bool plain = dynamic_cast<WTViewBaseController*>(screen) == nullptr;
        EXPECT_EQ(!plain, market.contains(dynamic_cast<DataEngineOberverInterface*>(screen)));
    }
    auto listener = std::make_unique<MarketAnswers>();
    market.fireDynamic();
    // A second kind of notice, which must not raise the counter: it stays at 1.
    market.fireKline();
    EXPECT_EQ(1, listener->dynamics);
    // Gone with the screen: counted, as the address of a deleted screen is not to be compared.
    ASSERT_TRUE(market.contains(listener.get()));
    const size_t listening = market.count();
    listener.reset();
    EXPECT_EQ(listening - 1, market.count());
}

TEST_F(TradeBases, TradeViewsHearTheTradeEngineForTheirLifeAndDrawTheNoDataText)
{
    struct EmptyList : WTViewBase {
        using WTViewBase::WTViewBase;
        void drawRect(const gfx::Rect& rect) override { drawnoDatatext(nullptr, rect); }
        // Keeps the function numbers in order of arrival, so the test can see that 11105 came
        // exactly once.
        void responseC(int function, void*) override { heard.push_back(function); }
        std::vector<int> heard;
    };
    WTDataEngineObserver& trade = TradeDataEngine::Instance().observer;
    const size_t before = trade.count();
    auto owned = std::make_unique<EmptyList>(gfx::Rect { 0, 0, 200, 40 }, registry->view_array()[wtscreens::kCapitalTable]);
    // The window takes over the view; the plain pointer is good only until the view is removed
    // below.
    EmptyList* view = host.window().addSubview(std::move(owned));
    EXPECT_EQ(before + 1, trade.count());
    EXPECT_EQ(0, view->fontsize);
    EXPECT_FALSE(view->isnodata);
    EXPECT_EQ(nullptr, view->m_operation);
    EXPECT_EQ(registry->view_array()[wtscreens::kCapitalTable], view->ownerController);
    EXPECT_EQ(*ColorConstant::Instance().getColorWith("clrBK"), view->backgroundColor());
    trade.fireC(11105, nullptr);
    EXPECT_EQ(std::vector<int> { 11105 }, view->heard);

    // Records what the window draws, from which the text's owner, size, alignment and colour are
    // read.
    gfx::Recording recording = host.record();
    const gfx::DrawOp* text = recording.findText("暂无数据!");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(view, text->owner);
    EXPECT_EQ(20, text->fontSize);
    EXPECT_EQ(gfx::TextAlignment::Left, text->alignment);
    EXPECT_EQ(*ColorConstant::Instance().getColorWith("clrListTitleText"), text->color);

    // Ends the view's life, and with it its place among the listeners: the count is back at its
    // first value.
    view->removeFromSuperview();
    EXPECT_EQ(before, trade.count());
}

TEST_F(TradeBases, LabelCellRightAlignsItsRightTextWhateverWasSetBefore)
{
    WTcustomerLabelCell cell({ 0, 0, 300, 44 }, "date");
    ASSERT_NE(nullptr, cell.leftLabel());
    ASSERT_NE(nullptr, cell.rightLabel());
    EXPECT_EQ(gfx::Font::boldSystemFont(16), cell.rightLabel()->font());
    EXPECT_EQ(gfx::Font::boldSystemFont(16), cell.leftLabel()->font());
    // Both alignments are set before the texts. The right label must still end up right-aligned,
    // while the left one keeps the centring it was given.
    cell.setRightTextAlignment(gfx::TextAlignment::Left);
    cell.setLeftTextAlignment(gfx::TextAlignment::Center);
    cell.setRightLabelText("2024年02月07日");
    cell.setLeftLabelText("起始日期");
    EXPECT_EQ(gfx::TextAlignment::Right, cell.rightLabel()->textAlignment());
    EXPECT_EQ(gfx::TextAlignment::Center, cell.leftLabel()->textAlignment());
    EXPECT_EQ("2024年02月07日", cell.rightLabel()->text());
    EXPECT_EQ("起始日期", cell.leftLabel()->text());
}

} // namespace
