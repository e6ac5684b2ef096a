/*
 * Checks table views through a headless host: building and reusing cells, selection, scrolling,
 * editing, reordering, and how grouped and plain rows are drawn. Most of the behaviour tests share
 * a fixture whose list is data source, delegate and controller in one, and which logs what the
 * table asks of it. Edits make a round trip: the table calls the list, the list changes its own
 * data and, for a deletion, tells the table to drop the row. The drawing tests take snapshots of
 * the window and read single pixels.
 */
#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/TableViewController.h"
#include "UI/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

// A watch list: one section of codes, editable, movable.
struct WatchList : TableViewController {
    std::vector<std::string> codes;
    // Counts the cells built because none could be reused, so a test can tell reuse from fresh
    // building.
    int made = 0;
    // Taken inside viewDidAppear, because a count read later could not show whether the cells were
    // there in time.
    size_t cellsAtDidAppear = 0;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> accessories;
    std::vector<std::string> edits;
    int selectWhileGiving = -1;  // a row the list selects as it gives its cell, as forms mark their field

    // Gives "600010" to "600039", so the code for row n ends in 10 + n.
    WatchList()
    {
        for (int i = 0; i < 30; ++i)
            codes.push_back("6000" + std::to_string(10 + i));
    }
    void viewDidAppear(bool) override { cellsAtDidAppear = tableView()->visibleCells().size(); }
    int numberOfRowsInSection(TableView&, int) override { return int(codes.size()); }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("code");
        if (!cell) {
            cell = std::make_unique<TableViewCell>(TableViewCellStyle::Subtitle, "code");
            ++made;
        }
        // A reused cell still carries another row's text and accessory, so both are set on each
        // call and not just when the cell is new.
        cell->textLabel()->setText(codes[size_t(path.row)]);
        // The table is called back before it has received this cell, so it must cope with
        // selecting a row whose cell is still on its way.
        if (path.row == selectWhileGiving)
            table.selectRowAtIndexPath(path, true);
        // Row 2 alone gets the button that can be tapped for itself.
        cell->setAccessoryType(path.row == 2 ? TableViewCellAccessoryType::DetailDisclosureButton
                                             : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    bool canMoveRowAtIndexPath(TableView&, IndexPath) override { return true; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, IndexPath path) override
    {
        if (style != TableViewCellEditingStyle::Delete)
            return;
        // Logged before the erase, since afterwards the index refers to the next code.
        edits.push_back("delete " + codes[size_t(path.row)]);
        // The data shrinks before the table is told, so that a row count asked for during the
        // deletion already matches.
        codes.erase(codes.begin() + path.row);
        table.deleteRowsAtIndexPaths({ path }, TableViewRowAnimation::Fade);
    }
    // The target index counts in the list without the moved row, hence erase first and insert
    // second. For 0->3, a b c d becomes b c d and then b c d a. The code is copied out beforehand
    // because the erase destroys it.
    void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override
    {
        edits.push_back("move " + std::to_string(from.row) + "->" + std::to_string(to.row));
        std::string code = codes[size_t(from.row)];
        codes.erase(codes.begin() + from.row);
        codes.insert(codes.begin() + to.row, code);
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path); }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath path) override { accessories.push_back(path); }
};

struct TableFixture : ::testing::Test {
    HeadlessHost host;
    WatchList list;
    // The step lays the table out and lets it appear, so each test starts with its cells in place.
    void SetUp() override
    {
        host.window().setRootViewController(&list);
        host.step();
    }
    TableView& table() { return *list.tableView(); }
    // Gives a window point inside a row, 60 points left of its middle and so away from the
    // accessory on the right. It takes scrolling into account, but a tap there only makes sense
    // while the row is on screen.
    Point onScreen(IndexPath path)
    {
        Rect r = table().rectForRowAtIndexPath(path);
        return table().convertPointTo({ r.midX() - 60, r.midY() }, nullptr);
    }
};

} // namespace

TEST_F(TableFixture, CellsAreBuiltBeforeViewDidAppear)
{
    // 460 / 44 is about 10.5, so ten rows fit whole and an eleventh shows in part.
    EXPECT_EQ(list.cellsAtDidAppear, 11u);  // 460 points of 44-point rows
    EXPECT_EQ(table().visibleCells().front()->textLabel()->text(), "600010");
}

// A row selected by the data source while it gives that row's cell shows once, selected.
TEST_F(TableFixture, RowSelectedWhileGivingItsCellShowsOneCell)
{
    // The first row and one further down are tried in turn, each with a fresh reload.
    for (int row : { 0, 3 }) {
        list.selectWhileGiving = row;
        table().reloadData();
        host.step();
        // The subviews are counted and not visibleCells(), so a second cell left in the table for
        // the same row would be found. Hidden cells are skipped.
        int shown = 0;
        for (View* child : table().subviews())
            if (auto* cell = dynamic_cast<TableViewCell*>(child); cell && !cell->isHidden())
                shown += cell->textLabel()->text() == list.codes[size_t(row)];
        EXPECT_EQ(shown, 1) << row;
        EXPECT_EQ(table().indexPathForSelectedRow(), (IndexPath { 0, row }));
        ASSERT_NE(table().cellForRowAtIndexPath({ 0, row }), nullptr);
        EXPECT_TRUE(table().cellForRowAtIndexPath({ 0, row })->isSelected()) << row;
        host.step();
    }
}

TEST(TableView, PushedTableHasCellsBeforeViewDidAppear)
{
    HeadlessHost host;
    ViewController root;
    NavigationController navigation(&root);
    host.window().setRootViewController(&navigation);
    host.setInstantAnimations(true);
    WatchList list;
    navigation.pushViewController(&list, false);
    host.finishAnimations();
    // A lower bound is enough here: the navigation bar takes some of the height, so fewer rows fit
    // than in the fixture.
    EXPECT_GT(list.cellsAtDidAppear, 8u);
}

TEST_F(TableFixture, TapSelectsAndCodeSelectionIsSilent)
{
    host.tap(onScreen({ 0, 3 }));
    ASSERT_EQ(list.selected, (std::vector<IndexPath> { { 0, 3 } }));
    EXPECT_EQ(table().indexPathForSelectedRow(), (IndexPath { 0, 3 }));
    EXPECT_TRUE(table().cellForRowAtIndexPath({ 0, 3 })->isSelected());

    // Selecting from code replaces the earlier selection, so row 3 loses its mark, but the
    // delegate is not told and its log keeps one entry.
    table().selectRowAtIndexPath({ 0, 5 }, true);
    EXPECT_EQ(list.selected.size(), 1u);
    EXPECT_FALSE(table().cellForRowAtIndexPath({ 0, 3 })->isSelected());
    EXPECT_EQ(table().contentOffset().y, 0);  // no scrolling
    table().deselectRowAtIndexPath({ 0, 5 }, true);
    EXPECT_FALSE(table().indexPathForSelectedRow());
}

TEST_F(TableFixture, DragAcrossRowsSelectsNothing)
{
    // From row 6 to row 2 is 4 * 44 = 176 points upwards. The movement makes the touch a scroll,
    // so neither the first nor the last row is selected.
    host.drag(onScreen({ 0, 6 }), onScreen({ 0, 2 }), 0.3, 6);
    EXPECT_TRUE(list.selected.empty());
    EXPECT_GT(table().contentOffset().y, 100);
}

TEST_F(TableFixture, ScrollingReusesCellsAndFindsRowsByPoint)
{
    table().scrollToRowAtIndexPath({ 0, 29 }, TableViewScrollPosition::Bottom, false);
    // Thirty rows make 1320 points; less the 460 visible, the offset is 860, which is as far as
    // the table scrolls.
    EXPECT_EQ(table().contentOffset().y, 30 * 44 - 460);
    auto cells = table().visibleCells();
    EXPECT_EQ(cells.back()->textLabel()->text(), "600039");
    // The first screen took 11 cells, so the jump to the end may build at most two more; the rest
    // must be reused.
    EXPECT_LE(list.made, 13);
    // Points are in content coordinates: 885 lies in row 20, which begins at 880, while 1760 is
    // past the end at 1320 and gives no path.
    EXPECT_EQ(table().indexPathForRowAtPoint({ 10, 44 * 20 + 5 }), (IndexPath { 0, 20 }));
    EXPECT_FALSE(table().indexPathForRowAtPoint({ 10, 44 * 40 }));
    table().scrollToRowAtIndexPath({ 0, 99 }, TableViewScrollPosition::Top, false);  // harmless
    table().scrollToRowAtIndexPath({ 3, 0 }, TableViewScrollPosition::Top, true);
    // Neither the missing row 99 nor the missing section 3 moved the table, whether animated or
    // not.
    EXPECT_EQ(table().contentOffset().y, 30 * 44 - 460);
}

TEST_F(TableFixture, AccessoryButtonReportsItsRow)
{
    auto* cell = table().cellForRowAtIndexPath({ 0, 2 });
    ASSERT_TRUE(cell && cell->accessoryView());
    host.tap(cell->accessoryView());
    EXPECT_EQ(list.accessories, (std::vector<IndexPath> { { 0, 2 } }));
    // The accessory takes the tap for itself, so the row under it is not selected as well.
    EXPECT_TRUE(list.selected.empty());
}

TEST_F(TableFixture, EditingDeletesThroughTheConfirmation)
{
    table().setEditing(true, true);
    host.step();
    auto* cell = table().cellForRowAtIndexPath({ 0, 1 });
    ASSERT_TRUE(cell->editingControl());
    // The first tap only brings up the confirmation; the data changes when the second button is
    // tapped.
    host.tap(cell->editingControl());
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(list.edits.empty());
    host.tap(cell->deleteConfirmationButton());
    EXPECT_EQ(list.edits, (std::vector<std::string> { "delete 600011" }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 29);
    // The cell is looked up again, since the earlier one belonged to the deleted row. The rows
    // below have moved up by one, so row 1 now shows the third code.
    EXPECT_EQ(table().cellForRowAtIndexPath({ 0, 1 })->textLabel()->text(), "600012");
    host.tap(onScreen({ 0, 4 }));
    EXPECT_TRUE(list.selected.empty());  // rows are not selected while editing
}

TEST_F(TableFixture, ReorderGripMovesTheRow)
{
    table().setEditing(true);
    host.step();
    auto* cell = table().cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(cell->reorderControl());
    Point grip = cell->reorderControl()->convertPointTo(cell->reorderControl()->bounds().center(), nullptr);
    // Three row heights down, so the first row ends at index 3. The offset stays 0: a drag that
    // starts on the grip moves the row and does not scroll the table.
    host.drag(grip, { grip.x, grip.y + 3 * 44 }, 0.5, 10);
    EXPECT_EQ(list.edits, (std::vector<std::string> { "move 0->3" }));
    EXPECT_EQ(table().contentOffset().y, 0);
    EXPECT_EQ(table().cellForRowAtIndexPath({ 0, 3 })->textLabel()->text(), "600010");
    table().setEditing(false);
    // Leaving the editing mode takes the grip away again at once, without a step.
    EXPECT_FALSE(table().cellForRowAtIndexPath({ 0, 3 })->reorderControl());
}

namespace {

struct Settings : TableViewDataSource, TableViewDelegate {
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 2 : 3; }
    TableViewCellPtr cellForRowAtIndexPath(TableView&, IndexPath path) override
    {
        // Cells are built anew on each call and have no identifier, so the checkmark needs no
        // resetting for the other rows.
        auto cell = std::make_unique<TableViewCell>(TableViewCellStyle::Value1);
        cell->textLabel()->setText("row " + std::to_string(path.section) + "." + std::to_string(path.row));
        if (path.row == 0)
            cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int section) override { return section == 0 ? "行情" : "交易"; }
    // A negative height means the table's own row height, 44 here, so only the second section sets
    // one.
    double heightForRowAtIndexPath(TableView&, IndexPath path) override { return path.section == 1 ? 60 : -1; }
};

// One object serves as data source and delegate. The window owns the table, and the returned
// pointer is for looking only.
TableView* showGrouped(HeadlessHost& host, Settings& settings, const Rect& frame)
{
    auto* table = host.window().addSubview(std::make_unique<TableView>(frame, TableViewStyle::Grouped));
    table->setDataSource(&settings);
    table->setDelegate(&settings);
    host.step();
    return table;
}

} // namespace

TEST(TableView, GroupedSectionsWithHeadersAndRowHeights)
{
    HeadlessHost host;
    Settings settings;
    TableView* table = showGrouped(host, settings, { 0, 20, 320, 460 });
    // 36 header, two 44 rows, 10 gap, 36 header, three 60 rows, 10 gap.
    EXPECT_EQ(table->contentSize().height, 36 + 88 + 10 + 36 + 180 + 10);
    // The second section's rows start at 36 + 88 + 10 + 36 = 170, and its second row 60 further
    // down at 230. The width is 320 less 10 points on either side.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 1 }), (Rect { 10, 36 + 88 + 10 + 36 + 60, 300, 60 }));
    // The content is 360 points high and the table 460, so all five rows show without scrolling.
    EXPECT_EQ(table->visibleCells().size(), 5u);
    EXPECT_TRUE(host.findViewWithText("交易"));
    // y = 86 falls in the first section's second row, which runs from 80 to 124.
    EXPECT_EQ(table->indexPathForRowAtPoint({ 100, 36 + 50 }), (IndexPath { 0, 1 }));
}

// A grouped section is one rounded white box on the table's grey: the first row's top corners
// and the last row's bottom corners show the grey, the rows between are square; so are a
// touched end row's corners.
TEST(TableView, GroupedSectionShowsTheTableAtItsRoundedCorners)
{
    HeadlessHost host;
    Settings settings;
    // The frame starts at the window's origin and the snapshot has scale 1, so row coordinates
    // serve directly as pixel positions.
    TableView* table = showGrouped(host, settings, { 0, 0, 320, 460 });
    const uint32_t grey = table->backgroundColor().hex(), white = 0xffffffu;
    const Rect first = table->rectForRowAtIndexPath({ 1, 0 }), middle = table->rectForRowAtIndexPath({ 1, 1 }),
               last = table->rectForRowAtIndexPath({ 1, 2 });
    struct Probe {
        const char* where;
        Point point;
        uint32_t colour;
    };
    // Right and bottom edges are exclusive: a row from x = 10 to 310 ends at pixel 309, so maxX -
    // 2 = 308 mirrors x + 1 = 11, one pixel in from either side.
    const Probe probes[] = {
        { "first row, top left corner", { first.x() + 1, first.y() + 1 }, grey },
        { "first row, top right corner", { first.maxX() - 2, first.y() + 1 }, grey },
        { "first row, inside", { first.x() + 1, first.midY() }, white },
        { "first row, bottom left", { first.x() + 1, first.maxY() - 2 }, white },
        { "middle row, top left", { middle.x() + 1, middle.y() + 2 }, white },
        { "last row, top right", { last.maxX() - 2, last.y() + 2 }, white },
        { "last row, bottom left corner", { last.x() + 1, last.maxY() - 2 }, grey },
        { "last row, bottom right corner", { last.maxX() - 2, last.maxY() - 2 }, grey },
    };
    // The first pass checks plain rows and the second highlighted end rows, each with its own
    // snapshot. In the second only the grey corner points are compared.
    for (bool touched : { false, true }) {
        table->cellForRowAtIndexPath({ 1, 0 })->setHighlighted(touched);
        table->cellForRowAtIndexPath({ 1, 2 })->setHighlighted(touched);
        auto shot = host.window().snapshot(1);
        for (const Probe& p : probes) {
            if (p.colour != grey && touched)
                continue;  // a touched row is blue inside
            EXPECT_EQ(shot->pixel(int(p.point.x), int(p.point.y)).hex(), p.colour) << p.where << (touched ? ", touched" : "");
        }
    }
}

// The same in a grouped table controller on black, under a navigation bar, as the menus show it.
TEST(TableView, GroupedMenuOnBlackShowsBlackAtItsCorners)
{
    struct Menu : TableViewController {
        Menu() : TableViewController(TableViewStyle::Grouped) {}
        // Supplies its own table and so sets the background, data source and delegate itself
        // before handing the table over.
        void loadView() override
        {
            auto table = std::make_unique<TableView>(Rect { 0, 0, 320, 480 }, TableViewStyle::Grouped);
            table->setBackgroundColor(Color::black());
            table->setDataSource(this);
            table->setDelegate(this);
            setTableView(std::move(table));
        }
        // With three rows the first is not also the last, so its top corners are rounded and its
        // bottom ones square.
        int numberOfRowsInSection(TableView&, int) override { return 3; }
        TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath) override
        {
            TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
            if (!cell)
                cell = std::make_unique<TableViewCell>(TableViewCellStyle::Default, "Cell");
            cell->textLabel()->setText("场内认购");
            return cell;
        }
    };
    HeadlessHost host;
    host.setInstantAnimations(true);
    ViewController root;
    NavigationController navigation(&root);
    host.window().setRootViewController(&navigation);
    Menu menu;
    navigation.pushViewController(&menu, false);
    host.finishAnimations();
    host.step();
    TableView& table = *menu.tableView();
    // The table lies below the bars here, so its rows are converted to window coordinates before
    // pixels are read.
    const Rect first = table.convertRectTo(table.rectForRowAtIndexPath({ 0, 0 }), nullptr);
    auto shot = host.window().snapshot(1);
    EXPECT_EQ(shot->pixel(int(first.x() + 1), int(first.y() + 1)).hex(), 0x000000u);
    EXPECT_EQ(shot->pixel(int(first.maxX() - 2), int(first.maxY() - 2)).hex(), 0xffffffu) << "square between rows";
}

TEST(TableView, ControllerViewMayBeReplaced)
{
    HeadlessHost host;
    WatchList list;
    TableView* table = list.tableView();
    ASSERT_TRUE(table);
    // Replacing the view destroys the old table, so the pointer taken above must not be used after
    // this line.
    list.setView(std::make_unique<View>(Rect { 0, 0, 320, 460 }));
    EXPECT_EQ(list.tableView(), nullptr);  // the table went with the view
    auto replacement = std::make_unique<TableView>(Rect { 0, 0, 320, 460 });
    // Taken before the move, so that the controller's answer can be compared with it.
    TableView* raw = replacement.get();
    list.setTableView(std::move(replacement));
    EXPECT_EQ(list.tableView(), raw);
}

// A row that draws nothing of its own but its separator keeps no layer: the line is laid as the
// row is composited, where the layer held it. A highlight draws into a layer; it goes again after.
TEST(TableView, APlainRowKeepsNoLayerForItsSeparator)
{
    struct Plain : TableViewController {
        int numberOfRowsInSection(TableView&, int) override { return 4; }
        TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath) override
        {
            TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("row");
            // The move passes a reused cell on without copying the pointer that owns it.
            return cell ? std::move(cell) : std::make_unique<TableViewCell>(TableViewCellStyle::Default, "row");
        }
    };
    HeadlessHost host;
    Plain list;
    host.window().setRootViewController(&list);
    host.window().setScale(2);
    TableView& table = *list.tableView();
    // Red stands out from the row itself, so a pixel shows plainly whether the separator was drawn
    // there.
    table.setSeparatorColor(gfx::Color::rgb(0xff0000));
    host.step();
    ASSERT_FALSE(table.visibleCells().empty());
    TableViewCell* cell = table.visibleCells().front();
    const Rect row = table.rectForRowAtIndexPath({ 0, 0 });
    // Half a point above the row's end is, at scale 2, its last line of pixels: 43.5 * 2 = 87 of
    // the 88 lines from 0 to 87.
    const Point line = table.convertPointTo({ row.midX(), row.maxY() - 0.5 }, nullptr);
    const Point middle = table.convertPointTo({ row.midX(), row.midY() }, nullptr);
    // Each call takes a new snapshot, so it shows the state at that moment. Points are doubled to
    // match the scale of 2.
    auto shown = [&](Point p) { return host.window().snapshot(2)->pixel(int(p.x * 2), int(p.y * 2)).hex(); };

    EXPECT_EQ(Renderer::layers(*cell).count, 0u);
    EXPECT_EQ(shown(line), 0xff0000u);
    // Kept for comparison: the highlight has to change this colour, and clearing it has to bring
    // back exactly the same one.
    const uint32_t plain = shown(middle);
    EXPECT_NE(plain, 0xff0000u);

    cell->setHighlighted(true);
    // The step lets the highlight be drawn before the layers are counted; the same holds after it
    // is cleared.
    host.step();
    EXPECT_EQ(Renderer::layers(*cell).count, 1u);
    EXPECT_NE(shown(middle), plain);
    cell->setHighlighted(false);
    host.step();
    EXPECT_EQ(Renderer::layers(*cell).count, 0u);
    EXPECT_EQ(shown(line), 0xff0000u);
    EXPECT_EQ(shown(middle), plain);
}
