/*
 * Checks a grid menu of buttons, a strip of tabs and a bordered box by their frames, their taps
 * and the strokes and fills they draw. The menu takes its rows, columns and titles first and
 * builds its buttons when it draws, so later changes need a redraw before they can be read.
 * Expected numbers are worked out from the frame given to the view, and drawn points are in window
 * coordinates.
 */
#include "Market/CustomClasses/CustomMenuOperation.h"
#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/CustomTabView.h"
#include "Market/CustomClasses/CustomView.h"
#include "UI/Button.h"
#include "WidgetFixture.h"

using gfx::DrawOp;
using gfx::Point;
using gfx::Rect;

namespace {

// Stores the tag alone, because a menu button's tag is the index of its title.
struct TapLog : CustomMenuOperation {
    std::vector<int> tags;
    void menuItemClick(ui::Button* button) override { tags.push_back(button->tag()); }
};

class MenuTest : public WidgetTest {
protected:
    // Rows, columns and titles are set before show(), so the first draw already has the whole
    // grid.
    CustomMenuView* makeMenu(const Rect& frame, int rows, int cols, std::vector<std::string> titles)
    {
        auto menu = std::make_unique<CustomMenuView>(frame, nullptr);
        menu->setRowNum(rows);
        menu->setColNum(cols);
        menu->setMenuItemsArray(titles);
        return show(std::move(menu));
    }
};

// Each title is its own index as text, so a title out of place shows at once.
std::vector<std::string> titles(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::to_string(i));
    return out;
}

} // namespace

TEST_F(MenuTest, CellsFillRowByRowWithGridLinesBetween)
{
    // Cells are 320 / 4 = 80 wide and 88 / 2 = 44 high. Item 6 falls in row 1, column 2, hence
    // (160, 44); the eighth cell stays empty, yet its grid lines are still drawn.
    CustomMenuView* menu = makeMenu({ 0, 0, 320, 88 }, 2, 4, titles(7));
    ASSERT_EQ(menu->buttons().size(), 7u);
    EXPECT_EQ(menu->buttons()[0]->frame(), (Rect { 0, 0, 80, 44 }));
    EXPECT_EQ(menu->buttons()[6]->frame(), (Rect { 160, 44, 80, 44 }));
    EXPECT_EQ(menu->buttons()[6]->title(), "6");
    EXPECT_EQ(menu->buttons()[6]->tag(), 6);
    EXPECT_EQ(menu->backgroundColor(), (gfx::Color { 0.059, 0.059, 0.059, 0.9 }));

    gfx::Recording recording = host.record();
    std::vector<std::vector<Point>> lines;
    for (const DrawOp* op : opsOf(recording, menu, DrawOp::Kind::StrokePath))
        lines.push_back(op->points);
    // Lines run only between cells, one fewer than the rows and the columns: one across, then
    // three down. The outer edge is a separate rectangle.
    EXPECT_EQ(lines, (std::vector<std::vector<Point>> { { { 0, 44 }, { 320, 44 } },
                                                        { { 80, 0 }, { 80, 88 } },
                                                        { { 160, 0 }, { 160, 88 } },
                                                        { { 240, 0 }, { 240, 88 } } }));
    auto frames = opsOf(recording, menu, DrawOp::Kind::StrokeRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->rect, (Rect { 0, 0, 320, 88 }));
    EXPECT_FALSE(frames[0]->antialias);
}

TEST_F(MenuTest, ColumnWidthIsTruncated)
{
    // 100 / 3 is cut to 33, so the columns start at 0, 33 and 66, and one point at the right edge
    // stays uncovered. The grid lines must use the same cut width to meet the buttons.
    CustomMenuView* menu = makeMenu({ 0, 0, 100, 44 }, 1, 3, titles(3));
    ASSERT_EQ(menu->buttons().size(), 3u);
    EXPECT_EQ(menu->buttons()[1]->frame(), (Rect { 33, 0, 33, 44 }));
    EXPECT_EQ(menu->buttons()[2]->frame(), (Rect { 66, 0, 33, 44 }));
    gfx::Recording recording = host.record();
    auto lines = opsOf(recording, menu, DrawOp::Kind::StrokePath);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->points.front().x, 33);
    EXPECT_EQ(lines[1]->points.front().x, 66);
}

TEST_F(MenuTest, TapReachesTheReceiverWithTheItemIndex)
{
    CustomMenuView* menu = makeMenu({ 0, 0, 320, 88 }, 2, 4, titles(7));
    host.tap(menu->buttons()[3]);  // nobody attached yet: nothing happens
    TapLog log;
    menu->attach(&log);
    host.tap(menu->buttons()[3]);
    EXPECT_EQ(log.tags, std::vector<int> { 3 });
}

TEST_F(MenuTest, NewTitlesReplaceTheOldButtonsAtTheNextDraw)
{
    CustomMenuView* menu = makeMenu({ 0, 0, 320, 88 }, 2, 4, titles(7));
    menu->setMenuItemsArray(titles(3));
    menu->setNeedsDisplay();
    host.step();
    EXPECT_EQ(menu->buttons().size(), 3u);
    // Counting the buttons in the view tree as well shows that the old ones left the screen, not
    // just the menu's own list.
    EXPECT_EQ(host.findViews<ui::Button>(menu).size(), 3u);
    menu->setMenuItemsArray({});
    menu->setNeedsDisplay();
    host.step();
    EXPECT_TRUE(host.findViews<ui::Button>(menu).empty());
}

TEST_F(MenuTest, ZeroRowsOrColumnsDrawOneCell)
{
    // Zero is taken as one in both directions, which keeps the cell size defined: one cell of 320
    // by 44.
    CustomMenuView* menu = makeMenu({ 0, 0, 320, 44 }, 0, 0, titles(2));
    ASSERT_EQ(menu->buttons().size(), 2u);
    EXPECT_EQ(menu->buttons()[0]->frame(), (Rect { 0, 0, 320, 44 }));
    EXPECT_EQ(menu->buttons()[1]->frame(), (Rect { 0, 44, 320, 44 }));  // beyond the grid: below it
    gfx::Recording recording = host.record();
    EXPECT_TRUE(opsOf(recording, menu, DrawOp::Kind::StrokePath).empty());
}

TEST_F(MenuTest, TabStripFillsTheChosenTabOverItsNeighbours)
{
    auto* tab = show(std::make_unique<CustomTabView>(Rect { 0, 100, 125, 19 }));
    const gfx::Color border = colour("clrBorder");
    const gfx::Color black = gfx::Color::black();
    // A case gives the fill colours in drawing order. The chosen tab is filled last in the border
    // colour, so it covers its neighbours.
    struct Case {
        int index;
        std::vector<gfx::Color> fills;
        double chosenLeft;  // left bottom x of the last fill, relative to the strip
    };
    // Index 5 matches no tab: nothing is filled, and its chosenLeft is not used. The outlines and
    // the box are still checked, as they do not depend on the choice.
    for (const Case& c : { Case { 1, { black, black, border }, 36 }, Case { 0, { black, black, border }, 2 },
                           Case { 5, {}, 0 } }) {
        tab->setTabViewId(c.index);
        tab->setNeedsDisplay();
        gfx::Recording recording = host.record();
        auto fills = opsOf(recording, tab, DrawOp::Kind::FillPath);
        std::vector<gfx::Color> colours;
        for (const DrawOp* op : fills)
            colours.push_back(op->color);
        EXPECT_EQ(colours, c.fills) << "index " << c.index;
        if (!fills.empty()) {
            EXPECT_EQ(fills.back()->points.front(), (Point { c.chosenLeft, 100 + 19 }));
        }
        auto outlines = opsOf(recording, tab, DrawOp::Kind::StrokePath);
        ASSERT_EQ(outlines.size(), 3u);
        EXPECT_EQ(outlines[1]->points.front(), (Point { 40, 100 + 19 - 10 }));
        EXPECT_EQ(outlines[2]->points.back(), (Point { 112, 100 + 19 }));
        auto box = opsOf(recording, tab, DrawOp::Kind::StrokeRect);
        ASSERT_EQ(box.size(), 1u);
        // The strip's 125 by 19 frame at y 100 gives a box one point lower and one point smaller
        // each way; its bottom stays at 119.
        EXPECT_EQ(box[0]->rect, (Rect { 0, 101, 124, 18 }));
    }
}

TEST_F(MenuTest, BorderedBoxStrokesItsRectInsetAtTheTop)
{
    auto* box = show(std::make_unique<CustomView>(Rect { 0, 120, 300, 200 }));
    gfx::Recording recording = host.record();
    auto frames = opsOf(recording, box, DrawOp::Kind::StrokeRect);
    ASSERT_EQ(frames.size(), 1u);
    // The top moves down one point and the height shrinks by one, so the bottom edge stays at 320.
    // The right edge comes in by one point.
    EXPECT_EQ(frames[0]->rect, (Rect { 0, 121, 299, 199 }));
    EXPECT_EQ(frames[0]->color, colour("clrBorder"));
}
