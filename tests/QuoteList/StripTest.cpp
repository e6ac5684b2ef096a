/*
 * Tests the strip that the list shows above or below its rows while paging: two labels, an arrow
 * and a spinner. The tests cover its layout, the texts and visibility of each refresh form, and
 * the arrow's half turn. Setters store values that a later resize or refresh action turns into
 * frames and texts, so the order of calls matters.
 */
#include "Graphics/Image.h"
#include "Market/CustomClasses/ListViewAnimation.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "tests/Widgets/WidgetFixture.h"

#include <numbers>

namespace {

using gfx::Rect;

// show() takes over the unique_ptr, so strip is a plain pointer that the test must not delete. The
// base class is constructed before this initializer runs, which lets it call show().
class StripTest : public WidgetTest {
protected:
    ListViewAnimation* strip { show(std::make_unique<ListViewAnimation>(Rect { 0, 100, 320, 44 })) };
};

TEST_F(StripTest, LayoutAtCreationAndAfterAResize)
{
    // The labels share a height of 49, not the frame's 44: 29.4 for the top one and 19.6 for the
    // bottom one.
    EXPECT_EQ(strip->topLabel()->frame(), (Rect { 96, 0, 320, 49 * 0.6 }));
    EXPECT_EQ(strip->bottomLabel()->frame(), (Rect { 96, 49 * 0.4, 320, 49 * 0.4 }));
    EXPECT_EQ(strip->arrow()->frame(), (Rect { 71, 0, 25, 40 }));
    EXPECT_EQ(strip->spinner()->frame(), (Rect { 96 - 17.5, 49 * 0.6 - 16, 16, 16 }));
    EXPECT_FALSE(strip->arrow()->isHidden());
    EXPECT_TRUE(strip->spinner()->isHidden());

    strip->resizeContentsView();
    // A resize places the spinner differently from creation: its left edge meets the arrow's at 96
    // - 25 = 71, and it is centred on the line between the labels, at 29.4 - 8.
    EXPECT_EQ(strip->spinner()->frame(), (Rect { 71, 49 * 0.6 - 8, 16, 16 }));
    EXPECT_EQ(strip->arrow()->frame(), (Rect { 71, 0, 25, 40 }));

    // New sizes take effect only with the next resize.
    strip->setArrowWidth(30);
    strip->setArrrowHeight(30);
    strip->setActiveHeight(20);
    strip->setAnimationHeight(40);
    EXPECT_EQ(strip->arrow()->frame(), (Rect { 71, 0, 25, 40 }));
    strip->resizeContentsView();
    // The right edge stays at 96, so a width of 30 starts at 66. With a height of 40 the labels
    // meet at 24, and a spinner of 20 starts at 24 - 10 = 14.
    EXPECT_EQ(strip->arrow()->frame(), (Rect { 66, 0, 30, 30 }));
    EXPECT_EQ(strip->topLabel()->frame(), (Rect { 96, 0, 320, 24 }));
    EXPECT_EQ(strip->spinner()->frame(), (Rect { 66, 14, 20, 20 }));
}

// The start position counts from 0 and is shown plus one, so 20 and 40 read as 21~40. The counted
// forms empty the top label and put their message in the bottom one.
TEST_F(StripTest, RefreshFormsAndTheirTexts)
{
    strip->setStartPos(20);
    strip->setEndPos(40);
    strip->setTotalCount(95);
    EXPECT_EQ(strip->getStartPos(), 20);
    struct Case {
        const char* name;
        std::function<void()> action;
        bool spinning;
        const char* top;
        const char* bottom;
    };
    const Case cases[] = {
        { "start", [&] { strip->startRefreshAction(); }, true, "正在下载数据...", "查看 21~40条(共 95条)" },
        { "end, top", [&] { strip->endRefreshAction(true); }, false, "下拉可翻到上一页...", "查看 21~40条(共 95条)" },
        { "start, counted", [&] { strip->startRefreshAction(true, 20); }, true, "", "正在下载数据..." },
        { "end, bottom", [&] { strip->endRefreshAction(false); }, false, "上拉可翻到下一页...", "查看 21~40条(共 95条)" },
        { "end, top, counted", [&] { strip->endRefreshAction(true, 20); }, false, "", "下拉查看前20条数据" },
        { "end, bottom, counted", [&] { strip->endRefreshAction(false, 15); }, false, "", "上拉查看后15条数据" },
    };
    // The actions run in order on one strip, so each also has to undo what the one before it left,
    // such as a running spinner or an emptied top label.
    for (const Case& c : cases) {
        c.action();
        EXPECT_EQ(strip->spinner()->isAnimating(), c.spinning) << c.name;
        EXPECT_EQ(strip->spinner()->isHidden(), !c.spinning) << c.name;
        EXPECT_EQ(strip->arrow()->isHidden(), c.spinning) << c.name;
        EXPECT_EQ(strip->topLabel()->text(), c.top) << c.name;
        EXPECT_EQ(strip->bottomLabel()->text(), c.bottom) << c.name;
    }
}

// The second argument of both calls decides whether the top label is rewritten; with false, "x"
// and "y" stay. For the reset, the first argument picks the text for the top or the bottom strip.
TEST_F(StripTest, TheArrowTurnsHalfAroundAndBack)
{
    const gfx::Transform half = gfx::Transform::rotation(std::numbers::pi);
    strip->setTopLabelTxt("x");
    strip->changArrowAnimate(true, false);
    EXPECT_EQ(strip->arrow()->transform(), half);
    EXPECT_EQ(strip->topLabel()->text(), "x");
    strip->changArrowAnimate(true, true);
    // Turning an already turned arrow leaves it at half a turn; the angles do not add up.
    strip->changArrowAnimate(true, true);
    host.step(1);
    EXPECT_EQ(strip->arrow()->transform(), half);
    EXPECT_EQ(strip->topLabel()->text(), "松开立即刷新数据...");
    strip->resetArrowAnimate(true, true);
    EXPECT_TRUE(strip->arrow()->transform().isIdentity());
    EXPECT_EQ(strip->topLabel()->text(), "下拉可翻到上一页...");
    strip->resetArrowAnimate(false, true);
    EXPECT_EQ(strip->topLabel()->text(), "上拉可翻到下一页...");
    strip->setTopLabelTxt("y");
    strip->resetArrowAnimate(false, false);
    EXPECT_EQ(strip->topLabel()->text(), "y");

    // Its arrow image is the one the list gives it.
    strip->setArrowImage(gfx::Image::named("upArrow.png"));
    EXPECT_EQ(strip->arrow()->image().name(), "upArrow.png");
}

} // namespace
