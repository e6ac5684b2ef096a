/*
 * Checks paging from an open stock screen to the next or previous security of the list it was
 * opened from. The fixture seeds a ranking list and a watch list. Each test opens the screen,
 * calls pageAction, then compares the engine's selection, the navigation stack and the request
 * types recorded by StubNet.
 */
#include "MinuteScreenFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/StockList.h"
#include "Market/View/BuySellDetailView.h"
#include "Market/View/BuySellView.h"
#include "UI/Button.h"

namespace {

using Buffers = std::vector<std::vector<int>>;

// In these lists type 1 marks a stock, 0 an index and 7 a futures contract.
StockList row(const std::string& code, const std::string& name, int type, int bulletins = 0)
{
    StockList r;
    r.code = code;
    r.name = name;
    r.nType = type;
    r.bulletinNum = int16_t(bulletins);
    return r;
}

} // namespace

// The screen's own step: its batch, where it leads and what it shows after.
class MinuteWalkTest : public MinuteScreenTest {
protected:
    void SetUp() override
    {
        MinuteScreenTest::SetUp();
        engine().stocklistlist = { row("SH600100", "长城电工", 1), row("SZ000002", "万科Ａ", 1, 2), row("SH000001", "上证指数", 0) };
        // The order matters: stepping down from row 0 lands on the contract, from row 1 on the
        // index.
        engine().responseselfsellist = { row("SH600100", "长城电工", 1), row("ZZIF1203", "股指1203", 7), row("SH000001", "上证指数", 0) };
        engine().stk_curType = 0;
        engine().stk_curIndex = 0;
        engine().stk_selfSelIndex = 0;
    }
};

TEST_F(MinuteWalkTest, NextOnARankingListStaysWithTheShownPanelsDecidingTheBatch)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    engine().infoMineTime = 1030;
    engine().stockERType = 0;
    tapView(s->mingBtn);  // the ticks panel in front
    deliverDay(30);
    // Drops what opening and the tap sent, so the buffers compared below are the step's alone.
    StubNet::reset();
    s->pageAction(s->pageDown);
    EXPECT_EQ(engine().stk_curIndex, 1);
    EXPECT_EQ(engine().stk_code, "SZ000002");
    EXPECT_EQ(engine().stockERType, 2);
    EXPECT_EQ(sentBuffers(), (Buffers { { 2957, 2939, 2203, 2941, 2201 } })) << "information-mine time first: the row has bulletins";
    const std::vector<SentRequest> batch = sent();
    // The first request carries the code followed by the stored information-mine time, 1030, as 32
    // bits.
    EXPECT_EQ(batch[0].payload, [] { Bytes p = RequestLog::codePayload("SZ000002"); put32(p, 1030); return p; }());
    EXPECT_EQ(navigation().topViewController(), s);
    EXPECT_EQ(s->titleC->titleStr(), "万科Ａ 000002");
    // The 2201 answer has not been delivered yet, so nothing has refilled the minutes that
    // deliverDay gave.
    EXPECT_FALSE(engine().stk_minute) << "the chart was cleared for the new security";
    EXPECT_NEAR(s->savDistance, ViewBaseController::now(), 1e-6);

    // An index from a ranking list stays here too; previous wraps from the first row.
    StubNet::reset();
    // The first batch was never answered; a busy flag left set would block the next step.
    engine().isbusy = false;
    engine().stk_curIndex = 0;
    engine().stk_code = kCode;  // the first row open again, as a tap on it leaves it
    engine().selfselstocklist = { "SH000001" };
    s->pageAction(s->pageUp);
    EXPECT_EQ(engine().stk_code, "SH000001");
    EXPECT_EQ(navigation().topViewController(), s);
    // This row has no bulletins, so 2957 is absent from the batch.
    EXPECT_EQ(sentBuffers(), (Buffers { { 2939, 2203, 2941, 2201 } }));
    EXPECT_FALSE(s->delSelBtn->isHidden()) << "in the watch list";
    EXPECT_TRUE(s->addSelBtn->isHidden());
}

TEST_F(MinuteWalkTest, FromTheWatchListFuturesAndIndicesLeaveForTheirScreens)
{
    const struct {
        int from;
        int screen;
        Buffers sent;
    } cases[] = {
        // Each leaves through the root, where the home screen asks for its notice.
        { 0, screens::kFuturesChart, { { 2939, 2940, 2942 }, { 2945 } } },
        { 1, screens::kIndex, { { 2939, 2203, 2206, 2201 }, { 2945 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // With list type 4 the step walks responseselfsellist from stk_selfSelIndex, not
        // stocklistlist from stk_curIndex.
        engine().stk_curType = 4;
        engine().stk_selfSelIndex = c.from;
        MinuteViewController* s = open();
        ASSERT_NE(s, nullptr);
        s->pageAction(s->pageDown);
        settle();
        // The stock screen is gone from the stack: the new one sits directly on home.
        EXPECT_EQ(stackIds(), (std::vector<int> { screens::kHome, c.screen }));
        EXPECT_EQ(sentBuffers(), c.sent);
        registry().popToRootView();
        settle();
    }
    // Set by the first case, and still held after the index case that ran last.
    EXPECT_EQ(engine().productCode, "ZZIF1203");
    EXPECT_EQ(engine().tmpProductCode, "ZZIF1203");
    EXPECT_EQ(engine().securityMinuteTitle, "股指1203");
}

TEST_F(MinuteWalkTest, NothingMovesWhileBusyOrOnOneRow)
{
    MinuteViewController* s = open();
    ASSERT_NE(s, nullptr);
    engine().isbusy = true;
    s->pageAction(s->pageDown);
    // Cleared so that only the row count can stop the second press.
    engine().isbusy = false;
    // With one row left, next from index 0 would wrap to the security already shown.
    engine().stocklistlist.resize(1);
    s->pageAction(s->pageDown);
    EXPECT_TRUE(StubNet::sent.empty());
    EXPECT_EQ(engine().stk_code, kCode);
    EXPECT_EQ(s->titleC->titleStr(), "长城电工 600100");
}
