/*
 * Drives the column editor by taps and button presses and checks that its lists, the settings
 * file, the engine's field masks and the requests sent all agree. A test first puts the settings
 * file into the state it needs, then calls start(), which builds the screens and attaches the stub
 * network, and then open() with the number of a list. Results are read from the editor, from the
 * file on disk and from the bytes the stub recorded. The engine is a singleton shared with other
 * tests, so its masks are put back after each one.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/ListColumns.h"
#include "Market/View/StockListView.h"
#include "Market/View/customImageCell.h"
#include "Market/ViewController/FieldsSettingController.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "tests/Support/SentRequests.h"
#include "tests/Support/DocumentsFolder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

using fnd::plist::Value;

// The column editor over a documents folder of its own; the registry (and so the editor, which
// reads the file once) is made after the file is in place.
class ColumnEditor : public testing::Test {
protected:
    // The screens go first, then the three masks return to 509, the value that the default columns
    // give, so that a test which hid columns does not affect the next.
    void TearDown() override
    {
        shell.reset();
        DataEngine::Instance().nRankField = DataEngine::Instance().nSelfSelField = DataEngine::Instance().nHistoryField = 509;
    }
    // Must come after the test has written or removed the settings file. Resetting the stub after
    // the shell is built drops what was recorded until then.
    void start()
    {
        shell = std::make_unique<Shell>();
        StubNet::reset();
        DataEngine::Instance().setNetSocketCalls(StubNet::calls());
        DataEngine::Instance().isbusy = false;
    }
    // A screen fixture used as an ordinary object, so that a test can decide when it is built and
    // rebuild it. The empty TestBody is needed because the one in testing::Test is pure virtual,
    // and the using lines make protected members reachable. gtest does not run this object, so its
    // SetUp and TearDown are not called by the framework.
    struct Shell : ScreenTest {
        void TestBody() override {}
        using ScreenTest::host;
        using ScreenTest::navigation;
        using ScreenTest::registry;
        using ScreenTest::screen;
        using ScreenTest::settle;
    };
    // The registry hands out the same controller each time while one shell lives, so a reference
    // from an earlier call stays usable after leaving and reopening.
    FieldsSettingController& open(int kind)
    {
        shell->registry().switchCurView(screens::kFieldsSetting, kind);
        shell->settle();
        return dynamic_cast<FieldsSettingController&>(*shell->screen(screens::kFieldsSetting));
    }
    void leave()
    {
        shell->registry().popToRootView();
        shell->settle();
    }
    // A tap at x points from the row's left edge.
    void tapRow(FieldsSettingController& editor, int row, double x)
    {
        // The point is taken in the cell's own coordinates at half its height and then converted
        // to the window's, so x keeps its meaning wherever the row has been scrolled to.
        ui::TableView& table = *editor.table();
        table.scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::None, false);
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        shell->host.tap(cell->convertPointTo({ x, cell->bounds().height() / 2 }, nullptr));
        shell->settle();
    }
    // Finds the button by its tag among all views below the editor. When no button has the tag,
    // nothing is tapped and no failure is raised here; the checks after the call have to notice.
    void press(FieldsSettingController& editor, int tag)
    {
        for (ui::View* view : shell->host.allViews(editor.view()))
            if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() == tag)
                shell->host.tap(button);
        shell->settle();
        shell->host.step(1);  // the table scrolls with animation
    }
    // Plain integers let a test compare the whole list at once and let gtest print it.
    static std::vector<int64_t> flagsOf(const FieldsSettingController& editor)
    {
        std::vector<int64_t> out;
        for (const Value& flag : editor.flags())
            out.push_back(flag.toInt());
        return out;
    }
    std::string file() const { return documents.file("FieldSettings.plist"); }

    // Declared before the shell, so it is destroyed after it: members go in reverse order, and the
    // screens never outlive their folder.
    testing_support::DocumentsFolder documents;
    std::unique_ptr<Shell> shell;
};

TEST_F(ColumnEditor, TapRightOfThreeQuartersTogglesElseSelects)
{
    start();
    FieldsSettingController& editor = open(0);
    ASSERT_EQ(editor.names().size(), 15u) << "the engine's default file";
    // The border lies at 240, three quarters of a 320-point row: 239 selects and 241 toggles.
    tapRow(editor, 3, 239);
    EXPECT_EQ(editor.selectedRow(), 3);
    EXPECT_EQ(flagsOf(editor)[3], 1);
    tapRow(editor, 5, 241);
    EXPECT_EQ(editor.selectedRow(), 3) << "a toggle leaves the selection";
    EXPECT_EQ(flagsOf(editor)[5], 0);
    // The cell is asked for again after the tap, so the check sees the picture the table now shows
    // for the row.
    auto* cell = dynamic_cast<customImageCell*>(editor.table()->cellForRowAtIndexPath({ 0, 5 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->imageName(), "checkoff.png");
    tapRow(editor, 5, 300);
    EXPECT_EQ(flagsOf(editor)[5], 1);
}

TEST_F(ColumnEditor, MovesKeepTheColumnTogetherAndStopAtTheEnds)
{
    // Only the rank names are in the file, so the history list opened below has nothing to read
    // and falls back to the editor's own defaults.
    Value rankOnly = Value::makeDictionary();
    rankOnly.set("rankName", DataEngine::defaultFieldSettings().get("rankName"));
    fnd::plist::writeFile(file(), rankOnly);
    start();
    FieldsSettingController& editor = open(2);
    // No file content for the list: the 16 defaults.
    ASSERT_EQ(editor.names().size(), 16u);
    press(editor, FieldsSettingController::kToFirst);
    press(editor, FieldsSettingController::kToUp);
    EXPECT_EQ(editor.names()[0].toString(), "最新") << "nothing above the first row";
    // The selection follows the moved column to row 15, and its sort number 4 comes along with its
    // name. The offset of 352 is eight rows of 44 points.
    press(editor, FieldsSettingController::kToLast);
    EXPECT_EQ(editor.selectedRow(), 15);
    EXPECT_EQ(editor.names()[15].toString(), "最新");
    EXPECT_EQ(editor.sorts()[15].toInt(), 4);
    EXPECT_EQ(editor.table()->contentOffset().y, 352) << "one group of eight rows down";
    press(editor, FieldsSettingController::kToDown);
    EXPECT_EQ(editor.selectedRow(), 15) << "nothing below the last row";
    press(editor, FieldsSettingController::kToFirst);
    EXPECT_EQ(editor.selectedRow(), 0);
    EXPECT_EQ(editor.names()[0].toString(), "最新");
    EXPECT_EQ(editor.table()->contentOffset().y, 0);
    // One step down swaps rows 0 and 1, so "涨幅" moves up to the first place.
    press(editor, FieldsSettingController::kToDown);
    EXPECT_EQ(editor.names()[1].toString(), "最新");
    EXPECT_EQ(editor.names()[0].toString(), "涨幅");
    // Read while the editor is still open, so leaving the screen cannot be what wrote the move.
    const Value stored = fnd::plist::readFile(file());
    EXPECT_EQ(stored.get("historyName").at(1).toString(), "最新") << "a move is on disk at once";
    EXPECT_EQ(stored.get("historyName").at(0).toString(), "涨幅");
}

TEST_F(ColumnEditor, SelectAllBothWays)
{
    start();
    FieldsSettingController& editor = open(1);
    EXPECT_EQ(editor.selectAllButton()->backgroundImage().name(), "deselectAll.png");
    // All columns are on at first, so the press clears them. The button's picture names what the
    // next press will do.
    press(editor, FieldsSettingController::kSelectAll);
    EXPECT_EQ(flagsOf(editor), std::vector<int64_t>(15, 0));
    EXPECT_EQ(editor.selectAllButton()->backgroundImage().name(), "selectAll.png");
    // Leaves one column on and fourteen off; from such a mixed state the press turns all on
    // instead of clearing them.
    tapRow(editor, 0, 300);
    press(editor, FieldsSettingController::kSelectAll);
    EXPECT_EQ(flagsOf(editor), std::vector<int64_t>(15, 1));
}

// Each toggle is on disk at its tap, the mask recomputed with it; leaving asks for the list.
TEST_F(ColumnEditor, TogglesAreStoredAtTheTapAndLeavingAsksForTheList)
{
    struct Case {
        const char* name;
        std::vector<int> hidden;  // rows of the default columns
        int mask;
    };
    // Worked masks: 509 has every bit from 1 to 256 except 2. Hiding "量比" takes off 8 and gives
    // 501; "换手" and "涨速" take off 16 and 32 and give 461. The two valuation columns share bit 256,
    // so it stays while one of them shows and drops with both, giving 253. With all hidden, 128 +
    // 4 + 1 = 133 remains, bits that no toggle removes.
    const Case cases[] = {
        { "none", {}, 509 },
        { "量比", { 11 }, 501 },
        { "换手 and 涨速", { 10, 9 }, 461 },
        { "市盈 only", { 13 }, 509 },
        { "both valuations", { 13, 14 }, 253 },
        { "all", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }, 133 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with the engine's new default file, written before start() because the
        // editor reads it once.
        std::remove(file().c_str());
        DataEngine::Instance().InitFieldSettings();
        start();
        FieldsSettingController& editor = open(0);
        for (int row : c.hidden)
            tapRow(editor, row, 300);
        const Value stored = fnd::plist::readFile(file());
        for (int row : c.hidden)
            EXPECT_EQ(stored.get("rankDspType").at(size_t(row)).toInt(-1), 0) << "on disk before leaving";
        // Clears the requests made while opening and toggling, so that those counted below come
        // from leaving.
        StubNet::reset();
        leave();
        EXPECT_EQ(DataEngine::Instance().nRankField, c.mask);
        auto sent = testing_support::sentRequests(StubNet::sent);
        std::erase_if(sent, [](const auto& r) { return r.type != 2955; });  // the home screen's own
        ASSERT_EQ(sent.size(), 1u);
        // The payload begins with two 16-bit words, low byte first. A mask of 501 is 0x01F5 and
        // travels as F5 01.
        EXPECT_EQ(sent[0].payload[0] | sent[0].payload[1] << 8, 0);
        EXPECT_EQ(sent[0].payload[2] | sent[0].payload[3] << 8, c.mask);
        // Without this, the assignment in start() would build the next shell while the old one
        // still exists, since make_unique runs before the old pointer is released.
        shell.reset();
    }
}

// A screen pushed over the editor (the keypad) saves and asks on the way out; back, the same
// list and selection show. Opened anew after leaving the stack, row 0 and the top.
TEST_F(ColumnEditor, PushOverTheEditorAndComingBack)
{
    start();
    FieldsSettingController& editor = open(1);
    // At 10 points from the left the tap selects the row and toggles nothing.
    tapRow(editor, 4, 10);
    StubNet::reset();
    shell->registry().switchCurView(screens::kKeypad, 0);
    shell->settle();
    // Covering the editor with another screen counts as leaving it, so the request goes out
    // although the editor stays on the stack.
    EXPECT_EQ(testing_support::sentRequests(StubNet::sent).size(), 1u);
    shell->navigation().popViewControllerAnimated(false);
    shell->settle();
    EXPECT_EQ(editor.selectedRow(), 4);
    leave();
    open(0);
    EXPECT_EQ(editor.selectedRow(), 0);
    EXPECT_EQ(editor.table()->contentOffset().y, 0);
}

TEST_F(ColumnEditor, AnUnreadableFileStartsFromTheDefaultsAndIsWrittenAfresh)
{
    // The XML is cut off inside a key. The temporary stream closes at the end of the statement, so
    // the text is on disk before start().
    std::ofstream(file()) << "<plist><dict><key>";
    start();
    FieldsSettingController& editor = open(0);
    ASSERT_EQ(editor.names().size(), 15u);
    tapRow(editor, 11, 300);
    // Taken before leave(), so the fresh file must come from the toggle itself. Row 11 is "量比",
    // whose bit 8 turns 509 into 501.
    const Value stored = fnd::plist::readFile(file());
    leave();
    ASSERT_NE(stored.dict(), nullptr);
    EXPECT_EQ(stored.get("rankDspType").at(11).toInt(-1), 0);
    EXPECT_EQ(stored.get("selName").size(), 15u) << "the other lists keep their defaults";
    EXPECT_EQ(DataEngine::Instance().nRankField, 501);
}

// Every column of the table reaches each place that lists it: the engine's new file and the
// editor's fallback as its default says, the rank header and its cells, and the mask, where
// hiding the column alone drops its own bit and no other.
TEST_F(ColumnEditor, EveryListColumnReachesTheEditorTheRankListAndTheMask)
{
    std::remove(file().c_str());
    DataEngine::Instance().InitFieldSettings();
    Value settings = fnd::plist::readFile(file());
    // Without this key the history list comes from the editor's fallback, while the rank list
    // still comes from the engine's file; one run thus reads both sources.
    settings.remove("historyName");
    fnd::plist::writeFile(file(), settings);
    start();
    std::vector<std::string> engineFile, editorFallback;
    for (const Value& name : open(0).names())
        engineFile.push_back(name.toString());
    leave();
    for (const Value& name : open(2).names())
        editorFallback.push_back(name.toString());
    leave();

    // The list gets a pointer to its owner, so the owner is declared first and destroyed last.
    ViewBaseController owner;
    auto list = ScrollTableListViewBase::create<StockListView>(gfx::Rect { 0, 0, 320, 400 }, &owner);
    list->setViewType(StockListView::kRankViewType);
    DataEngine& engine = DataEngine::Instance();
    // The engine's list is shared, so it is emptied to leave exactly one row to look at, and
    // emptied again at the end.
    engine.stocklistlist.clear();
    StockList& row = engine.stocklistlist.emplace_back();
    row.code = "SH600104";
    row.name = "股票";
    row.newprice = row.lastcloseprice = row.highprice = row.lowprice = 1000;

    // Positions in the two lists. Each advances only for a column that list should hold, which
    // checks the order; at the end both must equal the list sizes, so that no unknown extra column
    // is left over.
    size_t inFile = 0, inFallback = 0;
    for (const ListColumn& column : kListColumns) {
        const std::string name(column.name);
        SCOPED_TRACE(name);
        const bool onByDefault = column.byDefault == ListColumn::Default::On;
        // The engine's file takes only columns marked On, the editor's fallback everything not
        // marked Off. The difference explains 15 columns in one and 16 in the other.
        const bool inEditor = column.byDefault != ListColumn::Default::Off;
        EXPECT_EQ(std::count(engineFile.begin(), engineFile.end(), name), onByDefault ? 1 : 0);
        EXPECT_EQ(std::count(editorFallback.begin(), editorFallback.end(), name), inEditor ? 1 : 0);
        if (onByDefault) {
            EXPECT_EQ(engineFile.at(inFile++), name) << "in the table's order";
        }
        if (inEditor) {
            EXPECT_EQ(editorFallback.at(inFallback++), name) << "in the table's order";
        }

        // A settings file with this column alone. The header then has two fields: one the list
        // always puts first and, at index 1, the column under test.
        Value one = Value::makeDictionary();
        one.set("rankName", Value(Value::Array { Value(name) }));
        one.set("rankDspType", Value(Value::Array { Value(1) }));
        one.set("rankSort", Value(Value::Array { Value(column.sort) }));
        fnd::plist::writeFile(file(), one);
        // The header follows the file just written, so it is rebuilt before the rows are filled
        // for each column.
        list->buildListHeader();
        list->FillRows();
        ASSERT_EQ(list->m_Fields.size(), 2u);
        EXPECT_EQ(list->m_Fields[1].m_title, column.percent ? name + "%" : name);
        EXPECT_EQ(list->m_Fields[1].index, column.sort);
        ASSERT_EQ(list->m_rows.size(), 1u);
        const std::string cell = list->m_rows[0].m_items[1].m_title;
        // The entry's text is a pointer to a StockList method and may be null. Without one, the
        // code column shows the code without its market letters, "SH600104" as "600104", and other
        // columns show "--".
        if (column.text)
            EXPECT_EQ(cell, (row.*column.text)());
        else
            EXPECT_EQ(cell, column.code ? "600104" : "--");

        const Value names(Value::Array { Value(name) });
        // With a single column in the list no other can keep a shared bit set, so hiding it has to
        // clear exactly its own bit.
        const int16_t shown = DataEngine::getFieldPropertyVal(names, Value(Value::Array { Value(1) }));
        const int16_t hidden = DataEngine::getFieldPropertyVal(names, Value(Value::Array { Value(0) }));
        EXPECT_EQ(shown & column.wireBit, column.wireBit);
        EXPECT_EQ(hidden, shown & ~column.wireBit);
        EXPECT_EQ(kDefaultFieldMask & column.wireBit, column.wireBit);
    }
    EXPECT_EQ(inFile, engineFile.size());
    EXPECT_EQ(inFallback, editorFallback.size());
    engine.stocklistlist.clear();
}

TEST_F(ColumnEditor, RendersChecksUnderTheToolbar)
{
    start();
    FieldsSettingController& editor = open(0);
    tapRow(editor, 1, 300);
    // The picture is for looking at and is not compared with anything; the check that counts is
    // the position of the first row.
    const std::string png = testing::TempDir() + "column-editor.png";
    ASSERT_TRUE(shell->host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    ui::TableViewCell* first = editor.table()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame().y(), 44) << "the first row starts below the toolbar";
}

} // namespace
