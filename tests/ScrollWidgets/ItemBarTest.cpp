/*
 * Checks the layout, paging, colours and tap delivery of a bar with two optional fixed buttons, a
 * pair of page arrows and a scrolling strip of item buttons. Most tests get a finished bar from
 * makeBar(), then tap, drag or step the host's clock and read frames, offsets and the tap log;
 * those that depend on the order of set-up build the bar by hand. The expected numbers follow from
 * fixed sizes: a fixed button takes 45 points and an arrow 30, so the strip is the bar's width
 * less 60 and less 45 for each visible button.
 */
#include "Market/CustomClasses/ScrollViewToolBar.h"
#include "Market/CustomClasses/ScrollViewToolBarOperation.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "tests/Widgets/WidgetFixture.h"

#include <algorithm>

using gfx::Rect;

namespace {

// Both callbacks write into one list, so a single comparison covers which kind of tap came, in
// what order and with which numbers.
struct TapLog : ScrollViewToolBarOperation {
    std::vector<std::string> taps;
    void scrollToolBarItemClick(ui::Button* sender, int barType) override
    {
        taps.push_back("item " + std::to_string(sender->tag()) + " bar " + std::to_string(barType));
    }
    void scrollToolBarBtnClick(ui::Button* sender, int buttonIndex) override
    {
        taps.push_back("button " + std::to_string(sender->tag()) + " index " + std::to_string(buttonIndex));
    }
};

std::vector<std::string> titles(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back("项" + std::to_string(i));
    return out;
}

class ItemBarTest : public WidgetTest {
protected:
    // The owner's usual sequence, the bar along the top of the window.
    ScrollViewToolBar* makeBar(double width, bool hide1, bool hide2, int itemWidth, int items)
    {
        // Items get tags from 100 up and bar type 4, and the fixed buttons get the indexes -1 and
        // 7; the tap test relies on these values. The bar is moved into show(), so the pointer
        // returned is not the caller's to delete, and the tests drop it after
        // removeFromSuperview().
        auto bar = std::make_unique<ScrollViewToolBar>(Rect { 0, 0, width, 30 }, nullptr);
        bar->setBtn1Hidden(hide1);
        bar->setBtn2Hidden(hide2);
        bar->setBtn1Title("周期", -1);
        bar->setBtn2Title("指标", 7);
        bar->setItemWidthInBar(itemWidth);
        bar->setBarButtonTagBeginPos(100);
        bar->setScrollBarType(4);
        bar->setScrollBarItems(titles(items));
        bar->setScrollBarFrame();
        bar->attach(&log);
        return show(std::move(bar));
    }

    static bool laidOut(ScrollViewToolBar* bar, const ui::View* part)
    {
        // A hidden fixed button is left out of the bar's direct children altogether, so membership
        // is what is tested and not a hidden flag.
        auto parts = bar->baseBarView->subviews();
        return std::find(parts.begin(), parts.end(), part) != parts.end();
    }

    TapLog log;
};

} // namespace

TEST_F(ItemBarTest, FixedButtonsPushTheArrowAndStripRight)
{
    // prevX is 45 for each visible button and stripX is 30 more. With both visible that gives 90
    // and 120, and a strip of 290 - 120 = 170. A separator takes the last point of its button's
    // 45-point slot, hence 44 and 89.
    struct Case {
        bool hide1, hide2;
        double prevX, stripX;
        std::vector<double> separators;
    };
    const Case cases[] {
        { false, false, 90, 120, { 44, 89 } },
        { false, true, 45, 75, { 44 } },
        { true, false, 45, 75, { 44 } },
        { true, true, 0, 30, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hide1 << c.hide2);
        ScrollViewToolBar* bar = makeBar(320, c.hide1, c.hide2, 64, 3);
        EXPECT_EQ(laidOut(bar, bar->btn1), !c.hide1);
        EXPECT_EQ(laidOut(bar, bar->btn2), !c.hide2);
        EXPECT_EQ(bar->btnPrevPage->frame(), (Rect { c.prevX, 0, 30, 30 }));
        EXPECT_EQ(bar->btnNextPage->frame(), (Rect { 290, 0, 30, 30 }));
        // The strip always ends 30 points before the right edge.
        EXPECT_EQ(bar->getScrollBarFrame(), (Rect { c.stripX, 0, 290 - c.stripX, 30 }));
        if (!c.hide1) {
            EXPECT_EQ(bar->btn1->frame(), (Rect { 0, 1, 45, 28 }));
        }
        if (!c.hide2) {
            EXPECT_EQ(bar->btn2->frame(), (Rect { c.hide1 ? 0.0 : 45.0, 1, 45, 28 }));
        }

        std::vector<double> separators;
        for (ui::ImageView* image : host.findViews<ui::ImageView>(bar->baseBarView))
            if (image->frame().width() == 1)
                separators.push_back(image->frame().x());
        EXPECT_EQ(separators, c.separators);
        // The strip lies over the background and under every button.
        EXPECT_EQ(bar->baseBarView->subviewAt(1), bar->getScrollBarObject());
        bar->removeFromSuperview();
    }
}

TEST_F(ItemBarTest, DrawingAgainKeepsOneSetOfParts)
{
    ScrollViewToolBar* bar = makeBar(320, false, false, 64, 5);
    // Counted after the first showing: a redraw that added parts instead of keeping them would
    // raise this number.
    const size_t parts = bar->baseBarView->subviewCount();
    bar->setNeedsDisplay();
    host.step();
    EXPECT_EQ(bar->baseBarView->subviewCount(), parts);
    EXPECT_EQ(bar->items().size(), 5u);
    EXPECT_EQ(bar->getScrollBarObject()->subviewCount(), 5u);
    EXPECT_FALSE(bar->needsDisplay());
}

TEST_F(ItemBarTest, SetUpLaysTheBarOutAndDrawingChangesNoPart)
{
    // Set up and paged before it is ever drawn, as the list screens do.
    auto made = std::make_unique<ScrollViewToolBar>(Rect { 0, 0, 252, 30 }, nullptr);
    made->setBtn1Hidden(true);
    made->setBtn2Hidden(true);
    made->setItemWidthInBar(64);
    made->setScrollBarItems(titles(7));
    made->setScrollBarFrame();
    EXPECT_EQ(made->getScrollBarFrame(), (Rect { 30, 0, 192, 30 }));
    // The content is rounded up to whole pages: 192 / 64 = 3 items a page, so seven items need
    // three pages, 3 × 192 = 576, and not 7 × 64 = 448. The last page therefore starts at 384.
    EXPECT_EQ(made->getScrollBarObject()->contentSize().width, 576);
    made->setScrollBarContentsOffset({ 384, 0 }, false);
    // These are pointers, so the later comparisons demand the very same buttons and views, not
    // equal replacements.
    const std::vector<ui::Button*> before = made->items();
    const std::vector<ui::View*> parts = made->baseBarView->subviews();

    ScrollViewToolBar* bar = show(std::move(made));
    bar->setNeedsDisplay();
    host.step();
    EXPECT_EQ(bar->items(), before);
    EXPECT_EQ(bar->baseBarView->subviews(), parts);
    EXPECT_EQ(bar->getScrollBarObject()->contentOffset().x, 384);
    EXPECT_EQ(before[6]->frame(), (Rect { 385, 0, 64, 30 }));

    // A new frame lays the bar out again at the next pass; the item buttons stay.
    bar->setFrame({ 0, 0, 320, 30 });
    host.step();
    EXPECT_EQ(bar->btnNextPage->frame(), (Rect { 290, 0, 30, 30 }));
    EXPECT_EQ(bar->getScrollBarFrame(), (Rect { 30, 0, 260, 30 }));
    EXPECT_EQ(bar->items(), before);
}

TEST_F(ItemBarTest, StripPagesByItsWidthAndWrapsBothWays)
{
    // Both fixed buttons hidden on a 252-point bar: a strip 192 wide.
    struct Case {
        const char* name;
        int itemWidth, items;
        double content;
        double nextFromLast, prevFromFirst;
    };
    // content is the number of pages times 192. Items of 250 would give 192 / 250 = 0 a page,
    // which counts as one, so three items make three pages. Previous on the first page goes to
    // content - 192 and next on the last page returns to 0; with a single page both are 0.
    const Case cases[] {
        { "seven items of 64, three a page", 64, 7, 576, 0, 384 },
        { "two items fill part of one page", 64, 2, 192, 0, 0 },
        { "no items", 64, 0, 0, 0, 0 },
        { "a zero width is ignored: the old one holds", 0, 3, 0, 0, 0 },
        { "items wider than the strip, one a page", 250, 3, 576, 0, 384 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollViewToolBar* bar = makeBar(252, true, true, c.itemWidth, c.items);
        ui::ScrollView* strip = bar->getScrollBarObject();
        ASSERT_EQ(strip->frame().width(), 192);
        // Leaves the loop body before the table's content of 0 is compared, since an unset width
        // still gives one full page of 192.
        if (c.itemWidth == 0) {
            // Never set: every item on one page, nothing divided by zero.
            EXPECT_EQ(bar->getItemWidthInBar(), 0);
            EXPECT_EQ(strip->contentSize().width, 192);
            bar->removeFromSuperview();
            continue;
        }
        EXPECT_EQ(strip->contentSize().width, c.content);

        host.tap(bar->btnPrevPage);
        host.step(1);
        EXPECT_EQ(strip->contentOffset().x, c.prevFromFirst) << "previous on the first page";
        // With more than one page, an ordinary step from 0 to 192 is checked first, then the strip
        // is put on its last page so that the next tap must wrap. A single page is first and last
        // at once and needs no moving.
        if (c.content > 192) {
            strip->setContentOffset({ 0, 0 });
            host.tap(bar->btnNextPage);
            host.step(1);
            EXPECT_EQ(strip->contentOffset().x, 192);
            strip->setContentOffset({ c.content - 192, 0 });
        }
        host.tap(bar->btnNextPage);
        host.step(1);
        EXPECT_EQ(strip->contentOffset().x, c.nextFromLast) << "next on the last page";
        bar->removeFromSuperview();
    }
}

TEST_F(ItemBarTest, ZeroOrNegativeWidthsKeepTheLastGoodWidth)
{
    ScrollViewToolBar* bar = makeBar(252, true, true, 64, 7);
    bar->setItemWidthInBar(0);
    bar->setItemWidthInBar(-5);
    EXPECT_EQ(bar->getItemWidthInBar(), 64);
    // Laying out again shows that the paging also uses the kept 64, not just the getter.
    bar->setScrollBarFrame();
    EXPECT_EQ(bar->getScrollBarObject()->contentSize().width, 576);
}

TEST_F(ItemBarTest, ItemsTakeTheTagBaseAndTheHighlightColours)
{
    auto bar = std::make_unique<ScrollViewToolBar>(Rect { 0, 0, 320, 30 }, nullptr);
    bar->setItemWidthInBar(50);
    bar->setBarButtonTagBeginPos(20);
    // Chosen before there are any items: the bar must remember the index and apply it when the
    // buttons are made.
    bar->setHighlightSelectedItem(1);
    bar->setScrollBarItems(titles(3));
    bar->setScrollBarFrame();
    ScrollViewToolBar* shown = show(std::move(bar));
    const auto& items = shown->items();
    ASSERT_EQ(items.size(), 3u);
    const gfx::Color white = gfx::Color::whiteColor(), grey = gfx::Color::gray();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->tag(), 20 + i);
        EXPECT_EQ(items[i]->frame(), (Rect { 1.0 + i * 50, 0, 50, 30 }));
        EXPECT_EQ(items[i]->title(), "项" + std::to_string(i));
        EXPECT_EQ(items[i]->titleColor(ui::ControlStateNormal), i == 1 ? white : grey);
        // The pressed state swaps the two colours, so a touch is visible on the selected item as
        // well as on the others.
        EXPECT_EQ(items[i]->titleColor(ui::ControlStateHighlighted), i == 1 ? grey : white);
        EXPECT_EQ(items[i]->titleLabel()->font(), gfx::Font::boldSystemFont(14));
    }
    shown->setHighlightSelectedItem(2);
    EXPECT_EQ(items[1]->titleColor(ui::ControlStateNormal), grey);
    EXPECT_EQ(items[2]->titleColor(ui::ControlStateNormal), white);
    shown->setHighlightSelectedItem(9);  // outside the items: all grey
    for (ui::Button* item : items)
        EXPECT_EQ(item->titleColor(ui::ControlStateNormal), grey);

    // New items are new buttons at once, without a drawing.
    shown->setScrollBarItems(titles(5));
    EXPECT_EQ(shown->items().size(), 5u);
}

TEST_F(ItemBarTest, TapsReachTheOwnerWithTheirIndexes)
{
    ScrollViewToolBar* bar = makeBar(320, false, false, 50, 4);
    // Item 2 carries tag 100 + 2 = 102. It spans 101 to 151 on a strip 170 wide, so it can be
    // tapped without scrolling.
    host.tap(bar->items()[2]);
    host.tap(bar->btn1);  // index never set (-1): reaches nobody
    host.tap(bar->btn2);
    EXPECT_EQ(log.taps, (std::vector<std::string> { "item 102 bar 4", "button 1 index 7" }));

    bar->attach(nullptr);
    host.tap(bar->items()[0]);
    host.tap(bar->btn2);
    EXPECT_EQ(log.taps.size(), 2u);
}

TEST_F(ItemBarTest, SwipeOverTheItemsPagesTheStripWithoutATap)
{
    ScrollViewToolBar* bar = makeBar(252, true, true, 64, 7);
    const gfx::Rect strip = bar->getScrollBarObject()->convertRectTo(bar->getScrollBarObject()->bounds(), nullptr);
    // The strip runs from x = 30 to 222, so the finger goes from 212 to 50. That is 162 points,
    // less than a page, yet the strip must come to rest on the page boundary at 192, and the
    // button under the finger must not report a tap.
    host.drag({ strip.maxX() - 10, strip.midY() }, { strip.x() + 20, strip.midY() }, 0.1, 4);
    host.step(2);
    EXPECT_EQ(bar->getScrollBarObject()->contentOffset().x, 192);
    EXPECT_TRUE(log.taps.empty());
}
