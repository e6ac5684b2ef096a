/*
 * Checks how the bars and small controls lay themselves out and when they report back. Each test
 * puts a control in a HeadlessHost window, changes it from code, then taps it and compares what an
 * action, delegate or target recorded. The selection and value tests share one rule: a change made
 * by code is silent, and only a user's tap reports. Items are handed over to a bar as unique
 * pointers, so the tests reach them afterwards through the raw pointers the bar gives out.
 */
#include "Hosts/HeadlessHost.h"
#include "UI/Button.h"
#include "UI/PageControl.h"
#include "UI/SegmentedControl.h"
#include "UI/Switch.h"
#include "UI/TabBar.h"
#include "UI/Toolbar.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ui;

TEST(Toolbar, ItemsLayOutWithSpacesAndTriggerWithTheirTags)
{
    HeadlessHost host;
    // The height of 0 is only a start: sizeToFit makes it 40, and at y 440 the bar then ends at
    // 480.
    auto* bar = host.window().addSubview(std::make_unique<Toolbar>(Rect { 0, 0, 320, 0 }));
    bar->sizeToFit();
    bar->setFrame({ 0, 440, 320, bar->frame().height() });
    bar->setBarStyle(BarStyle::Black);
    std::vector<int> tapped;
    auto action = [&](BarButtonItem& item) { tapped.push_back(item.tag()); };
    std::vector<std::unique_ptr<BarButtonItem>> items;
    items.push_back(std::make_unique<BarButtonItem>("买入", BarButtonItemStyle::Bordered, action));
    items.back()->setTag(1);
    items.push_back(BarButtonItem::flexibleSpace());
    items.push_back(std::make_unique<BarButtonItem>("撤单", BarButtonItemStyle::Plain, action));
    items.back()->setTag(2);
    // An explicit width wins over the one the title would need, as the check of the button's frame
    // shows.
    items.back()->setWidth(80);
    items.push_back(std::make_unique<BarButtonItem>("卖出", BarButtonItemStyle::Bordered, action));
    items.back()->setTag(3);
    items.back()->setEnabled(false);
    // The vector is moved from here on; the items live in the bar and are read back with items().
    bar->setItems(std::move(items));
    // The frames are read only after this step, which gives the bar its turn to lay out.
    host.step();

    EXPECT_EQ(bar->frame().height(), 40);
    auto list = bar->items();
    ASSERT_EQ(list.size(), 4u);
    Button* buy = bar->buttonForItem(list[0]);
    Button* cancel = bar->buttonForItem(list[2]);
    Button* sell = bar->buttonForItem(list[3]);
    ASSERT_TRUE(buy && cancel && sell);
    // A space takes up room but has no button, so callers must expect null for such an item.
    EXPECT_EQ(bar->buttonForItem(list[1]), nullptr);
    EXPECT_EQ(buy->frame().x(), 6);
    EXPECT_EQ(cancel->frame().width(), 80);
    // The bar keeps 6 points free at either end: the first button starts at 6 and the last ends at
    // 320 - 6 = 314.
    EXPECT_NEAR(sell->frame().maxX(), 314, 0.01);  // pushed to the right edge by the flexible space

    host.tap(buy);
    host.tap(cancel);
    // The item is disabled, so this tap adds nothing and the list stays at 1, 2.
    host.tap(sell);
    EXPECT_EQ(tapped, (std::vector<int> { 1, 2 }));
    // Enabling goes through the item, not the button; after a step the button found for it takes
    // the tap.
    list[3]->setEnabled(true);
    host.step();
    host.tap(bar->buttonForItem(list[3]));
    EXPECT_EQ(tapped, (std::vector<int> { 1, 2, 3 }));

    // Switching off the bar silences its buttons too, even those whose items are enabled.
    bar->setUserInteractionEnabled(false);
    host.tap(bar->buttonForItem(list[0]));
    EXPECT_EQ(tapped.size(), 3u);
}

TEST(Toolbar, CustomViewItemIsPlacedOnTheBar)
{
    HeadlessHost host;
    auto* bar = host.window().addSubview(std::make_unique<Toolbar>(Rect { 0, 440, 320, 40 }));
    // The item owns its custom view: dropping the item takes the view off the bar and frees it.
    struct Custom : View {
        // Points at a flag in the test, which outlives the view and so can be read once the view
        // is destroyed.
        bool* gone;
        Custom(bool* g) : View(Rect { 0, 0, 120, 30 }), gone(g) {}
        ~Custom() override { *gone = true; }
    };
    bool gone = false;
    auto custom = std::make_unique<Custom>(&gone);
    // Taken before the move below empties the unique pointer; it must not be used once the items
    // are dropped.
    View* raw = custom.get();
    std::vector<std::unique_ptr<BarButtonItem>> items;
    items.push_back(BarButtonItem::fixedSpace(50));
    items.push_back(std::make_unique<BarButtonItem>(std::move(custom)));
    bar->setItems(std::move(items));
    host.step();
    EXPECT_EQ(raw->superview(), bar);
    // Across: the 6 point margin, the fixed space of 50 and a gap of 8 make 64. Down: a 30 point
    // view centred in a 40 point bar starts at 5.
    EXPECT_EQ(raw->frame(), (Rect { 6 + 50 + 8, 5, 120, 30 }));
    const size_t before = bar->subviews().size();
    bar->setItems({});
    EXPECT_TRUE(gone);
    // Compared with the earlier count, so the check doesn't depend on what else the bar holds.
    EXPECT_EQ(bar->subviews().size(), before - 1);
}

namespace {

struct TabRecorder : TabBarDelegate {
    std::vector<int> tags;
    void didSelectItem(TabBar&, TabBarItem& item) override { tags.push_back(item.tag()); }
};

} // namespace

TEST(TabBar, ReselectingTheSelectedItemStillReports)
{
    HeadlessHost host;
    auto* bar = host.window().addSubview(std::make_unique<TabBar>(Rect { 0, 436, 320, 44 }));
    TabRecorder recorder;
    bar->setDelegate(&recorder);
    std::vector<std::unique_ptr<TabBarItem>> items;
    for (int tag : { 10, 11, 12, 13 })
        items.push_back(std::make_unique<TabBarItem>("项" + std::to_string(tag), gfx::Image {}, tag));
    bar->setItems(std::move(items));
    auto list = bar->items();
    bar->setSelectedItem(list[1]);  // code: silent
    EXPECT_TRUE(recorder.tags.empty());

    // Four items share 320 points, 80 each: x 40 falls in the first (tag 10) and x 200 in the
    // third (tag 12). The second tap on the same item is reported as well.
    host.tap(Point { 40, 458 });
    host.tap(Point { 40, 458 });
    host.tap(Point { 200, 458 });
    EXPECT_EQ(recorder.tags, (std::vector<int> { 10, 10, 12 }));
    EXPECT_EQ(bar->selectedItem(), list[2]);
    bar->setSelectedItem(nullptr);
    EXPECT_EQ(bar->selectedItem(), nullptr);
    // The rectangle is in the bar's own coordinates, hence y 0 rather than 436.
    EXPECT_EQ(bar->frameForItem(list[3]), (Rect { 240, 0, 80, 44 }));
}

TEST(SegmentedControl, ValueChangedOnlyForUserTaps)
{
    HeadlessHost host;
    auto* control = host.window().addSubview(std::make_unique<SegmentedControl>(std::vector<std::string> { "分时", "日K", "周K" }));
    // Three segments of 100 points each: x 260 is in the last (210 to 310) and x 160 in the middle
    // one (110 to 210).
    control->setFrame({ 10, 100, 300, 30 });
    control->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    int changes = 0;
    // Starts at a value that can't be mistaken for either index expected below.
    int seen = -2;
    control->addTarget(&changes, [&](Control& c) { ++changes; seen = static_cast<SegmentedControl&>(c).selectedSegmentIndex(); },
                       ControlEventValueChanged);
    control->setSelectedSegmentIndex(1);
    control->setSelectedSegmentIndex(SegmentedControl::kNoSegment);
    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(changes, 0);

    host.tap(Point { 260, 115 });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, 2);
    host.tap(Point { 260, 115 });  // the selected one again: no change
    EXPECT_EQ(changes, 1);

    // A momentary control doesn't keep its selection, so tapping one segment twice counts twice,
    // from 1 to 3. The index can still be read inside the action, where it is 1, and is gone
    // afterwards.
    control->setMomentary(true);
    control->setSelectedSegmentIndex(SegmentedControl::kNoSegment);
    host.tap(Point { 160, 115 });
    host.tap(Point { 160, 115 });
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST(SmallControls, SwitchAndPageControlReportUserChangesOnly)
{
    HeadlessHost host;
    // The size passed in is ignored: the switch has a fixed size of its own.
    auto* toggle = host.window().addSubview(std::make_unique<Switch>(Rect { 200, 100, 0, 0 }));
    EXPECT_EQ(toggle->frame().size, (Size { 94, 27 }));
    int toggles = 0;
    toggle->addTarget(&toggles, [&](Control&) { ++toggles; }, ControlEventValueChanged);
    toggle->setOn(true);
    EXPECT_EQ(toggles, 0);
    // Code has turned it on, so the tap turns it off.
    host.tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggles, 1);

    auto* pages = host.window().addSubview(std::make_unique<PageControl>(Rect { 0, 300, 320, 20 }));
    pages->setNumberOfPages(3);
    int turns = 0;
    pages->addTarget(&turns, [&](Control&) { ++turns; }, ControlEventValueChanged);
    pages->setCurrentPage(1);
    // Right of the middle at x 160 means one page forward, from 1 to 2. The next tap has nowhere
    // to go and reports nothing.
    host.tap(Point { 250, 310 });
    host.tap(Point { 250, 310 });  // already the last page
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(turns, 1);
    // Past the end is clamped to the last page, index 2 of 3.
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setUserInteractionEnabled(false);
    // On the left half, where a tap would turn back a page if the control still took touches.
    host.tap(Point { 50, 310 });
    EXPECT_EQ(pages->currentPage(), 2);
}
