/*
 * Opens screen 13 on the Shanghai composite and checks what it shows and how it answers touches:
 * frames and parents, title, visible views, drawing, paging, chart gestures, watch list and
 * refresh. The fixture's open() gives null when another kind of screen is on top, so a null check
 * precedes any use of the result. The screen starts without market data; a test that needs some
 * puts it into the engine and then makes the chart recalculate. Touches go through the host, and
 * after a drag its clock must be stepped before the page is read.
 */
#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Graphics/Recording.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/BaseInfoView.h"
#include "Market/View/IndexBarView.h"
#include "Market/View/IndexGXListView.h"
#include "Market/ViewController/IndexGXListViewController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/MinuteDPViewController.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/NavigationBar.h"
#include "UI/PageControl.h"
#include "UI/Toolbar.h"
#include "UI/Window.h"
#include "tests/Support/ChartGestures.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/StubNet.h"

#include <algorithm>
#include <cstdio>

using gfx::Rect;


TEST_F(IndexScreenTest, BuildsEveryViewOnItsFrame)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The registry has to hand back the very object on top of the navigation stack, not a second
    // instance.
    ASSERT_EQ(s, screen(kIndexScreen));
    ui::Button* refresh = refreshButton(s);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->tag(), 0);
    // Frames are measured in the parent's coordinates, so each row pairs a frame with the
    // superview it belongs to; nullptr stands for a view that exists but is attached nowhere yet.
    struct Case {
        const char* name;
        const ui::View* view;
        Rect frame;
        const ui::View* parent;
    };
    // Sums to keep when a number changes: the heights 36 + 301, 35 + 302 and 65 + 272 all end at
    // the page's 337, and the pages start at x 0, 320 and 640. The grid menu waits at -152 with a
    // height of 88, so its foot is 64 points above the content; the content itself starts 64
    // points down the 480-point window (480 - 376 - 40), which puts the menu just beyond the
    // window's top edge.
    const Case cases[] {
        { "paged area", s->mScrollView, { 0, 0, 320, 337 }, s->mainView },
        { "chart", s->minuteView, { 0, 36, 201, 301 }, s->mScrollView },
        { "figure panel", s->baseInfoV, { 200, 36, 120, 301 }, s->mScrollView },
        { "info bar", s->minInfoBar, { 0, 0, 320, 35 }, s->mScrollView },
        { "button bar", s->IndexView, { 0, 349, 320, 27 }, s->mainView },
        { "add button", s->addSelBtn, { 0, 0, 73, 27 }, s->IndexView },
        { "remove button", s->delSelBtn, { 0, 0, 73, 27 }, s->IndexView },
        { "refresh button", refresh, { 269, 0, 51, 27 }, s->IndexView },
        { "index ticker", s->indexBarView, { 75, 349, 196, 27 }, s->mainView },
        { "toolbar", s->toolbar2, { 0, 376, 320, 40 }, s->mainView },
        { "page dots", s->pageControl, { 0, 338, 320, 10 }, s->mainView },
        { "information mine", s->infoMineBtn, { 0, 0, 32, 32 }, s->mScrollView },
        { "previous", s->pageUp, { 0, 0, 32, 32 }, s->mScrollView },
        { "next", s->pageDown, { 0, 0, 32, 32 }, s->mScrollView },
        { "K-line page", s->klineVC->view(), { 320, 0, 320, 337 }, s->mScrollView },
        { "news page", s->infoPageView->view(), { 640, 0, 320, 337 }, s->mScrollView },
        { "grid menu", s->customMenuV, { 0, -152, 320, 88 }, s->mainView },
        { "analysis bar", s->dpAnalyzeBar, { 0, 35, 320, 30 }, s->mScrollView },
        { "contribution list", s->indexGXV, { 0, 35, 320, 302 }, s->mScrollView },
        { "big orders", s->ddkzV.get(), { 0, 65, 320, 272 }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the test at a missing view, since the next lines dereference it.
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(c.view->frame(), c.frame);
        EXPECT_EQ(c.view->superview(), c.parent);
    }
    EXPECT_EQ(s->view(), s->mainView);
    EXPECT_EQ(s->bView, s->minuteView);
    EXPECT_EQ(s->bView2, static_cast<ViewBase*>(s->baseInfoV));
    EXPECT_EQ(s->bView3, static_cast<ViewBase*>(s->indexGXV));
    EXPECT_TRUE(s->dpAnalyzeBar->isHidden());
    EXPECT_TRUE(s->indexGXV->isHidden());
    EXPECT_NE(dynamic_cast<IndexBarView*>(s->indexBarView), nullptr);
    // The list's m_operation is the separate controller indexC, while the chart's is the screen
    // itself.
    EXPECT_EQ(s->indexGXV->m_operation, s->indexC.get());
    EXPECT_EQ(s->minuteView->m_operation, s);
    // Tags 13 and 14 mark previous and next, the same values SecurityWalk::step takes as its
    // direction.
    EXPECT_EQ((std::vector<int> { s->addSelBtn->tag(), s->delSelBtn->tag(), s->infoMineBtn->tag(), s->pageUp->tag(),
                                  s->pageDown->tag(), s->indexGXV->tag(), s->ddkzV->tag() }),
              (std::vector<int> { 10, 11, 15, 13, 14, 1, 2 }));
    EXPECT_EQ(s->infoMineBtn->title(), "⋇");
    EXPECT_EQ(s->infoMineBtn->titleColor(), gfx::Color::yellow());
    EXPECT_EQ(s->minInfoBar->BTN1->title(), "贡献");
    EXPECT_EQ(s->titleC->titleStr(), "上证指数 000001") << "the index's name and code over the screen's own \"分时\"";
    ASSERT_NE(navigation().navigationBar()->rightButton(), nullptr);
    EXPECT_EQ(navigation().navigationBar()->rightButton()->title(), "查询");
    EXPECT_EQ(s->tagImageView->image().name(), "VtoHViewImage.png");
    EXPECT_EQ(s->pageControl->numberOfPages(), 3);
    EXPECT_FALSE(s->pageControl->isUserInteractionEnabled());
    EXPECT_EQ(s->toolbar2->items().size(), 5u);
    // The grid menu lies over the page content once slid in.
    EXPECT_EQ(s->mainView->subviews().back(), s->customMenuV);

    // Whole maps are compared, so an extra or missing key fails just as a wrong value does. The
    // key indexBar governs the button bar IndexView, not the ticker indexBarView.
    const std::map<std::string, bool> flags { { "minuteV", true }, { "indexBar", true }, { "baseInfoV", true },
                                              { "indexGXV", false }, { "ddkzV", false } };
    EXPECT_EQ(s->sDict, flags);
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(s->curBtnTag, 1);
}

// The title names the index and its code without the list's prefix, whichever list it came from.
TEST_F(IndexScreenTest, TheTitleShowsTheCodeWithoutItsPrefix)
{
    // Two leading letters are dropped and the rest is kept whatever its length: KHHSI gives HSI,
    // FXUSDCNY gives USDCNY. A five-character name beside a six-letter code is cut to four
    // characters and an ellipsis, while four characters beside six digits stay whole.
    const struct {
        const char *code, *name, *title;
    } cases[] = {
        { "SZ399001", "深证成指", "深证成指 399001" },
        { "KHHSI", "恒生指数", "恒生指数 HSI" },
        { "GBDJI", "道琼斯", "道琼斯 DJI" },
        { "FXUSDCNY", "美元人民币", "美元人民… USDCNY" },
        { "FXEURCNY", "欧元人民币", "欧元人民… EURCNY" },
    };
    for (const auto& c : cases) {
        // Code and name go in before open(), because the title is read straight afterwards with no
        // server answer in between.
        engine().stk_code = c.code;
        engine().stk_name = c.name;
        MinuteDPViewController* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->titleC->titleStr(), c.title) << c.code;
        // Back to the root, so that the next case opens the screen from the same starting point.
        registry().popToRootView();
        settle();
    }
}

TEST_F(IndexScreenTest, ShownViewsFollowTheFlags)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The order is the screen's own, chart first; walking the map would give baseInfoV first.
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->minuteView, s->IndexView, s->baseInfoV }));
    // Analysis mode: the contribution list instead of the chart and panel.
    s->sDict["minuteV"] = s->sDict["baseInfoV"] = false;
    // indexBar stays true, which is why the button bar is still in the next list.
    s->sDict["indexGXV"] = true;
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->IndexView, s->indexGXV }));
    EXPECT_TRUE(s->isViewShow(s->indexGXV));
    EXPECT_FALSE(s->isViewShow(s->minuteView));
    EXPECT_FALSE(s->isViewShow(s->minInfoBar)) << "a view without a flag is not shown";
    EXPECT_FALSE(s->isViewShow(nullptr));
}

TEST_F(IndexScreenTest, BandsMeetWithoutOverlapAndOnlyTheAddButtonShows)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    const std::string png = testing::TempDir() + "index-screen-13.png";
    // The picture is there to be looked at; the test only needs the write to succeed and takes its
    // figures from the views and the recording below.
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    // From the navigation bar down: paged area, dots, button bar, toolbar, to the window's foot.
    const double navigationFoot = inWindow(navigation().navigationBar()).maxY();
    const Rect bands[] { inWindow(s->mScrollView), inWindow(s->pageControl), inWindow(s->IndexView),
                         inWindow(s->toolbar2) };
    EXPECT_EQ(bands[0].y(), navigationFoot);
    // Gaps are allowed, overlaps are not: the dots run from 338 to 348, one point clear of the
    // paged area above and of the button bar below. Only the button bar and the toolbar must touch
    // exactly.
    for (size_t i = 1; i < std::size(bands); ++i)
        EXPECT_LE(bands[i - 1].maxY(), bands[i].y()) << "band " << i;
    EXPECT_EQ(bands[2].maxY(), bands[3].y());
    EXPECT_EQ(bands[3].maxY(), 480);
    // The chart and the panel overlap by exactly one point.
    EXPECT_EQ(inWindow(s->minuteView).maxX() - inWindow(s->baseInfoV).x(), 1);

    // Must outlive the lookups below, since drawnImage hands out pointers to the operations held
    // in it.
    gfx::Recording drawn = host.record();
    auto drawnImage = [&](const std::string& name) {
        for (const gfx::DrawOp& op : drawn.ops())
            if (op.kind == gfx::DrawOp::Kind::Image && op.text == name)
                return &op;
        // The cast gives both returns the same type; a bare nullptr would break the deduction of
        // the lambda's return type.
        return static_cast<const gfx::DrawOp*>(nullptr);
    };
    const gfx::DrawOp* add = drawnImage("addSelect_H20.png");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->rect.maxY(), bands[2].maxY());
    // Both watch list buttons have the same frame, so the drawing is what tells which of them is
    // on view.
    EXPECT_EQ(drawnImage("delSelect_H20.png"), nullptr);
    EXPECT_NE(drawnImage("refresh_H20.png"), nullptr);
    EXPECT_EQ(drawnImage("pageUp.png"), nullptr);
    EXPECT_EQ(drawnImage("pageDown.png"), nullptr);
    EXPECT_EQ(drawn.findText("⋇"), nullptr);
    EXPECT_NE(drawn.findText("贡献"), nullptr);
}

TEST_F(IndexScreenTest, PagedAreaMovesByWholePages)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Three pages of 320 points; the height equals the area's own, so nothing scrolls vertically.
    EXPECT_EQ(s->mScrollView->contentSize(), (gfx::Size { 960, 337 }));
    EXPECT_TRUE(s->mScrollView->isPagingEnabled());
    EXPECT_TRUE(s->mScrollView->isDirectionalLockEnabled());
    // Along the bars at the top of the pages: a touch on a chart stays with its cursor.
    const double y = inWindow(s->mScrollView).minY() + 15;
    // The third swipe starts on the last page and leads nowhere: the offset stays 640 while the
    // counter reaches 3, hence the cap at 2 below.
    const double expected[] { 320, 640, 640 };
    int page = 1;
    for (double x : expected) {
        // A pull of 160 points, half a page, in 0.3 s; the step after it lets the glide end before
        // the offset is read.
        host.drag({ 300, y }, { 140, y }, 0.3);
        host.step(2);
        EXPECT_EQ(s->mScrollView->contentOffset(), (gfx::Point { x, 0 }));
        EXPECT_EQ(s->curPage, std::min(page, 2));
        EXPECT_EQ(s->pageControl->currentPage(), std::min(page, 2));
        ++page;
    }
    host.drag({ 60, y }, { 240, y }, 0.3);
    host.step(2);
    EXPECT_EQ(s->mScrollView->contentOffset(), (gfx::Point { 320, 0 }));
    EXPECT_EQ(s->curPage, 1);
}

// Over the charts themselves: a quick swipe turns the page on every page, and a finger held first
// drives the chart's cursor and turns nothing.
TEST_F(IndexScreenTest, OverTheChartsASwipeTurnsThePageAndAHeldFingerDrivesTheCursor)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(100);
    holdQuote();
    // The hold calls only replace what the engine points to, so the chart has to recalculate
    // before the finger arrives.
    s->minuteView->reCalcData();
    ui::View* minute = s->minuteView;
    ui::View* kline = s->klineVC->klineView;
    ui::View* news = s->infoPageView->view();
    // Each row begins on the page where the one before it ended, so the rows can't be reordered:
    // starting from 0, 0, 1, 1, 2, 1 they end on 0, 1, 1, 2, 1, 0.
    testing_support::walkPages(host, [s] { return s->curPage; },
                               {
                                   { 0, minute, true, true, 0, true },
                                   { 0, minute, false, true, 1, false },
                                   { 1, kline, true, true, 1, true },
                                   { 1, kline, false, true, 2, false },
                                   { 2, news, false, false, 1, false },
                                   { 1, kline, false, false, 0, false },
                               },
                               testing_support::keepDayBarsOn(kline));
    // The fixture's TearDown resets the minutes and the quote but not the K-line data, so this
    // test clears that itself.
    engine().clearKlineData();
}

TEST_F(IndexScreenTest, WatchListButtonsAddAndRemoveTheIndex)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    host.tap(s->addSelBtn);
    EXPECT_TRUE(engine().isExistSelStock("SH000001"));
    EXPECT_TRUE(s->addSelBtn->isHidden());
    EXPECT_FALSE(s->delSelBtn->isHidden());
    host.tap(s->delSelBtn);
    EXPECT_FALSE(engine().isExistSelStock("SH000001"));
    EXPECT_FALSE(s->addSelBtn->isHidden());
    EXPECT_TRUE(s->delSelBtn->isHidden());

    // Without an open index the buttons do nothing.
    engine().stk_code.clear();
    // The removal above left the list empty, so an entry found now could only come from this tap.
    host.tap(s->addSelBtn);
    EXPECT_TRUE(engine().selfselstocklist.empty());
    EXPECT_FALSE(s->addSelBtn->isHidden());
}

TEST_F(IndexScreenTest, RefreshButtonAsksForTheQuoteAndMinutesOfThePage)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Forgets what opening the screen sent, leaving only the tap's requests to compare.
    StubNet::reset();
    host.tap(refreshButton(s));
    // The order counts as well as the types; a walk step that stays on this screen sends the same
    // four.
    EXPECT_EQ(sentTypes(), (std::vector<int> { 2939, 2203, 2206, 2201 }));
}
