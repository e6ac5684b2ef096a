#include "RankScreenFixture.h"
#include "Market/CustomClasses/MarketScreens.h"

namespace {

constexpr int kStatic = 2939, kInfoMine = 2957, kDynamic = 2203, kUpDown = 2206, kBook = 2204, kTicks = 2941,
              kMinutes = 2201;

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
        if (screen == screens::kRank)
            open(screens::kRankMenu, 0);
        else
            open(screen);
        const int mask = screen == screens::kRank ? 509 : screen == screens::kListEx ? 1025 | 128 : 2177;
        engine().requestStockList(0, uint16_t(mask), 1, 0, 0, 20);
        std::vector<WireRow> rows = wireRows(5);
        rows[1] = { "SH600103", "东方科技" };
        rows[1].type = type;
        rows[1].bulletin = infoMine ? 3 : 0;
        feedList(0, mask, 5, rows);
        engine().stk_klineHeld = true;
        engine().infoMineTime = 1234;
        StubNet::reset();
        auto& shown = dynamic_cast<MarketListViewController&>(*host.topViewController());
        tapRow(*shown.list(), 1);
    }
};

TEST_F(RowTapTest, ARowSendsOneBatchAndOpensItsChartOnEachScreen)
{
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
        for (const SentRequest& r : sent) {
            types.push_back(r.type);
            EXPECT_TRUE(r.grouped) << r.type << " travels in the one batch";
        }
        EXPECT_EQ(types, c.batch);
        EXPECT_EQ(StubNet::sent.size(), 1u);
        EXPECT_GT(StubNet::cancelCalls, 0) << "the queue is cleared first";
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
        EXPECT_EQ(e.stk_curIndex, 1);
        EXPECT_EQ(e.list_infoMine, c.infoMine);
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
    rows[2].code = "BK0301";
    rows[2].name = "银行";
    rows[2].pid = 301;
    feedList(105, 17, 4, rows);
    engine().planklist.resize(3);
    StubNet::reset();
    tapRow(*ranking().list(), 2);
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
        registry().popView(false);
        settle();
        auto& shown = dynamic_cast<MarketListViewController&>(*host.topViewController());
        shown.menuButtonClick(nullptr);
        settle();
        shown.onClicked(shown.list(), nullptr);  // no row: nothing is sent
        EXPECT_EQ(shown.customMenuV->frame().y() < 0, screen != screens::kLevel2List);
        EXPECT_EQ(topId(), screen);
        registry().popToRootView();
        settle();
    }
}
