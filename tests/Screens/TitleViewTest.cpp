/*
 * Checks where the title control puts its label, icon and tap area, and how a touch on it reaches
 * the attached receiver. Setting a title changes the label's text at once but moves nothing; the
 * parts are placed from the measured width at the next layout, so the tests call layoutIfNeeded()
 * before reading the final frames. A controller can hand its view over with takeView(), after
 * which the view may outlive it.
 */
#include "ScreenFixture.h"

#include "Market/CustomClasses/MenuButtonOperation.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/Gdip.h"

namespace {

// Counts the calls instead of keeping a flag, so a touch delivered twice shows up as 2.
struct TapCounter : MenuButtonOperation {
    int taps { 0 };
    void menuButtonClick(ui::View*) override { ++taps; }
};

} // namespace

class TitleViewTest : public ScreenTest {};

// Titles are measured in the 14-point system font: a Chinese character is 14 points wide.
TEST_F(TitleViewTest, PartsAreCentredOnTheMeasuredTitle)
{
    struct Case {
        const char* title;
        double width;   // as measured
        double labelX;  // x0 + 5, x0 = (165 - width) / 2 truncated toward zero
        double iconX;   // x0 - 20
    };
    const Case cases[] = {
        { "自选股", 42, 66, 41 },                        // x0 = 61.5 → 61
        { "实时解盘弹出设置实时解盘", 168, 4, -21 },       // x0 = -1.5 → -1, not -2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TitleViewController title("");
        title.view();
        // Twelve characters at 14 points make 168. The width is checked before the layout, so a
        // changed font measure fails here and not as a puzzling offset further down.
        EXPECT_EQ(Gdip::getDspStringSize(c.title, gfx::Font::systemFont(14)).width, c.width);
        title.setTitleText(c.title);
        EXPECT_EQ(title.titleLabel()->text(), c.title);
        EXPECT_EQ(title.titleLabel()->frame(), gfx::Rect(45, 5, 152, 30));  // placed when laid out
        title.view()->layoutIfNeeded();
        EXPECT_EQ(title.titleLabel()->frame(), gfx::Rect(c.labelX, 5, 152, 30));
        EXPECT_EQ(title.iconView()->frame(), gfx::Rect(c.iconX, 10, 22, 22));
        // The tap area takes its x from the title but stays 100 by 44, even for the 168-point
        // text.
        EXPECT_EQ(title.menuTapArea()->frame(), gfx::Rect(c.labelX, 0, 100, 44));
        EXPECT_EQ(title.titleLabel()->text(), c.title);
        EXPECT_EQ(title.titleLabel()->font(), gfx::Font::systemFont(17));  // drawn in the label's own font
    }
}

TEST_F(TitleViewTest, AnEmptyTitleClearsTheLabelAndLeavesThePartsInPlace)
{
    TitleViewController title("首页");
    title.view();
    EXPECT_EQ(title.titleLabel()->text(), "首页");  // shown as made, without layout
    EXPECT_EQ(title.titleLabel()->frame(), gfx::Rect(45, 5, 152, 30));
    title.setTitleText("自选股");
    // Two texts before one layout: the label ends up empty, yet the parts go to 66, the place for
    // the 42-point title, because an empty text neither cancels nor replaces the pending
    // placement.
    title.setTitleText("");
    title.view()->layoutIfNeeded();
    EXPECT_EQ(title.titleLabel()->text(), "");
    EXPECT_EQ(title.titleLabel()->frame(), gfx::Rect(66, 5, 152, 30));
    title.setTitleText("");
    title.view()->layoutIfNeeded();
    EXPECT_EQ(title.titleLabel()->frame(), gfx::Rect(66, 5, 152, 30));
    title.resizeView();  // nothing to lay out
    title.view()->layoutIfNeeded();
    EXPECT_EQ(title.titleLabel()->frame(), gfx::Rect(66, 5, 152, 30));
}

TEST_F(TitleViewTest, AViewThatOutlivesItsControllerIsLaidOutAsItStands)
{
    auto title = std::make_unique<TitleViewController>("");
    title->view();
    title->setTitleText("自选股");
    ui::ViewPtr band = title->takeView();
    // The new title has not been laid out yet, so a layout is still pending when the controller
    // goes.
    const gfx::Rect before = band->subviews()[0]->frame();
    title.reset();
    band->layoutIfNeeded();  // the parts stay; nothing reaches the gone controller
    EXPECT_EQ(band->subviews()[0]->frame(), before);
}

TEST_F(TitleViewTest, TouchDownOnTheTitleReachesTheReceiverOnce)
{
    TitleViewController title("自选股");
    ui::View* view = host.window().addSubview(title.takeView());
    view->setFrame({ 65, 20, 190, 44 });
    TapCounter counter;
    host.tap(title.menuTapArea());  // nobody attached: nothing happens
    title.attach(&counter);
    // In the view, which starts at (65, 20), this is the point (60, 20).
    host.touchDown({ 65 + 50 + 10, 40 });
    EXPECT_EQ(counter.taps, 1);  // on touch-down, not on lift
    host.touchUp({ 65 + 50 + 10, 40 });
    EXPECT_EQ(counter.taps, 1);

    EXPECT_TRUE(title.iconView()->isHidden());
    title.hideTitleIcon(false);
    EXPECT_FALSE(title.iconView()->isHidden());
    EXPECT_EQ(title.iconView()->image().size(), gfx::Size(22, 22));
    view->removeFromSuperview();
}
