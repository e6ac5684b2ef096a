/*
 * Taps rows of the ranking, stage, DDE, watch and sector lists and checks what goes out on the
 * wire, which screen opens and what the engine remembers of the chosen security. The fixture class
 * brings a screen up with a known second row, clears the network log and taps, so what is logged
 * afterwards belongs to the tap. The later tests build on that state: one returns to the list to
 * look at the grid menu, another refreshes the list beneath an open chart and steps through it
 * with the chart's buttons.
 */
#include "RankScreenFixture.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Core/NotificationCenter.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/ViewController/MinuteViewController.h"
#include "Market/ViewController/SelfSelListViewController.h"
#include "Market/View/SelfSelListView.h"
#include "Market/DataProvider/StockList.h"
#include "UI/Application.h"

namespace {

// Request types as they appear in SentRequest::type; the batches below are compared with them in
// order, not as a set.
constexpr int kStatic = 2939, kInfoMine = 2957, kDynamic = 2203, kUpDown = 2206, kBook = 2204, kTicks = 2941,
              kMinutes = 2201;

// The screen, type and infoMine are what the tap starts from; batch, target and curType are what
// must follow from it.
struct RowCase {
    const char* name;
    int screen;
    int type;
    bool infoMine;
    std::vector<int> batch;  // data types of the one group pack, in order
    int target;
    int curType;
};

} // namespace

class RowTapTest : public RankScreenTest {
protected:
    // Opens the screen with a list whose second row is the given security and taps that row.
    void tapSecurity(int screen, int type, bool infoMine)
    {
        // The ranking screen is reached through its menu id with list row 0, the others directly
        // by their screen id.
        if (screen == screens::kRank)
            open(screens::kRankMenu, 0);
        else
            open(screen);
        // 1025 | 128 is 1153, so the masks of all three screens carry the bit 128, as 509 and 2177
        // already do. The answer fed below has to use the same mask as the request.
        const int mask = screen == screens::kRank ? 509 : screen == screens::kListEx ? 1025 | 128 : 2177;
        engine().requestStockList(0, uint16_t(mask), 1, 0, 0, 20);
        std::vector<WireRow> rows = wireRows(5);
        // This replaces the whole row, so type and bulletin have to be set after it or they would
        // be lost.
        rows[1] = { "SH600103", "东方科技" };
        rows[1].type = type;
        rows[1].bulletin = infoMine ? 3 : 0;
        feedList(0, mask, 5, rows);
        // Set beforehand so that a false after the tap shows that the tap itself dropped the held
        // K-lines.
        engine().stk_klineHeld = true;
        engine().infoMineTime = 1234;
        // Opening the screen and asking for its list have already sent requests; they are wiped
        // here so that the log starts with the tap.
        StubNet::reset();
        auto& shown = dynamic_cast<MarketListViewController&>(*host.topViewController());
        tapRow(*shown.list(), 1);
    }

public:
    // Public because the walk test takes the addresses of these two helpers as &RowTapTest::name,
    // which C++ does not allow a derived test class to do with protected members.
    void tapRankingRow() { tapSecurity(screens::kRank, 1, false); }
    // The watch list of five sorted by 涨幅, largest first; its second row tapped.
    void tapWatchRow()
    {
        engine().selfselstocklist.clear();
        for (const WireRow& row : wireRows(5))
            engine().selfselstocklist.push_back(row.code);
        open(screens::kWatchList);
        auto& watch = dynamic_cast<SelfSelListViewController&>(*host.topViewController());
        SelfSelListView& list = *watch.selfSelList();
        // The sort column and direction are set on the view first and then passed to the request,
        // so that the view and the engine agree on the order when the answer arrives.
        list.m_typeid = 1;
        list.m_direct = 0;
        list.requestWindow(list.m_typeid, list.m_direct);
        feedList(107, engine().nSelfSelField, 5, wireRows(5));
        StubNet::reset();
        tapRow(list, 1);
    }
};

TEST_F(RowTapTest, ARowSendsOneBatchAndOpensItsChartOnEachScreen)
{
    // An index asks for kUpDown where a stock asks for kBook and kTicks, and kMinutes closes each
    // batch. Type 8 counts as an index on the ranking and stage screens but as a stock on the DDE
    // screen. With information, kInfoMine comes second on the first two screens and first on the
    // DDE screen, which also records curType 3 instead of 0.
    const std::vector<RowCase> cases {
        { "ranking, index", screens::kRank, 0, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex, 0 },
        { "ranking, index with information", screens::kRank, 0, true, { kStatic, kInfoMine, kDynamic, kUpDown, kMinutes }, screens::kIndex, 0 },
        { "ranking, stock", screens::kRank, 1, false, { kStatic, kDynamic, kBook, kTicks, kMinutes }, screens::kStock, 0 },
        { "ranking, stock with information", screens::kRank, 1, true, { kStatic, kInfoMine, kDynamic, kBook, kTicks, kMinutes }, screens::kStock, 0 },
        { "ranking, type 8 as an index", screens::kRank, 8, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex, 0 },
        { "ranking, type 17 as a stock", screens::kRank, 17, false, { kStatic, kDynamic, kBook, kTicks, kMinutes }, screens::kStock, 0 },
        { "stage, index", screens::kListEx, 0, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex, 0 },
        { "stage, stock with information", screens::kListEx, 1, true, { kStatic, kInfoMine, kDynamic, kBook, kTicks, kMinutes }, screens::kStock, 0 },
        { "stage, type 8 as an index", screens::kListEx, 8, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex, 0 },
        { "DDE, index", screens::kLevel2List, 0, false, { kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex, 3 },
        { "DDE, index with information first", screens::kLevel2List, 0, true, { kInfoMine, kStatic, kDynamic, kUpDown, kMinutes }, screens::kIndex, 3 },
        { "DDE, stock", screens::kLevel2List, 1, false, { kStatic, kDynamic, kBook, kTicks, kMinutes }, screens::kStock, 3 },
        { "DDE, type 8 as a stock", screens::kLevel2List, 8, true, { kInfoMine, kStatic, kDynamic, kBook, kTicks, kMinutes }, screens::kStock, 3 },
    };
    grantRight(12);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        tapSecurity(c.screen, c.type, c.infoMine);
        const std::vector<SentRequest> sent = RequestLog::read();
        std::vector<int> types;
        // Types are collected in sending order, so a batch with the right members in the wrong
        // order fails too.
        for (const SentRequest& r : sent) {
            types.push_back(r.type);
            EXPECT_TRUE(r.grouped) << r.type << " travels in the one batch";
        }
        EXPECT_EQ(types, c.batch);
        // One packet on the wire for the four to six requests inside it.
        EXPECT_EQ(StubNet::sent.size(), 1u);
        EXPECT_GT(StubNet::cancelCalls, 0) << "the queue is cleared first";
        // The information request is left out of this check; the payloads of the others begin with
        // the ten bytes that encode the tapped code.
        for (const SentRequest& r : sent)
            if (r.type != kInfoMine) {
                EXPECT_EQ(Bytes(r.payload.begin(), r.payload.begin() + 10), RequestLog::codePayload("SH600103"));
            }
        EXPECT_EQ(topId(), c.target);
        DataEngine& e = engine();
        EXPECT_EQ(e.stk_code, "SH600103");
        EXPECT_EQ(e.stk_tmpCode, "SH600103");
        EXPECT_EQ(e.stk_name, "东方科技");
        EXPECT_EQ(e.stk_type, c.type);
        EXPECT_EQ(e.stk_curType, c.curType);
        // Rows count from zero, so the second row is 1.
        EXPECT_EQ(e.stk_curIndex, 1);
        EXPECT_EQ(e.list_infoMine, c.infoMine);
        // Compared as one tuple: whichever screen was tapped, the chart starts from the same three
        // K-line indices.
        EXPECT_EQ(std::tuple(e.kline_cycleIndex, e.kline_indIndex, e.kline_ddeIndex), std::tuple(5, 0, -1));
        EXPECT_EQ(e.stk_klineHeld, c.screen != screens::kRank) << "only the ranking screen drops the held K-lines";
        registry().popToRootView();
        settle();
    }
}

TEST_F(RowTapTest, ASectorRowOpensItsMembersNineteenToAPage)
{
    open(screens::kSectorMenu, 105);
    engine().requestStockList(105, 17, 1, 0, 0, 20);
    std::vector<WireRow> rows = wireRows(4);
    // The row's pid, not its code, becomes the list id of the next request: 301 here comes back as
    // the first value of the ask below.
    rows[2].code = "BK0301";
    rows[2].name = "银行";
    rows[2].pid = 301;
    feedList(105, 17, 4, rows);
    // Gives the engine's sector list an entry at index 2, the row about to be tapped.
    engine().planklist.resize(3);
    StubNet::reset();
    tapRow(*ranking().list(), 2);
    // The member list is asked for with 19 rows to a page, where the sector list itself was asked
    // for with 20.
    EXPECT_EQ(asks(), (std::vector<ListAsk> { { 301, 129, 1, 0, 0, 19 } }));
    EXPECT_GT(StubNet::cancelCalls, 0);
    EXPECT_EQ(topId(), screens::kSectorList);
    EXPECT_EQ(engine().parentPlantItemIndex, 2);
    EXPECT_EQ(engine().stk_curType, 0);
    EXPECT_EQ(engine().planename, "银行");
}

TEST_F(RowTapTest, ATapPutsTheGridMenuAwayExceptOnTheDdeScreen)
{
    grantRight(12);
    for (int screen : { screens::kRank, screens::kListEx, screens::kLevel2List }) {
        SCOPED_TRACE(screen);
        tapSecurity(screen, 1, false);
        // The tap has opened the chart; popping it brings the list screen back to the top, where
        // its menu can be opened.
        registry().popView(false);
        settle();
        auto& shown = dynamic_cast<MarketListViewController&>(*host.topViewController());
        shown.menuButtonClick(nullptr);
        settle();
        shown.onClicked(shown.list(), nullptr);  // no row: nothing is sent
        // An open menu sits at y 0 and one put away has a negative y, so the sign tells the two
        // apart.
        EXPECT_EQ(shown.customMenuV->frame().y() < 0, screen != screens::kLevel2List);
        EXPECT_EQ(topId(), screen);
        registry().popToRootView();
        settle();
    }
}

// The list under the chart is answered again while the chart shows (the program come back to the
// front refreshes the screens on the stack) and the prices have moved its rows: 下一只 and 上一只
// step from the open stock's place in the list as it stands, not from the row tapped.
TEST_F(RowTapTest, TheChartStepsFromTheOpenStockInTheListAnsweredSince)
{
    struct WalkCase {
        const char* name;
        int listId;       // the list asked again
        // Points into the engine itself, so reading it after a step gives the current place and
        // not a copy from before.
        int32_t* place;   // where the engine keeps the place in the walked list
        void (RowTapTest::*tapSecondRow)();
        std::vector<WireRow> (*answerSince)();  // the open stock moved to the fourth row
    };
    DataEngine& e = engine();
    const WalkCase cases[] = {
        { "ranking", 0, &e.stk_curIndex, &RowTapTest::tapRankingRow,
          [] {
              std::vector<WireRow> rows = wireRows(5);
              rows[3] = { "SH600103", "东方科技" };
              return rows;
          } },
        // Sorted here by 涨幅 (largest first): its second row fell to fourth.
        { "watch list", 107, &e.stk_selfSelIndex, &RowTapTest::tapWatchRow,
          [] {
              std::vector<WireRow> rows = wireRows(5);
              // The answer keeps its row order and only this price changes; finding the stock at
              // index 3 afterwards shows that the list was sorted again on arrival.
              rows[1].price = 1032;
              return rows;
          } },
    };
    grantRight(12);
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        (this->*c.tapSecondRow)();
        ASSERT_EQ(topId(), screens::kStock);
        // A copy, because the steps below overwrite stk_code.
        const std::string opened = e.stk_code;
        StubNet::reset();
        base::NotificationCenter::defaultCenter().post(ui::kDidBecomeActiveNotification);
        settle();
        const std::vector<ListAsk> refreshed = asks();
        ASSERT_FALSE(refreshed.empty());
        EXPECT_EQ(refreshed.front().row, c.listId) << "the list under the chart asks again";
        // Answered with the field mask the refresh itself asked for, which need not be the same
        // for the two lists.
        feedList(c.listId, refreshed.front().field, 5, c.answerSince());
        // The engine keeps the watch list's answer (107) apart from those of the other lists.
        const std::vector<StockList>& walked = c.listId == 107 ? e.responseselfsellist : e.stocklistlist;
        // Indices 2 to 4 are read below, so a short list must stop the test here.
        ASSERT_EQ(walked.size(), 5u);
        ASSERT_EQ(walked[3].getStockCodeString(), opened);
        ASSERT_EQ(topId(), screens::kStock);
        // The chart's answers come first: its minutes bring the previous and next buttons.
        const auto walk = [&](bool next) {
            // Fetched anew on each step, since the chart on top may no longer be the one of the
            // step before.
            auto* chart = dynamic_cast<MinuteViewController*>(host.topViewController());
            ASSERT_NE(chart, nullptr);
            e.isbusy = false;
            // The minutes are put into the engine by hand and then announced through
            // responseMinute, so no packet is needed to bring the buttons out.
            e.stk_minute = std::make_unique<StkMinute>();
            e.stk_minute->mins.resize(30);
            chart->responseMinute(0);
            settle();
            ui::Button* button = next ? chart->pageDown : chart->pageUp;
            ASSERT_FALSE(button->isHidden());
            tap(button);
        };
        // Both neighbours are taken from the new order. Stepping on from the tapped place, 1,
        // would reach index 2, while stepping from the stock's present place, 3, reaches index 4,
        // so the two behaviours cannot be confused.
        const std::string after = walked[4].getStockCodeString(), before = walked[2].getStockCodeString();
        walk(true);
        EXPECT_EQ(e.stk_code, after) << "the row after the open stock now";
        EXPECT_EQ(*c.place, 4);
        walk(false);
        EXPECT_EQ(e.stk_code, opened);
        // The second step back starts from the open stock at index 3 and must land on index 2.
        walk(false);
        EXPECT_EQ(e.stk_code, before);
        registry().popToRootView();
        settle();
    }
}
