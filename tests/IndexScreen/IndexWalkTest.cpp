/*
 * Steps from one list row to the previous or next with screen 13's page buttons and checks which
 * screen ends up on top, what is sent and what the engine then holds. The list walked depends on
 * stk_curType, and each list has its own index, so source, index and open code must agree before a
 * step. The last test puts the same situations to SecurityWalk::step with a default member, screen
 * 12's behaviour, to pin down where the two differ.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/IndexScreen/IndexScreenFixture.h"

#include "Market/CustomClasses/MinuteInfoBar.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/StockList.h"
#include "Market/View/MinuteView.h"
#include "Market/ViewController/SecurityWalk.h"

#include <string>

namespace {

// Fields not set here keep StockList's defaults; of the fixture's rows only the stock passes a
// bulletin count.
StockList row(const char* code, const char* name, int type, int16_t bulletins = 0)
{
    StockList r;
    r.code = code;
    r.name = name;
    r.nType = type;
    r.bulletinNum = bulletins;
    return r;
}

// The watch list (source 4) and a ranking list (source 0) of three rows: an index, a stock,
// a futures contract.
class IndexWalkTest : public IndexScreenTest {
protected:
    // Also called by hand within a test, so it assigns the lists and indexes anew instead of
    // adding to them.
    void SetUp() override
    {
        IndexScreenTest::SetUp();
        // Both lists get the same rows, so a different outcome comes from the source and not from
        // the content.
        const std::vector<StockList> rows { row("SH000001", "上证指数", 0), row("SH600100", "长城电工", 1, 3),
                                            row("IF2612", "沪深300期货", 7) };
        engine().responseselfsellist = rows;
        engine().stocklistlist = rows;
        engine().stk_selfSelIndex = 0;
        engine().stk_curIndex = 0;
        engine().stockERType = 0;
    }
    void TearDown() override
    {
        engine().responseselfsellist.clear();
        engine().stocklistlist.clear();
        engine().planklist.clear();
        // The base fixture leaves stockERType alone, so the 0 from SetUp has to be replaced here.
        engine().stockERType = 2;
        IndexScreenTest::TearDown();
    }
};

} // namespace

// Screen 13's step against screen 12's (the walk's defaults): where each row goes, and what
// the step writes, from one list.
TEST_F(IndexWalkTest, WhereAStepLeadsBySourceAndType)
{
    // Rows are 0 index, 1 stock, 2 contract. From 0, tag 14 leads to the stock; from 1, tag 14
    // leads to the contract and tag 13 to the index; from 0, tag 13 wraps round to 2. Only the
    // watch list, source 4, changes screen by type.
    const struct {
        const char* name;
        int source;
        int from;
        int tag;
        int top;
        std::vector<std::vector<int>> buffers;
    } cases[] {
        // Leaving for another screen passes the root, where the home screen asks for its notice.
        { "watch list, next is a stock: screen 12", 4, 0, 14, screens::kStock, { { 2957, 2939, 2203, 2204, 2941, 2201 }, { 2945 } } },
        { "watch list, next is a contract: screen 38", 4, 1, 14, screens::kFuturesChart, { { 2939, 2940, 2942 }, { 2945 } } },
        { "watch list, previous is an index: stays", 4, 1, 13, screens::kIndex, { { 2939, 2203, 2206, 2201 } } },
        { "ranking list, a stock stays too", 0, 0, 14, screens::kIndex, { { 2939, 2203, 2206, 2201 } } },
        { "ranking list, previous wraps to the contract, stays", 0, 0, 13, screens::kIndex, { { 2939, 2203, 2206, 2201 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have ended on another screen, so each one starts from the root.
        registry().popToRootView();
        settle();
        engine().stk_curType = c.source;
        (c.source == 4 ? engine().stk_selfSelIndex : engine().stk_curIndex) = c.from;
        engine().stk_code = engine().stocklistlist[size_t(c.from)].code;  // the row open, as its tap leaves it
        MinuteDPViewController* s = open();
        ASSERT_NE(s, nullptr);
        engine().isbusy = true;  // screen 13 steps even so
        engine().stockERType = 0;
        // Comes after opening, so that only the step's own buffers are compared.
        StubNet::reset();
        s->pageAction(c.tag == 13 ? s->pageUp : s->pageDown);
        settle();
        EXPECT_EQ(topId(), c.top);
        EXPECT_EQ(sentBuffers(), c.buffers);
        EXPECT_EQ(engine().stockERType, 0) << "the ex-rights mode stays";
        EXPECT_EQ(engine().stk_tmpCode, engine().stk_code);
    }
}

TEST_F(IndexWalkTest, StayingClearsThePagesAndStampsTheRefresh)
{
    engine().stk_curType = 0;
    engine().stk_curIndex = 1;
    engine().stk_code = "SH600100";
    MinuteDPViewController* s = open();
    ASSERT_NE(s, nullptr);
    holdStatic();
    holdMinutes(50);
    // A stamp far in the past, so that the one written by the step is certain to be larger.
    s->savDistance = 1;
    StubNet::reset();
    // Read just before the step, after the reset, so any rise belongs to the step.
    const int cancels = StubNet::cancelCalls;
    s->pageAction(s->pageUp);
    EXPECT_EQ(engine().stk_code, "SH000001");
    EXPECT_EQ(engine().stk_curIndex, 0);
    // No answer is delivered in this test, so nothing refills the minutes once the step has
    // dropped them.
    EXPECT_FALSE(engine().stk_minute) << "the chart cleared";
    EXPECT_TRUE(s->infoMineBtn->isHidden());
    EXPECT_EQ(s->titleC->titleStr(), "上证指数 000001");
    EXPECT_GT(s->savDistance, 1);
    EXPECT_GT(StubNet::cancelCalls, cancels);
    // A one-row list reloads the same index; so does a button of another tag.
    engine().stocklistlist.resize(1);
    // With a single row, next from 0 wraps to 0 again, and the four requests still go out, in one
    // buffer.
    StubNet::reset();
    s->pageAction(s->pageDown);
    EXPECT_EQ(sentBuffers(), (std::vector<std::vector<int>> { { 2939, 2203, 2206, 2201 } }));
}

// The same list seen by screen 12's step (the walk's defaults) and by screen 13's.
TEST_F(IndexWalkTest, ScreenThirteenDiffersFromTwelveOnBusyOneRowAndTargets)
{
    SecurityWalk::Member twelve;
    const struct {
        const char* name;
        bool busy;
        int rows;
        int source;
        int from;
        int tag;
        int twelveGoesTo;    // -2: no step
        int thirteenGoesTo;  // the screen on top after screen 13's step
    } cases[] {
        { "busy engine", true, 3, 4, 0, 14, -2, screens::kStock },
        { "one-row list", false, 1, 4, 0, 14, -2, screens::kIndex },
        { "watch list, a stock", false, 3, 4, 0, 14, SecurityWalk::kStay, screens::kStock },
        { "watch list, an index", false, 3, 4, 1, 13, screens::kIndex, screens::kIndex },
        { "watch list, a contract", false, 3, 4, 1, 14, screens::kFuturesChart, screens::kFuturesChart },
        { "ranking list, a contract", false, 3, 0, 1, 14, SecurityWalk::kStay, screens::kIndex },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run once for each screen's step, so both start from the same row, source and busy flag.
        auto prepare = [&] {
            engine().responseselfsellist.resize(size_t(c.rows));
            engine().stocklistlist.resize(size_t(c.rows));
            engine().stk_curType = c.source;
            engine().stk_selfSelIndex = engine().stk_curIndex = c.from;
            engine().stk_code = engine().stocklistlist[size_t(c.from)].code;
            engine().isbusy = c.busy;
        };
        // Restores three full rows: after the one-row case, resize(3) alone would add blank rows
        // without codes.
        SetUp();
        prepare();
        const std::optional<SecurityWalk::Step> step = SecurityWalk::step(c.tag, twelve);
        EXPECT_EQ(step ? step->screen : -2, c.twelveGoesTo);

        // Starts over, so that whatever the first step wrote can't shift where screen 13 starts.
        SetUp();
        registry().popToRootView();
        settle();
        MinuteDPViewController* s = open();
        ASSERT_NE(s, nullptr);
        // Follows open(), so the screen opens on the index with the engine idle, and the case's
        // row and busy flag apply to the step alone.
        prepare();
        s->pageAction(c.tag == 13 ? s->pageUp : s->pageDown);
        settle();
        EXPECT_EQ(topId(), c.thirteenGoesTo);
    }
}
