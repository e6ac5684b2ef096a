/*
 * Drives a menu strip of one row and four columns in a headless window and checks what it draws,
 * how its buttons are laid out and which tags its receiver gets. Each test takes its view from
 * strip(), which configures it before show() hands it to the window and steps the host once.
 */
#include "Market/CustomClasses/WTCustomMenuOperation.h"
#include "Market/CustomClasses/WTCustomMenuView.h"
#include "UI/Button.h"
#include "WidgetFixture.h"

using gfx::DrawOp;
using gfx::Point;
using gfx::Rect;

namespace {

struct TradeTaps : WTCustomMenuOperation {
    std::vector<int> tags;
    void WTmenuItemClick(ui::Button* button) override { tags.push_back(button->tag()); }
};

// The chart screens' strip: one row of four over the bottom toolbar.
class TradePopUp : public WidgetTest {
protected:
    WTCustomMenuView* strip()
    {
        auto menu = std::make_unique<WTCustomMenuView>(Rect { 0, 460 - 83, 320, 44 }, nullptr);
        menu->setRowNum(1);
        menu->setColNum(4);
        menu->setMenuItemsArray({ "买入", "卖出", "撤单", "更多" });
        return show(std::move(menu));
    }
};

} // namespace

TEST_F(TradePopUp, OneRowOfFourHasThreeLinesAndFourButtons)
{
    WTCustomMenuView* menu = strip();
    gfx::Recording recording = host.record();
    auto outline = opsOf(recording, menu, DrawOp::Kind::StrokeRect);
    // The recording is in window points: the strip's top is at 377.
    ASSERT_EQ(1u, outline.size());
    EXPECT_EQ((Rect { 0, 377, 320, 44 }), outline[0]->rect);
    const gfx::Color line = outline[0]->color;
    EXPECT_NEAR(0.204, line.r, 1e-6);
    EXPECT_NEAR(0.188, line.g, 1e-6);
    EXPECT_NEAR(0.208, line.b, 1e-6);
    EXPECT_NEAR(0.8, line.a, 1e-6);
    std::vector<std::vector<Point>> lines;
    for (const DrawOp* op : opsOf(recording, menu, DrawOp::Kind::StrokePath))
        lines.push_back(op->points);
    // Separators stand only between columns: 320 / 4 = 80 puts them at x 80, 160 and 240, with
    // none on the outer edges, each running from 377 to 377 + 44 = 421.
    EXPECT_EQ((std::vector<std::vector<Point>> { { { 80, 377 }, { 80, 421 } }, { { 160, 377 }, { 160, 421 } },
                                                 { { 240, 377 }, { 240, 421 } } }),
              lines);
    const char* titles[] = { "买入", "卖出", "撤单", "更多" };
    ASSERT_EQ(4u, menu->buttons().size());
    for (int i = 0; i < 4; ++i) {
        const ui::Button* button = menu->buttons()[size_t(i)];
        // Frames are in the strip's own points, so y is 0 here and not 377.
        EXPECT_EQ((Rect { 80.0 * i, 0, 80, 44 }), button->frame()) << i;
        EXPECT_EQ(i, button->tag());
        EXPECT_EQ(titles[i], button->title());
    }
}

TEST_F(TradePopUp, RedrawsLeaveOneSetOfButtons)
{
    WTCustomMenuView* menu = strip();
    // A redraw that added buttons without removing the old ones would push the count past four.
    for (int pass = 0; pass < 2; ++pass) {
        menu->setNeedsDisplay();
        host.step();
    }
    EXPECT_EQ(4u, host.findViews<ui::Button>(menu).size());
}

TEST_F(TradePopUp, ATapReachesTheTradeReceiverOnRelease)
{
    WTCustomMenuView* menu = strip();
    host.tap(menu->buttons()[1]);  // no receiver yet: nothing happens
    TradeTaps taps;
    menu->attach(&taps);
    // A null target converts to window points: the centre (40, 22) of the button at x 160 becomes
    // (200, 399).
    const Point third = menu->buttons()[2]->convertPointTo(menu->buttons()[2]->bounds().center(), nullptr);
    host.touchDown(third);
    EXPECT_TRUE(taps.tags.empty());
    host.touchUp(third);
    host.tap(menu->buttons()[0]);
    EXPECT_EQ((std::vector<int> { 2, 0 }), taps.tags);
}
