/*
 * Checks the step from the open security to its neighbour in a list: which list and stored
 * position a source number selects, what the step writes to the engine, and which screen it names
 * for the new row. The fixture gives each list three rows and sets the positions to the middle
 * one, so a step either way has room. Codes carry list and row, which shows where a step ended.
 * positions() and fields() take snapshots of the engine, and several tables call SetUp again in
 * each pass, because a step changes what the next would start from.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/IndexGXItem.h"
#include "Market/DataProvider/PlantList.h"
#include "Market/DataProvider/ProductListItem.h"
#include "Market/DataProvider/SPoolPoolInfo.h"
#include "Market/DataProvider/SPoolStockList.h"
#include "Market/DataProvider/StockList.h"
#include "Market/ViewController/SecurityWalk.h"
#include "tests/Screens/ScreenFixture.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Member = SecurityWalk::Member;
constexpr int kPrevious = 13;
constexpr int kNext = 14;

// Every list the walk can read, three rows each, with codes that tell the lists apart:
// list letter + row number ("SA0" is the ranking list's first row). The program runs headless
// around it, as the walk runs inside its screens.
class SecurityWalkTest : public ScreenTest {
protected:
    void SetUp() override
    {
        DataEngine& e = engine();
        e.setNetSocketCalls(StubNet::quiet());
        e.isbusy = false;
        e.stocklistlist = stocks("SA", 1);
        e.indexgxlist.clear();
        e.planklist.clear();
        for (int i = 0; i < 3; ++i) {
            IndexGXItem gx;
            gx.code = code("SB", i);
            gx.name = "gx" + std::to_string(i);
            e.indexgxlist.push_back(gx);
            PlantList plant;
            plant.code = code("SC", i);
            plant.name = "plant" + std::to_string(i);
            plant.nType = 1;
            // A forward step from row 1 lands on row 2, the one row with bulletins, so
            // list_infoMine comes out true for the lists that carry a count.
            plant.bulletinNum = i == 2 ? 70000 : 0;  // a 32-bit count
            e.planklist.push_back(plant);
        }
        e.responseselfsellist = stocks("SD", 1);
        e.responsehistorylist = stocks("SE", 1);
        e.spStockList = std::make_unique<SPoolStockList>();
        e.spPoolList = std::make_unique<SPoolPoolInfo>();
        e.productlist.clear();
        for (int i = 0; i < 3; ++i) {
            SPoolStockListItem member;
            member.code = code("SF", i);
            member.name = "pool stock " + std::to_string(i);
            member.nType = 1;
            e.spStockList->listItems.push_back(member);
            SPoolPoolInfoItem info;
            info.code = code("SG", i);
            info.name = "pool " + std::to_string(i);
            info.nType = 1;
            e.spPoolList->listItems.push_back(info);
            ProductListItem product;
            product.code = code("SH", i);
            product.name = "product " + std::to_string(i);
            e.productlist.push_back(product);
        }
        e.stk_curIndex = e.stk_indexGXIndex = e.stk_selfSelIndex = e.stk_indexStockPool = e.curIndex = 1;
        // This code is in none of the lists, so a step taken from here starts at the stored
        // position.
        e.stk_code = "SZ999999";
        e.stk_name = "before";
        e.stk_type = 1;
        e.stk_tmpCode = "SZ999999";
        // These values differ from the 2, 5, 0 and -1 that a plain step leaves, so a missing write
        // and an unwanted one both show.
        e.stockERType = 0;
        e.kline_cycleIndex = 2;
        e.kline_indIndex = 3;
        e.kline_ddeIndex = 1;
        e.list_infoMine = true;
    }
    void TearDown() override
    {
        DataEngine& e = engine();
        e.stocklistlist.clear();
        e.indexgxlist.clear();
        e.planklist.clear();
        e.responseselfsellist.clear();
        e.responsehistorylist.clear();
        e.spStockList.reset();
        e.spPoolList.reset();
        e.productlist.clear();
        // SetUp doesn't write the source. Cases that walk the SA list without naming one count on
        // the 0 left here.
        e.stk_curType = 0;
        e.stk_code.clear();
        e.stk_name.clear();
        e.stk_tmpCode.clear();
        e.stockERType = 2;
    }

    static DataEngine& engine() { return DataEngine::Instance(); }
    static std::string code(const char* list, int row) { return list + std::to_string(row); }
    static std::vector<StockList> stocks(const char* list, int type)
    {
        std::vector<StockList> rows(3);
        for (int i = 0; i < 3; ++i) {
            rows[size_t(i)].code = code(list, i);
            rows[size_t(i)].name = std::string(list) + " name " + std::to_string(i);
            rows[size_t(i)].nType = type;
            rows[size_t(i)].bulletinNum = i == 2 ? 1 : 0;
        }
        return rows;
    }
    // The positions of the lists, in a fixed order, to see which one a step moved.
    static std::vector<int32_t> positions()
    {
        const DataEngine& e = engine();
        return { e.stk_curIndex, e.stk_indexGXIndex, e.stk_selfSelIndex, e.stk_indexStockPool, e.curIndex };
    }
    // The engine's fields a step may write.
    static std::string fields()
    {
        // Joined into one string so that a single comparison covers them all. Right after SetUp it
        // reads SZ999999|before|1|0|231|1|SZ999999, where 231 is the three chart indices run
        // together. The source isn't part of it and has to be compared separately.
        const DataEngine& e = engine();
        return e.stk_code + "|" + e.stk_name + "|" + std::to_string(e.stk_type) + "|" + std::to_string(e.stockERType) + "|"
            + std::to_string(e.kline_cycleIndex) + std::to_string(e.kline_indIndex) + std::to_string(e.kline_ddeIndex)
            + "|" + std::to_string(e.list_infoMine) + "|" + e.stk_tmpCode;
    }
};

TEST_F(SecurityWalkTest, EverySourceReadsItsListAndPosition)
{
    // Sources share positions: 0, 2 and 3 move stk_curIndex, 4 and 5 stk_selfSelIndex, 6 and 7
    // stk_indexStockPool, while 1 uses stk_indexGXIndex. The numbers 8, 9 and -1 fall back to the
    // SG list and are stored as 7. The SB rows are given no kind, and the step writes -1 as the
    // type for them.
    const struct {
        int source;
        int storedSource;
        const char* list;
        std::vector<int32_t> positions;  // stk_curIndex, stk_indexGXIndex, stk_selfSelIndex, stk_indexStockPool, curIndex
        int type;
        bool infoMine;
    } cases[] = {
        { 0, 0, "SA", { 2, 1, 1, 1, 1 }, 1, true },
        { 1, 1, "SB", { 1, 2, 1, 1, 1 }, -1, false },
        { 2, 2, "SC", { 2, 1, 1, 1, 1 }, 1, true },
        { 3, 3, "SA", { 2, 1, 1, 1, 1 }, 1, true },
        { 4, 4, "SD", { 1, 1, 2, 1, 1 }, 1, true },
        { 5, 5, "SE", { 1, 1, 2, 1, 1 }, 1, true },
        { 6, 6, "SF", { 1, 1, 1, 2, 1 }, 1, false },
        { 7, 7, "SG", { 1, 1, 1, 2, 1 }, 1, false },
        { 8, 7, "SG", { 1, 1, 1, 2, 1 }, 1, false },  // the product list is not walked here
        { 9, 7, "SG", { 1, 1, 1, 2, 1 }, 1, false },
        { -1, 7, "SG", { 1, 1, 1, 2, 1 }, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        SetUp();
        engine().stk_curType = c.source;
        const auto step = SecurityWalk::step(kNext, Member {});
        ASSERT_TRUE(step);
        EXPECT_EQ(step->row.code, code(c.list, 2));
        EXPECT_EQ(step->source, c.storedSource);
        EXPECT_EQ(engine().stk_curType, c.storedSource);
        EXPECT_EQ(positions(), c.positions);
        EXPECT_EQ(engine().stk_code, code(c.list, 2));
        EXPECT_EQ(engine().stk_name, step->row.name);
        EXPECT_EQ(engine().stk_type, c.type);
        EXPECT_EQ(engine().list_infoMine, c.infoMine);
        EXPECT_EQ(engine().stockERType, 2);
        EXPECT_EQ((std::vector { engine().kline_cycleIndex, engine().kline_indIndex, engine().kline_ddeIndex }),
                  (std::vector { 5, 0, -1 }));
        // A plain Member leaves stk_tmpCode as it was; writing it has to be asked for with
        // writesTmpCode.
        EXPECT_EQ(engine().stk_tmpCode, "SZ999999");
    }
}

TEST_F(SecurityWalkTest, WrapsAtBothEndsAndLeavesOtherTagsInPlace)
{
    // With three rows, back from 0 wraps to 2 and forward from 2 wraps to 0. The other two start
    // in the middle and stay inside the list.
    const struct {
        int from, tag, to;
    } cases[] = { { 0, kPrevious, 2 }, { 2, kNext, 0 }, { 1, kPrevious, 0 }, { 1, kNext, 2 } };
    for (const auto& c : cases) {
        // The program writes the open security with its place.
        engine().stk_curIndex = c.from;
        // Code and position are set together, so the two agree about the starting row.
        engine().stk_code = code("SA", c.from);
        const auto step = SecurityWalk::step(c.tag, Member {});
        ASSERT_TRUE(step) << c.from << " " << c.tag;
        EXPECT_EQ(engine().stk_curIndex, c.to);
        EXPECT_EQ(step->row.code, code("SA", c.to));
    }
    // 15 is neither of the two tags a plain Member answers to, so step() returns empty and leaves
    // the fields alone.
    const std::string before = fields();
    EXPECT_FALSE(SecurityWalk::step(15, Member {}));
    EXPECT_EQ(fields(), before);
}

TEST_F(SecurityWalkTest, NothingHappensAndNothingIsWrittenWhenTheStepCannotGo)
{
    struct Case {
        const char* what;
        void (*arrange)(DataEngine&);
    };
    // Forward from 1 the target is row 2, which is why the name, code and length cases spoil that
    // row. SH plus 126 digits makes 128 bytes, one more than goes through.
    const Case cases[] = {
        { "busy", [](DataEngine& e) { e.isbusy = true; } },
        { "one row", [](DataEngine& e) { e.stocklistlist.resize(1); e.stk_curIndex = 0; } },
        { "empty list", [](DataEngine& e) { e.stocklistlist.clear(); } },
        { "position past the end", [](DataEngine& e) { e.stk_curIndex = 3; } },
        { "negative position", [](DataEngine& e) { e.stk_curIndex = -1; } },
        { "pool not arrived", [](DataEngine& e) { e.stk_curType = 6; e.spStockList.reset(); } },
        { "row without a name", [](DataEngine& e) { e.stocklistlist[2].name.clear(); } },
        { "row without a code", [](DataEngine& e) { e.stocklistlist[2].code.clear(); } },
        { "code too long for a request", [](DataEngine& e) { e.stocklistlist[2].code = "SH" + std::string(126, '1'); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        engine().stk_curType = 0;
        c.arrange(engine());
        // Taken after arrange(), which may itself move a position, so the comparison sees the step
        // alone.
        const std::vector<int32_t> before = positions();
        const std::string written = fields();
        EXPECT_FALSE(SecurityWalk::step(kNext, Member {}));
        EXPECT_EQ(positions(), before);
        EXPECT_EQ(fields(), written);
    }
    SetUp();
    engine().stocklistlist[2].code = "SH" + std::string(125, '1');  // 127 bytes still fit
    EXPECT_TRUE(SecurityWalk::step(kNext, Member {}));
}

TEST_F(SecurityWalkTest, TheRowsKindAndSourceChooseTheScreen)
{
    const Member stock;  // screen 12: futures to 38, indices to 13 from sectors, watch list, history
    // A change of screen needs both a fitting source and a fitting kind. Sources 2, 4 and 5 lead
    // to the futures chart or, for kind 0, to the index screen, while an ordinary kind 1 stays.
    // From 0, 3, 6 and 7 the futures and index kinds tried here stay too.
    const struct {
        int source;
        int type;
        int screen;
    } cases[] = {
        { 2, 7, screens::kFuturesChart }, { 4, 8, screens::kFuturesChart }, { 5, 17, screens::kFuturesChart }, { 2, 0, screens::kIndex }, { 4, 0, screens::kIndex }, { 5, 0, screens::kIndex },
        { 4, 1, SecurityWalk::kStay }, { 0, 0, SecurityWalk::kStay }, { 0, 7, SecurityWalk::kStay },
        { 3, 0, SecurityWalk::kStay }, { 6, 0, SecurityWalk::kStay }, { 7, 17, SecurityWalk::kStay },
        { 1, -1, SecurityWalk::kStay },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " type " + std::to_string(c.type));
        SetUp();
        DataEngine& e = engine();
        e.stk_curType = c.source;
        // The kind goes into row 2 of each list that has one, whichever list the source reads, so
        // the setup needs no switch on the source.
        for (auto* list : { &e.stocklistlist, &e.responseselfsellist, &e.responsehistorylist })
            (*list)[2].nType = c.type;
        e.planklist[2].nType = c.type;
        e.spStockList->listItems[2].nType = c.type;
        e.spPoolList->listItems[2].nType = c.type;
        const auto step = SecurityWalk::step(kNext, stock);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->screen, c.screen);
    }
}

TEST_F(SecurityWalkTest, MembersDifferByTheirParameters)
{
    Member index;  // screen 13's reading
    index.whileBusy = true;
    index.reloadUnchanged = true;
    index.resetsExRights = false;
    index.writesTmpCode = true;
    index.indexScreen = SecurityWalk::kStay;
    index.otherScreen = screens::kStock;
    engine().isbusy = true;
    // Cut to one row, the list leads forward from 0 back to 0. A plain Member refuses that, and
    // refuses a busy engine as well.
    engine().stocklistlist.resize(1);
    engine().stk_curIndex = 0;
    auto step = SecurityWalk::step(kNext, index);
    ASSERT_TRUE(step) << "busy and one row still reload";
    EXPECT_EQ(engine().stockERType, 0);
    EXPECT_EQ(engine().stk_tmpCode, "SA0");
    // The engine is still busy. The SD list has its three rows, so the step goes from 1 to 2, and
    // kind 1 leads to the screen set as otherScreen.
    engine().stk_curType = 4;
    step = SecurityWalk::step(kNext, index);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->screen, 12);

    Member futures;  // screen 54's reading: its own sources, its own fields
    futures.previousTag = 1;
    futures.nextTag = 2;
    futures.productSources = true;
    futures.writesSecurity = false;
    futures.resetsExRights = false;
    futures.futuresScreen = SecurityWalk::kStay;
    futures.indexScreen = futures.otherScreen = screens::kLandscapeKline;
    // Tag 1 is this Member's way back, so the position in use goes from 1 to 0. With
    // productSources, 0, 8 and 9 read the product list through curIndex, while 4 and 5 keep their
    // lists and their shared position.
    const struct {
        int source;
        const char* list;
        std::vector<int32_t> positions;
        int screen;
    } cases[] = {
        { 4, "SD", { 1, 1, 0, 1, 1 }, screens::kLandscapeKline },
        { 5, "SE", { 1, 1, 0, 1, 1 }, screens::kLandscapeKline },
        { 0, "SH", { 1, 1, 1, 1, 0 }, SecurityWalk::kStay },
        { 8, "SH", { 1, 1, 1, 1, 0 }, SecurityWalk::kStay },
        { 9, "SH", { 1, 1, 1, 1, 0 }, SecurityWalk::kStay },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        SetUp();
        engine().stk_curType = c.source;
        // With writesSecurity off the caller gets the row in the result, while code, name, kind
        // and chart indices in the engine stay as they were. The position still moves.
        const std::string written = fields();
        step = SecurityWalk::step(1, futures);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->row.code, code(c.list, 0));
        EXPECT_EQ(positions(), c.positions);
        EXPECT_EQ(step->screen, c.screen);
        EXPECT_EQ(engine().stk_curType, c.source) << "never rewritten";
        EXPECT_EQ(fields(), written);
    }
}

TEST(SecurityWalkTitle, NameCutToSeventyPointsThenTheCodeWithoutItsPrefix)
{
    EXPECT_EQ(SecurityWalk::titleText("万科Ａ", "SZ000002"), "万科Ａ 000002");
    const std::string title = SecurityWalk::titleText("一个非常非常长的证券名称", "SH600000");
    EXPECT_NE(title.find("…"), std::string::npos);
    // The tail is seven bytes, a space and six digits: the cut shortens the name and leaves the
    // code whole.
    EXPECT_EQ(title.substr(title.size() - 7), " 600000");
    EXPECT_EQ(SecurityWalk::titleText("", "SH600000"), "");
    EXPECT_EQ(SecurityWalk::titleText("name", ""), "");
}

} // namespace
