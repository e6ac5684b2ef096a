/*
 * Runs the watch list (107) and history (106) screens on the headless shell, with requests
 * recorded and answers fed by hand. A typical test sets the engine's code list, opens the screen,
 * feeds an answer, resets StubNet, acts, and compares page offset, title, rows and codes asked
 * for. An answer is matched to the request sent last, so a request must come before the feed. The
 * watch list pages within an answer of up to a hundred codes and asks beyond it; history holds its
 * whole list.
 */
#include "WatchListFixture.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/StockList.h"
#include "UI/ImageView.h"
#include "Util/ColorConstant.h"

namespace {

struct PageCase {
    const char* name;
    int codes;      // held in the watch list
    int held;       // rows of the last answer
    int offset;     // the page shown before the pull
    bool down;
    int offsetAfter;
    // Compared, like the title, only in cases that ask for nothing: the others end with their
    // request unanswered.
    size_t rows;
    std::string title;
    std::vector<CodesAsked> asked;
};

} // namespace

// showWatchList ends by resetting StubNet, so codesAsked() afterwards shows just what the test
// itself caused. With held at 0 it feeds no answer and the caller feeds its own.
class WatchListScreenTest : public WatchListTest {
protected:
    // The watch list shown with an answer of `held` rows for its `codes` codes at page `offset`.
    SelfSelListView& showWatchList(int codeCount, int held, int offset = 0)
    {
        engine().selfselstocklist = codes(codeCount);
        open(screens::kWatchList);
        if (held > 0) {
            engine().requestStockList(107, 509, 0, 0, 0, 100);
            feedCodes(107, 0, held);
        }
        watch().setSelfSelListOffset(offset);
        StubNet::reset();
        return *watch().selfSelList();
    }
};

TEST_F(WatchListScreenTest, PagesLocallyAndAsksOnlyBeyondItsWindow)
{
    // Offsets count rows, in pages of 20. Down from 40 of 45 codes would start at 60, past the
    // end, so it wraps to 0 and asks again. Up from 0 goes to 40, but with exactly 40 codes to 20,
    // as a page at 40 would be empty. Down from 80 of 130 reaches 100, outside the first hundred,
    // so the 30 codes left are asked for. With 30 rows held, the page at 20 has only 10 of its 20,
    // so the first hundred are asked for again.
    const std::vector<PageCase> cases {
        { "empty, pulled up", 0, 0, 0, false, 0, 0, "我的自选", {} },
        { "under a page wraps with a request", 12, 12, 0, true, 0, 12, "我的自选", { { 107, 0, 12 } } },
        { "exactly a page", 20, 20, 0, true, 0, 20, "我的自选", { { 107, 0, 20 } } },
        { "second page held", 45, 45, 0, true, 20, 20, "我的自选 2 / 3", {} },
        { "last page down wraps with a request", 45, 45, 40, true, 0, 5, "我的自选 3 / 3", { { 107, 0, 45 } } },
        { "first page up goes to the short last page", 45, 45, 0, false, 40, 5, "我的自选 3 / 3", {} },
        { "up from the first of two full pages", 40, 40, 0, false, 20, 20, "我的自选 2 / 2", {} },
        { "past the hundredth code asks for its page", 130, 100, 80, true, 100, 20, "我的自选 5 / 7",
          { { 107, 100, 30 } } },
        { "back inside the window is held", 130, 100, 100, false, 80, 20, "我的自选 5 / 7", {} },
        { "a short answer is asked again", 130, 30, 0, true, 20, 10, "我的自选 1 / 7", { { 107, 0, 100 } } },
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        SelfSelListView& list = showWatchList(c.codes, c.held, c.offset);
        // The offset was moved after the answer came in, so the rows are filled again for the page
        // the case starts on.
        list.FillRows();
        if (c.down)
            list.pageDown();
        else
            list.pageUp();
        settle();
        EXPECT_EQ(list.offsetpos, c.offsetAfter);
        EXPECT_EQ(codesAsked(), c.asked);
        if (c.asked.empty()) {
            EXPECT_EQ(list.m_rows.size(), c.rows);
            EXPECT_EQ(watch().titleC->titleStr(), c.title);
        }
        registry().popToRootView();
        settle();
    }
}

TEST_F(WatchListScreenTest, HeaderTapsSortTheAnswerHere)
{
    SelfSelListView& list = showWatchList(5, 0);
    engine().requestStockList(107, 509, 0, 0, 0, 100);
    std::vector<WireRow> rows = wireRows(5);
    // Largest first, these give stocks 2, 4, 1, 5, 3 (1050, 1030, 1010, 1000, 990), which is
    // neither the answer's order nor its reverse, so an unsorted list cannot pass.
    const int prices[] = { 1010, 1050, 990, 1030, 1000 };
    for (int i = 0; i < 5; ++i)
        rows[size_t(i)].price = prices[i];
    feedList(107, 509, 5, rows);
    auto names = [&] {
        std::vector<std::string> out;
        for (const ITEM_ROW& row : list.m_rows)
            out.push_back(row.m_items[0].m_title);
        return out;
    };
    const std::vector<std::string> answerOrder = names();
    // "涨幅%" is column 2 of the default columns; its sort id is 1.
    auto tapHeader = [&](int sort) {
        StubNet::reset();
        for (ui::Button* button : list.m_btnArray)
            if (list.m_Fields[size_t(button->tag())].index == sort) {
                list.titleAction(*button);  // as a tap on the column's title
                settle();
                return;
            }
        FAIL() << "no column sorted by " << sort;
    };
    // A tap asks again and the rows are sorted when the answer arrives, so the same unsorted rows
    // are fed after each tap. A second tap on the same column turns the order round.
    tapHeader(1);
    EXPECT_EQ(codesAsked(), (std::vector<CodesAsked> { { 107, 0, 5 } }));
    EXPECT_GT(watch().savDistance, 0);
    feedList(107, 509, 5, rows);
    EXPECT_EQ(names(), (std::vector<std::string> { "股票2", "股票4", "股票1", "股票5", "股票3" })) << "largest first";
    tapHeader(1);
    feedList(107, 509, 5, rows);
    EXPECT_EQ(names(), (std::vector<std::string> { "股票3", "股票5", "股票1", "股票4", "股票2" }));
    // 量比 (20) is marked but keeps the answer's order.
    tapHeader(20);
    feedList(107, 509, 5, rows);
    EXPECT_EQ(names(), answerOrder);
    EXPECT_EQ(list.m_typeid, 20);
    // The chart's next steps through the sorted answer.
    list.m_typeid = 1;
    // Sort 1 with m_direct 0 is largest first, so index 1 is stock 4; smallest first would put
    // stock 5 there. This reads the engine's own list, not the drawn rows.
    list.m_direct = 0;
    feedList(107, 509, 5, rows);
    EXPECT_EQ(engine().responseselfsellist[1].name, "股票4");
}

// The tapped row's type picks the chart and the batch of requests, which is compared in sending
// order. A bulletin puts 2957 in front; apart from that, types 7 and 17 send the same three.
TEST_F(WatchListScreenTest, ARowOpensItsChartWithOneBatch)
{
    struct RowCase {
        int type;
        bool bulletin;
        std::vector<int> batch;
        int target;
    };
    const std::vector<RowCase> cases {
        { 0, false, { 2939, 2203, 2206, 2201 }, screens::kIndex },
        { 7, false, { 2939, 2940, 2942 }, screens::kFuturesChart },
        { 17, true, { 2957, 2939, 2940, 2942 }, screens::kFuturesChart },
        { 3, true, { 2957, 2939, 2203, 2204, 2941, 2201 }, screens::kStock },
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.type);
        engine().selfselstocklist = codes(3);
        open(screens::kWatchList);
        engine().requestStockList(107, 509, 0, 0, 0, 100);
        std::vector<WireRow> rows = wireRows(3);
        rows[1].type = c.type;
        rows[1].bulletin = c.bulletin ? 2 : 0;
        feedList(107, 509, 3, rows);
        StubNet::reset();
        tapRow(*watch().list(), 1);
        std::vector<int> types;
        for (const SentRequest& r : RequestLog::read()) {
            types.push_back(r.type);
            EXPECT_TRUE(r.grouped);
        }
        EXPECT_EQ(types, c.batch);
        EXPECT_EQ(topId(), c.target);
        EXPECT_EQ(engine().stk_curType, 4);
        EXPECT_EQ(engine().stk_selfSelIndex, 1);
        EXPECT_EQ(engine().list_infoMine, c.bulletin);
        if (c.target == screens::kFuturesChart) {
            EXPECT_EQ(engine().productCode, codeAt(1));
            EXPECT_EQ(engine().securityMinuteTitle, "股票2");
        } else {
            EXPECT_EQ(engine().stk_code, codeAt(1));
            EXPECT_EQ(engine().stk_type, c.type);
        }
        registry().popToRootView();
        settle();
        // Each case taps the same code, SZ000002, so a value left in stk_code could pass for one
        // set by the next tap.
        engine().stk_code.clear();
    }
}

TEST_F(WatchListScreenTest, ClearingAsksThenLeavesTheTwoIndicesOnTheFirstPage)
{
    SelfSelListView& list = showWatchList(30, 30, 20);
    tapGridItem(watch(), 2);
    auto alerts = host.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示");
    EXPECT_EQ(alerts[0].message, "您确认清空自选股列表么?");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "确定", "取消" }));
    host.pressAlertButton("取消");
    settle();
    EXPECT_EQ(engine().selfselstocklist.size(), 30u);
    EXPECT_TRUE(StubNet::sent.empty());

    tapGridItem(watch(), 2);
    host.pressAlertButton("确定");
    settle();
    EXPECT_EQ(engine().selfselstocklist, (std::vector<std::string> { "SH000001", "SZ399001" }));
    ASSERT_EQ(codesAsked().size(), 1u);
    EXPECT_EQ(codesAsked()[0].count, 2);
    EXPECT_EQ(list.offsetpos, 0) << "back to the first page, where the two codes are";
}

TEST_F(WatchListScreenTest, ButtonsMenuAndTabs)
{
    showWatchList(3, 3);
    tap(stripButton(watch(), 1));
    EXPECT_EQ(topId(), screens::kFieldsSetting);
    registry().popView(false);
    settle();
    EXPECT_EQ(codesAsked(), (std::vector<CodesAsked> { { 107, 0, 3 } })) << "the column editor asks as it goes";
    StubNet::reset();
    tap(stripButton(watch(), 0));
    EXPECT_EQ(codesAsked(), (std::vector<CodesAsked> { { 107, 0, 3 } }));
    StubNet::reset();
    tapGridItem(watch(), 1);
    EXPECT_EQ(topId(), screens::kStockAddBatch);
    ASSERT_FALSE(RequestLog::read().empty());
    EXPECT_EQ(RequestLog::read()[0].kind, 2) << "the batch editor's name request";
    registry().popView(false);
    settle();

    // "排行" goes back to a ranking screen below instead of opening another.
    registry().popToRootView();
    open(screens::kRankMenu, 0);
    open(screens::kWatchList);
    StubNet::reset();
    tapTab(watch(), 1);
    EXPECT_EQ(topId(), screens::kRank);
    // Two entries on the stack mean the watch list was popped off the ranking screen; another
    // ranking screen pushed on top would leave more.
    EXPECT_EQ(host.navigationStack().size(), 2u);
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 0, 509, 1, 0, 0, 20 } }));
}

TEST_F(WatchListScreenTest, RendersItsColumnsStripAndToolbar)
{
    engine().selfselstocklist = codes(3);
    open(screens::kWatchList);
    engine().requestStockList(107, 509, 0, 0, 0, 100);
    std::vector<WireRow> rows = wireRows(3);
    // A row with a bulletin has its name drawn in clrWhiteText, one without in clrText; marking
    // just row 0 puts both in one picture.
    rows[0].bulletin = 1;
    feedList(107, 509, 3, rows);
    const std::string png = testing::TempDir() + "watchlist-7.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    const gfx::Recording recording = host.record();
    EXPECT_NE(recording.findText("涨幅%", true), nullptr);
    EXPECT_NE(recording.findText("我的自选"), nullptr);
    const gfx::DrawOp* marked = recording.findText("股票1");
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->color, *ColorConstant::Instance().getColorWith("clrWhiteText"));
    const gfx::DrawOp* plain = recording.findText("股票2");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->color, *ColorConstant::Instance().getColorWith("clrText"));
    // The three frames meet: the list starts at 44 and is kH - 155 high, so it ends at kH - 111,
    // where the index strip begins; 27 further down, at kH - 84, the toolbar starts.
    EXPECT_EQ(watch().IndexView->frame(), (gfx::Rect { 0, kH - 111, 320, 27 }));
    EXPECT_EQ(watch().toolbar2->frame(), (gfx::Rect { 0, kH - 84, 320, 40 }));
    EXPECT_EQ(watch().list()->frame(), (gfx::Rect { 0, 44, 320, kH - 155 }));
    const gfx::DrawOp* home = recording.findText("首页");
    ASSERT_NE(home, nullptr);
    EXPECT_GE(home->rect.y(), kTop + kH - 84);
}

TEST_F(WatchListScreenTest, TheRefreshTickAsksWithItsSortOnlyWhenDue)
{
    showWatchList(3, 3);
    SelfSelListView& list = *watch().selfSelList();
    list.m_typeid = 2;
    DataEngine& e = engine();
    e.t1 = 15;
    e.InitTimer();
    // The wait is measured from here. With t1 at 15 the first tick is early; after the step of 16
    // a tick is due, and isbusy is what holds it back.
    watch().saveCurDistance();
    auto tick = [&] {
        StubNet::reset();
        list.responseUpdate(e.updatetimer1.get());
        return codesAsked().size();
    };
    EXPECT_EQ(tick(), 0u) << "before t1";
    host.step(16);
    e.isbusy = true;
    EXPECT_EQ(tick(), 0u) << "busy";
    e.isbusy = false;
    // The flag works once: the tick sends 2207 along with the list's 2955 and clears it.
    e.isRequestIndexInfo = true;
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(sentTypes(), (std::vector<int> { 2955, 2207 })) << "the index joins the pack";
    EXPECT_FALSE(e.isRequestIndexInfo);
    EXPECT_EQ(e.list_wTypeid, 2);
    open(screens::kStock);
    EXPECT_EQ(tick(), 0u) << "hidden";
}

// On the watch list's last page when codes were removed since (from a chart, or by the server's
// copy): the refresh tick's answer turns the list to the page that is its last now, shown from the
// answer when it holds that page and asked for with the list's sort when not; a pull back then
// pages on from there.
TEST_F(WatchListScreenTest, ARefreshPastTheEndOfCodesRemovedTurnsToTheLastPage)
{
    struct Case {
        const char* name;
        int before, held, offset;  // codes, rows of the answer shown, page shown
        int after;                 // codes left
        int turned;
        std::vector<CodesAsked> asked;  // by the tick, then by the turn
        std::string title, backTitle;
        int back;
    };
    // The last page of n codes starts at (n - 1) / 20 * 20 in whole numbers: 20 for 30 codes, 100
    // for 110, 80 for 90. A tick at 120 with fewer codes left has none to name, which codesAsked()
    // reports as first -1, count 0. The turn then asks from 100 for the 10 codes there, but for
    // the page at 80 it asks for all 90, since that page lies within the first hundred.
    const std::vector<Case> cases {
        { "inside the first hundred: held", 45, 45, 40, 30, 20, { { 107, 0, 30 } }, "我的自选 2 / 2", "我的自选 1 / 2",
          0 },
        { "beyond them: asked for", 130, 20, 120, 110, 100, { { 107, -1, 0 }, { 107, 100, 10 } }, "我的自选 6 / 6",
          "我的自选 5 / 6", 80 },
        { "from beyond them into them: asked for", 130, 20, 120, 90, 80, { { 107, -1, 0 }, { 107, 0, 90 } },
          "我的自选 5 / 5", "我的自选 4 / 5", 60 },
    };
    DataEngine& e = engine();
    e.t1 = 15;
    e.InitTimer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // showWatchList feeds rows from the first code on, so for a page past the first hundred it
        // is told to feed none, and an answer starting at the offset is requested and fed below.
        SelfSelListView& list = showWatchList(c.before, c.offset < SelfSelListView::kWindow ? c.held : 0, c.offset);
        if (c.offset >= SelfSelListView::kWindow) {
            e.requestStockList(107, 509, 0, 0, c.offset, 20);
            feedCodes(107, c.offset, c.held);
        }
        list.m_typeid = 2;
        // The codes shrink only after the page is shown, so the list stands on a page that no
        // longer exists when the tick comes.
        engine().selfselstocklist = codes(c.after);
        watch().saveCurDistance();
        host.step(16);
        e.isbusy = false;
        StubNet::reset();
        list.responseUpdate(e.updatetimer1.get());
        const std::vector<CodesAsked> ticked = codesAsked();
        ASSERT_EQ(ticked.size(), 1u);
        // feedWindow takes its tag from the packet sent last, so StubNet must not be reset between
        // the tick and this answer. A first of -1 becomes 0 and, with count 0, gives an answer
        // without rows.
        feedWindow(std::max(ticked[0].first, 0), ticked[0].count);
        EXPECT_EQ(codesAsked(), c.asked);
        EXPECT_EQ(list.offsetpos, c.turned);
        EXPECT_EQ(watch().titleC->titleStr(), c.title);
        if (c.asked.size() > 1) {
            EXPECT_EQ(e.list_wTypeid, 2) << "with the list's sort";
            feedWindow(c.asked.back().first, c.asked.back().count);
        }
        EXPECT_EQ(list.m_rows.size(), size_t(c.after - c.turned));
        EXPECT_EQ(watch().titleC->titleStr(), c.title);

        StubNet::reset();
        list.pageUp();
        settle();
        // Back from 100 to 80 lies before the answer held, which began at 100, so it has to be
        // asked for; from 80 to 60 the answer of 90 codes covers the page.
        if (!codesAsked().empty())
            feedWindow(std::max(codesAsked().back().first, 0), codesAsked().back().count);
        EXPECT_EQ(list.offsetpos, c.back);
        EXPECT_EQ(list.m_rows.size(), 20u);
        EXPECT_EQ(watch().titleC->titleStr(), c.backTitle);
        registry().popToRootView();
        settle();
    }
}

class HistoryScreenTest : public WatchListTest {};

TEST_F(HistoryScreenTest, AsksForItsWholeListWhenShownAndPagesWithoutAsking)
{
    engine().historystocklist = codes(50);
    open(screens::kHistory);
    EXPECT_EQ(codesAsked(), (std::vector<CodesAsked> { { 106, 0, 50 } }));
    feedCodes(106, 0, 50);
    HistoryListView& list = static_cast<HistoryListView&>(*history().list());
    // Unlike the watch list's, these rows are not cut at 20: there are 50 from offset 0, 30 from
    // 20 and 10 from 40, while the title still counts pages of 20.
    EXPECT_EQ(list.m_rows.size(), 50u) << "one fill runs to the end";
    EXPECT_EQ(history().titleC->titleStr(), "最近浏览 1 / 3");
    StubNet::reset();
    list.pageDown();
    EXPECT_EQ(list.m_rows.size(), 30u);
    list.pageDown();
    EXPECT_EQ(list.m_rows.size(), 10u);
    EXPECT_EQ(history().titleC->titleStr(), "最近浏览 3 / 3");
    list.pageDown();
    EXPECT_EQ(list.offsetpos, 0);
    EXPECT_TRUE(StubNet::sent.empty());

    tapGridItem(history(), 1);  // 清空记录
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_EQ(engine().historystocklist, (std::vector<std::string> { "SH000001", "SZ399001" }));
    // The first position comes out as 0 because SH000001 loses its two letters and 1 is taken from
    // the number left.
    EXPECT_EQ(codesAsked(), (std::vector<CodesAsked> { { 106, 0, 2 } }));

    // Both are moved off 0 so that the tab tap can be seen to put them back.
    list.offsetpos = 20;
    list.m_typeid = 2;
    StubNet::reset();
    tapTab(history(), 5);
    EXPECT_EQ(topId(), screens::kHistory);
    EXPECT_EQ(list.offsetpos, 0);
    EXPECT_EQ(list.m_typeid, 0);
    EXPECT_EQ(codesAsked().size(), 1u);

    tap(stripButton(history(), 1));
    EXPECT_EQ(topId(), screens::kFieldsSetting);
    EXPECT_EQ(stripButton(history(), 1)->frame().height(), 27);
}
