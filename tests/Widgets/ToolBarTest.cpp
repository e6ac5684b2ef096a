/*
 * Checks a tool bar whose groups share its width: one group is open and the others are cut to a
 * slot of 60 points that shows their title button. Groups are described by ToolBarGroup records
 * added before the bar is drawn, and the bar builds its views from them. Title buttons choose the
 * open group, arrows turn the pages of a long group, and an item press is reported with the first
 * tag of its group. Since a redraw rebuilds the views, tests look buttons up by tag when they need
 * them.
 */
#include "Market/CustomClasses/CustomToolBar.h"
#include "Market/CustomClasses/CustomToolBarOperation.h"
#include "UI/Button.h"
#include "UI/ScrollView.h"
#include "WidgetFixture.h"

using gfx::Rect;

namespace {

// Keeps the pair in the order of the callback, so an expected entry such as { 23, 20 } reads as
// item 23 in the group starting at 20.
struct ItemLog : CustomToolBarOperation {
    std::vector<std::pair<int, int>> taps;  // item tag, begin tag
    void customToolBarItemClick(ui::Button* button, int beginTag) override { taps.emplace_back(button->tag(), beginTag); }
};

// Items are titled by their index and numbered on from itemBegin. The title button has the tag
// btnBegin; in a paged group the left arrow has the next tag and the right arrow the one after.
ToolBarGroup group(const char* title, int itemBegin, int btnBegin, int items)
{
    ToolBarGroup g;
    g.BtnTitle = title;
    g.ItemBeginTag = itemBegin;
    g.BtnBeginTag = btnBegin;
    for (int i = 0; i < items; ++i)
        g.ScrollItems.push_back(std::to_string(i));
    return g;
}

class ToolBarTest : public WidgetTest {
protected:
    // The descriptions, the begin tags and the receiver are all in place before show(), so the
    // first draw finds them. The begin tags are a separate list and must match the groups'
    // ItemBeginTag values.
    CustomToolBar* makeBar(std::vector<ToolBarGroup> groups, std::vector<int> beginTags)
    {
        auto bar = std::make_unique<CustomToolBar>(Rect { 0, 285, 480, 35 }, nullptr);
        bar->clearData();
        for (size_t i = 0; i < groups.size(); ++i)
            bar->addDicObject(groups[i], static_cast<int>(i));
        bar->addBeginTagObjectsFromArray(beginTags);
        bar->attach(&log);
        return show(std::move(bar));
    }
    // One group of each kind: 8 items need paging, 6 do not. Their items have the tags 0 to 7 and
    // 20 to 25.
    CustomToolBar* periodsAndIndicators() { return makeBar({ group("周期", 0, 10, 8), group("指标", 20, 30, 6) }, { 0, 20 }); }

    // Returns nullptr if no button has the tag, which tests also use to show that a group has no
    // arrows.
    ui::Button* button(CustomToolBar* bar, int tag)
    {
        for (ui::Button* b : host.findViews<ui::Button>(bar))
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
    // The bar is wider than the portrait window, so buttons beyond it are pressed directly.
    void press(CustomToolBar* bar, int tag)
    {
        ui::Button* b = button(bar, tag);
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_NE(b, nullptr) << "tag " << tag;
        b->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        // Gives the slide or the page turn time to end before positions are read.
        host.step(1);
    }

    ItemLog log;
};

double x(const ui::View* view) { return view->frame().x(); }

} // namespace

// The open group gets 480 - 60 = 420. A paged group splits this into 60 for the title, 30 for each
// arrow and 300 for the items; a plain one leaves 360 beside its title.
TEST_F(ToolBarTest, PagedAndPlainGroupsAreLaidOutWithTheFirstOpen)
{
    CustomToolBar* bar = periodsAndIndicators();
    ASSERT_EQ(bar->groupViews().size(), 2u);
    ASSERT_EQ(bar->scrollViews().size(), 2u);
    EXPECT_EQ(bar->groupViews()[0]->frame(), (Rect { 0, 0, 420, 35 }));
    EXPECT_EQ(x(bar->groupViews()[1]), 420);

    ui::ScrollView* periods = bar->scrollViews()[0];
    EXPECT_EQ(periods->frame(), (Rect { 90, 0, 300, 35 }));
    // Five items of 60 fill a page, so 8 items take two pages. The content is rounded up to whole
    // pages, 600 and not 480, so the last page can be scrolled fully into view.
    EXPECT_EQ(periods->contentSize().width, 600);
    EXPECT_EQ(button(bar, 7)->frame(), (Rect { 420, 0, 60, 35 }));
    EXPECT_EQ(button(bar, 11)->frame(), (Rect { 60, 2, 30, 31 }));
    EXPECT_EQ(button(bar, 12)->frame(), (Rect { 390, 2, 30, 31 }));
    EXPECT_EQ(button(bar, 10)->title(), "周期");

    ui::ScrollView* indicators = bar->scrollViews()[1];
    EXPECT_EQ(indicators->frame(), (Rect { 60, 0, 360, 35 }));
    EXPECT_EQ(indicators->contentSize().width, 360);
    EXPECT_EQ(button(bar, 25)->frame(), (Rect { 250, 0, 50, 35 }));
    EXPECT_EQ(button(bar, 31), nullptr);  // not paged: no arrows
}

TEST_F(ToolBarTest, TitleButtonsSlideTheGroups)
{
    CustomToolBar* bar = periodsAndIndicators();
    // Opening the second group moves it left to 60, right behind the first group's slot; the first
    // stays at 0.
    press(bar, 30);
    EXPECT_EQ(x(bar->groupViews()[0]), 0);
    EXPECT_EQ(x(bar->groupViews()[1]), 60);
    press(bar, 10);
    EXPECT_EQ(x(bar->groupViews()[1]), 420);
    // A closed group is cut to its slot: nothing of it runs past the bar's end or lies under
    // the open group.
    struct Step {
        int title;
        Rect periods, indicators;
    };
    for (Step step : { Step { 30, { 0, 0, 60, 35 }, { 60, 0, 420, 35 } }, Step { 10, { 0, 0, 420, 35 }, { 420, 0, 60, 35 } } }) {
        press(bar, step.title);
        EXPECT_EQ(bar->groupViews()[0]->frame(), step.periods) << step.title;
        EXPECT_EQ(bar->groupViews()[1]->frame(), step.indicators) << step.title;
        EXPECT_TRUE(bar->groupViews()[1]->clipsToBounds());
    }
    ui::Button stray;
    stray.setTag(99);  // no group has it
    // The tag belongs to no title button, so the layout must stay as the last press left it.
    bar->grouBtnAction(&stray);
    EXPECT_EQ(x(bar->groupViews()[1]), 420);
}

// The bar rebuilds itself on every draw: a redraw keeps the group a person opened, new
// descriptions open on their first.
TEST_F(ToolBarTest, RedrawKeepsTheOpenGroup)
{
    CustomToolBar* bar = periodsAndIndicators();
    press(bar, 30);
    bar->setNeedsDisplay();
    host.step(1);
    ASSERT_EQ(bar->groupViews().size(), 2u);
    EXPECT_EQ(x(bar->groupViews()[1]), 60) << "the indicators stay open";

    // The same groups are described again, yet the first one opens: it is the new description that
    // resets the choice, not a difference in its content.
    bar->clearData();
    bar->addDicObject(group("周期", 0, 10, 8), 0);
    bar->addDicObject(group("指标", 20, 30, 6), 1);
    bar->addBeginTagObjectsFromArray({ 0, 20 });
    bar->setNeedsDisplay();
    host.step(1);
    ASSERT_EQ(bar->groupViews().size(), 2u);
    EXPECT_EQ(x(bar->groupViews()[1]), 420) << "new descriptions open the periods";
}

TEST_F(ToolBarTest, ThreeGroupsKeepTheirSlots)
{
    // With two closed groups the open one gets 480 - 2 * 60 = 360. Closed groups before the open
    // one stack up at the left, those after it at the right.
    CustomToolBar* bar = makeBar({ group("A", 0, 10, 3), group("B", 20, 30, 5), group("C", 40, 50, 7) }, { 0, 20, 40 });
    ASSERT_EQ(bar->groupViews().size(), 3u);
    EXPECT_EQ(bar->groupViews()[0]->frame().width(), 360);
    EXPECT_EQ(x(bar->groupViews()[1]), 360);
    EXPECT_EQ(x(bar->groupViews()[2]), 420);
    press(bar, 50);
    EXPECT_EQ(x(bar->groupViews()[1]), 60);
    EXPECT_EQ(x(bar->groupViews()[2]), 120);
    press(bar, 30);
    EXPECT_EQ(x(bar->groupViews()[2]), 420);
    // Three groups allow the indexes 0 to 2, so both 3 and -1 must leave the second group open at
    // 60.
    bar->expandToolBar(3, true);  // out of range: ignored
    bar->expandToolBar(-1, false);
    EXPECT_EQ(x(bar->groupViews()[1]), 60);
}

TEST_F(ToolBarTest, ArrowsPageAroundTheEnds)
{
    CustomToolBar* bar = periodsAndIndicators();
    ui::ScrollView* periods = bar->scrollViews()[0];
    // Two pages of 300 have the offsets 0 and 300, so going left from 0 wraps to 300.
    press(bar, 11);  // left on the first page goes to the last
    EXPECT_EQ(periods->contentOffset().x, 300);
    press(bar, 12);  // right on the last page goes to the first
    EXPECT_EQ(periods->contentOffset().x, 0);
    press(bar, 12);
    EXPECT_EQ(periods->contentOffset().x, 300);
}

TEST_F(ToolBarTest, ItemsReportTheirGroupsFirstTag)
{
    CustomToolBar* bar = periodsAndIndicators();
    host.tap(button(bar, 2));
    press(bar, 23);
    ui::Button stray;
    // Tag 35 is in neither group. The report then falls back to 0, the first begin tag.
    stray.setTag(35);
    bar->btnItemAction(&stray);
    EXPECT_EQ(log.taps, (std::vector<std::pair<int, int>> { { 2, 0 }, { 23, 20 }, { 35, 0 } }));

    bar->clearData();
    // With the begin tags cleared there is nothing to fall back on, and the group is reported as
    // -1.
    bar->btnItemAction(&stray);
    EXPECT_EQ(log.taps.back(), (std::pair<int, int> { 35, -1 }));
    bar->attach(nullptr);
    bar->btnItemAction(&stray);
    // Four entries are the three above and the one with -1; the press after detaching added none.
    EXPECT_EQ(log.taps.size(), 4u);
}

TEST_F(ToolBarTest, ItemWidthFollowsTheItemCount)
{
    struct Case {
        int items;
        float width;
        bool paged;
    };
    // Five items of 60 and six of 50 both fill 300 points. Seven would get too narrow, so the
    // width returns to 60 and the group is paged.
    for (Case c : { Case { 5, 60, false }, Case { 6, 50, false }, Case { 7, 60, true } }) {
        CustomToolBar* bar = makeBar({ group("G", 0, 10, c.items) }, { 0 });
        EXPECT_EQ(bar->itemWidthOfLastGroup(), c.width) << c.items;
        EXPECT_EQ(button(bar, 11) != nullptr, c.paged) << c.items;
        // Each case shows a new bar in the same place, so the old one is taken away first.
        bar->removeFromSuperview();
    }
}
