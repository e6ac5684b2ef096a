#include "Core/RunLoop.h"
#include "ListServerThread.h"
#include "QuoteListFixture.h"
#include "Socket/Socket.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"

namespace {

// The test list on a visible screen against the simulator through the real socket thread: the
// ranking's first page, the next page by a pull past the bottom, a sorted page by a header tap,
// and a row handed to the screen.
TEST(QuoteListEndToEnd, RankingPagesSortsAndOpensARow)
{
    ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
    ListServerThread server;
    ASSERT_TRUE(server.listening);
    DataEngine& engine = DataEngine::Instance();  // first use puts the dispatch servers in the list
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", server.port()), 1);
    engine.setNetSocketCalls(defaultNetSocketCalls());
    engine.bInitStatus = false;
    engine.clearRequestQueue(true);
    auto& loop = base::RunLoop::main();

    ViewBaseController screen;
    screen.isviewupdate = true;
    TapRecorder taps;
    auto* list = host.window().addSubview(
        ScrollTableListViewBase::create<SampleQuoteList>(gfx::Rect { 0, 64, 320, 367 }, &screen));
    list->attachOperation(&taps);

    list->requestListData(0, 1, 0, 0, 20);
    ASSERT_TRUE(loop.runUntil([&] { return list->m_rows.size() == 20; }, testing_support::kPatienceSeconds));
    ASSERT_GT(list->m_stockcount, 20);
    EXPECT_FALSE(list->m_bottomLVA->isHidden());
    const std::string firstOfPageOne = list->m_rows.front().code;

    // Released past the bottom: the next 20 rows, the grid back at the top.
    list->m_LScrollV->setContentOffset({ 0, list->m_LScrollV->contentSize().height + 44 - 332 + 1 });
    list->scrollViewDidEndDragging(*list->m_LScrollV, false);
    EXPECT_EQ(list->m_FlipPageType, 2);
    ASSERT_TRUE(loop.runUntil([&] { return list->m_FlipPageType == 4; }, testing_support::kPatienceSeconds));
    EXPECT_EQ(list->m_pos, 20);
    EXPECT_NE(list->m_rows.front().code, firstOfPageOne);
    EXPECT_EQ(list->m_LScrollV->contentOffset().y, 0);

    // A tap on the volume title: the same position sorted by volume, largest first.
    for (ui::Button* button : list->m_btnArray)
        if (button->tag() == 3)
            list->titleAction(*button);
    ASSERT_TRUE(loop.runUntil([&] { return list->m_typeid == 2; }, testing_support::kPatienceSeconds));
    EXPECT_EQ(list->m_pos, 20);
    EXPECT_EQ(list->m_direct, 0);
    const auto& records = engine.stocklistlist;
    ASSERT_EQ(records.size(), size_t(std::min(20, list->m_stockcount - 20)));
    ASSERT_GT(records.size(), 2u);
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_GE(records[i - 1].vol, records[i].vol) << i;
    EXPECT_EQ(list->m_btnArray[2]->currentTitle(), "成交量▼");

    list->tableViewRowTouchEndAtIndexPath(*list->m_LTableV, { 0, 2 });
    EXPECT_EQ(taps.codes, (std::vector<std::string> { records[2].code }));

    testing_support::endNetThread();
    ClearServerInfo();
    engine.clearRequestQueue(true);
    loop.reset();
}

} // namespace
