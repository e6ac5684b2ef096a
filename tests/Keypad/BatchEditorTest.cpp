/*
 * Drives the watch list's batch editor on the headless shell and compares the list, the selection,
 * the requests sent, the alerts and the saved file with what each action should leave. A test
 * writes codes straight into the engine's list, opens the editor through the watch list's menu and
 * plays the server by delivering hand-built answers. The editor then works on that shared list,
 * while its page offset and selected row say which code a tap acts on. Requests are counted from
 * the last StubNet::reset, so where a test resets decides what its expectations cover. Saving is
 * checked by reading the file back, including while writes fail or something else stands in the
 * file's place.
 */
#include "KeypadFixture.h"

#include "Market/CustomClasses/CustomMenuView.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/SelfSelListView.h"
#include "Market/View/StkAddBat.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/ViewController/StkAddBatController.h"
#include "UI/Label.h"
#include "UI/Keyboard.h"
#include "UI/TableViewCell.h"
#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "Util/Util.h"
#include "tests/Support/SocketFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The digits count from one while the index counts from zero: codeAt(0) is "SZ000001" and
// codeAt(50), the first code of the second page, is "SZ000051".
std::string codeAt(int i)
{
    char code[16];
    std::snprintf(code, sizeof code, "SZ%06d", i + 1);
    return code;
}

// The codes are all different, so a code's position found by search tells exactly where a move put
// it.
std::vector<std::string> codes(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(codeAt(i));
    return out;
}

// The names answer: rows for the watch-list codes from position on, at most 50.
Bytes namesAnswer(const std::vector<std::string>& list, int position)
{
    // The rows are built first because their count goes into the header in front of them. For 60
    // codes and position 50 the header carries a total of 60 and a count of 10; a position at or
    // past the end gives a count of 0 and no rows.
    Bytes rows;
    int count = 0;
    for (size_t i = size_t(position); i < list.size() && count < 50; ++i, ++count) {
        putString(rows, list[i]);
        // Dropping the two market letters makes the name traceable to its code: "SZ000001" gets
        // "名000001".
        putString(rows, "名" + list[i].substr(2));
        rows.insert(rows.end(), 26, 0);
    }
    Bytes p;
    put16(p, 107);
    put16(p, 0);
    put16(p, uint16_t(list.size()));
    put16(p, uint16_t(count));
    p.insert(p.end(), rows.begin(), rows.end());
    return p;
}

} // namespace

// Pages are given here by the list offset of their first code, 0, 50 or 100, and not by page
// number. A row counts from zero within its page, so a code's place in the list is page plus row.
class BatchEditorTest : public KeypadTest {
protected:
    static constexpr int kWatch = screens::kWatchList, kEditor = screens::kStockAddBatch;

    // Looked up in the registry at each call, which still yields the editor after it has been
    // popped: the test of leaving reads its offset and row then.
    StkAddBatController& editor() { return *dynamic_cast<StkAddBatController*>(registry().view_array[kEditor]); }
    SelfSelListViewController& watch() { return *dynamic_cast<SelfSelListViewController*>(registry().view_array[kWatch]); }
    // The engine's own vector, by reference. Assigning to it changes the editor's data without
    // telling the editor, so a test that does so has to cause the refresh itself.
    std::vector<std::string>& list() { return engine().selfselstocklist; }

    // The watch list with n codes, and the editor opened from its menu on page b.
    void openEditor(int n, int page = 0)
    {
        // The list must be filled before the watch list opens, as both screens show what the
        // engine holds.
        list() = codes(n);
        open(kWatch);
        tapGridItem(watch(), 1);
        ASSERT_EQ(topId(), kEditor);
        feedNames();
        // Jumps to a later page without pressing the footer's buttons, so the paging tests do not
        // depend on the paging they check. The offset is set before the names are fed because
        // feedNames builds its answer from it.
        if (page > 0) {
            editor().offsetpos = page;
            engine().requestSelfStockList(uint16_t(page), 50);
            feedNames();
        }
        // Forgets the requests made by opening, so that pagesAsked and lookups report just what
        // the test itself causes.
        StubNet::reset();
    }
    // Answers for the page the editor is on at this moment; call it after the offset has changed,
    // or the rows sent belong to the old page.
    void feedNames() { deliverAnswer(host, 2955, namesAnswer(list(), editor().offsetpos)); settle(); }
    void select(int row)
    {
        // The table counts its current row from one and the controller's index from zero. Both
        // have to be set, or the highlighted row and the row the buttons move would differ.
        editor().sel_tableView->setCurPos(row + 1);
        editor().nRowIndex = row;
        editor().sel_tableView->reloadData();
        settle();
    }
    ui::Button* barButton(int tag)
    {
        // The toolbar also holds views that are not move buttons, so the search goes by type and
        // tag. The tags are 1 to the top, 2 up, 3 down and 4 to the bottom.
        for (ui::View* view : editor().toolbar->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view); button && button->tag() == tag)
                return button;
        return nullptr;
    }
    // The names requests since the last reset, by position.
    static std::vector<int> pagesAsked()
    {
        // Positions are worked out against the list as it is when this is called, not as it was
        // when the request went out. A request built before a move or deletion can therefore show
        // up as a wrong position.
        const std::vector<std::string>& held = DataEngine::Instance().selfselstocklist;
        std::vector<int> out;
        for (const SentRequest& r : RequestLog::read()) {
            if (r.type != 2955 || r.kind != 2)
                continue;
            if (r.payload.size() < 8) {
                out.push_back(-1);  // no code at all
                continue;
            }
            // The length of the first code stands low byte first at offset 6 and its text starts
            // at offset 8. The end is capped at the payload's size, so a short payload gives a
            // cut-off code instead of a read past its end.
            const size_t length = size_t(r.payload[6] | (r.payload[7] << 8));
            const std::string first(r.payload.begin() + 8, r.payload.begin() + long(std::min(r.payload.size(), 8 + length)));
            // A code that is not in the list gives the list's size, which no expected page equals.
            out.push_back(int(std::find(held.begin(), held.end(), first) - held.begin()));
        }
        return out;
    }
    void deleteRow(int row)
    {
        // Deleting takes two taps, the row's editing control and then the confirmation it brings
        // up. A failed ASSERT in here ends this helper and not the calling test, which goes on and
        // fails at its own checks.
        ui::TableViewCell* cell = editor().sel_tableView->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        tap(cell->editingControl());
        ASSERT_TRUE(cell->showingDeleteConfirmation());
        tap(cell->deleteConfirmationButton());
    }
};

TEST_F(BatchEditorTest, RendersTheBarTheSelectedRowAndTheFooter)
{
    openEditor(60);
    EXPECT_EQ(editor().title(), "批量处理");
    // 60 codes at 50 to a page make two pages.
    EXPECT_EQ(editor().titleC->titleStr(), "编辑自选 1 / 2");
    EXPECT_TRUE(editor().sel_tableView->isEditing());
    // Under the navigation bar, ending at the window's foot.
    EXPECT_EQ(editor().sel_tableView->frame(), (gfx::Rect { 0, 20, 320, 480 - 20 - 44 - 20 }));
    // The four buttons are 27 points wide and 37 apart, which leaves a gap of 10 between
    // neighbours.
    const gfx::Point move[] = { { 5, 10 }, { 42, 10 }, { 79, 10 }, { 116, 10 } };
    for (int tag = 1; tag <= 4; ++tag) {
        ASSERT_NE(barButton(tag), nullptr);
        EXPECT_EQ(barButton(tag)->frame(), (gfx::Rect { move[tag - 1].x, move[tag - 1].y, 27, 27 }));
    }
    EXPECT_EQ(editor().addTF->frame(), (gfx::Rect { 150, 11, 125, 25 }));
    EXPECT_FALSE(editor().footerView->isHidden());
    // The picture is written for a person to look at; the test compares nothing with it and
    // asserts just that it could be made.
    const std::string png = testing::TempDir() + "batch-editor-34.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    auto* first = dynamic_cast<customerLabelCell*>(editor().sel_tableView->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->leftLabel()->text(), "000001") << "the code without its market";
    EXPECT_EQ(first->rightLabel()->text(), "名000001");
    // Row 0 lies under the 44-point header of the table, which starts 20 points down.
    const gfx::Color blue = pixel(300, 20 + 44 + 40);
    EXPECT_NEAR(blue.r, 2 / 255.0, 0.02);
    EXPECT_NEAR(blue.g, 114 / 255.0, 0.02);
    EXPECT_NEAR(blue.b, 237 / 255.0, 0.02);
    const gfx::Color plain = pixel(300, 20 + 88 + 40);
    EXPECT_NEAR(plain.b, 0.1, 0.03) << "other rows on the table's grey";

    // A touch on the third row selects it.
    ui::TableViewCell* third = editor().sel_tableView->cellForRowAtIndexPath({ 0, 2 });
    tap(third->contentView());
    EXPECT_EQ(editor().sel_tableView->nRowNo, 3);
    EXPECT_EQ(editor().nRowIndex, 2);
    EXPECT_NEAR(pixel(300, 20 + 44 + 88 + 40).b, 237 / 255.0, 0.02);

    // The list is replaced behind the editor's back, so the footer has to be refreshed by hand. 50
    // codes just fill one page.
    list() = codes(50);
    editor().refreshFooterViewStatus();
    EXPECT_TRUE(editor().footerView->isHidden()) << "one page: no footer";
}

// One row of the move table: the state before, the button and how often it is pressed, and the
// state after. In each case movedTo equals pageAfter plus rowAfter, as the selection has to follow
// the moved code.
struct MoveCase {
    const char* name;
    int codes, page, row, tag, presses;
    int movedTo;   // the selected code's position afterwards
    int pageAfter, rowAfter;
    std::vector<int> asked;  // pages asked for
};

// A press for top or bottom first goes to the edge of the page, and from that edge to the edge of
// the list. With 80 codes and row 10, the first press on bottom puts the code at 49 and the second
// at 79, which is row 29 of the page at 50. Only the second press changes the page, so one request
// is expected.
TEST_F(BatchEditorTest, MovesFollowThePageEdgesThenTheListEdges)
{
    const std::vector<MoveCase> cases {
        { "bottom of a short list", 3, 0, 1, 4, 1, 2, 0, 2, {} },
        { "bottom again does nothing", 3, 0, 1, 4, 2, 2, 0, 2, {} },
        { "bottom of a full page", 80, 0, 10, 4, 1, 49, 0, 49, {} },
        { "bottom twice: the last code", 80, 0, 10, 4, 2, 79, 50, 29, { 50 } },
        { "bottom from row 49 of a full list", 100, 0, 49, 4, 1, 99, 50, 49, { 50 } },
        { "bottom of the short last page", 60, 50, 5, 4, 1, 59, 50, 9, {} },
        { "up from the top of page 2", 60, 50, 0, 2, 1, 49, 0, 49, { 0 } },
        { "top from the top of page 2", 60, 50, 0, 1, 1, 0, 0, 0, { 0 } },
        { "top mid-page", 60, 0, 7, 1, 1, 0, 0, 0, {} },
        { "up mid-page", 60, 0, 5, 2, 1, 4, 0, 4, {} },
        { "down mid-page", 60, 0, 5, 3, 1, 6, 0, 6, {} },
        { "down from row 49", 60, 0, 49, 3, 1, 50, 50, 0, { 50 } },
        { "up from the first code", 60, 0, 0, 2, 1, 0, 0, 0, {} },
        { "top from the first code", 60, 0, 0, 1, 1, 0, 0, 0, {} },
        { "down from the last code", 60, 50, 9, 3, 1, 59, 50, 9, {} },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        openEditor(c.codes, c.page);
        select(c.row);
        // Remembered by its text before the presses, since its position is the very thing that
        // changes.
        const std::string moved = list()[size_t(c.page + c.row)];
        for (int i = 0; i < c.presses; ++i)
            tap(barButton(c.tag));
        EXPECT_EQ(int(std::find(list().begin(), list().end(), moved) - list().begin()), c.movedTo);
        // The size shows that a move neither drops nor doubles a code. A lost code would also make
        // the search above return the list's size.
        EXPECT_EQ(int(list().size()), c.codes);
        EXPECT_EQ(editor().offsetpos, c.pageAfter);
        EXPECT_EQ(editor().nRowIndex, c.rowAfter);
        EXPECT_EQ(editor().sel_tableView->nRowNo, c.rowAfter + 1);
        // This also fixes the order of steps in the editor: the code moves first and the page is
        // asked for afterwards. Built the other way round, the request for page 50 would begin
        // with a code that the move has since shifted to 49.
        EXPECT_EQ(pagesAsked(), c.asked);
        // Back to the root, so that the next case opens both screens afresh.
        registry().popToRootView();
        settle();
    }
}

TEST_F(BatchEditorTest, AnEmptyListMovesAndPagesNothing)
{
    openEditor(0);
    EXPECT_EQ(editor().titleC->titleStr(), "编辑自选 1 / 0");
    for (int tag = 1; tag <= 4; ++tag)
        tap(barButton(tag));
    // Called directly, without going through the footer's buttons. Together with the four taps
    // this must send no request of any type, not merely no names request.
    editor().preBtnAction();
    editor().nextBtnAction();
    EXPECT_TRUE(RequestLog::read().empty());
}

TEST_F(BatchEditorTest, DeletingKeepsTheSelectedCodeAndLeavesAnEmptiedPage)
{
    openEditor(10);
    select(5);
    const std::string selected = list()[5];
    deleteRow(2);
    EXPECT_EQ(list().size(), 9u);
    EXPECT_EQ(std::count(list().begin(), list().end(), codeAt(2)), 0);
    // Row 2 went from above the selection, so the selected code slid from row 5 to row 4 and the
    // index has to follow it.
    EXPECT_EQ(editor().nRowIndex, 4);
    EXPECT_EQ(engine().selstockeditlist[4].code, selected) << "the same code stays selected";
    EXPECT_EQ(pagesAsked(), (std::vector<int> { 0 }));

    // The first row of page 2 goes: page 1 is shown.
    registry().popToRootView();
    settle();
    openEditor(60, 50);
    deleteRow(0);
    EXPECT_EQ(std::count(list().begin(), list().end(), codeAt(50)), 0);
    // The list still has 59 codes and nine of them lie from offset 50 on, yet the editor is
    // expected back at offset 0 after its page's first row is deleted.
    EXPECT_EQ(editor().offsetpos, 0);
    EXPECT_EQ(pagesAsked(), (std::vector<int> { 0 }));
}

TEST_F(BatchEditorTest, DeleteAndMoveActOnTheCodeShownWhileItsNamesArePending)
{
    openEditor(5);
    // A code added in front; the names of the new page are not here yet.
    engine().addSelfSelStock("SH600000");
    settle();
    ASSERT_EQ(list().front(), "SH600000");
    // Row 1 still shows codeAt(1) from the old names, while the list, shifted by the code in
    // front, has codeAt(0) at index 1. The expected list lacks codeAt(1): the code shown is what
    // counts, not the row number.
    deleteRow(1);
    EXPECT_EQ(list(), (std::vector<std::string> { "SH600000", codeAt(0), codeAt(2), codeAt(3), codeAt(4) }));

    select(1);  // shows codeAt(2) now
    // codeAt(2) is shown in row 1 but stands at index 2 of the list. Moving it down swaps it with
    // codeAt(3) at index 3, so the move too has to find its code by text.
    tap(barButton(3));
    EXPECT_EQ(list(), (std::vector<std::string> { "SH600000", codeAt(0), codeAt(3), codeAt(2), codeAt(4) }));
}

TEST_F(BatchEditorTest, FooterPagesAndTitles)
{
    struct FooterCase {
        const char* name;
        int codes, page;
        bool next;
        int pageAfter;
        std::string title;
    };
    const std::vector<FooterCase> cases {
        { "previous from page 1 of 70 goes to the last", 70, 0, false, 50, "编辑自选 2 / 2" },
        { "previous from page 1 of 100 stays", 100, 0, false, 0, "编辑自选 1 / 2" },
        { "next from the last page wraps", 70, 50, true, 0, "编辑自选 1 / 2" },
        { "next", 120, 0, true, 50, "编辑自选 2 / 3" },
        { "exactly one page", 50, 0, true, 0, "编辑自选" },
    };
    for (const FooterCase& c : cases) {
        SCOPED_TRACE(c.name);
        openEditor(c.codes, c.page);
        EXPECT_EQ(editor().footerView->isHidden(), c.codes <= 50);
        if (c.next)
            editor().nextBtnAction();
        else
            editor().preBtnAction();
        EXPECT_EQ(editor().offsetpos, c.pageAfter);
        // A names request is expected on each press, also where the offset stays at 0. The title
        // is compared after the answer for the new page has been fed.
        EXPECT_EQ(pagesAsked(), (std::vector<int> { c.pageAfter }));
        feedNames();
        EXPECT_EQ(editor().titleC->titleStr(), c.title);
        registry().popToRootView();
        settle();
    }
}

TEST_F(BatchEditorTest, TheCodeFieldUpperCasesAndHoldsSix)
{
    // Nine characters are typed and the first six are kept, in upper case. Deleting one and typing
    // another shows that the limit goes by the present length and does not lock the field once it
    // has been full.
    openEditor(3);
    tap(editor().addTF);
    host.typeText("sh6000001");
    EXPECT_EQ(editor().addTF->text(), "SH6000");
    host.pressKey(ui::Key::Backspace);
    EXPECT_EQ(editor().addTF->text(), "SH600");
    host.typeText("0");
    EXPECT_EQ(editor().addTF->text(), "SH6000");
}

TEST_F(BatchEditorTest, AddingLooksUpAndPutsTheCodeFirst)
{
    openEditor(3);
    editor().addTF->setText("600000");
    registry().isneedautoswitch = false;
    // The add button is reached as the last subview of the code field's parent; a view added after
    // it there would be tapped in its place.
    tap(editor().addTF->superview()->subviews().back());
    EXPECT_EQ(lookups(), (std::vector<std::string> { "600000" }));
    EXPECT_FALSE(registry().isneedautoswitch) << "no chart for this lookup";

    StubNet::reset();
    deliverAnswer(host, 2939, staticAnswer("SH600000", "浦发银行"));
    settle();
    // The answer's full code, with its market, goes into the list, although the digits alone were
    // typed.
    EXPECT_EQ(list().front(), "SH600000");
    EXPECT_EQ(editor().addTF->text(), "");
    // Both requests are for the first page and begin with the new code, so they were built after
    // it had been put in front.
    EXPECT_EQ(pagesAsked(), (std::vector<int> { 0, 0 }));
    EXPECT_EQ(topId(), kEditor);
    EXPECT_TRUE(host.alerts().empty());

    // A code the server does not know.
    editor().addTF->setText("999999");
    tap(editor().addTF->superview()->subviews().back());
    // The observer is told directly that there is no data, with no packet behind it. The same call
    // further down raises no alert, because by then no lookup is waiting.
    engine().observer.fireNoData();
    settle();
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].title, "注意");
    EXPECT_EQ(host.alerts()[0].message, "无此股票!");
    EXPECT_EQ(editor().addTF->text(), "");
    ASSERT_TRUE(host.pressAlertButton(0));

    // An empty page answer is not a code not found.
    engine().observer.fireNoData();
    settle();
    EXPECT_TRUE(host.alerts().empty());
}

// The added code's lookup lapses a request's lifetime after it went out, as the engine forgets
// it then. A lookup lost on a connection that stays open left the editor waiting for good: the
// next empty answer (a page of an emptied list) said "无此股票!" and the next record looked up
// (the keypad's, a late answer) was added as the typed code.
TEST_F(BatchEditorTest, ALostLookupLapsesOnItsOwnClock)
{
    openEditor(3);
    ui::View* add = editor().addTF->superview()->subviews().back();
    const struct {
        const char* name;
        std::function<void()> comes;
    } strays[] {
        { "an empty answer", [this] { engine().observer.fireNoData(); } },
        { "a record", [this] { deliverAnswer(host, 2939, staticAnswer("SH600001", "浦发银行")); } },
    };
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.name);
        StubNet::reset();
        editor().addTF->setText("600001");
        tap(add);
        ASSERT_EQ(lookups(), (std::vector<std::string> { "600001" }));
        // The two steps add up to 17.1, just past the lifetime. The end of this test answers at
        // 16.9 and expects the code to be added, so the limit is held between these two values.
        host.step(16.9);
        host.step(0.2);
        stray.comes();
        settle();
        EXPECT_TRUE(host.alerts().empty());
        EXPECT_EQ(list(), codes(3)) << "nothing added";
        EXPECT_EQ(editor().addTF->text(), "600001") << "the code stays to be added again";
        // Clears whatever alert a failed case has left up, so that it cannot spoil the next one.
        while (!host.alerts().empty() && host.pressAlertButton(0))
            settle();
    }

    // 添加 again: a lookup of its own, answered within its lifetime.
    StubNet::reset();
    // The field still holds 600001 from the last case, so the tap alone sends the lookup again,
    // and its lifetime starts anew.
    tap(add);
    EXPECT_EQ(lookups(), (std::vector<std::string> { "600001" }));
    host.step(16.9);
    deliverAnswer(host, 2939, staticAnswer("SH600001", "浦发银行"));
    settle();
    EXPECT_EQ(list().front(), "SH600001");
    EXPECT_EQ(editor().addTF->text(), "");
}

// While "无此股票!" is up, typed keys go nowhere: the code field under it keeps what it showed,
// and takes keys again once the alert is closed.
TEST_F(BatchEditorTest, TheNoSuchCodeAlertTakesTheTypedKeys)
{
    openEditor(3);
    tap(editor().addTF);
    host.typeText("999999");
    tap(editor().addTF->superview()->subviews().back());
    engine().observer.fireNoData();
    settle();
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].message, "无此股票!");
    // Taken from the field as it is under the alert, so the test does not settle whether the
    // alert's coming clears the text.
    const std::string shown = editor().addTF->text();
    // Without this the test would prove little: a field that had lost the focus would ignore the
    // keys anyway.
    ASSERT_TRUE(editor().addTF->isFirstResponder()) << "the field under the alert is still the one typed into";
    host.typeText("600");
    host.pressKey(ui::Key::Backspace);
    host.pressKey(ui::Key::Return);
    settle();
    EXPECT_EQ(editor().addTF->text(), shown) << "nothing typed under the alert";
    EXPECT_EQ(lookups(), (std::vector<std::string> { "999999" })) << "nor a lookup sent by the return";
    ASSERT_TRUE(host.pressAlertButton(0));
    settle();
    tap(editor().addTF);
    host.typeText("6");
    EXPECT_EQ(editor().addTF->text(), shown + "6");
}

TEST_F(BatchEditorTest, TheKeypadAboveTheEditorAddsOnce)
{
    openEditor(3);
    open(kKeypad, 0);
    StubNet::reset();
    type("600000");
    deliverAnswer(host, 2939, staticAnswer("SH600000", "浦发银行"));
    settle();
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, kWatch, kEditor })) << "the keypad goes, no chart";
    // The editor lies under the keypad while the answer comes. Were the answer handled twice, the
    // code would either stand in the list twice or raise the notice that it already exists.
    EXPECT_EQ(std::count(list().begin(), list().end(), "SH600000"), 1);
    EXPECT_EQ(list().front(), "SH600000");
    EXPECT_TRUE(host.alerts().empty()) << "no false 已经存在";
    EXPECT_EQ(pagesAsked(), (std::vector<int> { 0 }));

    // The same code again: one notice, nothing asked.
    open(kKeypad, 0);
    StubNet::reset();
    type("600000");
    // Drops what typing the code has sent, so the empty result below speaks for the answer alone.
    StubNet::reset();
    deliverAnswer(host, 2939, staticAnswer("SH600000", "浦发银行"));
    settle();
    ASSERT_EQ(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].message, "该自选股已经存在");
    EXPECT_TRUE(pagesAsked().empty());
    EXPECT_EQ(list().size(), 4u);
}

TEST_F(BatchEditorTest, LeavingSavesTheOrderAndAsksForTheWatchList)
{
    openEditor(45);
    // Offset 40 is valid for 45 codes but lies past the end once five are deleted. With 40 codes
    // left the last page of 20 starts at 20, which is the offset expected on return.
    watch().setSelfSelListOffset(40);
    select(3);
    tap(barButton(1));
    for (int i = 0; i < 5; ++i)
        deleteRow(0);
    ASSERT_EQ(list().size(), 40u);
    // Copied, because the list itself is cleared and loaded again below.
    const std::vector<std::string> edited = list();
    StubNet::reset();
    registry().popView(true);
    settle();
    EXPECT_EQ(topId(), kWatch);
    EXPECT_EQ(watch().getSelfSelListOffset(), 20) << "the start of the shortened list's last page";
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 107, 509, -1, -1, -1, -1 } }));
    EXPECT_EQ(editor().offsetpos, 0);
    EXPECT_EQ(editor().nRowIndex, 0);

    // Emptied first, so that the codes compared can have come from nowhere but the file.
    list().clear();
    engine().loadUserData();
    EXPECT_EQ(list(), edited) << "the file holds the new order";
}

// Every deletion, move and addition is on disk when its tap is over, not only when the editor closes:
// a kill -9 then loses nothing (the next start reads that file). A full disk is said once, in an
// alert, and the list is saved once there is room.
TEST_F(BatchEditorTest, EveryDeleteMoveAndAddIsOnDiskAsItsTapEnds)
{
    openEditor(10);
    const std::string file = Util::getFilePath(engine().QSSX + "selfselfile.stk");
    // Reads the file anew at each call, so it reports what was really written and not what the
    // engine holds in memory.
    auto onDisk = [&file] {
        std::vector<std::string> codes;
        const fnd::plist::Value saved = fnd::plist::readFile(file);
        for (size_t i = 0; i < saved.size(); ++i)
            codes.push_back(saved.at(i).toString());
        return codes;
    };
    // The edits run in this order on one list, each starting from what the one before has left.
    struct Edit {
        const char* name;
        std::function<void()> make;
    } edits[] = {
        { "delete", [this] { deleteRow(2); } },
        { "to the top", [this] { select(3); tap(barButton(1)); } },
        { "down", [this] { select(0); tap(barButton(3)); } },
        { "to the bottom", [this] { select(4); tap(barButton(4)); } },
        { "add", [this] {
              editor().addTF->setText("600000");
              tap(editor().addTF->superview()->subviews().back());
              deliverAnswer(host, 2939, staticAnswer("SH600000", "浦发银行"));
          } },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::vector<std::string> before = list();
        edit.make();
        // An edit that changed nothing would leave the file equal to the list without any save, so
        // the change itself is required first.
        ASSERT_NE(list(), before);
        EXPECT_EQ(onDisk(), list());
    }
    EXPECT_EQ(list().front(), "SH600000");

    {
        // Writes fail with "no space" until the end of this block, where the object goes out of
        // scope.
        fnd::WritesFailForTests full(ENOSPC);
        testing::internal::CaptureStderr();
        deleteRow(0);
        host.step(0.1);
        ASSERT_EQ(host.alerts().size(), 1u);
        EXPECT_EQ(host.alerts()[0].title, DataEngine::kUnsavedAlertTitle);
        EXPECT_EQ(host.alerts()[0].message, DataEngine::kUnsavedAlertMessage);
        ASSERT_TRUE(host.pressAlertButton(0));
        deleteRow(0);
        host.step(10);
        EXPECT_TRUE(host.alerts().empty()) << "said once while the saves keep failing";
        testing::internal::GetCapturedStderr();
        // Confirms that the writes did fail; otherwise the save expected after the block would
        // show nothing.
        EXPECT_NE(onDisk(), list());
    }
    // No edit is made here: the save has to come from the engine's own retry as time passes.
    host.step(60);
    EXPECT_EQ(onDisk(), list()) << "saved once the disk has room";
}

// Something that is no plain file in a saved file's place is never saved over; the alert says
// what is there and to move it, not to look at space or permissions, and once it is gone the
// file is saved at its next try.
TEST_F(BatchEditorTest, WhatIsNoPlainFileInASavedFilesPlaceIsNamedInTheAlert)
{
    const std::function<void(const std::string&)> makers[] = {
        [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [](const std::string& path) { ASSERT_TRUE(std::filesystem::create_directory(path)); },
        [](const std::string& path) { ASSERT_TRUE(testing_support::bindSocketFile(path)) << path << ": " << std::strerror(errno); },
    };
    const std::string watchFile = Util::getFilePath(engine().QSSX + "selfselfile.stk");
    const std::string settingsFile = Util::getFilePath("user.plist");
    struct Case {
        const char* what;
        // A reference on purpose: the loop compares its address with that of watchFile to choose
        // the action, and a copied string would have an address of its own.
        const std::string& path;
        int maker;
        const char* kind;     // as the alert names it
        const char* english;  // as stderr does
    } cases[] = {
        { "FIFO at the watch list", watchFile, 0, "命名管道", "a FIFO" },
        { "folder at the watch list", watchFile, 1, "文件夹", "a folder" },
        { "socket at the watch list", watchFile, 2, "套接字", "a socket" },
        { "FIFO at the settings", settingsFile, 0, "命名管道", "a FIFO" },
        { "folder at the settings", settingsFile, 1, "文件夹", "a folder" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openEditor(10);
        ASSERT_TRUE(host.alerts().empty());
        // The plain file has to go first, since none of the three makers can put its object where
        // something already exists.
        std::filesystem::remove(c.path);
        makers[c.maker](c.path);
        testing::internal::CaptureStderr();
        // A row deleted, or the home page chosen as its settings screen saves it. The names of
        // the page the deletion asks for are answered, as the broker would: an answer still owed
        // at the next case's would be a failure of the connection.
        if (&c.path == &watchFile) {
            deleteRow(0);
            feedNames();
        } else
            engine().setUserInfoValue("HomePageID", fnd::plist::Value(3));
        host.step(0.1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.path + ": " + c.english + " is in its place, not a plain file; it is left as it is"),
                  std::string::npos) << said;
        EXPECT_EQ(said.find("Permission denied"), std::string::npos) << said;
        ASSERT_EQ(host.alerts().size(), 1u);
        EXPECT_EQ(host.alerts()[0].title, "提示");
        const std::string name = std::filesystem::path(c.path).filename().string();
        EXPECT_EQ(host.alerts()[0].message,
                  "数据无法保存：“" + name + "”的位置上是" + c.kind + "，不是普通文件，程序不会覆盖它。请将其移走。系统将稍后自动重试。");
        ASSERT_TRUE(host.pressAlertButton(0));
        struct stat info {};
        // lstat looks at the entry itself without opening it, so a FIFO cannot block the test.
        ASSERT_EQ(::lstat(c.path.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode)) << "left as it is";

        // remove_all also takes a folder that is not empty. The step after it gives the engine
        // time to try the save again.
        std::filesystem::remove_all(c.path);
        host.step(60);
        EXPECT_FALSE(engine().hasUnsavedUserData()) << "saved once it is moved away";
        EXPECT_TRUE(fnd::plist::readFile(c.path).type() != fnd::plist::Value::Type::None);
        EXPECT_TRUE(host.alerts().empty());
        registry().popToRootView();
        settle();
    }
}

TEST_F(BatchEditorTest, TheKeyboardsCloseButtonSitsOnItsCornerAndClosesIt)
{
    openEditor(3);
    tap(editor().addTF);
    // Gives the keyboard time to come up before its frame is read, since the button's place is
    // worked out from that frame: 4 points in from the left and 44 above the lower edge.
    host.step(0.5);
    ui::Button* close = editor().closeBtn.get();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isHidden());
    const gfx::Rect keys = ui::Keyboard::Instance().frame();
    EXPECT_EQ(close->frame(), (gfx::Rect { keys.x() + 4, keys.maxY() - 44, 25, 25 }));
    tap(close);
    host.step(0.5);
    // Closing hides the button and keeps the object, which is why the pointer taken above can
    // still be asked.
    EXPECT_TRUE(close->isHidden());
    EXPECT_FALSE(editor().addTF->isEditing());
    EXPECT_FALSE(ui::Keyboard::Instance().isVisible());
}
