#include "RankListFixture.h"

#include "UI/Button.h"
#include "UI/ScrollView.h"

namespace {

class RankRequestTest : public RankListTest {
protected:
    // Taps a header title as the user does: scrolled into sight first.
    void tapHeader(const std::string& title)
    {
        for (ui::Button* button : view->m_btnArray) {
            const std::string shown = button->title();
            if (shown.rfind(title, 0) != 0 || (shown.size() != title.size() && shown.size() != title.size() + 3))
                continue;
            view->m_TitleViewR->setContentOffset({ button->frame().x(), 0 });
            host.step();
            host.tap(button);
            host.step();
            return;
        }
        ADD_FAILURE() << "no header " << title;
    }
    // A watch list of four codes, their day's DDY 5, -7, 12 and 5, shown in the DDE list sorted
    // by typeId: the answer's rows.
    std::vector<WireRow> ddeShowsFourWatched(int typeId)
    {
        engine().selfselstocklist = { "SZ000001", "SZ000002", "SZ000003", "SZ000004" };
        std::vector<WireRow> rows = wireRows(4);
        const int ddy[] = { 5, -7, 12, 5 };
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].ddy = ddy[i];
        make<StockListLV2View>();
        view->m_row = 107;
        view->m_property = 2177;
        view->requestListData(107, typeId, 0, 0, 20);
        feed(107, 2177, 4, rows);
        return rows;
    }
    static base::Timer* timer(int n)
    {
        DataEngine& e = engine();
        const base::TimerHandle* timers[] { &e.updatetimer1, &e.updatetimer2, &e.updatetimer6 };
        return timers[n == 1 ? 0 : n == 2 ? 1 : 2]->get();
    }
};

TEST_F(RankRequestTest, HeaderTapsAskAgainSortedByTheTappedColumn)
{
    make<StockListView>(StockListView::kRankViewType);
    showList(0, 1500, 40);
    screen.savDistance = 0;
    struct Case {
        const char* title;
        std::vector<ListAsk> asks;
    };
    const Case cases[] = {
        { "涨幅%", { { 0, kRankMask, 1, 1, 40, 20 } } },   // the marked column: the other way
        { "成交量", { { 0, kRankMask, 2, 0, 40, 20 } } },  // another column: descending
        { "换手%", { { 0, kRankMask, 21, 0, 40, 20 } } },
        { "涨跌", {} },                                     // unsortable
    };
    for (const Case& c : cases) {
        tapHeader(c.title);
        EXPECT_EQ(asks(), c.asks) << c.title;
        EXPECT_EQ(StubNet::cancelCalls, c.asks.empty() ? 0 : 1) << c.title;
        EXPECT_EQ(screen.savDistance, c.asks.empty() ? 0 : now()) << c.title;
        StubNet::reset();
        screen.savDistance = 0;
    }
    // The answer marks the column ascending; a second tap turns it back.
    view->requestListData(0, 1, 1, 40, 20);
    feed(0, kRankMask, 1500, wireRows(20, 40));
    StubNet::reset();
    EXPECT_EQ(view->m_Fields[2].m_direct, 1);
    tapHeader("涨幅%");
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, kRankMask, 1, 0, 40, 20 } }));

    // The index layout sorts nothing.
    StubNet::reset();
    make<StockListView>();
    showList(101, 30, 0);
    tapHeader("最新");
    EXPECT_TRUE(StubNet::sent.empty());
}

TEST_F(RankRequestTest, RefreshGoesOutOnTimerOneOnlyWhenDue)
{
    engine().InitTimer();
    const double t1 = engine().t1;
    struct Case {
        const char* name;
        int timer;
        bool visible, busy, indexDue;
        double since;
        std::vector<std::vector<int>> packets;
    };
    const Case cases[] = {
        { "due", 1, true, false, false, t1 + 0.5, { { 2955 } } },
        { "due with the index", 1, true, false, true, t1 + 0.5, { { 2955, 2207 } } },
        { "interval not passed", 1, true, false, true, t1, {} },
        { "timer 2", 2, true, false, false, t1 + 0.5, {} },
        { "hidden", 1, false, false, false, t1 + 0.5, {} },
        { "busy", 1, true, true, false, t1 + 0.5, {} },
    };
    for (bool dde : { false, true }) {
        dde ? (void)make<StockListLV2View>() : (void)make<StockListView>(StockListView::kRankViewType);
        showList(0, 1500, 60, 10, 1, 2177);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StubNet::reset();
            screen.isviewupdate = c.visible;
            engine().isbusy = c.busy;
            engine().isRequestIndexInfo = c.indexDue;
            const double stamp = now() - c.since;
            screen.savDistance = stamp;
            view->responseUpdate(timer(c.timer));
            EXPECT_EQ(packetTypes(), c.packets);
            if (!c.packets.empty()) {
                EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, 2177, 10, 1, 60, 20 } }));
                EXPECT_FALSE(engine().isRequestIndexInfo);
                EXPECT_EQ(StubNet::cancelCalls, 0);
                // Only the DDE list restamps on its refresh.
                EXPECT_EQ(screen.savDistance, dde ? now() : stamp);
            } else {
                EXPECT_EQ(engine().isRequestIndexInfo, c.indexDue);
            }
        }
        engine().isbusy = false;
        screen.isviewupdate = true;
        // And only the DDE list leaves the stamp alone on a request.
        screen.savDistance = 0;
        view->requestListData(0, 10, 0, 0, 20);
        EXPECT_EQ(screen.savDistance, dde ? 0 : now());
    }
}

// The stage and DDE lists sort the recently browsed and watch lists themselves after each answer,
// by the column last tapped; the ranking list leaves those answers alone.
TEST_F(RankRequestTest, ListsByCodeAreSortedLocallyAfterATap)
{
    const std::vector<WireRow> rows = ddeShowsFourWatched(10);
    StubNet::reset();

    tapHeader("当日DDY");
    ASSERT_EQ(codeAsks().size(), 1u);
    EXPECT_EQ(codeAsks()[0].row, 107);
    EXPECT_EQ(codeAsks()[0].codes.size(), 4u);
    EXPECT_EQ(view->m_typeid, 11);
    feed(107, 2177, 4, rows);
    StubNet::reset();
    EXPECT_EQ(rowCodes(*view), (std::vector<std::string> { "SZ000003", "SZ000001", "SZ000004", "SZ000002" }));
    EXPECT_EQ(view->m_Fields[2].m_direct, 0);

    tapHeader("当日DDY");
    EXPECT_EQ(view->m_direct, 1);
    feed(107, 2177, 4, rows);
    EXPECT_EQ(rowCodes(*view), (std::vector<std::string> { "SZ000002", "SZ000001", "SZ000004", "SZ000003" }));
    EXPECT_EQ(view->m_stockcount, 4);

    // Sorted by a column the list does not sort itself: the answer's order.
    view->m_typeid = -1;
    feed(107, 2177, 4, rows);
    EXPECT_EQ(rowCodes(*view), (std::vector<std::string> { "SZ000001", "SZ000002", "SZ000003", "SZ000004" }));

    auto* ranking = make<StockListView>(StockListView::kRankViewType);
    showList(0, 95, 0);
    feed(107, 2177, 4, rows);
    EXPECT_EQ(ranking->m_row, 0);
    EXPECT_EQ(ranking->m_rows.size(), 20u);
}

// The engine holds one set of rows per list fetched by code, which the history and the watch list
// page over: a stage or DDE list whose screen is gone neither sorts them nor takes the answer.
TEST_F(RankRequestTest, ListsByCodeOffScreenKeepTheAnswersOrder)
{
    const std::vector<WireRow> rows = ddeShowsFourWatched(11);
    const std::vector<std::string> sorted { "SZ000003", "SZ000001", "SZ000004", "SZ000002" };
    ASSERT_EQ(rowCodes(*view), sorted);

    screen.isviewupdate = false;
    feed(107, 2177, 4, rows);
    std::vector<std::string> held;
    for (const StockList& row : engine().responseselfsellist)
        held.push_back(row.code);
    EXPECT_EQ(held, engine().selfselstocklist) << "the answer's order";
    EXPECT_EQ(rowCodes(*view), sorted) << "the list keeps what it showed";
    EXPECT_EQ(view->m_typeid, 11);
}

} // namespace
