/*
 * Checks the panel to the right of the intraday chart, which shows order book, figures or ticks,
 * and the Level2 mode that replaces the whole page content. A tap on the panel moves to the next
 * view and may send its request, a tab picks a view directly and sends nothing, and both set
 * touchCnt, which decides what the next tap shows. The flags in sDict tell which views count as
 * shown; a refresh chooses its requests by them.
 */
#include "MinuteScreenFixture.h"

#include "Market/CustomClasses/CustomTabView.h"
#include "Market/CustomClasses/CustomView.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/Level2ScatterView.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "UI/Button.h"

namespace {

using Buffers = std::vector<std::vector<int>>;

// What must agree after a tap: the view in front, the selected tab and the three flags, of which
// one is set in each case here.
struct PanelState {
    ui::View* front;
    int tab;
    bool book, figures, ticks;
};

} // namespace

class MinutePanelsTest : public MinuteScreenTest {
protected:
    void expectPanel(MinuteViewController* s, const PanelState& want)
    {
        // The last subview is drawn on top, so it is the one the user sees.
        EXPECT_EQ(s->rightTabView->subviews().back(), want.front);
        EXPECT_EQ(s->customTabView->tabViewId(), want.tab);
        EXPECT_EQ(s->sDict["buySellV"], want.book);
        EXPECT_EQ(s->sDict["baseInfoV"], want.figures);
        EXPECT_EQ(s->sDict["buySellDeV"], want.ticks);
    }
};

TEST_F(MinutePanelsTest, ThreeTapsFromAFreshScreenShowFiguresTicksBookWithTheirRequests)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // A fresh screen shows the book, so the round is figures, ticks, book. The last column is
    // touchCnt after the tap, the tab the following tap will show: 2, then 0, then 1. Coming back
    // to the book sends nothing.
    const struct {
        PanelState state;
        Buffers sent;
        int next;
    } taps[] = {
        { { s->baseInfoV, 1, false, true, false }, { { 2204 } }, 2 },
        { { s->buySellDeV, 2, false, false, true }, { { 2941 } }, 0 },
        { { s->buySellV, 0, true, false, false }, {}, 1 },
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.state.tab);
        StubNet::reset();
        tapView(s->rightView);
        expectPanel(s, t.state);
        EXPECT_EQ(sentBuffers(), t.sent);
        // A static member, shared by all screens of the class.
        EXPECT_EQ(MinuteViewController::touchCnt, t.next);
    }
    // The round has ended on the book, so the first tap asks for figures and the second for ticks.
    // The request at index 1 is therefore the tick request.
    const std::vector<SentRequest> ticks = [&] {
        StubNet::reset();
        tapView(s->rightView);
        tapView(s->rightView);
        return sent();
    }();
    ASSERT_EQ(ticks.size(), 2u);
    // Layout: the security code, a 32-bit -1, then a 16-bit count, negative for ticks counted from
    // the newest.
    Bytes payload = RequestLog::codePayload(kCode);
    put32(payload, -1);
    put16(payload, -14);
    EXPECT_EQ(ticks[1].payload, payload) << "the newest 14 ticks";
}

TEST_F(MinutePanelsTest, TabsShowTheirPanelWithoutARequestAndSetTheNextTap)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const struct {
        ui::Button* tab;
        PanelState state;
        int next;
    } cases[] = {
        { s->xiangBtn, { s->baseInfoV, 1, false, true, false }, 2 },
        { s->mingBtn, { s->buySellDeV, 2, false, false, true }, 0 },
        { s->panBtn, { s->buySellV, 0, true, false, false }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab->title());
        // The same views reached by tapping the panel would send 2204 or 2941.
        StubNet::reset();
        tapView(c.tab);
        expectPanel(s, c.state);
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_EQ(MinuteViewController::touchCnt, c.next);
    }
    // The tab has set touchCnt to 2, so the tap goes on from figures to ticks and does not start
    // the round anew.
    tapView(s->xiangBtn);
    tapView(s->rightView);
    expectPanel(s, { s->buySellDeV, 2, false, false, true });
}

TEST_F(MinutePanelsTest, NothingCyclesWithoutASecurityOrOverTheCapitalFlowPage)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Without a code both the panel and the tab ignore the tap, and touchCnt keeps its first
    // value, 1.
    engine().stk_code.clear();
    tapView(s->rightView);
    tapView(s->mingBtn);
    expectPanel(s, { s->buySellV, 0, true, false, false });
    EXPECT_EQ(MinuteViewController::touchCnt, 1);

    engine().stk_code = kCode;
    // The flag alone stops the round; Level2 mode is not entered here.
    s->sDict["l2CV"] = true;
    tapView(s->rightView);
    expectPanel(s, { s->buySellV, 0, true, false, false });
    EXPECT_TRUE(StubNet::sent.empty());
}

TEST_F(MinutePanelsTest, Level2ButtonOnlyForShanghaiAndShenzhenStocksAndFunds)
{
    // Market and type must both fit: type 1 is refused for Hong Kong, and type 7 for Shanghai. "S"
    // is too short to hold a market prefix and must simply give no button.
    const struct {
        const char* code;
        int type;
        bool shown;
    } cases[] = {
        { "SH600100", 1, true }, { "SZ000002", 2, true }, { "SZ150001", 3, true }, { "SH510050", 16, true },
        { "SH000001", 0, false }, { "HK00005", 1, false }, { "SH600100", 7, false }, { "S", 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        engine().stk_code = c.code;
        engine().stk_type = c.type;
        MinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(!s->minInfoBar->BTN2->isHidden(), c.shown);
        registry().popToRootView();
        settle();
    }
}

TEST_F(MinutePanelsTest, Level2ModeItsPagesFlagsAndRequests)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    tapView(s->minInfoBar->BTN2);
    EXPECT_EQ(sentBuffers(), (Buffers { { 2915, 2917 } }));
    EXPECT_EQ(s->singleStkAnalyzeBar->superview(), s->mScrollView);
    EXPECT_EQ(s->l2BuySellC->view()->superview(), s->mScrollView);
    EXPECT_EQ(s->singleStkAnalyzeBar->selectedItem(), 0);
    EXPECT_EQ(s->minInfoBar->BTN2->title(), "盘口");
    for (const char* key : { "minuteV", "buySellV", "baseInfoV", "buySellDeV", "ddkzV", "l2CV" })
        EXPECT_FALSE(s->sDict[key]) << key;
    EXPECT_TRUE(s->sDict["l2BuySellCV"]);

    // Item 0 is selected on entering, so the order 1, 2, 0 makes each step a real change. Item 2
    // sends three separate packets. Returning to item 0 adds 2204 to the two types sent on
    // entering.
    const struct {
        int item;
        ui::View* page;
        const char* key;
        Buffers sent;
    } items[] = {
        { 1, s->ddkzView, "ddkzV", { { 2931 } } },
        { 2, s->l2C->view(), "l2CV", { { 2201 }, { 2930 }, { 2922 } } },
        { 0, s->l2BuySellC->view(), "l2BuySellCV", { { 2204, 2915, 2917 } } },
    };
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        StubNet::reset();
        s->scrollToolBarItemClick(s->singleStkAnalyzeBar->items()[size_t(c.item)], 0);
        EXPECT_EQ(sentBuffers(), c.sent);
        EXPECT_EQ(c.page->superview(), s->mScrollView);
        // Counts the pages that have a parent, which shows that the new page was added and the
        // previous one removed.
        int placed = 0;
        for (ui::View* page : { static_cast<ui::View*>(s->ddkzView), s->l2C->view(), s->l2BuySellC->view() })
            placed += page->superview() ? 1 : 0;
        EXPECT_EQ(placed, 1) << "the others are taken away";
        for (const char* key : { "l2BuySellCV", "ddkzV", "l2CV" })
            EXPECT_EQ(s->sDict[key], std::string(key) == c.key) << key;
        EXPECT_EQ(s->singleStkAnalyzeBar->selectedItem(), c.item);
    }

    // Leaving: all three panels count as shown, so the next refresh asks for book and ticks.
    tapView(s->minInfoBar->BTN2);
    EXPECT_EQ(s->singleStkAnalyzeBar->superview(), nullptr);
    EXPECT_EQ(s->l2BuySellC->view()->superview(), nullptr);
    EXPECT_EQ(s->minInfoBar->BTN2->title(), "Level2");
    for (const char* key : { "minuteV", "buySellV", "baseInfoV", "buySellDeV" })
        EXPECT_TRUE(s->sDict[key]) << key;
    for (const char* key : { "l2BuySellCV", "ddkzV", "l2CV" })
        EXPECT_FALSE(s->sDict[key]) << key;
    // The day asked whole before, never answered here, is forgotten: a day on its way is waited for.
    engine().setNetSocketCalls(StubNet::calls());
    StubNet::reset();
    s->processRefresh(false);
    // 2204 and 2941, sent one at a time by the panel taps, travel together here because the flags
    // of figures and ticks are both set.
    EXPECT_EQ(sentBuffers(), (Buffers { { 2939, 2203, 2204, 2941, 2201 } }));
}
