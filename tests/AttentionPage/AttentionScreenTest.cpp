/*
 * Drives the attention screen as a user would, by taps, refreshes and navigation, and checks its
 * frames, the requests that leave it and the pixels it paints. Every test opens the page with
 * open(), which also empties the record of sent packets, so requests() holds only what came
 * afterwards. Answers go in as literal packets through the dispatcher, while StubNet stands in for
 * the socket. The record keeps growing, so a test that sends more than once resets StubNet before
 * the next action it judges.
 */
#include "AttentionFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "UI/BarButtonItem.h"
#include "UI/NavigationItem.h"
#include "UI/SegmentedControl.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "tests/Support/Pixels.h"

#include <cmath>
#include <cstdio>

using testing_support::colourWithin;
using gfx::Rect;

namespace {

class AttentionScreenTest : public AttentionTest {
protected:
    // Taps the middle of the segment in window points, so the change arrives by way of hit testing
    // and the control's own handling, not through a setter.
    void tapSegment(int index)
    {
        ui::SegmentedControl* control = page().segCtrl;
        const Rect segment = control->rectForSegment(index);
        host.tap(control->convertPointTo(segment.center(), nullptr));
        settle();
    }
    std::vector<int> stackTail() { return { stackIds().end() - 1, stackIds().end() }; }
};

} // namespace

TEST_F(AttentionScreenTest, FramesTitleAndPeriodControl)
{
    StockAttentionViewController& s = open();
    EXPECT_EQ(s.titleC->titleStr(), "关注度");
    EXPECT_EQ(s.view()->backgroundColor(), gfx::Color::white(0.09));
    // The upper part gets 0.4 * 345 = 138 points: the panel is 112 high and the chart 139. The
    // histogram starts 7 points above the chart's foot, at 132, and the control at 137.
    EXPECT_EQ(s.stockInfoView->frame(), (Rect { 0, 1, 144, 0.4 * 345 - 26 }));
    EXPECT_EQ(s.plateMinView->frame(), (Rect { 145, 0, 175, 0.4 * 345 + 1 }));  // ends at the window's edge
    EXPECT_EQ(s.histogramView->frame(), (Rect { 0, 0.4 * 345 + 1 - 7, 320, 0.6 * 345 }));
    EXPECT_EQ(s.segCtrl->frame(), (Rect { 165, s.histogramView->frame().y() + 5, 152, 28 }));
    EXPECT_EQ(s.segCtrl->titleForSegmentAtIndex(0), "最近五天");
    EXPECT_EQ(s.segCtrl->titleForSegmentAtIndex(1), "最近五周");
    EXPECT_EQ(s.segCtrl->selectedSegmentIndex(), 0);
    // Histogram on top of the chart and panel, the control above all.
    const auto& subviews = s.view()->subviews();
    ASSERT_EQ(subviews.size(), 4u);
    EXPECT_EQ(subviews[2], s.histogramView);
    EXPECT_EQ(subviews[3], s.segCtrl);
    EXPECT_TRUE(buffers() == 0) << "opening sends nothing of its own";
}

TEST_F(AttentionScreenTest, PeriodTapsAskForSectorThenStockInOneGroup)
{
    StockAttentionViewController& s = open();
    sendBoth(days(6), days(6));
    host.step();
    ASSERT_EQ(s.stockInfoView->labelName->text(), "招商银行");

    tapSegment(1);
    // Five weeks take 26 points and five days 6, because the first point is only the base of the
    // first change: 26 points leave 25 changes.
    EXPECT_EQ(requests(), both("SH600036", 26));
    EXPECT_EQ(buffers(), 1u);
    EXPECT_EQ(s.requestNum, 26);
    // The chart and histogram empty at once; the panel keeps its title.
    EXPECT_TRUE(engine().stockAttentionTrendList.empty());
    EXPECT_TRUE(engine().plantAttentionTrendList.empty());
    EXPECT_EQ(s.stockInfoView->labelName->text(), "招商银行");

    sendBoth(days(26), days(26));
    EXPECT_EQ(s.plateMinView->zfArray.size(), 25u);
    StubNet::reset();
    tapSegment(0);
    EXPECT_EQ(requests(), both("SH600036", 6));
    EXPECT_EQ(buffers(), 1u);
}

TEST_F(AttentionScreenTest, RefreshAddsTheIndexQuotesWhenDueButAPeriodChangeDoesNot)
{
    StockAttentionViewController& s = open();
    // The fixture turns this flag off so that other tests see the attention pair alone. A period
    // change must leave it set; the refresh that sends the index request clears it.
    engine().isRequestIndexInfo = true;
    tapSegment(1);
    EXPECT_EQ(requests(), both("SH600036", 26));
    EXPECT_TRUE(engine().isRequestIndexInfo);
    StubNet::reset();
    s.processRefresh();
    std::vector<SeriesRequest> expected = both("SH600036", 26);
    // requests() reads a code and count only for 2960 and 2962, so this request appears as its
    // bare type.
    expected.push_back({ 2207, "", 0 });
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(buffers(), 1u);
    EXPECT_FALSE(engine().isRequestIndexInfo);
}

TEST_F(AttentionScreenTest, SelectionAfterResetSendsNothing)
{
    StockAttentionViewController& s = open();
    tapSegment(1);
    StubNet::reset();
    s.reset();
    EXPECT_EQ(s.segCtrl->selectedSegmentIndex(), 0);
    EXPECT_EQ(s.requestNum, 6);
    EXPECT_TRUE(s.isReset);
    // Code may select, or a tap may come before the host clears the flag: neither asks.
    s.setSegementIndex(1);
    // After reset() the first segment is already selected, so without the move to the second this
    // tap would not change the selection.
    tapSegment(0);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(s.isReset) << "the next change asks again";
    tapSegment(1);
    EXPECT_EQ(requests(), both("SH600036", 26));
}

TEST_F(AttentionScreenTest, LeavingClearsTheViewsAndSelectsFiveDaysWithoutAsking)
{
    StockAttentionViewController& s = open();
    tapSegment(1);
    sendBoth(days(26), days(26));
    StubNet::reset();
    // The page is read again after the pop, so the test relies on the object outliving its place
    // on the stack.
    navigation().popViewControllerAnimated(false);
    settle();
    // The root screen may ask for its own things; the page asks for nothing.
    for (const SeriesRequest& r : requests())
        EXPECT_TRUE(r.type != 2960 && r.type != 2962) << r;
    EXPECT_EQ(s.segCtrl->selectedSegmentIndex(), 0);
    EXPECT_TRUE(engine().stockAttentionTrendList.empty());
    EXPECT_TRUE(engine().plantAttentionTrendList.empty());
    EXPECT_TRUE(engine().attentionPlantName.empty());
    EXPECT_EQ(s.stockInfoView->labelName->text(), "");
}

TEST_F(AttentionScreenTest, NoCodeNoRequest)
{
    engine().stk_code.clear();
    StockAttentionViewController& s = open();
    s.processRefresh();
    tapSegment(1);
    EXPECT_TRUE(requests().empty());
    // 142 characters in all. A shortened code would ask for a different security, so the request
    // has to be dropped whole.
    engine().stk_code = "SH" + std::string(140, '6');
    s.processRefresh();
    EXPECT_TRUE(requests().empty()) << "a code too long for a request is not cut";
}

TEST_F(AttentionScreenTest, SearchButtonOpensTheKeypad)
{
    StockAttentionViewController& s = open();
    ui::BarButtonItem* search = s.navigationItem().rightBarButtonItem();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->customView(), nullptr);
    host.tap(search->customView());
    settle();
    EXPECT_EQ(stackIds().back(), screens::kKeypad);
}

TEST_F(AttentionScreenTest, PageOpenedForAnotherCodeKeepsItsCode)
{
    // As the browser's link does: the page's own code, the current security untouched.
    page().setStockCode("SZ000001");
    // The code is given before the switch, so opening must not replace it with the engine's
    // current one.
    StockAttentionViewController& s = open();
    sendBoth(days(6), days(6));
    host.step();
    EXPECT_EQ(s.stockInfoView->labelCode->text(), "000001");
    EXPECT_EQ(s.stockInfoView->labelName->text(), "") << "the current security's name is not this code's";
    tapSegment(1);
    EXPECT_EQ(requests(), both("SZ000001", 26));
    StubNet::reset();
    s.processRefresh();
    EXPECT_EQ(requests(), both("SZ000001", 26));
    EXPECT_EQ(engine().stk_code, "SH600036");

    // Left and opened again by id: the current security once more.
    navigation().popViewControllerAnimated(false);
    settle();
    open();
    tapSegment(1);
    EXPECT_EQ(requests(), both("SH600036", 26));
}

TEST_F(AttentionScreenTest, RenderedPage)
{
    engine().stk_dynamic = std::make_unique<Stkdynamic>();
    engine().stk_dynamic->lastclose = 1000;
    StockAttentionViewController& s = open();
    Points stock = days(6, 1, 100, 1000), plate = days(6, 1, 300, 2000);
    for (size_t i = 0; i < 6; ++i) {
        // The index is unsigned, so -4 * i wraps round and the cast brings it back below zero. The
        // prices run 1000, 1005, 992, 1015, 984, 1025.
        stock[i].price = 1000 + int32_t(i % 2 ? 5 * i : -4 * i);
        plate[i].price = 2000 + int32_t(12 * i);
    }
    sendBoth(stock, plate);
    settle();
    const std::string png = testing::TempDir() + "attention-49.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    auto shot = host.window().snapshot(2);
    // The snapshot has two pixels to a point: the point (10, 20) is read at pixel (20, 40).
    auto colourAt = [&](gfx::Point p) { return shot->pixel(int(p.x * 2), int(p.y * 2)); };

    // Inside the last slot's bars: the stock's and the sector's gradients, lighter at the top.
    StockAttentionHistogramView* h = s.histogramView;
    const auto drawnBars = drawn(h, gfx::DrawOp::Kind::Gradient);
    // Two legend squares come first, then two bars in each of five slots, so 10 and 11 are the
    // last slot's stock and sector bars.
    ASSERT_EQ(drawnBars.size(), 12u);
    auto inside = [&](const gfx::DrawOp* bar, double fraction) {
        const gfx::Point top = bar->points[0], bottom = bar->points[1];
        return colourAt({ top.x + 3, top.y + fraction * (bottom.y - top.y) });
    };
    const gfx::Color stockHigh = inside(drawnBars[10], 0.1), stockLow = inside(drawnBars[10], 0.9);
    const gfx::Color plateHigh = inside(drawnBars[11], 0.1), plateLow = inside(drawnBars[11], 0.9);
    EXPECT_GT(stockHigh.g, stockLow.g + 0.1) << "the stock's yellow fades to the foot colour";
    EXPECT_GT(stockHigh.r, stockHigh.b);
    EXPECT_GT(plateHigh.b, plateHigh.r) << "the sector's bar is blue";
    EXPECT_GT(plateHigh.g, plateLow.g + 0.1);
    EXPECT_FALSE(colourWithin(stockHigh, plateHigh, 0.1));

    // Just under the sector line the shaded area is blue.
    AttenPlateMinView* c = s.plateMinView;
    // This call replaces m_recording, which the pointers in drawnBars refer to, so the bars must
    // be finished with by now.
    const auto lines = drawn(c, gfx::DrawOp::Kind::StrokePath);
    // The chart strokes the sector's line before the stock's, so the first antialiased path is the
    // sector's.
    const gfx::DrawOp* sectorLine = nullptr;
    for (const gfx::DrawOp* op : lines)
        if (op->antialias && !sectorLine)
            sectorLine = op;
    ASSERT_NE(sectorLine, nullptr);
    const gfx::Point onLine = sectorLine->points[2];
    const gfx::Color shaded = colourAt({ onLine.x, onLine.y + 6 });
    EXPECT_GT(shaded.b, shaded.r + 0.2);
    const gfx::DrawOp* rank = textOp(s.stockInfoView, "17");
    ASSERT_NE(rank, nullptr);
    EXPECT_TRUE(inWindow(s.stockInfoView).contains(rank->rect.center()));
    EXPECT_NE(textOp(c, "涨幅对比"), nullptr);
}
