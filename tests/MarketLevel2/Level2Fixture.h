/*
 * Gives the Level-2 tests an engine with known contents and a listener that turns callbacks into
 * short names. SetUp extends the quotes fixture: it attaches the listener, opens a security and
 * fills the day bars. A test then sends requests or delivers answers, and reads the engine's
 * fields beside the recorded names.
 */
#pragma once

#include "tests/MarketQuotes/QuotesFixture.h"

#include "Market/DataProvider/DataEngineOberverInterface.h"

#include <string>
#include <vector>

// Hears the answers of the Level-2 and capital-flow families, in order.
struct Level2Listener : DataEngineOberverInterface {
    // Names pile up in callback order, repeats included, until a test clears them, so both the
    // number and the order of answers can be checked. The callbacks ignore their pointer argument.
    std::vector<std::string> heard;
    void responseLevel2BuySellInfo(void*) override { heard.push_back("l2book"); }
    void responseDelegateQueue(void*) override { heard.push_back("queue"); }
    void responseLevel2DDX(void*) override { heard.push_back("ddx"); }
    void responseLevel2DDY(void*) override { heard.push_back("ddy"); }
    void responseLevel2DDZ(void*) override { heard.push_back("ddz"); }
    void responseLevel2MinDDX(void*) override { heard.push_back("minddx"); }
    void responseLevel2MinDiffer(void*) override { heard.push_back("mindiffer"); }
    void responseLevel2BuySellVol(void*) override { heard.push_back("minvol"); }
    void responseLevel2Scatter(void*) override { heard.push_back("scatter"); }
    void responseStockScatter(void*) override { heard.push_back("stockscatter"); }
    void responseCapitalLine(void*) override { heard.push_back("capline"); }
    void responseIndexGX(void*) override { heard.push_back("indexgx"); }
    void responseCapitalInfo(void*) override { heard.push_back("capinfo"); }
    void responseIndexBigInfo(void*) override { heard.push_back("indexbig"); }
    void responseBSPoint(void*) override { heard.push_back("bs"); }
    void responseInfoMineTime(void*) override { heard.push_back("infotime"); }
    void responseStockEXRight(void*) override { heard.push_back("exright"); }
    void responseNoData() override { heard.push_back("nodata"); }
};

// The quotes engine fixture with 120 dated day bars (bar i dated 20250000 + 10 i) and the open
// security "SZ000017" with two decimals.
class Level2Test : public QuotesTest {
protected:
    static constexpr int kBars = 120;
    // Dates rise with the index, as bar 30 gives 20250300 and the last one, bar 119, gives
    // 20251190. They need not be calendar days: bar 0 is 20250000.
    static int dateOf(int bar) { return 20250000 + 10 * bar; }

    void SetUp() override
    {
        QuotesTest::SetUp();
        engine.observer.attachObserver(&level2);
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = "SZ000017";
        engine.securitystaticlist->median = 2;
        holdBars(kBars);
    }
    void TearDown() override
    {
        // Detached first, since this listener is a member of the derived fixture and is destroyed
        // before the inherited engine.
        engine.observer.deatchObserver(&level2);
        QuotesTest::TearDown();
    }

    void holdBars(int count)
    {
        // Replaces whatever bars were held, so a second call with a smaller count leaves no old
        // bars behind.
        engine.stk_kline.assign(size_t(count), KLineItem {});
        for (int i = 0; i < count; ++i) {
            engine.stk_kline[size_t(i)].date = dateOf(i);
            engine.stk_kline[size_t(i)].ktype = 7;
        }
    }

    Level2Listener level2;
};
