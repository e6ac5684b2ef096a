/*
 * Renders the fund lists, the fund menu and the fund screen to PNG files, then checks the layout
 * in numbers. View frames are compared in their parents' coordinates, with kH as the height that
 * the bottom bands are measured from. Recorded drawing is in window coordinates, so kTop is added
 * there.
 */
#include "OpenFundFixture.h"

#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/View/IndexBarView.h"
#include "UI/PageControl.h"
#include "Util/Util.h"
#include "tests/Support/DrawnOps.h"

#include <cmath>

TEST_F(OpenFundTest, OpenFundListRendersItsHeaderAndRowsInTheirBands)
{
    showStockFunds(45);
    render("openfunds-18.png");
    OpenFundStockViewController& screen = stockScreen();
    // The bands join without gaps: the list runs from 44 to kH - 111, the strip from there to kH -
    // 84, and the toolbar 40 further.
    EXPECT_EQ(stockList().frame(), (gfx::Rect { 0, 44, 320, kH - 155 }));
    EXPECT_EQ(screen.IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(screen.switchButton()->frame(), (gfx::Rect { 0, 0, 73, 27 }));
    // The ticker starts 2 points after the 73-point switch button and ends at 271, leaving 49
    // points of the strip at the right.
    EXPECT_EQ(screen.ticker()->frame(), (gfx::Rect { 75, kH - 111, 320 - 124, 27 }));
    EXPECT_EQ(screen.toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));

    const gfx::Recording recording = host.record();
    // Where the header and the first row begin in the window; the texts below must fall between
    // these lines, give or take a point.
    const double header = kTop + 44, firstRow = header + ScrollTableListViewBase::kTitleRowHeight;
    for (const char* title : { "名称", "净值", "涨幅%", "累净值" }) {
        const gfx::DrawOp* text = recording.findText(title);
        ASSERT_NE(text, nullptr) << title;
        EXPECT_GE(text->rect.y(), header) << title;
        EXPECT_LE(text->rect.maxY(), firstRow + 1) << title;
    }
    const gfx::DrawOp* name = recording.findText("基金1");
    ASSERT_NE(name, nullptr);
    EXPECT_GE(name->rect.y(), firstRow);
    EXPECT_LE(name->rect.maxY(), firstRow + 40 + 1);
    const gfx::DrawOp* second = recording.findText("基金2");
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->rect.y(), firstRow + 40) << "rows of 40 points";
    const gfx::DrawOp* button = nullptr;
    for (const gfx::DrawOp* op : recording.ofKind(gfx::DrawOp::Kind::Image))
        if (op->text == "fundMoney_H20.png")
            button = op;
    ASSERT_NE(button, nullptr);
    // The same button as above, whose frame is at 0, 0 within the strip; drawn in the window it
    // lies at the strip's own origin.
    EXPECT_EQ(button->rect, (gfx::Rect { 0, kTop + kH - 111, 73, 27 }));
    // 45 funds at 20 rows a page make three pages, the last with 5.
    EXPECT_EQ(screen.titleC->titleStr(), "开放基金 1 / 3");
}

TEST_F(OpenFundTest, MoneyFundListAndMenuRender)
{
    showMoneyFunds(25);
    render("openfunds-19.png");
    const gfx::Recording recording = host.record();
    ASSERT_NE(recording.findText("万份收益"), nullptr);
    ASSERT_NE(recording.findText("7日年化收益率"), nullptr);

    // The menu is opened afresh from the root and recorded separately, so its rows cannot be found
    // in the list's drawing.
    backToRoot();
    open(screens::kOpenFund);
    render("openfunds-20.png");
    const gfx::Recording menu = host.record();
    for (const char* row : { "开放基金", "货币基金" })
        EXPECT_NE(menu.findText(row), nullptr) << row;
}

TEST_F(OpenFundTest, FundScreenRendersTheTrendUnderTheInfoBar)
{
    openFund(3, 30, 250);
    render("openfunds-21.png");
    OpenFundMinuteViewController& screen = fundScreen();
    EXPECT_EQ(screen.mToolbar->frame(), (gfx::Rect { 0, 0, 320, 44 }));
    EXPECT_EQ(screen.mScrollView->frame(), (gfx::Rect { 0, 44, 320, kH - 165 }));
    EXPECT_EQ(screen.minInfoBar->frame(), (gfx::Rect { 0, 1, 320, 35 }));
    // Frames inside the scroll view count from its top: the info bar covers 1 to 36 and the chart
    // follows directly.
    EXPECT_EQ(screen.minuteView->frame(), (gfx::Rect { 0, 36, 320, kH - 202 }));
    EXPECT_EQ(screen.pageControl->frame(), (gfx::Rect { 0, kH - 122, 320, 10 }));
    EXPECT_EQ(screen.IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(screen.toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));
    // Places the step buttons by the lower quarter line, three quarters down the chart. Both
    // truncations belong to the expected value, which has to be a whole number for the exact
    // comparison of frames.
    const double stepY = std::trunc(35 + 0.75 * std::trunc(kH - 190 - Util::GetSysFontHeight()) - 21);
    EXPECT_EQ(screen.nextButton->frame(), (gfx::Rect { 320 - 37, stepY, 32, 32 }));
    EXPECT_EQ(screen.previousButton->frame(), (gfx::Rect { 320 - 82, stepY, 32, 32 }));
    // Funds are opened by an index from zero: 3 is the fourth fund, with code 000103.
    EXPECT_EQ(screen.titleC->titleStr(), "基金4 000103");
    EXPECT_EQ(screen.title(), "走势");

    const gfx::Recording recording = host.record();
    const gfx::DrawOp* tab = recording.findText("走势");
    ASSERT_NE(tab, nullptr);
    EXPECT_LE(tab->rect.maxY(), kTop + 44 + 1) << "the tab bar on top";
    EXPECT_EQ(screen.mToolbar->selectedItem(), screen.mToolbar->items()[0]);
    const gfx::DrawOp* notice = recording.findText("公告");
    ASSERT_NE(notice, nullptr);
    EXPECT_GE(notice->rect.y(), kTop + 44);
    EXPECT_LE(notice->rect.maxY(), kTop + 44 + 36 + 1) << "the info bar's button";
    EXPECT_EQ(screen.pageControl->currentPage(), 0);

    // The grid: a 2-point middle line and dashed quarter lines across the chart rectangle.
    const OpenFundMinuteView& chart = *screen.minuteView;
    // The chart's top in the window adds the tab bar's 44 and the info bar's 36. The date row is
    // left out of the height, as the grid divides only the part above it.
    const double chartTop = kTop + 44 + 36, rows = kH - 202 - Util::GetSysFontHeight();
    bool middle = false;
    int quarters = 0;
    for (const gfx::DrawOp* op : testing_support::opsOf(recording, &chart, gfx::DrawOp::Kind::StrokePath)) {
        // Lets only horizontal two-point lines through, which drops verticals, outlines and the
        // trend lines with their many points.
        if (op->points.size() != 2 || op->points[0].y != op->points[1].y)
            continue;
        const double y = op->points[0].y;
        if (op->lineWidth == 2 && std::abs(y - (chartTop + rows / 2)) < 0.5)
            middle = true;
        // Either quarter line counts, so the total of 2 expected below stands for one at each
        // height.
        if (!op->dash.empty() && (std::abs(y - (chartTop + rows / 4)) < 0.5 || std::abs(y - (chartTop + rows * 3 / 4)) < 0.5))
            ++quarters;
    }
    EXPECT_TRUE(middle);
    EXPECT_EQ(quarters, 2);
    EXPECT_NE(recording.findText("20260101"), nullptr) << "the first day";
}
