#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/TechPrices.h"

#include <memory>

namespace {

template <typename T>
std::shared_ptr<T> computed(const KLineSeries& bars, const TechPrices& prices)
{
    auto line = std::make_shared<T>();
    line->m_klines = &bars;
    line->compute(prices);
    return line;
}

// Linked in, the indicators take their place in the engine at once, so test programs and tools
// get the engine as the program has it (the delegate installs them too: a static link keeps only
// the objects something names).
[[maybe_unused]] const bool kKTechInstalled = (DataEngine::installKTech(), true);

} // namespace

void DataEngine::installKTech()
{
    kTechAfterAnswer = [](DataEngine& engine) { engine._calcKTech(0); };
}

// Lives with the indicators so that the engine's library does not need to know them.
void DataEngine::_calcKTech(int cycle)
{
    if (!m_techPrices)
        m_techPrices = std::make_shared<TechPrices>();
    TechPrices& prices = *m_techPrices;
    prices.fill(stk_kline, TechLine::useExRightsPrices(cycle, stockERType, stk_type));
    m_ma = computed<CMA>(stk_kline, prices);
    m_cci = computed<CCCI>(stk_kline, prices);
    m_bias = computed<CBIAS>(stk_kline, prices);
    m_rsi = computed<CRSI>(stk_kline, prices);
    m_kdj = computed<CKDJ>(stk_kline, prices);
    m_macd = computed<CMACD>(stk_kline, prices);
    m_vol = computed<CVolume>(stk_kline, prices);
}
