/*
 * Drives the sector member screen through taps, timers and fed answers, and checks the requests
 * sent, the rows and titles shown and the screens opened. A test usually opens the sector from the
 * overview list, feeds a member page and clears the network log, so that what it then reads comes
 * from the step under test. The engine and the registered screens are shared state: loops over
 * cases go back to the root and settle before the next case. Requests and stacks are compared as
 * whole lists, so their order matters as much as their content.
 */
#include "SectorScreenFixture.h"

#include "Core/RunLoop.h"
#include "Core/Timer.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/View/IndexBarView.h"

namespace {

constexpr int kStatic = 2939, kInfoMine = 2957, kDynamic = 2203, kUpDown = 2206, kBook = 2204, kTicks = 2941,
              kMinutes = 2201, kIndexSummary = 2207;

// Gives the codes in the order shown, the sector's own row included when it leads the list.
std::vector<std::string> rowCodes(const ScrollTableListViewBase& list)
{
    std::vector<std::string> out;
    for (const ITEM_ROW& row : list.m_rows)
        out.push_back(row.code);
    return out;
}

} // namespace

TEST_F(SectorScreenTest, TheTappedSectorLeadsItsMembersUnderItsName)
{
    openSectorFromOverview();
    EXPECT_EQ(topId(), screens::kSectorList);
    // The log was cleared just before the tap on the sector, so this is the tap's single request:
    // the first 19 members, without asking for the overview again.
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { kSector, kMemberMask, 1, 0, 0, 19 } }));
    feedMembers(45, 0);

    PlantListView& list = members();
    // 19 members plus the sector's row, which is taken from the overview answer and not from the
    // member answer.
    ASSERT_EQ(list.m_rows.size(), 20u);
    EXPECT_EQ(list.m_rows[0].code, "BK0301");
    EXPECT_EQ(list.m_rows[0].m_items[0].m_title, "银行");
    EXPECT_EQ(list.m_rows[1].code, "SZ000001");
    EXPECT_EQ(list.m_Fields.size(), 9u);
    EXPECT_EQ(list.m_Fields[0].m_title, "银行");
    // The navigation item names the sector; the title view adds the page counter.
    EXPECT_EQ(sectorScreen().title(), "银行");
    // 45 members at 19 a page make 19 + 19 + 7, hence three pages.
    EXPECT_EQ(sectorScreen().titleC->titleStr(), "银行 1 / 3");

    // Another list's answer replaces the overview; the next member answer has no sector row.
    engine().requestStockList(0, 509, 1, 0, 0, 20);
    feedList(0, 509, 30, wireRows(20));
    members().requestListData(kSector, 1, 0, 0, 19);
    feedMembers(45, 0);
    ASSERT_EQ(list.m_rows.size(), 19u);
    EXPECT_EQ(list.m_rows[0].code, "SZ000001");
}

TEST_F(SectorScreenTest, PagesOfNineteenWrapBothWaysUnderTheCounter)
{
    struct Case {
        int total, pos;
        const char* title;
        int down, up;
    };
    // Positions are multiples of 19 and wrap at both ends. 40 members start pages at 0, 19 and 38:
    // down from 38 leads to 0, up from 0 leads to 38. With a single page both directions ask for
    // position 0 and the title carries no counter.
    const Case cases[] = {
        { 19, 0, "银行", 0, 0 },            // one page exactly
        { 20, 0, "银行 1 / 2", 19, 19 },    // one more: its own page
        { 20, 19, "银行 2 / 2", 0, 0 },
        { 38, 0, "银行 1 / 2", 19, 19 },    // a multiple of the page
        { 40, 0, "银行 1 / 3", 19, 38 },
        { 40, 38, "银行 3 / 3", 0, 19 },
        { 0, 0, "银行", 0, 0 },             // empty: never a negative position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.pos);
        showMembers(c.total, c.pos);
        EXPECT_EQ(members().getTitle(), c.title);
        EXPECT_EQ(sectorScreen().titleC->titleStr(), c.title);
        // No answer is fed between the two calls, so both count from the page shown. For 40
        // members at 0 they ask for 19 and 38; counting up from the page just requested would give
        // 0 instead.
        members().pageDown();
        members().pageUp();
        EXPECT_EQ(asks(), (std::vector<ListAsk> { { kSector, kMemberMask, 1, 0, c.down, 19 },
                                                  { kSector, kMemberMask, 1, 0, c.up, 19 } }));
        // The next case opens the sector from the overview again and needs the stack back at its
        // start.
        registry().popToRootView();
        settle();
    }
}

// The first tap on a title switches the sort column and starts with direction 0; a second tap on
// the same title turns the direction to 1. The position stays at 19 throughout, so sorting does
// not throw the user back to the first page.
TEST_F(SectorScreenTest, HeaderTapsSortAtTheSamePosition)
{
    showMembers(45, 19);
    PlantListView& list = members();
    tapHeader(list, "成交量");
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { kSector, kMemberMask, 2, 0, 19, 19 } }));
    // A new sort order cancels what was queued, whereas the refreshes in the tests below keep it.
    EXPECT_GT(StubNet::cancelCalls, 0);
    feedMembers(45, 19);
    StubNet::reset();
    EXPECT_EQ(list.m_Fields[5].m_direct, 0);
    tapHeader(list, "成交量");
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { kSector, kMemberMask, 2, 1, 19, 19 } }));
    StubNet::reset();
    // Tapping this title sends no request, and the page counter stays as it was.
    tapHeader(list, "涨跌");
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(sectorScreen().titleC->titleStr(), "银行 2 / 3");
}

// Calls the list's timer handler directly, with the time of the last refresh set back by a chosen
// amount, so nothing has to wait. A refresh needs the first timer, a visible screen, an idle
// engine and an interval that has fully passed.
TEST_F(SectorScreenTest, TheRefreshTimerAsksAgainWhenDueWithTheIndexAlong)
{
    engine().InitTimer();
    const double t1 = engine().t1;
    showMembers(45, 19);
    struct Case {
        const char* name;
        bool timerOne, visible, busy, indexDue;
        double since;
        std::vector<std::vector<int>> packets;
    };
    // An age of exactly t1 is not yet due, t1 + 0.5 is. A due refresh sends the overview and the
    // members as two packets, and the index summary as a third if it was wanted.
    const Case cases[] = {
        { "due", true, true, false, false, t1 + 0.5, { { 2955 }, { 2955 } } },
        { "due with the index", true, true, false, true, t1 + 0.5, { { 2955 }, { 2955 }, { kIndexSummary } } },
        { "interval not passed", true, true, false, true, t1, {} },
        { "another timer", false, true, false, false, t1 + 0.5, {} },
        { "hidden", true, false, false, false, t1 + 0.5, {} },
        { "busy", true, true, true, false, t1 + 0.5, {} },
    };
    PlantListViewController& screen = sectorScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubNet::reset();
        screen.isviewupdate = c.visible;
        engine().isbusy = c.busy;
        engine().isRequestIndexInfo = c.indexDue;
        const double stamp = base::RunLoop::main().now() - c.since;
        screen.savDistance = stamp;
        members().responseUpdate((c.timerOne ? engine().updatetimer1 : engine().updatetimer2).get());
        EXPECT_EQ(packetTypes(), c.packets);
        if (!c.packets.empty()) {
            // The overview goes first because the sector's own row comes from it; the members are
            // asked at position 19, the page shown.
            EXPECT_EQ(asks(), (std::vector<ListAsk> { kOverviewAsk, { kSector, kMemberMask, 1, 0, 19, 19 } }));
            EXPECT_FALSE(engine().isRequestIndexInfo);
            EXPECT_EQ(StubNet::cancelCalls, 0);
        } else {
            // A refused refresh leaves the wish for the index standing, so a later one can still
            // carry it.
            EXPECT_EQ(engine().isRequestIndexInfo, c.indexDue);
        }
        EXPECT_EQ(screen.savDistance, stamp) << "a timer refresh keeps the stamp";
    }
    // The last case leaves the engine marked busy, which would hold back later refreshes.
    engine().isbusy = false;
    screen.isviewupdate = true;
}

TEST_F(SectorScreenTest, ARowOpensItsChartWithOneBatch)
{
    struct Case {
        const char* name;
        int row;  // 0 is the sector's own
        int type;
        bool infoMine;
        std::vector<int> batch;
        int target;
    };
    // The row's type picks the chart: 0 and 8 open the index screen with up/down counts, 1 opens
    // the stock screen with book and ticks. A bulletin count above zero adds the information
    // request right after the static data.
    const std::vector<Case> cases {
        { "the sector itself", 0, 0, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex },
        { "a member", 2, 1, false, { kStatic, kDynamic, kBook, kTicks, kMinutes }, screens::kStock },
        { "a member with information", 2, 1, true, { kStatic, kInfoMine, kDynamic, kBook, kTicks, kMinutes }, screens::kStock },
        { "type 8 as an index", 2, 8, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSectorFromOverview();
        std::vector<WireRow> rows = wireRows(5);
        // Wire row 1 appears as list row 2, because the sector's row stands at 0 and shifts the
        // members by one. The assignment replaces the whole row, so type and bulletin have to be
        // set after it.
        rows[1] = { "SH600217", "华瑞银行" };
        rows[1].type = c.type;
        rows[1].bulletin = c.infoMine ? 3 : 0;
        feedList(kSector, kMemberMask, 5, rows);
        StubNet::reset();
        tapListRow(members(), c.row);
        std::vector<int> types;
        for (const SentRequest& r : RequestLog::read())
            types.push_back(r.type);
        EXPECT_EQ(types, c.batch);
        // All types of the batch travel in one packet; several packets with the same types would
        // pass the check above but fail here.
        EXPECT_EQ(StubNet::sent.size(), 1u);
        EXPECT_EQ(topId(), c.target);
        const DataEngine& e = engine();
        EXPECT_EQ(e.stk_curType, 2);
        // The index counts the sector's row too, so it equals the tapped row without any shift.
        EXPECT_EQ(e.stk_curIndex, c.row);
        EXPECT_EQ(e.stk_code, c.row == 0 ? "BK0301" : "SH600217");
        EXPECT_EQ(e.stk_name, c.row == 0 ? "银行" : "华瑞银行");
        EXPECT_EQ(e.list_infoMine, c.infoMine);
        registry().popToRootView();
        settle();
    }
}

TEST_F(SectorScreenTest, TabBarPopsBackToAListScreenOnTheStack)
{
    struct Case {
        const char* name;
        int tag;
        bool viaRanking;  // screen 2 below this one
        std::vector<ListAsk> asks;
        std::vector<int> stack;
    };
    // A target already on the stack is popped back to, which drops the sector screen; otherwise it
    // is pushed above it. The market tab replaces the stack down to the root and asks for no list.
    const std::vector<Case> cases {
        { "板块 back to the ranking screen", MarketListViewController::kTabSector, true,
          { { 105, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
        { "板块 without it", MarketListViewController::kTabSector, false, { { 105, 17, 1, 0, 0, 20 } }, { screens::kHome, screens::kSectorList, screens::kRank } },
        { "阶段 opens the stage screen", MarketListViewController::kTabStage, true,
          { { 0, 1025, 5, 0, 0, 20 } }, { screens::kHome, screens::kRank, screens::kSectorList, screens::kListEx } },
        { "排行 from the root", MarketListViewController::kTabRank, true, { { 0, 509, 1, 0, 0, 20 } }, { screens::kHome, screens::kRank } },
        { "市场", MarketListViewController::kTabMarket, true, {}, { screens::kHome, screens::kGlobalMarket } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.viaRanking) {
            openSectorFromOverview();
        } else {
            // Opened directly, the screen has no ranking screen beneath it to return to.
            open(screens::kSectorList);
        }
        StubNet::reset();
        tapTab(sectorScreen(), c.tag);
        EXPECT_EQ(asks(), c.asks);
        EXPECT_EQ(stackIds(), c.stack);
        registry().popToRootView();
        settle();
    }
    // With the stage screen below: popped back to, nothing pushed.
    open(screens::kListEx);
    open(screens::kSectorList);
    StubNet::reset();
    tapTab(sectorScreen(), MarketListViewController::kTabStage);
    EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, screens::kListEx }));
}

TEST_F(SectorScreenTest, StripButtonsRefreshOrOpenTheWatchList)
{
    // Without rows and no sector asked for: nothing goes out.
    engine().pk_wRow = 0;
    open(screens::kSectorList);
    StubNet::reset();
    tap(stripButton(sectorScreen(), PlantListViewController::kRefreshButton));
    EXPECT_TRUE(StubNet::sent.empty());
    registry().popToRootView();
    settle();

    showMembers(45, 19);
    // Zeroed so the check below can see the button set the stamp to the present, unlike a timer
    // refresh, which leaves it alone.
    sectorScreen().savDistance = 0;
    tap(stripButton(sectorScreen(), PlantListViewController::kRefreshButton));
    EXPECT_EQ(asks(), (std::vector<ListAsk> { kOverviewAsk, { kSector, kMemberMask, 1, 0, 19, 19 } }));
    EXPECT_EQ(StubNet::cancelCalls, 0);
    EXPECT_EQ(sectorScreen().savDistance, base::RunLoop::main().now());

    // Rows gone but the sector known: its first page.
    engine().planklist.clear();
    StubNet::reset();
    tap(stripButton(sectorScreen(), PlantListViewController::kRefreshButton));
    EXPECT_EQ(asks(), (std::vector<ListAsk> { kOverviewAsk, { kSector, kMemberMask, 1, 0, 0, 19 } }));

    StubNet::reset();
    tap(stripButton(sectorScreen(), PlantListViewController::kWatchButton));
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(asks().empty());
    EXPECT_EQ(asks().front(), (ListAsk { 107, 509, -1, -1, -1, -1 }));
    EXPECT_EQ(topId(), screens::kWatchList);
}

// The user on the last of five pages; when the refresh is answered the sector has three: the list
// asks for the page that is its last now and counts it as the page shown, never "5 / 3".
TEST_F(SectorScreenTest, ARefreshPastTheEndOfASectorThatShrankAsksForItsLastPage)
{
    // 95 members fill five pages, the last starting at 76.
    showMembers(95, 76);
    EXPECT_EQ(sectorScreen().titleC->titleStr(), "银行 5 / 5");
    tap(stripButton(sectorScreen(), PlantListViewController::kRefreshButton));
    // Position 76 lies past the new total of 50, so this answer carries no rows, just the total.
    // Pages now start at 0, 19 and 38, and 38 is the one to ask for.
    feedMembers(50, 76);
    EXPECT_EQ(asks(), (std::vector<ListAsk> { kOverviewAsk, { kSector, kMemberMask, 1, 0, 76, 19 }, kOverviewAsk,
                                              { kSector, kMemberMask, 1, 0, 38, 19 } }));
    EXPECT_EQ(StubNet::cancelCalls, 0) << "a refresh keeps the queue";
    // The counter is already right before the rows of that page arrive.
    EXPECT_EQ(sectorScreen().titleC->titleStr(), "银行 3 / 3");
    feedMembers(50, 38);
    EXPECT_EQ(sectorScreen().titleC->titleStr(), "银行 3 / 3");
    ASSERT_EQ(rowCodes(members()).size(), 13u) << "the sector's row and its last 12 members";
    // The page at position 38 starts with the 39th member, and 50 - 38 leaves 12 of them.
    EXPECT_EQ(members().m_rows[1].code, "SZ000039");
    EXPECT_EQ(asks().size(), 4u) << "the last page's answer asks for nothing more";
}

// The registry still hands out the screen after it has left the stack, so titles and rows kept in
// it would show up at the next visit unless cleared on leaving.
TEST_F(SectorScreenTest, LeavingForTheRootClearsTitlesAndRows)
{
    showMembers(45, 0);
    registry().popToRootView();
    settle();
    EXPECT_EQ(sectorScreen().titleC->titleStr(), "");
    EXPECT_EQ(sectorScreen().title(), "");
    EXPECT_TRUE(members().m_rows.empty());
    EXPECT_EQ(sectorScreen().mToolbar->selectedItem(), nullptr);
    EXPECT_EQ(sectorScreen().customMenuV, nullptr) << "no grid menu";
}

TEST_F(SectorScreenTest, RendersTheSectorRowOnTop)
{
    showMembers(45, 0);
    render("sector-15.png");
    PlantListViewController& screen = sectorScreen();
    // The bands join without gaps: 44 of toolbar, the list down to kH - 111, 27 of index bar down
    // to kH - 84, then 40 of lower toolbar, which leaves 44 at the bottom. The ticker covers 75 to
    // 271 within the index bar.
    EXPECT_EQ(screen.mToolbar->frame(), (gfx::Rect { 0, 0, 320, 44 }));
    EXPECT_EQ(members().frame(), (gfx::Rect { 0, 44, 320, kH - 155 }));
    EXPECT_EQ(screen.IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(screen.ticker()->frame(), (gfx::Rect { 75, kH - 111, 320 - 124, 27 }));
    EXPECT_EQ(screen.toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));
    const gfx::Recording recording = host.record();
    // The fixed cells' second lines: the codes without a market's prefix ("BK" is none).
    const gfx::DrawOp* sector = recording.findText("BK0301");
    const gfx::DrawOp* member = recording.findText("000001");
    ASSERT_NE(sector, nullptr);
    ASSERT_NE(member, nullptr);
    EXPECT_LT(sector->rect.y(), member->rect.y()) << "the sector's row comes first";
    EXPECT_EQ(rowCodes(members()).front(), "BK0301");
}

// The sector's own row is the overview's: an overview answer that comes after the members' (the
// members asked first, or answered first) renews it, and the row shown with them.
TEST_F(SectorScreenTest, AnOverviewAnsweredAfterTheMembersRenewsTheSectorsRow)
{
    showMembers(45, 0);
    ASSERT_FALSE(members().m_rows.empty());
    ASSERT_EQ(members().m_rows[0].code, "BK0301");
    // Copied, because the row it comes from is rebuilt when the next answers arrive.
    const std::string before = members().m_rows[0].m_items[1].m_title;
    feedMembers(45, 0);
    feedOverview(1100);
    // Still 20: the late overview replaces the sector's row and does not add a second one.
    ASSERT_EQ(engine().planklist.size(), 20u) << "the sector's row and 19 members";
    EXPECT_EQ(engine().planklist.front().newprice, 1100) << "the row the overview answered last";
    ASSERT_FALSE(members().m_rows.empty());
    EXPECT_EQ(members().m_rows[0].code, "BK0301");
    EXPECT_NE(members().m_rows[0].m_items[1].m_title, before) << "the row shown renewed";
    EXPECT_EQ(members().m_rows.size(), 20u);
}
