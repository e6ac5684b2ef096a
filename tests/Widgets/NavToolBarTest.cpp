/*
 * Checks the bar above the landscape chart: its layout, its clock, its request spinner, its title
 * and figures, and the buttons that report to an attached receiver. The fixture replaces the bar's
 * wall clock with one driven by the host's simulated time, so stepping the host moves both the
 * timers and the time shown. The spinner listens to notifications but follows them only while its
 * screen is shown. The last test reads pixels from a snapshot, where the others read frames, texts
 * and flags.
 */
#include "Core/Clock.h"
#include "Core/NotificationCenter.h"
#include "Foundation/Dates.h"
#include "Graphics/Context.h"
#include "Market/CustomClasses/HViewNavToolBarOperation.h"
#include "Market/CustomClasses/HorizontalViewNavToolBar.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "WidgetFixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

using gfx::Rect;

namespace {

// Both actions go into one list, so their order can be checked as well. The page entry carries the
// sender's tag, which tells the previous page (1) from the next (2).
struct ActionLog : HViewNavToolBarOperation {
    std::vector<std::string> calls;
    void HViewNavToolBarSwitchAction(ui::Button*) override { calls.push_back("switch"); }
    void HViewNavToolBarPageAction(ui::Button* sender) override { calls.push_back("page " + std::to_string(sender->tag())); }
};

class NavToolBarTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The clock text depends on the local time zone; fixing it to UTC makes 09:29 come out the
        // same on any machine. tzset() makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        const double start = host.clock().now();
        // The wall time is the fixed start plus the host time passed since SetUp(). It has to be
        // in place before a bar is made, as the bar shows the time from the start.
        HorizontalViewNavToolBar::wallClock = [this, start] { return m_wallStart + host.clock().now() - start; };
    }
    void TearDown() override
    {
        // The replaced function is static and captures this fixture, so it must be put back before
        // the fixture is destroyed.
        HorizontalViewNavToolBar::wallClock = [] { return fnd::Dates::now(); };
    }

    HorizontalViewNavToolBar* makeBar()
    {
        auto bar = std::make_unique<HorizontalViewNavToolBar>(Rect { 0, 0, 480, 38 }, &screen);
        return show(std::move(bar));
    }

    // 2012-03-05 09:29:50 UTC
    double m_wallStart { fnd::Dates::fromComponents({ 2012, 3, 5, 9, 29, 50 }, 0) };
    ViewBaseController screen;
};

} // namespace

// The expected frames are for a width of 480. Several neighbours overlap, such as the
// previous-page button from 261 and the percent label ending at 270, so the order of the subviews
// matters too.
TEST_F(NavToolBarTest, PartsAreLaidOutFromTheBarsWidth)
{
    HorizontalViewNavToolBar* bar = makeBar();
    EXPECT_EQ(bar->switchBtn->frame(), (Rect { 2, 3, 42, 32 }));
    EXPECT_EQ(bar->lPrice->frame(), (Rect { 46, 0, 93, 38 }));
    EXPECT_EQ(bar->lZd->frame(), (Rect { 137, 0, 63, 38 }));
    EXPECT_EQ(bar->lZf->frame(), (Rect { 200, 0, 70, 38 }));
    EXPECT_EQ(bar->prevPage->frame(), (Rect { 261, 0, 30, 38 }));
    EXPECT_EQ(bar->lTitle->frame(), (Rect { 281, 0, 140, 38 }));
    EXPECT_EQ(bar->nextPage->frame(), (Rect { 416, 0, 30, 38 }));
    EXPECT_EQ(bar->lTime->frame(), (Rect { 439, 0, 41, 38 })) << "the clock ends at the bar's edge";
    EXPECT_EQ(bar->activityView->center(), (gfx::Point { 460, 19 }));
    EXPECT_EQ(bar->prevPage->tag(), 1);
    EXPECT_EQ(bar->nextPage->tag(), 2);
    EXPECT_EQ(bar->lPrice->font(), gfx::Font::boldSystemFont(20));
    EXPECT_EQ(bar->lPrice->textColor(), colour("clrPlane"));
    EXPECT_EQ(bar->lTime->font(), gfx::Font::boldSystemFont(14));
    EXPECT_TRUE(bar->activityView->isHidden());
    // The spinner already turns while hidden, so showing it is just a matter of the hidden flag.
    EXPECT_TRUE(bar->activityView->isAnimating());
    // Later parts lie on top: the spinner over the clock.
    auto subviews = bar->subviews();
    EXPECT_EQ(subviews.back(), bar->activityView);
    EXPECT_LT(std::find(subviews.begin(), subviews.end(), bar->lTime),
              std::find(subviews.begin(), subviews.end(), bar->lTitle));
}

// The text changes on a 30-second timer that runs from the bar's creation, not on the minute.
// Starting at 09:29:50, the first tick falls at 09:30:20, so the old minute stays up for 20
// seconds too long.
TEST_F(NavToolBarTest, ClockShowsTheMinuteAndLagsUpToThirtySeconds)
{
    HorizontalViewNavToolBar* bar = makeBar();
    EXPECT_EQ(bar->lTime->text(), "09:29");
    host.step(10);  // 09:30:00 on the wall, no tick yet
    EXPECT_EQ(bar->lTime->text(), "09:29");
    host.step(19.9);
    EXPECT_EQ(bar->lTime->text(), "09:29");
    host.step(0.2);  // 30 s after creation
    EXPECT_EQ(bar->lTime->text(), "09:30");
    // Another 31 minutes bring the wall to 10:01:20, just past a tick.
    host.step(60 * 31);
    EXPECT_EQ(bar->lTime->text(), "10:01");
}

TEST_F(NavToolBarTest, ClockStopsAndNotificationsAreLeftWithTheBar)
{
    auto& center = base::NotificationCenter::defaultCenter();
    // Other observers may exist already, so the count is compared with this starting value and not
    // with zero.
    const size_t before = center.observerCount(kRequestNotification);
    HorizontalViewNavToolBar* bar = makeBar();
    EXPECT_EQ(center.observerCount(kRequestNotification), before + 1);
    // Taking the bar out of its superview destroys it, so the pointer must not be used from here
    // on.
    bar->removeFromSuperview();
    host.step(31);  // a timer firing on the gone bar would be caught by the sanitizer
    EXPECT_EQ(center.observerCount(kRequestNotification), before);
    EXPECT_EQ(center.observerCount(kResponseNotification), before);
}

TEST_F(NavToolBarTest, SpinnerFollowsRequestsOnlyWhileTheScreenIsShown)
{
    HorizontalViewNavToolBar* bar = makeBar();
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(kRequestNotification);
    EXPECT_TRUE(bar->activityView->isHidden());  // screen not shown

    screen.viewWillAppear(false);
    // Two requests and then one response show that requests are not counted: the first response
    // hides the spinner.
    center.post(kRequestNotification);
    center.post(kRequestNotification);
    EXPECT_FALSE(bar->activityView->isHidden());
    center.post(kResponseNotification);  // hides it though a request is still out
    EXPECT_TRUE(bar->activityView->isHidden());

    center.post(kRequestNotification);
    screen.viewWillDisappear(false);
    // The screen is gone when the response arrives, so the bar ignores it and the spinner stays
    // visible. The direct setter below works even so.
    center.post(kResponseNotification);
    EXPECT_FALSE(bar->activityView->isHidden());  // left as it was
    bar->setActivityViewHidden(true);
    EXPECT_TRUE(bar->activityView->isHidden());
}

TEST_F(NavToolBarTest, TitleTrimsTheNameButNeverTheCode)
{
    HorizontalViewNavToolBar* bar = makeBar();
    bar->setNavTitle("浦发银行", "600000");
    EXPECT_EQ(bar->lTitle->text(), "浦发银行 600000");
    bar->setNavTitle("中国石油天然气股份", "601857");
    const std::string text = bar->lTitle->text();
    // How many characters of the name survive depends on the font, so just the ending is compared:
    // the ellipsis, a space and the full code. Sizes are in bytes on both sides, which keeps the
    // cut at the right place for UTF-8 text.
    EXPECT_EQ(text.substr(text.size() - std::string("… 601857").size()), "… 601857");
    // A result of 0 from rfind() with start 0 means that the text begins with these characters.
    EXPECT_EQ(text.rfind("中国石油", 0), 0u);
}

TEST_F(NavToolBarTest, FiguresTakeTheirColoursAndClearingKeepsTitleAndClock)
{
    HorizontalViewNavToolBar* bar = makeBar();
    bar->setNavTitle("浦发银行", "600000");
    bar->setPriceString("10.25", ColorConstant::Instance().getColorWith("clrRiseEx"));
    bar->setZDString("+0.25", ColorConstant::Instance().getColorWith("clrRiseEx"));
    bar->setZFString("+2.50%", ColorConstant::Instance().getColorWith("clrRiseEx"));
    EXPECT_EQ(bar->lPrice->text(), "10.25");
    EXPECT_EQ(bar->lZf->textColor(), colour("clrRiseEx"));
    // Clearing empties the three figures that belong to a quote. The title and the clock do not,
    // so they must survive it.
    bar->clearViewData();
    EXPECT_EQ(bar->lPrice->text(), "");
    EXPECT_EQ(bar->lZd->text(), "");
    EXPECT_EQ(bar->lZf->text(), "");
    EXPECT_EQ(bar->lTitle->text(), "浦发银行 600000");
    EXPECT_EQ(bar->lTime->text(), "09:29");
}

TEST_F(NavToolBarTest, ButtonsReachTheAttachedScreenOnly)
{
    HorizontalViewNavToolBar* bar = makeBar();
    bar->setSwitchBtnTitle("K线");
    EXPECT_EQ(bar->switchBtn->title(), "K线");
    // Without a receiver the tap must do nothing; the log below starts with the later tap.
    host.tap(bar->switchBtn);  // nothing attached
    ActionLog log;
    bar->attach(&log);
    host.tap(bar->switchBtn);
    host.tap(bar->prevPage);
    // The button starts at 416, so a tap by position would not reach it. The action is sent
    // straight to the button instead.
    bar->nextPage->sendActionsForControlEvents(ui::ControlEventTouchUpInside);  // beyond the portrait window
    EXPECT_EQ(log.calls, (std::vector<std::string> { "switch", "page 1", "page 2" }));
    bar->setHiddenPageFlipBtn(true);
    EXPECT_TRUE(bar->prevPage->isHidden());
    EXPECT_TRUE(bar->nextPage->isHidden());
}

// The switch button's title ("K线", "分时") lies across its middle: the background under it is
// plain, no glyph of its own for the title to be drawn over.
TEST_F(NavToolBarTest, SwitchButtonBackgroundLeavesItsTitlePlain)
{
    HorizontalViewNavToolBar* bar = makeBar();
    // An empty title keeps the title's own light pixels out of the measurement.
    bar->setSwitchBtnTitle("");
    bar->setFrame(bar->frame().offsetBy(0, 100));  // clear of the status bar
    host.step();
    // Where the title lies, clear of the button's rounded edge.
    const Rect r = bar->switchBtn->convertRectTo(bar->switchBtn->bounds(), nullptr).insetBy(8, 8);
    // The snapshot is taken at scale 2, so the loops below double the point coordinates to get
    // pixels.
    auto snapshot = host.window().snapshot(2);
    double lightest = 0;
    for (int x = int(r.x()) * 2; x < int(r.maxX()) * 2; ++x)
        for (int y = int(r.y()) * 2; y < int(r.maxY()) * 2; ++y) {
            const gfx::Color p = snapshot->pixel(x, y);
            // Keeps the largest mean of the three channels. One light pixel is enough to fail the
            // test, where an average over the area could hide a thin glyph.
            lightest = std::max(lightest, (p.r + p.g + p.b) / 3);
        }
    // The button's own gradient is dark brown; anything drawn on it would be far lighter.
    EXPECT_LT(lightest, 0.4);
}
