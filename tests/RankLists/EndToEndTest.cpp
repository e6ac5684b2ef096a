/*
 * Runs the three list views against a simulator server on a local port, with requests and answers
 * passing through the network thread. Each stage adds a view to the window, requests a list, and
 * spins the main run loop until the view's own state shows that the answer has arrived. The checks
 * then read both the view's cells and engine.stocklistlist, the rows the engine holds for the
 * current list. The engine, the server table and the run loop are shared by the whole process, so
 * the test sets them up first and clears them at the end.
 */
#include "Core/RunLoop.h"
#include "RankListFixture.h"
#include "Socket/Socket.h"
#include "tests/QuoteList/ListServerThread.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"

namespace {

// The three lists against qel-sim through the real socket thread: the ranking sorted by change,
// its next page, the same page re-sorted by volume; the stage and DDE lists with their figures.
TEST(RankListEndToEnd, RankingStageAndDdeListsAgainstTheSimulator)
{
    ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
    ListServerThread server;
    ASSERT_TRUE(server.listening);
    DataEngine& engine = DataEngine::Instance();
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", server.port()), 1);
    engine.setNetSocketCalls(defaultNetSocketCalls());
    engine.bInitStatus = false;
    engine.clearRequestQueue(true);
    // The ranking's columns come from this settings file. Writing the defaults puts the change
    // column at index 2, which the m_direct check below relies on.
    fnd::plist::writeFile(Util::getFilePath("FieldSettings.plist"), DataEngine::defaultFieldSettings());
    auto& loop = base::RunLoop::main();
    ViewBaseController screen;
    screen.isviewupdate = true;

    auto* rank = host.window().addSubview(
        ScrollTableListViewBase::create<StockListView>(gfx::Rect { 0, 64, 320, 367 }, &screen));
    rank->setViewType(StockListView::kRankViewType);
    rank->m_property = 509;
    rank->requestListData(0, 1, 0, 0, 20);
    ASSERT_TRUE(loop.runUntil([&] { return rank->m_rows.size() == 20; }, testing_support::kPatienceSeconds));
    // With 20 rows or fewer, pageDown would wrap to position 0 and the wait for position 20 would
    // run out.
    ASSERT_GT(rank->m_stockcount, 20);
    EXPECT_EQ(rank->m_Fields[2].m_direct, 0);
    // The server ranks by the change rounded to hundredths of a percent.
    auto rate = [](const StockList& s) { return s.lastcloseprice > 0 ? double(s.newprice - s.lastcloseprice) / s.lastcloseprice : 0; };
    // The tolerance 1e-4 is one hundredth of a percent as a fraction. Rates of 0.04996 and 0.05004
    // both round to 5.00%, so the server may send them in either order.
    for (size_t i = 1; i < engine.stocklistlist.size(); ++i)
        EXPECT_GE(rate(engine.stocklistlist[i - 1]) + 1e-4, rate(engine.stocklistlist[i])) << i;
    const std::string firstOfPageOne = rank->m_rows.front().code;

    rank->pageDown();
    // Waits on the position because the row count would not tell the pages apart: it was already
    // 20 before the step.
    ASSERT_TRUE(loop.runUntil([&] { return rank->m_pos == 20; }, testing_support::kPatienceSeconds));
    EXPECT_NE(rank->m_rows.front().code, firstOfPageOne);
    EXPECT_NE(rank->getTitle().find(" 2 / "), std::string::npos);

    for (ui::Button* button : rank->m_btnArray)
        if (button->title() == "成交量")
            rank->titleAction(*button);
    ASSERT_TRUE(loop.runUntil([&] { return rank->m_typeid == 2; }, testing_support::kPatienceSeconds));
    // Sorting by another column keeps the reader on the second page instead of going back to the
    // first.
    EXPECT_EQ(rank->m_pos, 20);
    for (size_t i = 1; i < engine.stocklistlist.size(); ++i)
        EXPECT_GE(engine.stocklistlist[i - 1].vol, engine.stocklistlist[i].vol) << i;
    rank->removeFromSuperview();

    auto* stage = host.window().addSubview(
        ScrollTableListViewBase::create<StockListExView>(gfx::Rect { 0, 64, 320, 367 }, &screen));
    stage->m_property = 1025;
    stage->requestListData(0, 5, 0, 0, 20);
    ASSERT_TRUE(loop.runUntil([&] { return stage->m_typeid == 5 && !stage->m_rows.empty(); },
                              testing_support::kPatienceSeconds));
    // Counts the rows whose cell in the column is something other than the "--" placeholder, to
    // prove that real figures came over the wire.
    const auto nonBlank = [](const StockListView& v, size_t column) {
        int n = 0;
        for (const ITEM_ROW& row : v.m_rows)
            n += row.m_items[column].m_title != "--";
        return n;
    };
    // Columns 1 and 3 are the 7-day and 30-day changes.
    EXPECT_GT(nonBlank(*stage, 1), 0);
    EXPECT_GT(nonBlank(*stage, 3), 0);
    stage->removeFromSuperview();

    auto* dde = host.window().addSubview(
        ScrollTableListViewBase::create<StockListLV2View>(gfx::Rect { 0, 64, 320, 367 }, &screen));
    dde->m_property = 2177;
    dde->requestListData(0, 10, 0, 0, 20);
    ASSERT_TRUE(loop.runUntil([&] { return dde->m_typeid == 10 && !dde->m_rows.empty(); },
                              testing_support::kPatienceSeconds));
    EXPECT_GT(nonBlank(*dde, 1), 0);
    EXPECT_GT(nonBlank(*dde, 4), 0);
    for (size_t i = 1; i < engine.stocklistlist.size(); ++i)
        EXPECT_GE(engine.stocklistlist[i - 1].ddx, engine.stocklistlist[i].ddx) << i;

    // The network thread ends first, so it is no longer working while the server table and the
    // request queue are emptied.
    testing_support::endNetThread();
    ClearServerInfo();
    engine.clearRequestQueue(true);
    loop.reset();
}

} // namespace
