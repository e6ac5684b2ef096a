/*
 * Drives the index screen by taps, swipes, turns and direct calls, and checks what it shows, what
 * it sends and what it leaves in the shared engine. The usual path is to open the screen, put data
 * into the engine or deliver an answer, reset StubNet so that only the next step's requests count,
 * then act and compare. Screen and engine keep their state from step to step, so the order inside
 * a test matters. The placement test alone needs no screen and works on plain numbers.
 */
#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/IndexGXListView.h"
#include "Market/View/KLineView.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/BroPageExController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "Market/ViewController/MinuteHorizontalViewController.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"

#include <string>
#include <tuple>

using gfx::Rect;

namespace {

constexpr int kQuoteScreen = screens::kPanKou;
constexpr int kRelInfoScreen = screens::kRelatedInfo;
constexpr int kContributionScreen = screens::kIndexContribution;
constexpr int kBrowserScreen = screens::kBrowser;

// The place in these lists is the item number the tests tap. The same title sits at different
// places, "加入自选" at 3 on the chart page and at 1 on the others, so an item number means something
// only together with its page.
const std::vector<std::string> kChartPageMenu { "大盘报价", "指数贡献", "专家直播", "加入自选", "实时解盘" };
const std::vector<std::string> kOtherPageMenu { "实时解盘", "加入自选" };

} // namespace

// The analysis bar lies over the contribution list's header and draws nothing there: a tap on
// "贡献点数" reaches the header, which asks for the same rows in the other order.
TEST_F(IndexScreenTest, TheContributionHeaderUnderTheEmptyAnalysisBarReSorts)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    host.tap(s->minInfoBar->BTN1);
    ASSERT_EQ(engine().indexgx_bType, 1);
    // The answer is a row count, then a code, a name and two numbers for each row. It is kept in p
    // because the same bytes are delivered a second time below.
    Bytes p;
    put16(p, 2);
    for (auto [code, name, bit, value] : { std::tuple { "SH600000", "浦发银行", 1234, 250 },
                                           std::tuple { "SH600036", "招商银行", -456, -100 } }) {
        putString(p, code);
        putString(p, name);
        put32(p, bit);
        put16(p, value);
    }
    deliver(2929, p);
    ASSERT_EQ(s->indexGXV->m_rows.size(), 2u);
    host.record();
    ui::Button* header = nullptr;
    // Matched by its beginning, since the title ends in an arrow that changes with the order.
    for (ui::Button* b : s->indexGXV->m_btnArray)
        if (b->title().starts_with("贡献点数"))
            header = b;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), "贡献点数▼") << "sorted, largest first";
    // Both rectangles are taken in window coordinates, because the tap goes to a bare point and
    // hit testing decides whether the bar or the header gets it.
    const gfx::Rect at = header->convertRectTo(header->bounds(), nullptr);
    ASSERT_TRUE(s->dpAnalyzeBar->convertRectTo(s->dpAnalyzeBar->bounds(), nullptr).contains(at.center()))
        << "the bar lies over the header";
    StubNet::reset();
    host.tap(at.center());
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 2929);
    EXPECT_EQ(engine().indexgx_bType, 0) << "the other order";
    // The rows are the same as before, so the arrow can only turn because of the order asked for,
    // not because of the data.
    deliver(2929, p);
    EXPECT_EQ(s->indexGXV->m_btnArray[1]->title(), "贡献点数▲");
}

TEST_F(IndexScreenTest, InfoBarButtonSwitchesToTheContributionListAndBack)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    ui::Button* button = s->minInfoBar->BTN1;
    ASSERT_FALSE(button->isHidden());
    host.tap(button);
    // The title names the view the next tap leads to, not the one on show: "盘口" while the list is
    // up, "贡献" while the chart is.
    EXPECT_EQ(button->title(), "盘口");
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 2929);
    EXPECT_FALSE(sent[0].grouped) << "sent alone";
    EXPECT_FALSE(s->indexGXV->isHidden());
    EXPECT_FALSE(s->dpAnalyzeBar->isHidden());
    // IndexView stays in both modes; the minute chart and the base info give way to the list.
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->IndexView, s->indexGXV }));
    // The list lies over the chart page's buttons, the bar over the list.
    const std::vector<ui::View*>& pageViews = s->mScrollView->subviews();
    // Subviews are ordered from back to front, so the higher position is the one drawn on top.
    const auto at = [&](const ui::View* v) { return std::find(pageViews.begin(), pageViews.end(), v) - pageViews.begin(); };
    EXPECT_GT(at(s->indexGXV), at(s->pageDown));
    EXPECT_GT(at(s->dpAnalyzeBar), at(s->indexGXV));

    StubNet::reset();
    host.tap(button);
    EXPECT_EQ(button->title(), "贡献");
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_TRUE(s->indexGXV->isHidden());
    EXPECT_TRUE(s->dpAnalyzeBar->isHidden());
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->minuteView, s->IndexView, s->baseInfoV }));
}

TEST_F(IndexScreenTest, ContributionIsAskedForOnlyInTheTwoHomeMarkets)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The market is the two-letter start of the code. "S" and the empty string are shorter than
    // that and must simply count as no home market.
    const struct {
        const char* code;
        bool asks;
    } cases[] { { "SZ399001", true }, { "HK000001", false }, { "S", false }, { "", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        engine().stk_code = c.code;
        StubNet::reset();
        s->InfoBarClick(s->minInfoBar->BTN1, 8, 0);
        EXPECT_EQ(!StubNet::sent.empty(), c.asks);
        EXPECT_TRUE(s->isViewShow(s->indexGXV)) << "analysis mode whatever the market";
        // Goes back to the chart, so that the next row's call is again a switch into analysis
        // mode.
        s->InfoBarClick(s->minInfoBar->BTN1, 1, 0);
        EXPECT_TRUE(s->isViewShow(s->minuteView));
    }
    // The second button (tag 1) does not switch.
    s->minInfoBar->BTN2->setTag(1);
    s->InfoBarClick(s->minInfoBar->BTN2, 8, 0);
    EXPECT_TRUE(s->isViewShow(s->minuteView));
}

TEST_F(IndexScreenTest, AppearingSetsTitleButtonsAndTheInfoBarButtonByTheSecurity)
{
    // The button needs both a home market and type 0: HK000001 fails on the market, SH600000 on
    // its type. The title is the name, a space and the code without its first two letters.
    const struct {
        const char* code;
        const char* name;
        int type;
        bool buttonShown;
        const char* title;
    } cases[] {
        { "SH000001", "上证指数", 0, true, "上证指数 000001" },
        { "SZ399001", "深证成指", 0, true, "深证成指 399001" },
        { "HK000001", "恒生指数", 0, false, "恒生指数 000001" },
        { "SH600000", "浦发银行", 1, false, "浦发银行 600000" },
        // A code shorter than its prefix builds no title.
        { "S", "短", 0, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The engine's fields are set before the switch because the screen reads them as it
        // appears.
        engine().stk_code = c.code;
        engine().stk_name = c.name;
        engine().stk_type = c.type;
        registry().switchCurView(kIndexScreen);
        settle();
        auto* s = dynamic_cast<MinuteDPViewController*>(screen(kIndexScreen));
        ASSERT_EQ(navigation().topViewController(), s);
        EXPECT_EQ(s->minInfoBar->BTN1->isHidden(), !c.buttonShown);
        EXPECT_EQ(s->titleC->titleStr(), c.title);
        EXPECT_EQ(engine().stk_tmpCode, c.code);
        // Takes the screen off the stack, so each row sees it appear afresh.
        registry().popToRootView();
        settle();
    }
}

TEST_F(IndexScreenTest, ComingBackWithAnotherIndexClearsThePageNotShown)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Only the return to page 1 drops the minutes, as the minute chart is then out of sight. Each
    // row also comes back with another code than the one before: SH000001 from the opening, then
    // SH000300, SZ399001 and SH000300.
    const struct {
        int page;
        bool minutesKept;
    } cases[] { { 0, true }, { 1, false }, { 2, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        registry().switchCurView(kQuoteScreen);
        settle();
        // Another index was opened meanwhile; back on the page it names.
        engine().stk_code = c.page == 1 ? "SZ399001" : "SH000300";
        holdStatic(1, engine().stk_code.c_str());
        holdMinutes(50);
        // The page number held in the engine decides where the screen comes back: 2 gives an
        // offset of 2 * 320 = 640.
        engine().nMinViewPageNumber = c.page;
        StubNet::reset();
        ASSERT_TRUE(registry().popViewEx(false, kIndexScreen));
        settle();
        EXPECT_EQ(engine().stk_minute != nullptr, c.minutesKept);
        EXPECT_EQ(engine().stk_tmpCode, engine().stk_code);
        EXPECT_EQ(s->curPage, c.page);
        EXPECT_EQ(s->mScrollView->contentOffset().x, 320 * c.page);
        EXPECT_EQ(s->pageControl->currentPage(), c.page);
        EXPECT_TRUE(StubNet::sent.empty()) << "coming on view sends nothing";
    }
}

TEST_F(IndexScreenTest, SwipingBetweenPagesSetsMarkerMemoryAndRequests)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(60);
    // Along the bars at the top of the pages: a touch on a chart stays with its cursor.
    const double y = inWindow(s->mScrollView).minY() + 15;
    // The drags cover 160 and 180 points, at least half of a 320-point page. The reset at the
    // start means the checks after a swipe see that swipe's requests only, and the two seconds at
    // the end let the page come to rest.
    auto swipe = [&](bool left) {
        StubNet::reset();
        if (left)
            host.drag({ 300, y }, { 140, y }, 0.3);
        else
            host.drag({ 60, y }, { 240, y }, 0.3);
        host.step(2);
    };
    swipe(true);
    EXPECT_EQ(s->curPage, 1);
    // The marker goes with the page: 20 here, 4 on page 2, and on the chart page 1 or, in analysis
    // mode, 3.
    EXPECT_EQ(s->curBtnTag, 20);
    EXPECT_EQ(engine().nMinViewPageNumber, 1);
    ASSERT_FALSE(sentTypes().empty());
    // Only the last request is pinned; others may go out before it.
    EXPECT_EQ(sentTypes().back(), 2944);
    EXPECT_EQ(gridTitles(s), kOtherPageMenu);
    // Put away, the menu lies above the page by its own height and 64 more: one row of 44 gives
    // -108, the two rows of the chart page's five items give -(88 + 64) = -152.
    EXPECT_EQ(s->customMenuV->frame(), (Rect { 0, -108, 320, 44 }));

    swipe(true);
    EXPECT_EQ(s->curPage, 2);
    EXPECT_EQ(s->curBtnTag, 4);
    EXPECT_EQ(engine().nMinViewPageNumber, 2);
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_NE(s->infoPageView->url().find("/wap/news/news/gaoduan/index.html"), std::string::npos);
    EXPECT_FALSE(s->shouldAutorotateToInterfaceOrientation(3)) << "the news page does not turn";

    // In analysis mode the chart page's marker is 3.
    s->InfoBarClick(s->minInfoBar->BTN1, 8, 0);
    swipe(false);
    swipe(false);
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(s->curBtnTag, 3);
    EXPECT_EQ(engine().nMinViewPageNumber, 0);
    // Only the second of the two swipes is counted here. Both requests travel in one buffer, and
    // 2929, the request for the contribution list, is among them because analysis mode is on.
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2203, 2929 } }));
    EXPECT_EQ(gridTitles(s), kChartPageMenu);
    EXPECT_EQ(s->customMenuV->frame(), (Rect { 0, -152, 320, 88 }));
}

TEST_F(IndexScreenTest, SwitchingPageByCodeSendsNothingAndKeepsThePageMemory)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    StubNet::reset();
    s->switchPage(2, false);
    EXPECT_EQ(s->curPage, 2);
    EXPECT_EQ(s->mScrollView->contentOffset(), (gfx::Point { 640, 0 }));
    // A swipe writes this number and a switch by code does not, so a caller who wants the screen
    // to come back on the new page has to set it as well.
    EXPECT_EQ(engine().nMinViewPageNumber, 0);
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(gridTitles(s), kOtherPageMenu);
}

TEST_F(IndexScreenTest, GridMenuItemsOfTheChartPage)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Each inner list is one buffer with the types of the requests in it: item 0 sends four
    // requests together, while items 2 and 3 send nothing at all.
    const struct {
        int item;
        std::vector<std::vector<int>> buffers;
        int top;
    } cases[] {
        { 0, { { 2939, 2206, 2203, 2941 } }, kQuoteScreen },
        { 1, { { 2929 } }, kContributionScreen },
        { 2, {}, kBrowserScreen },
        { 3, {}, kIndexScreen },
        { 4, { { 2600 } }, kRelInfoScreen },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Goes back only if the previous item opened another screen. The reset comes after it, so
        // nothing sent on the way back is counted for this item.
        if (topId() != kIndexScreen) {
            registry().popViewEx(false, kIndexScreen);
            settle();
        }
        StubNet::reset();
        tapGridItem(s, c.item);
        EXPECT_EQ(sentBuffers(), c.buffers);
        EXPECT_EQ(topId(), c.top);
        EXPECT_LT(s->customMenuV->frame().y(), 0) << "put away";
    }
    // These effects outlast their rows and are checked together at the end: item 3 added the index
    // to the watch list, items 1 and 2 set the titles of the screens they opened.
    EXPECT_TRUE(engine().isExistSelStock("SH000001"));
    EXPECT_EQ(dynamic_cast<ViewBaseController*>(screen(kContributionScreen))->titleC->titleStr(), "上证指数");
    auto* browser = dynamic_cast<BroPageController*>(screen(kBrowserScreen));
    EXPECT_NE(browser->url().find("/wap/html/1/market/zbxw/1.html"), std::string::npos);
    EXPECT_EQ(browser->titleC->titleStr(), "专家直播");
}

TEST_F(IndexScreenTest, GridMenuFallsBackOnTheLastCodeItSawAndNeedsOneForMostItems)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    tapGridItem(s, 3);  // the menu sees SH000001
    // The tap above has just added SH000001. Without clearing the list, the check further down
    // that the saved code gets added would pass on that old entry.
    engine().selfselstocklist.clear();
    engine().stk_code.clear();
    StubNet::reset();
    tapGridItem(s, 4);
    const std::vector<SentRequest> sent = RequestLog::read();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 2600);
    // The request carries the saved code although the engine's own is empty, followed by two zero
    // fields.
    EXPECT_EQ(sent[0].payload, ([] {
                  Bytes p = RequestLog::codePayload("SH000001");
                  put16(p, 0);
                  put32(p, 0);
                  return p;
              }()));
    EXPECT_EQ(topId(), kRelInfoScreen);

    // On the other pages: "实时解盘" and "加入自选" with the saved code.
    registry().popViewEx(false, kIndexScreen);
    settle();
    s->switchPage(1, false);
    tapGridItem(s, 1);
    EXPECT_TRUE(engine().isExistSelStock("SH000001"));

    // A fresh screen without any code: only "大盘报价" opens its screen, sending nothing.
    registry().popToRootView();
    settle();
    // The controller outlives being popped and keeps its saved code, so it is cleared by hand to
    // get the state of a new screen.
    s->savecode.clear();
    s = open();
    // The chart page has to be the one on view, as items 3 and 4 exist only in its menu.
    engine().nMinViewPageNumber = 0;
    s->switchPage(0, false);
    // Item 0 comes last because it leaves the index screen, and the loop does not go back.
    for (int item : { 1, 3, 4, 0 }) {
        SCOPED_TRACE(item);
        StubNet::reset();
        tapGridItem(s, item);
        EXPECT_TRUE(StubNet::sent.empty());
        EXPECT_EQ(topId(), item == 0 ? kQuoteScreen : kIndexScreen);
    }
}

TEST_F(IndexScreenTest, WatchListResultsTwoAndThreeLeaveTheButtons)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // After either result adding is still on offer and deleting is not.
    for (int result : { 2, 3 }) {
        s->responseSelfSelOperation(result);
        EXPECT_FALSE(s->addSelBtn->isHidden());
        EXPECT_TRUE(s->delSelBtn->isHidden());
    }
}

// Each screen's own numbers: 13 drops the button 20 points and pulls it 4 inside from 5 points
// off an edge; 51 drops it 16 and pulls it from 4 points off.
TEST(InfoMinePlacement, EachScreenKeepsTheButtonInsideThePriceArea)
{
    const Rect area { 10, 20, 180, 200 };  // right edge at 190
    // A mark with y = 0 counts as no mark. Otherwise the 32-point button is centred on the mark: x
    // = 100 - 16 = 84, y = 122 + 20 = 142. Near an edge the centre is set to 4 points inside it,
    // so on screen 13 a mark at 185.5, past 190 - 5, gets the centre 186 and x = 170. On screen 51
    // the same mark is short of 190 - 4 and keeps 169.5.
    const struct {
        const char* name;
        InfoMineButtonPlace place;
        gfx::Point mark;
        std::optional<Rect> frame;
    } cases[] {
        { "13 no mark", MinuteDPViewController::kInfoMinePlace, { 100, 0 }, std::nullopt },
        { "13 middle", MinuteDPViewController::kInfoMinePlace, { 100, 122 }, Rect { 84, 142, 32, 32 } },
        { "13 right, just inside", MinuteDPViewController::kInfoMinePlace, { 185, 122 }, Rect { 169, 142, 32, 32 } },
        { "13 right, just outside", MinuteDPViewController::kInfoMinePlace, { 185.5, 122 }, Rect { 170, 142, 32, 32 } },
        { "13 left, just inside", MinuteDPViewController::kInfoMinePlace, { 15, 122 }, Rect { -1, 142, 32, 32 } },
        { "13 left, just outside", MinuteDPViewController::kInfoMinePlace, { 14.5, 122 }, Rect { -2, 142, 32, 32 } },
        { "51 no mark", MinuteHorizontalViewController::kInfoMinePlace, { 100, 0 }, std::nullopt },
        { "51 middle", MinuteHorizontalViewController::kInfoMinePlace, { 100, 122 }, Rect { 84, 138, 32, 32 } },
        { "51 right, just inside", MinuteHorizontalViewController::kInfoMinePlace, { 185.5, 122 }, Rect { 169.5, 138, 32, 32 } },
        { "51 right, just outside", MinuteHorizontalViewController::kInfoMinePlace, { 187, 122 }, Rect { 170, 138, 32, 32 } },
        { "51 right edge itself", MinuteHorizontalViewController::kInfoMinePlace, { 190, 122 }, Rect { 170, 138, 32, 32 } },
        { "51 left, just inside", MinuteHorizontalViewController::kInfoMinePlace, { 14.5, 122 }, Rect { -1.5, 138, 32, 32 } },
        { "51 left, just outside", MinuteHorizontalViewController::kInfoMinePlace, { 13, 122 }, Rect { -2, 138, 32, 32 } },
        { "51 left edge itself", MinuteHorizontalViewController::kInfoMinePlace, { 10, 122 }, Rect { -2, 138, 32, 32 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.place.frameFor(c.mark, area), c.frame);
    }
}

TEST_F(IndexScreenTest, InformationMineButtonSitsOnTheChartAndOpensTheIndexNews)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(120);
    engine().list_infoMine = true;
    // Time and flag must be in the engine before responseMinute, which places and shows the
    // button.
    engine().infoMineTime = 1000;  // the 31st minute
    s->responseMinute(0);
    ASSERT_FALSE(s->infoMineBtn->isHidden());
    const gfx::Point mark = s->minuteView->reCalcInfoMineBtnPos(s->minuteView->rtMin);
    // The plain offsets of screen 13 without any pull, which holds because this minute's mark is
    // well away from both edges.
    EXPECT_EQ(s->infoMineBtn->frame(), (Rect { mark.x - 16, mark.y + 20, 32, 32 }));

    // The source picks one of two address patterns. The code is split into market and number, and
    // a lower-case "sz" comes out as "SZ". A code that is too short or has other characters in it
    // opens nothing.
    const struct {
        int source;
        const char* code;
        const char* path;  // none: nothing opens
    } cases[] {
        { 1, "SH000001", "/wap/news/stock/SH/000001/index_gaoduan.html" },
        { 0, "sz399001", "/wap/html/1/stock/SZ/399001/news/tide.html" },
        { 0, "SH00/../1", nullptr },
        { 0, "S", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (topId() != kIndexScreen) {
            registry().popViewEx(false, kIndexScreen);
            settle();
        }
        auto* browser = dynamic_cast<BroPageController*>(screen(kBrowserScreen));
        // Wipes the address left by the row before, so the check below can only pass on a new one.
        browser->seturl("");
        engine().nF10InfoIndex = c.source;
        engine().stk_code = c.code;
        s->infoMinBtnAction(s->infoMineBtn);
        settle();
        if (!c.path) {
            EXPECT_EQ(topId(), kIndexScreen);
            continue;
        }
        EXPECT_EQ(topId(), kBrowserScreen);
        EXPECT_NE(browser->url().find(c.path), std::string::npos) << browser->url();
        EXPECT_EQ(browser->titleC->titleStr(), "信息浏览");
    }
    // Without information-mine items the button does nothing.
    registry().popViewEx(false, kIndexScreen);
    engine().list_infoMine = false;
    // A code that did open the browser above, so only the missing items can be what keeps it shut
    // now.
    engine().stk_code = "SH000001";
    s->infoMinBtnAction(s->infoMineBtn);
    EXPECT_EQ(topId(), kIndexScreen);
}

TEST_F(IndexScreenTest, PreviousAndNextButtonsFollowTheDaysProgress)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->minuteView->frame(), (Rect { 0, 36, 201, 301 }));
    EXPECT_TRUE(s->pageUp->isHidden()) << "no minutes: not placed";
    // The pair moves together, 45 points apart: at 5 and 50 up to 119 minutes, at 119 and 164 from
    // 120 on. The 119 among the positions is an x, not a count of minutes. The first row shows
    // that even an empty first answer places the buttons.
    const struct {
        int minutes;
        double left, right;
    } cases[] { { 0, 5, 50 }, { 100, 5, 50 }, { 119, 5, 50 }, { 120, 119, 164 }, { 241, 119, 164 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        holdMinutes(c.minutes);
        s->responseMinute(0);
        EXPECT_FALSE(s->pageUp->isHidden());
        EXPECT_FALSE(s->pageDown->isHidden());
        EXPECT_EQ(s->pageUp->frame(), (Rect { c.left, 230, 32, 32 }));
        EXPECT_EQ(s->pageDown->frame(), (Rect { c.right, 230, 32, 32 }));
    }
    // An empty answer later leaves them where they are; analysis mode leaves them alone.
    holdMinutes(0);
    s->responseMinute(0);
    EXPECT_EQ(s->pageUp->frame().x(), 119);
    s->InfoBarClick(s->minInfoBar->BTN1, 8, 0);
    // Ten minutes would put the button back at x = 5 on the chart, so staying at 119 shows that
    // analysis mode skips the placing.
    holdMinutes(10);
    s->responseMinute(0);
    EXPECT_EQ(s->pageUp->frame().x(), 119);
}

TEST_F(IndexScreenTest, RotationHintShowsOncePerPageKindFor2Point7Seconds)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    ui::ImageView* hint = s->tagImageView;
    ASSERT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->frame(), (Rect { s->minuteView->rtMin.width() - 120, 0.44 * 337, 120, 85 }));
    // The flag is used up as the hint appears, which is what limits it to one showing.
    EXPECT_FALSE(engine().isMinShowTag);
    // 2.6 seconds and then 0.2 more bracket the 2.7 at which the hint goes.
    host.step(2.6);
    EXPECT_FALSE(hint->isHidden());
    host.step(0.2);
    EXPECT_TRUE(hint->isHidden());

    s->showTagImageView(1);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->frame(), (Rect { 320 + 4.6 * 16 + 50, 0.55 * 337, 120, 85 }));
    // A second hint restarts the clock: only the latest timer removes it.
    host.step(2);
    // Sets the used-up flag again, as the chart page's hint would not show a second time
    // otherwise.
    engine().isMinShowTag = true;
    s->showTagImageView(0);
    // Three seconds after the first hint its timer, due at 2.7, has passed without effect. The
    // second one started at 2 and is due at 4.7, so the hint is gone at 5.
    host.step(1);
    EXPECT_FALSE(hint->isHidden());
    host.step(2);
    EXPECT_TRUE(hint->isHidden());

    s->showTagImageView(0);
    s->showTagImageView(1);
    EXPECT_TRUE(hint->isHidden()) << "once per page kind";
}

TEST_F(IndexScreenTest, LeavingTheStackResetsPageModeAndTitle)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Moves everything the test looks at away from its resting state first: mode, page, page
    // number, title flag and the open menu. Otherwise the checks after the pop would pass without
    // any reset.
    s->InfoBarClick(s->minInfoBar->BTN1, 8, 0);
    s->switchPage(2, false);
    engine().nMinViewPageNumber = 2;
    engine().isGetTitleFromStaicData = true;
    s->menuButtonClick(nullptr);
    registry().popToRootView();
    settle();
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(s->curBtnTag, 1);
    EXPECT_EQ(s->mScrollView->contentOffset().x, 0);
    EXPECT_TRUE(s->indexGXV->isHidden());
    EXPECT_TRUE(s->dpAnalyzeBar->isHidden());
    EXPECT_EQ(s->minInfoBar->BTN1->title(), "贡献");
    EXPECT_EQ(s->titleC->titleStr(), "");
    EXPECT_EQ(s->customMenuV->frame().y(), -(s->customMenuV->frame().height() + 64));
    EXPECT_EQ(engine().nMinViewPageNumber, 0);
    EXPECT_FALSE(engine().isGetTitleFromStaicData);
    EXPECT_EQ(s->getShowViews(), (std::vector<ui::View*> { s->minuteView, s->IndexView, s->baseInfoV }));
}

TEST_F(IndexScreenTest, TurningOpensTheLandscapeChartOfThePage)
{
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    // A different code is planted here to show that turning writes the code on view over it.
    engine().stk_tmpCode = "SZ399001";
    host.rotate(ui::InterfaceOrientationLandscapeRight);
    settle();
    EXPECT_EQ(topId(), screens::kLandscapeChart);
    EXPECT_EQ(engine().stk_tmpCode, "SH000001");
    host.rotate(ui::InterfaceOrientationPortrait);
    settle();
    EXPECT_EQ(topId(), kIndexScreen);
    EXPECT_EQ(s->curPage, 0);

    // Page 0 led to the landscape chart, page 1 leads to the K-line. Switching by code leaves the
    // engine's page number alone, so it is the screen's own page that picks between them.
    s->switchPage(1, false);
    host.rotate(ui::InterfaceOrientationLandscapeLeft);
    settle();
    EXPECT_EQ(topId(), screens::kLandscapeKline);
}
