#include "Market/DataProvider/DataEngine.h"
#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"

#include <memory>

namespace {

template <typename T>
std::shared_ptr<T> computed(const KLineSeries& bars, int cycle)
{
    auto line = std::make_shared<T>();
    line->m_klines = &bars;
    line->calculate(cycle);
    return line;
}

} // namespace

// Lives with the indicators so that the engine's library does not need to know them.
void DataEngine::_calcKTech(int cycle)
{
    m_ma = computed<CMA>(stk_kline, cycle);
    m_cci = computed<CCCI>(stk_kline, cycle);
    m_bias = computed<CBIAS>(stk_kline, cycle);
    m_rsi = computed<CRSI>(stk_kline, cycle);
    m_kdj = computed<CKDJ>(stk_kline, cycle);
    m_macd = computed<CMACD>(stk_kline, cycle);
    m_vol = computed<CVolume>(stk_kline, cycle);
}
