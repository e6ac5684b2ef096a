/*
 * Checks the stock screen's three side-by-side pages (intraday, K-line, attention) and the views
 * placed over them. Swipes, direct switches, covering screens and phone turns are played through
 * the host, then the scroll offset, the screen's own page and the page number kept in the engine
 * are compared. That number is set before opening to choose the page, and leaving the screen
 * resets it. The engine also keeps the code of the security last shown, by which a returning
 * screen notices a change. The later tests work out the positions of the rotation hint and of the
 * floating buttons.
 */
#include "MinuteScreenFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/StockAttentionViewController.h"
#include "Market/ViewController/KlineInScrollViewController.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/PageControl.h"
#include "tests/Support/ChartGestures.h"

#include <algorithm>

namespace {

using Buffers = std::vector<std::vector<int>>;

// For refreshes that may carry further types beside the one under test.
bool contains(const std::vector<int>& types, int type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

class MinutePagesTest : public MinuteScreenTest {
protected:
    // Swipes along the bars at the top of the pages: a touch that lands on a chart stays with
    // its cursor and turns no page.
    static double offTheCharts(MinuteViewController* s) { return inWindow(s->mScrollView).minY() + 15; }
    // Moves 160 points left in 0.3 s, half the page width of 320, then gives the turn two seconds
    // to come to rest before the screen is read.
    void swipeLeft(MinuteViewController* s)
    {
        const double y = offTheCharts(s);
        host.drag({ 300, y }, { 140, y }, 0.3);
        host.step(2);
        settle();
    }
    void swipeRight(MinuteViewController* s)
    {
        const double y = offTheCharts(s);
        host.drag({ 60, y }, { 240, y }, 0.3);
        host.step(2);
        settle();
    }
};

TEST_F(MinutePagesTest, ASwipeEntersAPageAndSendsItsRefresh)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Three pages of 320 make the width of 960.
    EXPECT_EQ(s->mScrollView->contentSize(), (gfx::Size { 960, 339 }));
    swipeLeft(s);
    EXPECT_EQ(s->mScrollView->contentOffset(), (gfx::Point { 320, 0 }));
    EXPECT_EQ(s->curPage, 1);
    EXPECT_EQ(s->pageControl->currentPage(), 1);
    EXPECT_EQ(engine().nMinViewPageNumber, 1);
    const Buffers kline = sentBuffers();
    // Entering a page must send exactly one packet, whatever else it holds beside the bars.
    ASSERT_EQ(kline.size(), 1u);
    EXPECT_TRUE(contains(kline[0], 2944)) << "the K-line page's bars";
    EXPECT_EQ(s->customMenuV->buttons().size(), 0u) << "drawn lazily";

    StubNet::reset();
    swipeLeft(s);
    EXPECT_EQ(s->curPage, 2);
    EXPECT_EQ(engine().nMinViewPageNumber, 2);
    EXPECT_EQ(sentBuffers(), (Buffers { { 2962, 2960 } })) << "the attention page, its lists missing";
    EXPECT_TRUE(s->stockAttenVC->isReset == false);

    StubNet::reset();
    // The way back from page 2 leads over page 1, which may send its own refresh. That is why only
    // the last packet is examined below.
    swipeRight(s);
    swipeRight(s);
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(engine().nMinViewPageNumber, 0);
    const Buffers back = sentBuffers();
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(contains(back.back(), 2203)) << "the intraday page's refresh";
    EXPECT_TRUE(contains(back.back(), 2201));
}

// Over the charts themselves: a quick swipe turns the page on every page, and a finger held first
// drives the chart's cursor and turns nothing.
TEST_F(MinutePagesTest, OverTheChartsASwipeTurnsThePageAndAHeldFingerDrivesTheCursor)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Gives the charts data for the cursor to move over.
    deliverDay(100);
    ui::View* minute = s->minuteView;
    ui::View* kline = s->klineVC->klineView;
    ui::View* attention = s->stockAttenVC->view();
    // The rows form one walk and cannot be reordered: the fifth column is the page after the
    // gesture, and the next row starts on it. Rows with true in the third column keep their page,
    // the others turn it.
    testing_support::walkPages(host, [s] { return s->curPage; },
                               {
                                   { 0, minute, true, true, 0, true },
                                   { 0, minute, false, true, 1, false },
                                   { 1, kline, true, true, 1, true },
                                   { 1, kline, true, false, 1, true },
                                   { 1, kline, false, true, 2, false },
                                   { 2, attention, false, false, 1, false },
                                   { 1, kline, false, false, 0, false },
                                   { 0, minute, true, true, 0, true },
                               },
                               testing_support::keepDayBarsOn(kline));
    // The bars live in the shared engine and not in the screen, so they are removed by hand.
    engine().clearKlineData();
}

TEST_F(MinutePagesTest, AProgrammaticSwitchSendsNothing)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Two steps forward, then a jump back over two pages at once.
    for (int page : { 1, 2, 0 }) {
        s->switchPage(page, false);
        host.step(1);
        EXPECT_EQ(s->curPage, page);
        EXPECT_EQ(s->mScrollView->contentOffset().x, 320.0 * page);
    }
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(engine().nMinViewPageNumber, 0);
}

TEST_F(MinutePagesTest, ThePageSurvivesAnotherScreenAndIsForgottenOnLeaving)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    swipeLeft(s);
    ASSERT_EQ(engine().nMinViewPageNumber, 1);
    // Another screen on top is not a departure: after popView() the same screen object must show
    // the page it was left on.
    registry().switchCurView(screens::kRelatedInfo);
    settle();
    registry().popView(false);
    settle();
    EXPECT_EQ(navigation().topViewController(), s);
    EXPECT_EQ(s->curPage, 1);
    EXPECT_EQ(s->mScrollView->contentOffset().x, 320);
    EXPECT_EQ(s->pageControl->currentPage(), 1);

    registry().popToRootView();
    settle();
    EXPECT_EQ(engine().nMinViewPageNumber, 0);
    // The screen object stays alive after it has left the stack, so its fields can still be read
    // here.
    EXPECT_EQ(s->curPage, 0);
    EXPECT_EQ(s->mScrollView->contentOffset().x, 0);
    EXPECT_TRUE(engine().stk_tmpCode.empty());

    // A link that opens the K-line page sets the page before the screen comes.
    engine().nMinViewPageNumber = 1;
    s = open();
    EXPECT_EQ(s->curPage, 1);
    EXPECT_EQ(s->mScrollView->contentOffset().x, 320);
    // Opening records the security shown, after leaving had emptied this field.
    EXPECT_EQ(engine().stk_tmpCode, kCode);
}

TEST_F(MinutePagesTest, AnotherSecuritySinceTheLastVisitClearsThePageNotShown)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    registry().switchCurView(screens::kRelatedInfo);
    settle();
    deliverDay(30);
    // The security changes while the stock screen is covered, so on return stk_code differs from
    // the code recorded at the last visit, and the 30 minutes delivered above belong to the old
    // one.
    engine().stk_code = "SZ000002";
    engine().stk_name = "万科Ａ";
    // Returning on the K-line page makes the intraday page the one not shown, whose chart must not
    // survive.
    engine().nMinViewPageNumber = 1;
    registry().popView(false);
    settle();
    EXPECT_FALSE(engine().stk_minute) << "the intraday chart of the old security is cleared";
    EXPECT_EQ(engine().stk_tmpCode, "SZ000002");
    // The title joins the name and the code without its market letters.
    EXPECT_EQ(s->titleC->titleStr(), "万科Ａ 000002");
    EXPECT_EQ(s->curPage, 1);
}

TEST_F(MinutePagesTest, TurningThePhoneOpensTheLandscapeScreenOfThePage)
{
    // Page 2 has no landscape screen, so a turn there leaves the stack as it was.
    const struct {
        int page;
        std::vector<int> top;
    } cases[] = {
        { 0, { screens::kHome, screens::kStock, screens::kLandscapeChart } },
        { 1, { screens::kHome, screens::kStock, screens::kLandscapeKline } },
        { 2, { screens::kHome, screens::kStock } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        engine().nMinViewPageNumber = c.page;
        engine().stk_tmpCode = "SZ000002";
        MinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        // open() writes the recorded code itself, so the foreign one is put back before the turn.
        // Pages 0 and 1 must replace it with kCode; page 2 must leave it alone.
        engine().stk_tmpCode = "SZ000002";
        host.rotate(ui::InterfaceOrientationLandscapeRight);
        settle();
        EXPECT_EQ(stackIds(), c.top);
        EXPECT_EQ(engine().stk_tmpCode, c.page == 2 ? "SZ000002" : kCode);
        // Upright again before the next case, which would otherwise see no turn.
        host.rotate(ui::InterfaceOrientationPortrait);
        registry().popToRootView();
        settle();
    }
    // With the landscape screen below on the stack, the turn goes back to it.
    registry().switchCurView(screens::kLandscapeChart);
    settle();
    host.rotate(ui::InterfaceOrientationPortrait);
    open();
    host.rotate(ui::InterfaceOrientationLandscapeLeft);
    settle();
    // The stock screen opened above the landscape one is removed, and no second landscape screen
    // is added.
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kLandscapeChart }));
    host.rotate(ui::InterfaceOrientationPortrait);
}

TEST_F(MinutePagesTest, TheRotationHintShowsOncePerFlagAndGoesWithTheLatestTimer)
{
    // Each page has a flag of its own; showing the hint uses it up.
    engine().isMinShowTag = true;
    engine().isKlineShowTag = true;
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->tagImageView->superview(), s->mScrollView);
    EXPECT_FALSE(engine().isMinShowTag);
    // The hint is 120 wide, so this places its right edge on that of the minute area.
    EXPECT_NEAR(s->tagImageView->frame().x(), s->minuteView->rtMin.width() - 120, 1e-9);
    EXPECT_NEAR(s->tagImageView->frame().y(), 0.44 * 339, 1e-9);
    EXPECT_EQ(s->tagImageView->frame().size, (gfx::Size { 120, 85 }));

    host.step(2);
    s->showTagImageView(1);  // the K-line page's hint 2 s later
    // Worked out: 4.6 * 16 = 73.6, a = int(246.4) = 246, b = int(126 * 0.4) = 50. The hint thus
    // stands at 320 + 73.6 + 50 = 443.6, the 320 being the start of the second page.
    const double S = 16, a = int(320 - 4.6 * S), b = int((a - 120) * 0.4);
    EXPECT_NEAR(s->tagImageView->frame().x(), 320 + 4.6 * S + b, 1e-9);
    EXPECT_NEAR(s->tagImageView->frame().y(), 0.55 * 339, 1e-9);
    EXPECT_FALSE(engine().isKlineShowTag);
    // Three seconds after the first showing, whose 2.7 s are over, but only one after the second.
    host.step(1);
    EXPECT_EQ(s->tagImageView->superview(), s->mScrollView) << "the first showing's timer does not take it";
    // Now 2.8 s after the second showing, just past its time.
    host.step(1.8);
    EXPECT_EQ(s->tagImageView->superview(), nullptr) << "2.7 s after the latest showing";

    s->showTagImageView(0);
    s->showTagImageView(1);
    EXPECT_EQ(s->tagImageView->superview(), nullptr) << "each flag shows it once";
}

TEST_F(MinutePagesTest, PreviousAndNextSitLeftUntilHalfTheDayThenRight)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // 303 + 36 - 90.9 - 16 = 232.1, cut to 232.
    const double top = int(303 + 36 - 0.3 * 303 - 16);
    // The pairs 119/120 and 149/150 sit on either side of the change: the half itself already
    // counts as right. The half differs by market, 120 minutes for Shanghai and 150 for Hong Kong.
    // On both sides the two buttons are 45 apart.
    const struct {
        const char* code;
        int market;
        int minutes;
        double up, down;
    } cases[] = {
        { "SH600100", 1, 100, 5, 50 },    { "SH600100", 1, 119, 5, 50 },
        { "SH600100", 1, 120, 114, 159 }, { "SH600100", 1, 241, 114, 159 },
        { "HK00005", 3, 149, 5, 50 },     { "HK00005", 3, 150, 114, 159 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.minutes));
        engine().stk_code = c.code;
        holdMinutes(c.minutes, c.market);
        // Goes through the handler of an intraday answer, so the placing is tested as part of a
        // refresh.
        s->responseMinute(0);
        EXPECT_FALSE(s->pageUp->isHidden());
        EXPECT_FALSE(s->pageDown->isHidden());
        EXPECT_EQ(s->pageUp->frame(), (gfx::Rect { c.up, top, 32, 32 }));
        EXPECT_EQ(s->pageDown->frame(), (gfx::Rect { c.down, top, 32, 32 }));
    }
}

TEST_F(MinutePagesTest, AnEmptyMinuteListPlacesTheButtonsOnlyTheFirstTime)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    // No list at all is a different case from an empty one: this hides the buttons, while
    // holdMinutes(0) below places them.
    engine().stk_minute.reset();
    s->reCalcPageFlipBtnPos();
    EXPECT_TRUE(s->pageUp->isHidden()) << "no minutes held: hidden";
    holdMinutes(0);
    s->reCalcPageFlipBtnPos();
    const double top = int(303 + 36 - 0.3 * 303 - 16);
    EXPECT_EQ(s->pageUp->frame(), (gfx::Rect { 5, top, 32, 32 }));
    EXPECT_EQ(s->pageDown->frame(), (gfx::Rect { 50, top, 32, 32 }));
    // 200 minutes are past the half, so the buttons move right, to 114. The empty list that
    // follows must not send them back to 5.
    holdMinutes(200);
    s->reCalcPageFlipBtnPos();
    holdMinutes(0);
    s->reCalcPageFlipBtnPos();
    EXPECT_EQ(s->pageUp->frame().x(), 114) << "placed once, an empty list leaves them";
}

TEST_F(MinutePagesTest, TheInformationMineButtonStaysInsideTheMinuteArea)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    const gfx::Rect area = s->minuteView->rtMin;
    engine().list_infoMine = true;
    // Times are written as hour * 100 + minute. 1300 belongs to minute 120 of 241, so the midday
    // break takes up no width and the mark lies just left of the middle. At both ends the centre
    // is kept 4 points inside the area.
    const struct {
        int minutes;
        int32_t time;
        double centre;
    } cases[] = {
        { 241, 930, area.x() + 4 },          // the first minute: pushed right of the left edge
        { 241, 1501, area.maxX() - 4 },      // past the last minute: pulled left of the right edge
        { 241, 1300, area.x() + 120 * area.width() / 241 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        holdMinutes(c.minutes);
        engine().infoMineTime = c.time;
        s->reCalcMineBtnPos();
        ASSERT_FALSE(s->infoMineBtn->isHidden());
        EXPECT_NEAR(s->infoMineBtn->frame().midX(), c.centre, 1e-9);
        EXPECT_NEAR(s->infoMineBtn->frame().y(), area.y() + area.height() / 2 + 2 + 16, 1e-9);
    }
    // The mine list is still marked as present; a time of 0 is enough to hide the button.
    engine().infoMineTime = 0;
    s->reCalcMineBtnPos();
    EXPECT_TRUE(s->infoMineBtn->isHidden()) << "no mark to show";
}
