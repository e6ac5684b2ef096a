/*
 * Tests the icon file on its own first, then the home screen built from it. The reader tests write
 * small property lists to a temporary folder and compare the tags that come back, while the frame
 * test pins the grid's geometry with literal numbers. The screen tests then open the home screen
 * on three icons, on no file and on the bundled file, and take their expected frames from that
 * same iconFrame.
 */
#include "HomeFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/IndexBarView.h"
#include "Market/ViewController/IconBtnFile.h"
#include "Market/ViewController/QelIconMScreenController.h"
#include "Market/ViewController/QelMainScreenController.h"
#include "UI/Button.h"
#include "UI/Toolbar.h"

#include <cstdio>

namespace {

using fnd::plist::Value;

// Strings and numbers in the braces turn into Values by implicit conversion, so one list can mix
// both, as the tags 1003 and "7" do below.
Value array(std::initializer_list<Value> values)
{
    Value out = Value::makeArray();
    for (const Value& v : values)
        out.append(v);
    return out;
}

TEST(IconBtnFile, ParallelArraysTheShorterCounts)
{
    struct Case {
        const char* name;
        Value file;
        std::vector<int> tags;
    };
    // An argument that is an empty Value leaves its key out altogether, which is how the rows
    // without tags or images are made. Value(5) is not empty, so it does land under BTNTAG, as a
    // number where an array is expected.
    auto file = [](Value images, Value tags) {
        Value f = Value::makeDictionary();
        if (!images.isNone())
            f.set("ICONBTN", images);
        if (!tags.isNone())
            f.set("BTNTAG", tags);
        return f;
    };
    const Value nine = array({ "a", "b", "c", "d", "e", "f", "g", "h", "i" });
    // The smaller length gives the count: nine images with eight tags make eight icons, one image
    // with two tags makes one. A tag that cannot be read becomes 0 but keeps its place, so in {
    // "x", 3 } the 3 still belongs to "b".
    const Case cases[] = {
        { "numbers and numeric texts", file(array({ "a", "b", "c" }), array({ 1003, "7", " 45" })), { 1003, 7, 45 } },
        { "more images than tags", file(nine, array({ 1, 2, 3, 4, 5, 6, 7, 8 })), { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "more tags than images", file(array({ "a" }), array({ 6, 7 })), { 6 } },
        { "a text that is no number", file(array({ "a", "b" }), array({ "x", 3 })), { 0, 3 } },
        { "no tags", file(nine, Value()), {} },
        { "no images", file(Value(), array({ 1 })), {} },
        { "tags not an array", file(nine, Value(5)), {} },
    };
    testing_support::TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows write to the same path, so each read has to come from the disk; a result kept
        // by path would return the previous row's tags.
        ASSERT_TRUE(fnd::plist::writeFile(folder.file("IconBtn.plist"), c.file));
        std::vector<int> tags;
        for (const IconBtnFile::Icon& icon : IconBtnFile::read(folder.file("IconBtn.plist")))
            tags.push_back(icon.tag);
        EXPECT_EQ(tags, c.tags);
    }
    EXPECT_TRUE(IconBtnFile::read(folder.file("missing.plist")).empty());
}

TEST(IconBtnFile, GridOfFourByTheScreenWidth)
{
    struct Case {
        double width;
        int index;
        gfx::Point origin;
    };
    // The margin is (width - 240) / 8, cut to whole points, and a column is 60 plus two margins
    // wide; rows start at 12 and are 104 apart. At 320 the margin is 10, so icon 9 (column 1, row
    // 2) lies at 10 + 80 = 90 and 12 + 2 * 104 = 220.
    const Case cases[] = {
        { 320, 0, { 10, 12 } },  { 320, 1, { 90, 12 } },  { 320, 3, { 250, 12 } }, { 320, 4, { 10, 116 } },
        { 320, 9, { 90, 220 } }, { 480, 0, { 30, 12 } },  { 480, 1, { 150, 12 } }, { 480, 3, { 390, 12 } },
        { 480, 5, { 150, 116 } }, { 327, 2, { 170, 12 } },  // (327 - 240) / 8 = 10.875: whole points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " #" << c.index);
        EXPECT_EQ(IconBtnFile::iconFrame(c.index, c.width), (gfx::Rect { c.origin.x, c.origin.y, 60, 80 }));
    }
}

// The bundled file: one icon per row of the tag table, each with a drawn image.
TEST(IconBtnFile, BundledFileHasEveryTagWithItsImage)
{
    std::vector<int> tags;
    for (const IconBtnFile::Icon& icon : IconBtnFile::bundled()) {
        tags.push_back(icon.tag);
        EXPECT_EQ(gfx::Image::named(icon.image).size(), (gfx::Size { 60, 80 })) << icon.image;
    }
    std::vector<int> expected { 10000, 10001, 10002, 10003, 1001, 7, 3, 41, 4, 1003, 11, 44, 1002, 6, 45 };
    // Sorting both sides pins which tags are there and how often each occurs, but not their order
    // in the file.
    std::sort(tags.begin(), tags.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(gfx::Image::named("MM_BG.png").size(), (gfx::Size { 320, 480 }));
}

// A file of three icons: the shortcut row shows three and reads nothing past the arrays.
class ShortFile : public home_test::IconBundle, public ScreenTest {
protected:
    // Bases are built in the order they are named, so IconBundle is complete before ScreenTest's
    // constructor runs.
    ShortFile() : IconBundle({ { "icon_dpzs.png", 1003 }, { "icon_zxg.png", 7 }, { "icon_xtsz.png", 6 } }) {}
};

TEST_F(ShortFile, ShortcutRowShowsAsManyAsTheFileHolds)
{
    auto& home = dynamic_cast<QelMainScreenController&>(*screen(screens::kHome));
    std::vector<int> shortcuts;
    for (ui::View* view : home.pagesView()->subviews())
        if (dynamic_cast<ui::Button*>(view))
            shortcuts.push_back(view->tag());
    EXPECT_EQ(shortcuts, (std::vector<int> { 1003, 7, 6 }));
    // The grid's content ends one icon height below the last row's top.
    EXPECT_EQ(home.iconScreen()->iconScrollView()->contentSize(), (gfx::Size { 320, 92 }));
}

class NoFile : public home_test::IconBundle, public ScreenTest {
protected:
    // The body runs after both bases are built and before SetUp, so by then the file is gone and
    // not merely without icons.
    NoFile() : IconBundle({}) { std::remove(folder.file("IconBtn.plist").c_str()); }
};

TEST_F(NoFile, NoIconsAndAContentOfOneIconHeight)
{
    auto& home = dynamic_cast<QelMainScreenController&>(*screen(screens::kHome));
    for (ui::View* view : home.pagesView()->subviews())
        EXPECT_EQ(dynamic_cast<ui::Button*>(view), nullptr);
    // Without a row there is no top margin of 12 to add either, which leaves the bare icon height
    // of 80.
    EXPECT_EQ(home.iconScreen()->iconScrollView()->contentSize(), (gfx::Size { 320, 80 }));
}

// The home screen as shipped, drawn: shortcut row over the grid, the ticker band and the toolbar.
class ShippedHome : public ScreenTest {};

TEST_F(ShippedHome, RendersIconsTickerAndToolbar)
{
    auto& home = dynamic_cast<QelMainScreenController&>(*screen(screens::kHome));
    // This picture is only for looking at. The pixel checks at the end take a snapshot of their
    // own at scale 1.
    const std::string png = testing::TempDir() + "home-screen.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    ui::ScrollView* grid = home.iconScreen()->iconScrollView();
    const std::vector<IconBtnFile::Icon> icons = IconBtnFile::bundled();
    std::vector<ui::Button*> gridIcons;
    for (ui::View* view : grid->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view))
            gridIcons.push_back(button);
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the same i. It
    // also relies on the buttons being added in file order.
    ASSERT_EQ(gridIcons.size(), icons.size());
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(gridIcons[i]->frame(), IconBtnFile::iconFrame(int(i), 320));
        EXPECT_EQ(gridIcons[i]->tag(), icons[i].tag);
    }
    // Fifteen icons in rows of four make four rows, the last one at index 3.
    EXPECT_EQ(grid->contentSize(), (gfx::Size { 320, 3 * 104 + 12 + 80 }));
    EXPECT_EQ(grid->frame(), (gfx::Rect { 0, 0, 320, 460 - 122 }));

    std::vector<ui::Button*> shortcuts;
    for (ui::View* view : home.pagesView()->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view))
            shortcuts.push_back(button);
    ASSERT_EQ(shortcuts.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shortcuts[i]->frame(), IconBtnFile::iconFrame(int(i), 320)) << "over the grid's first row";

    EXPECT_EQ(home.pagesView()->frame(), (gfx::Rect { 0, 0, 320, 376 }));
    const std::vector<IndexBarView*> tickers = host.findViews<IndexBarView>(home.view());
    ASSERT_EQ(tickers.size(), 1u);
    // The band's lower edge is 349 + 27 = 376, the same figure as the height of the pages and the
    // top of the toolbar.
    EXPECT_EQ(tickers[0]->frame(), (gfx::Rect { 30, 349, 290, 27 }));  // ends at the window's edge
    EXPECT_EQ(home.toolbar2->frame(), (gfx::Rect { 0, 376, 320, 40 }));

    // The first icon's tile is drawn in its tint at the top left of the grid, below the bar.
    auto snapshot = host.window().snapshot(1);
    // At scale 1 a pixel is a point. Across, it is the margin of 10 and 10 into the icon; down, 20
    // + 44 above the grid, the row's top at 12 and 14 into the icon.
    const gfx::Color tile = snapshot->pixel(10 + 10, 20 + 44 + 12 + 14);
    EXPECT_GT(tile.b, tile.r) << "the blue tile of the indices icon";
    // The first icon ends at 10 + 60 = 70 and the second starts at 90, so x = 80 is the middle of
    // the gap.
    const gfx::Color between = snapshot->pixel(10 + 70, 20 + 44 + 12 + 20);
    EXPECT_LT(between.r + between.g + between.b, 0.6) << "the dark field between the icons";
}

} // namespace
