/*
 * Checks what the minute chart does to the records of a minute answer and which scales it derives
 * from them. An answer is parsed by the engine and broadcast to the chart, which fills gaps from
 * the minute before, works out the volume of the single minute and sets its price and volume
 * limits. The quote has to arrive first, since without it the chart leaves records and scales
 * alone. Results are read back from the engine's own records, which the chart changes in place.
 */
#include "Market/View/MinuteView.h"
#include "ChartFixture.h"

namespace {

// A record after completion: vol is the running total of the day, xs the difference to the total
// before it. Totals of 100, 0 and 350 become 100, 100 and 350, with xs 100, 0 and 250.
struct Filled {
    int32_t price, ave, vol, xs;
};

class RecalcTest : public ChartTest {};

} // namespace

// Each day goes through the engine as a full answer; the chart completes the records in place
// and sets its scales from them (and, for a stock, from the dynamic quote).
TEST_F(RecalcTest, MinuteAnswerFillsTheRecordsAndSetsTheScales)
{
    struct Case {
        const char* name;
        int type;
        int32_t close;
        std::vector<Minute> minutes;
        int32_t high, low;  // of the dynamic quote, whose previous close is close
        std::vector<Filled> filled;
        // For an index the largest distance from the close is rounded up to a whole percent: 30 of
        // 2000 is 1.5, so 2 percent, giving 2040 and 1960. A flat day takes 10 percent with
        // fractions cut: 1234 gives 1357 and 1110. The volume limit is the largest xs, with 2
        // standing in when nothing traded.
        int priceMax, priceMin, volMax, volMin;
    } cases[] = {
        { "index with gaps: 0.4 % away gives exactly ±1 %", 0, 1000,
          { { 930, 1002, 100, 1001 }, { 931, 0, 0, 0 }, { 932, 996, 350, 0 }, { 933, 1004, 0, 1002 } }, 0, 0,
          { { 1002, 1001, 100, 100 }, { 1002, 1001, 100, 0 }, { 996, 1001, 350, 250 }, { 1004, 1002, 350, 0 } },
          1010, 990, 250, 1 },
        { "first minute without price or average takes the close", 0, 2000,
          { { 930, 0, 40, 0 }, { 931, 2030, 90, 2010 } }, 0, 0,
          { { 2000, 2000, 40, 40 }, { 2030, 2010, 90, 50 } }, 2040, 1960, 50, 1 },
        { "stock: previous close ± the farther of high and low", 5, 1000,
          { { 930, 1010, 500, 1005 }, { 931, 1020, 800, 1012 } }, 1050, 980,
          { { 1010, 1005, 500, 500 }, { 1020, 1012, 800, 300 } }, 1050, 950, 500, 1 },
        { "stock without high and low: 0 to twice the close", 5, 1000, { { 930, 1000, 10, 1000 } }, 0, 0,
          { { 1000, 1000, 10, 10 } }, 2000, 0, 10, 1 },
        { "flat index day: ±10 % of the close", 0, 1000,
          { { 930, 1000, 100, 1000 }, { 931, 1000, 200, 1000 } }, 0, 0,
          { { 1000, 1000, 100, 100 }, { 1000, 1000, 200, 100 } }, 1100, 900, 100, 1 },
        { "flat stock day", 5, 1234, { { 930, 1234, 100, 1234 } }, 1234, 1234,
          { { 1234, 1234, 100, 100 } }, 1357, 1110, 100, 1 },
        { "index without previous close: the empty scale", 0, 0,
          { { 930, 5, 100, 5 }, { 931, 7, 150, 6 } }, 0, 0,
          { { 5, 5, 100, 100 }, { 7, 6, 150, 50 } }, 0, 0, 100, 1 },
        { "day without volume: volume scale 1 to 2", 0, 1000,
          { { 930, 1001, 0, 1001 }, { 931, 999, 0, 1000 } }, 0, 0,
          { { 1001, 1001, 0, 0 }, { 999, 1000, 0, 0 } }, 1010, 990, 2, 1 },
    };
    // One chart serves the whole table, so a case also shows that nothing of the previous day's
    // scales survives a full answer.
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSecurity(1, c.type);
        sendDynamic(c.close, c.high, c.low, c.close);
        sendMinutes(c.close, c.minutes);
        ASSERT_TRUE(engine().stk_minute);
        const auto& mins = engine().stk_minute->mins;
        ASSERT_EQ(mins.size(), c.filled.size());
        for (size_t i = 0; i < mins.size(); ++i) {
            EXPECT_EQ(mins[i].price, c.filled[i].price) << i;
            EXPECT_EQ(mins[i].ave, c.filled[i].ave) << i;
            EXPECT_EQ(mins[i].vol, c.filled[i].vol) << i;
            EXPECT_EQ(mins[i].xs, c.filled[i].xs) << i;
        }
        EXPECT_EQ(chart->prciemaxvalue, c.priceMax);
        EXPECT_EQ(chart->priceminvalue, c.priceMin);
        EXPECT_EQ(chart->volmaxvalue, c.volMax);
        EXPECT_EQ(chart->volminvalue, c.volMin);
    }
}

TEST_F(RecalcTest, IncrementalAnswerIsCompletedLikeAFullOne)
{
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    openSecurity(1, 0);
    sendDynamic(1000, 0, 0, 1000);
    sendMinutes(1000, { { 930, 1003, 100, 1002 }, { 931, 1005, 300, 1003 } });
    chart->setUserInteractionEnabled(false);  // as the host leaves it on resigning
    // The answer starts again at 931, which replaces the record already held, so two and three
    // records make four. Minute 932 is empty and takes price and total from 931; 933 then trades
    // 400 - 300 = 100.
    sendMinutes(1000, { { 931, 1005, 300, 1003 }, { 932, 0, 0, 0 }, { 933, 1021, 400, 1010 } }, 1);
    const auto& mins = engine().stk_minute->mins;
    ASSERT_EQ(mins.size(), 4u);
    EXPECT_EQ(mins[2].price, 1005);
    EXPECT_EQ(mins[2].vol, 300);
    EXPECT_EQ(mins[2].xs, 0);
    EXPECT_EQ(mins[3].xs, 100);
    EXPECT_EQ(chart->prciemaxvalue, 1030);  // 2.1 % rounds up to 3 %
    EXPECT_EQ(chart->priceminvalue, 970);
    EXPECT_TRUE(chart->isUserInteractionEnabled());
}

TEST_F(RecalcTest, NothingIsComputedWithoutTheDynamicQuote)
{
    MinuteView* chart = makeChart<MinuteView>({ 0, 36, 201, 301 });
    openSecurity(1, 0);
    // A price of zero would be replaced by the close if the chart completed the record, so it
    // staying zero shows that the step was skipped.
    sendMinutes(1000, { { 930, 0, 100, 0 } });
    EXPECT_EQ(engine().stk_minute->mins[0].price, 0);
    EXPECT_EQ(chart->prciemaxvalue, 0);
    EXPECT_EQ(chart->volmaxvalue, 0);
}
