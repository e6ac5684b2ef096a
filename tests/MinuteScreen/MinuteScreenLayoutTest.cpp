/*
 * Checks the layout of the minute screen at three levels: the frames, parents and tags of its
 * views, the table saying which views count as shown, and the pixels and text of a rendered page.
 * The tests start from the fixture's open(), which switches to the screen and returns the
 * controller on top of the navigation stack. The first two read the view tree and the table
 * without delivering a day, and call showLevel2View() midway, which changes what they see. The
 * last feeds part of a day through the engine first, then probes a snapshot at points worked out
 * from the frames the first test fixes.
 */
#include "MinuteScreenFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/CustomTabView.h"
#include "Market/CustomClasses/CustomView.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/ViewController/ChartScrollBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/Level2ScatterView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/L2BuySellViewController.h"
#include "Market/View/Level2MinView.h"
#include "Market/ViewController/Level2MinViewController.h"
#include "Graphics/Context.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/NavigationBar.h"
#include "UI/PageControl.h"
#include "UI/Toolbar.h"
#include "UI/Window.h"
#include "Util/ColorConstant.h"
#include "Util/Util.h"
#include "tests/Support/Pixels.h"

#include <algorithm>
#include <cmath>

using testing_support::colourWithin;
using gfx::Rect;

namespace {

// Picks the button out of the strip by its image name, since the add and delete buttons sit in the
// same strip. Gives null when no button carries that image, so the caller asserts before using it.
ui::Button* refreshButton(MinuteViewController* s)
{
    for (ui::View* view : s->IndexView->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view); button && button->image().name() == "refresh_H20.png")
            return button;
    return nullptr;
}

// Position of a view among its siblings, used to compare stacking order. A view that is not a
// child of the parent gives the number of subviews, one past the last index, so a comparison means
// something only for two children of the same parent.
size_t indexIn(const ui::View* parent, const ui::View* child)
{
    const auto& views = parent->subviews();
    return size_t(std::find(views.begin(), views.end(), child) - views.begin());
}

} // namespace

TEST_F(MinuteScreenTest, BuildsEveryViewOnItsFrame)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s, screen(kScreen));
    // The height of the tab strip, which the panels below give up: they start at 36 + F and are
    // 303 - F high, so they end at 339, the paged area's bottom, whatever the font. With F = 20
    // that is 56 + 283.
    const double F = Util::GetSysFontHeight();
    ui::Button* refresh = refreshButton(s);
    ASSERT_NE(refresh, nullptr);
    const auto ticker = host.findViews<IndexBarView>(s->mainView);
    ASSERT_EQ(ticker.size(), 1u);
    // Has to come before the table, which expects the Level-2 book page inside the paged area
    // while the order sizes and capital flow pages still have no parent.
    s->showLevel2View();
    host.record();  // the bar lays its items out when drawn
    struct Case {
        const char* name;
        const ui::View* view;
        Rect frame;
        const ui::View* parent;
        int tag;
    };
    // Frames are in the parent's coordinates. Down the main view the rows meet without gaps: paged
    // area to 339, dots to 349, strip to 376, then the toolbar. Pages lie one width of 320 apart,
    // and the grid menu waits above the top edge, ending at -152 + 88 = -64.
    const Case cases[] {
        { "paged area", s->mScrollView, { 0, 0, 320, 339 }, s->mainView, 0 },
        { "chart", s->minuteView, { 0, 36, 196, 303 }, s->mScrollView, 0 },
        { "strip", s->IndexView, { 0, 349, 320, 27 }, s->mainView, 0 },
        { "add", s->addSelBtn, { 0, 0, 73, 27 }, s->IndexView, 10 },
        { "delete", s->delSelBtn, { 0, 0, 73, 27 }, s->IndexView, 11 },
        { "refresh", refresh, { 269, 0, 51, 27 }, s->IndexView, 0 },
        { "ticker", ticker[0], { 75, 349, 196, 27 }, s->mainView, 0 },
        { "information bar", s->minInfoBar, { 0, 0, 320, 35 }, s->mScrollView, 0 },
        { "panel area", s->rightTabView, { 195, F + 36, 125, 303 - F }, s->mScrollView, 9 },
        { "figures", s->baseInfoV, { 0, 0, 125, 303 - F }, s->rightTabView, 12 },
        { "ticks", s->buySellDeV, { 0, 0, 125, 303 - F }, s->rightTabView, 11 },
        { "book", s->buySellV, { 0, 0, 125, 303 - F }, s->rightTabView, 10 },
        { "tap catcher", s->rightView, { 195, F + 36, 125, 303 - F }, s->mScrollView, 0 },
        { "tab strip", s->customTabView, { 195, 36, 125, F }, s->mScrollView, 0 },
        { "盘", s->panBtn, { 2, 3, 40, F - 3 }, s->customTabView, 1 },
        { "详", s->xiangBtn, { 40, 3, 35, F - 3 }, s->customTabView, 2 },
        { "明", s->mingBtn, { 75, 3, 35, F - 3 }, s->customTabView, 3 },
        { "page dots", s->pageControl, { 0, 339, 320, 10 }, s->mainView, 0 },
        { "information mine", s->infoMineBtn, { 0, 0, 32, 32 }, s->mScrollView, 15 },
        { "previous", s->pageUp, { 0, 0, 32, 32 }, s->mScrollView, 13 },
        { "next", s->pageDown, { 0, 0, 32, 32 }, s->mScrollView, 14 },
        { "K-line page", s->klineVC->view(), { 320, 0, 320, 339 }, s->mScrollView, 0 },
        { "attention page", s->stockAttenVC->view(), { 640, 0, 320, 339 }, s->mScrollView, 0 },
        { "grid menu", s->customMenuV, { 0, -152, 320, 88 }, s->mainView, 0 },
        { "Level-2 book page", s->l2BuySellC->view(), { 0, 66, 320, 273 }, s->mScrollView, 1 },
        // Ending at the page's bottom like the book page, not a point past it.
        { "order sizes", s->ddkzView, { 0, 66, 320, 273 }, nullptr, 2 },
        { "capital flow", s->l2C->view(), { 0, 66, 320, 272 }, nullptr, 3 },
        { "Level-2 bar", s->singleStkAnalyzeBar, { 0, 36, 320, 30 }, s->mScrollView, 4 },
        { "trade pop-up", s->wtcustommenu, { 0, 377, 320, 44 }, s->mainView, 0 },
        { "toolbar", s->toolbar2, { 0, 376, 320, 40 }, s->mainView, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the test at a missing view, as the checks after it dereference the pointer; the
        // trace names the row.
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(c.view->frame(), c.frame);
        EXPECT_EQ(c.view->superview(), c.parent);
        EXPECT_EQ(c.view->tag(), c.tag);
    }
    EXPECT_EQ(s->tagImageView->frame().size, (gfx::Size { 120, 85 }));
    EXPECT_EQ(s->tagImageView->image().name(), "VtoHViewImage.png");
    EXPECT_EQ(s->view(), s->mainView);
    EXPECT_EQ(s->bView, s->minuteView);
    // The book ends in front of the panels; the catcher lies over them; the pop-up waits behind
    // the toolbar.
    EXPECT_EQ(s->rightTabView->subviews().back(), s->buySellV);
    EXPECT_GT(indexIn(s->mScrollView, s->rightView), indexIn(s->mScrollView, s->rightTabView));
    EXPECT_EQ(indexIn(s->mainView, s->wtcustommenu) + 1, indexIn(s->mainView, s->toolbar2));
    // Add and delete share one frame in the strip, so only one of them may show. The fixture
    // empties selfselstocklist before the screen opens.
    EXPECT_TRUE(s->delSelBtn->isHidden());
    EXPECT_TRUE(s->infoMineBtn->isHidden());
    EXPECT_EQ(s->infoMineBtn->title(), "⋇");
    EXPECT_EQ(s->minInfoBar->BTN1->title(), "资讯");
    EXPECT_EQ(s->singleStkAnalyzeBar->items().size(), 3u);
    EXPECT_EQ(s->singleStkAnalyzeBar->getItemWidthInBar(), 86);
    // One dot for each page at x = 0, 320 and 640 in the table above.
    EXPECT_EQ(s->pageControl->numberOfPages(), 3);
    EXPECT_FALSE(s->pageControl->isUserInteractionEnabled());
    EXPECT_EQ(s->toolbar2->items().size(), 5u);
    EXPECT_EQ(s->title(), "分时");
    // The name, then the code without its market letters: "SH600100" shows as 600100.
    EXPECT_EQ(s->titleC->titleStr(), "长城电工 600100");
    ASSERT_NE(navigation().navigationBar()->rightButton(), nullptr);
    EXPECT_EQ(navigation().navigationBar()->rightButton()->title(), "查询");
    EXPECT_EQ(MinuteViewController::touchCnt, 1);
}

TEST_F(MinuteScreenTest, ShownTableAndTheViewsTheRegistryClears)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const std::map<std::string, bool> fresh { { "minuteV", true }, { "buySellV", true }, { "baseInfoV", false },
                                              { "buySellDeV", false }, { "l2BuySellCV", false }, { "ddkzV", false },
                                              { "l2CV", false } };
    // Comparing whole maps also catches a key added or dropped, not just a changed flag.
    EXPECT_EQ(s->sDict, fresh);
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->minuteView, s->buySellV }));
    EXPECT_TRUE(s->isViewShow(s->minuteView));
    EXPECT_FALSE(s->isViewShow(s->baseInfoV));
    EXPECT_FALSE(s->isViewShow(s->mScrollView)) << "a view outside the table";

    s->showLevel2View();
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->l2BuySellC->bView, s->l2BuySellC->bView2 }));
    EXPECT_TRUE(s->isViewShow(s->l2BuySellC->bView2));
    // Bound by reference, so the flags are cleared in the screen's own table and the next call has
    // nothing marked to return.
    for (auto& [key, shown] : s->sDict)
        shown = false;
    EXPECT_EQ(s->getShowViews(), std::vector<ui::View*> { s->minuteView }) << "none set: the chart";
}

// Page 0 of a stock with part of a day: the probes sit on the frames the layout gives.
TEST_F(MinuteScreenTest, RendersTheIntradayPage)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    deliverDay(90);
    ASSERT_TRUE(host.renderPNG("minute_screen.png", 2));
    auto shot = host.window().snapshot(2);
    // Turns points into pixels of the snapshot taken at scale 2. The cast drops the half: x =
    // 195.25 reads column 390, the first of that point's two, which is how a thin outline is hit.
    const auto at = [&](double x, double y) { return shot->pixel(int(x * 2), int(y * 2)); };
    // The snapshot covers the window, so probes add this offset to heights taken from the frames.
    const double top = 20 + 44;  // status and navigation bars above the screen's view
    const double F = Util::GetSysFontHeight();
    const gfx::Color border = *ColorConstant::Instance().getColorWith("clrBorder");
    // x = 5 in the strip falls in the first tab (2 to 42) and x = 45 in the second (40 to 75),
    // both two points above the strip's bottom.
    EXPECT_TRUE(colourWithin(at(195 + 5, top + 36 + F - 2), border, 0.03)) << "the chosen tab \"盘\" filled in the border colour";
    EXPECT_FALSE(colourWithin(at(195 + 45, top + 36 + F - 2), border, 0.03)) << "the other tabs stay dark";
    EXPECT_TRUE(colourWithin(at(195.25, top + 200), border, 0.03)) << "the panel area's outline";
    EXPECT_TRUE(colourWithin(at(319.25, top + 200), border, 0.03)) << "its right edge";
    // x = 74 is in the gap between the add button, ending at 73, and the ticker, starting at 75.
    const gfx::Color strip = at(74, top + 362);
    EXPECT_GT(strip.r + strip.g + strip.b, 0.05) << "the strip's backdrop between the buttons";
    bool dot = false;
    // Sweeps one pixel at a time around the screen's middle, x = 160, at half the dots' height
    // (339 to 349), so the test doesn't depend on the exact place of the bright dot.
    for (double x = 100; x < 220; x += 0.5)
        dot = dot || (at(x, top + 344).r > 0.8 && at(x, top + 344).g > 0.8);
    EXPECT_TRUE(dot) << "the current page's dot";
    const gfx::Recording shown = host.record();
    EXPECT_NE(shown.findText("10.12"), nullptr) << "the last price in the book or the bar";
    EXPECT_NE(shown.findText("盘"), nullptr);
}
