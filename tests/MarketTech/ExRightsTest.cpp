/*
 * Checks when the indicators read a bar's ex-rights close instead of its raw close. The fixture
 * works on the one shared DataEngine, whose adjustment mode and stock type steer the choice, and
 * puts both back after each test so that later tests see them unchanged. One test drives a CMA
 * directly over the fixture's bars through a table of modes, types and cycles. The other lets
 * KLineIndicators rebuild its lines over the bars the engine holds.
 */
#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/KLineIndicators.h"

#include <gtest/gtest.h>

namespace {

struct ExRights : ::testing::Test {
    DataEngine& engine = DataEngine::Instance();
    int savedMode = engine.stockERType, savedType = engine.stk_type;
    KLineSeries bars;

    void SetUp() override
    {
        // The two closes differ by a factor of ten, so an average tells which column was read: the
        // last dMA1 is (1000 + 2000 + 3000) / 3 = 2000 raw and 200 adjusted.
        bars.resize(3);
        for (int i = 0; i < 3; ++i) {
            bars[i].close = 1000 * (i + 1);
            bars[i].erclose = 100 * (i + 1);
            bars[i].vol = 7;
        }
    }
    void TearDown() override
    {
        engine.stockERType = savedMode;
        engine.stk_type = savedType;
    }
    float lastMA(int cycle)
    {
        CMA ma;
        ma.m_klines = &bars;
        ma.calculate(cycle);
        return ma.getValue(2)->dMA1;
    }
};

} // namespace

TEST_F(ExRights, DayBarsOfAnAdjustedStockUseTheAdjustedClose)
{
    struct Case { int mode, type, cycle; float ma; };
    const Case cases[] = {
        { 0, 1, 7, 200 },    // forward adjustment, day bars: erclose
        { 1, 1, 7, 200 },    // backward too
        { 2, 1, 7, 2000 },   // no adjustment chosen
        { 0, 0, 7, 2000 },   // type 0 (an index) never adjusts
        { 0, 8, 7, 2000 },   // nor type 8
        { 0, 1, 8, 2000 },   // week bars never adjust
        { 0, 1, 0, 2000 },   // the K-line answers recompute with cycle 0
    };
    for (const Case& c : cases) {
        engine.stockERType = c.mode;
        engine.stk_type = c.type;
        EXPECT_FLOAT_EQ(lastMA(c.cycle), c.ma) << c.mode << " " << c.type << " " << c.cycle;
    }
}

TEST_F(ExRights, CalcKTechReplacesEveryIndicatorOverTheHeldBars)
{
    engine.stk_kline = bars;
    KLineIndicators::of(engine).recompute(0);
    ASSERT_TRUE(KLineIndicators::of(engine).m_ma && KLineIndicators::of(engine).m_vol && KLineIndicators::of(engine).m_macd && KLineIndicators::of(engine).m_kdj && KLineIndicators::of(engine).m_rsi
                && KLineIndicators::of(engine).m_bias && KLineIndicators::of(engine).m_cci);
    EXPECT_EQ(KLineIndicators::of(engine).m_ma->m_klines, &engine.stk_kline);
    EXPECT_FLOAT_EQ(KLineIndicators::of(engine).m_ma->getValue(2)->dMA1, 2000);
    EXPECT_FLOAT_EQ(KLineIndicators::of(engine).m_vol->getValue(2)->dVol1, 7);
    // Day bars of an adjusted stock: every indicator reads the ex-rights columns.
    engine.stockERType = 0;
    engine.stk_type = 1;
    KLineIndicators::of(engine).recompute(7);
    EXPECT_FLOAT_EQ(KLineIndicators::of(engine).m_ma->getValue(2)->dMA1, 200);
    // The first bar starts the average at its price in thousandths: erclose 100 / 1000 = 0.1,
    // where the raw close would give 1.
    EXPECT_FLOAT_EQ(KLineIndicators::of(engine).m_macd->getValue(0)->dEMA1, 0.1f);
    EXPECT_FLOAT_EQ(KLineIndicators::of(engine).m_vol->getValue(2)->dVol1, 7);
    // Kept to show that recompute puts another line in place even when no bars are held; that line
    // has no value for bar 0.
    auto old = KLineIndicators::of(engine).m_ma;
    engine.stk_kline.clear();
    KLineIndicators::of(engine).recompute(0);
    EXPECT_NE(KLineIndicators::of(engine).m_ma, old);
    EXPECT_EQ(KLineIndicators::of(engine).m_ma->getValue(0), nullptr);
}
