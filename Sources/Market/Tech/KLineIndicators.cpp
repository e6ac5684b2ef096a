/*
 * Keeps one set of seven indicators per engine and rebuilds it from the engine's bars. install
 * hooks the rebuild into the engine's answers, of finds or makes the engine's set, and recompute
 * fills the shared price columns once before each indicator computes from them.
 */
#include "Market/Tech/KLineIndicators.h"

#include "Market/Tech/CBIAS.h"
#include "Market/Tech/CCCI.h"
#include "Market/Tech/CKDJ.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/CMACD.h"
#include "Market/Tech/CRSI.h"
#include "Market/Tech/CVolume.h"
#include "Market/Tech/TechPrices.h"

namespace {

template <typename T>
std::shared_ptr<T> computed(const KLineSeries& bars, const TechPrices& prices)
{
    // m_klines points at the engine's own series, so the line may read its bars only while that
    // series lives.
    auto line = std::make_shared<T>();
    line->m_klines = &bars;
    line->compute(prices);
    return line;
}

} // namespace

KLineIndicators::KLineIndicators(const DataEngine& engine) : m_engine(engine) {}

void KLineIndicators::install()
{
    DataEngine::techAfterAnswer = [](DataEngine& engine) { of(engine).recompute(0); };
}

// Defined here because destroying the unique_ptr member needs TechPrices as a complete type.
KLineIndicators::~KLineIndicators() = default;

KLineIndicators& KLineIndicators::of(const DataEngine& engine)
{
    if (!engine.m_ktech)
        engine.m_ktech = std::make_unique<KLineIndicators>(engine);
    return static_cast<KLineIndicators&>(*engine.m_ktech);
}

void KLineIndicators::recompute(int cycle)
{
    if (!m_prices)
        m_prices = std::make_unique<TechPrices>();
    const KLineSeries& bars = m_engine.stk_kline;
    TechPrices& prices = *m_prices;
    prices.fill(bars, TechLine::useExRightsPrices(cycle, m_engine.stockERType, m_engine.stk_type));
    // New objects replace the old ones, so whoever still holds an earlier pointer keeps the
    // earlier values.
    m_ma = computed<CMA>(bars, prices);
    m_cci = computed<CCCI>(bars, prices);
    m_bias = computed<CBIAS>(bars, prices);
    m_rsi = computed<CRSI>(bars, prices);
    m_kdj = computed<CKDJ>(bars, prices);
    m_macd = computed<CMACD>(bars, prices);
    m_vol = computed<CVolume>(bars, prices);
}

void KLineIndicators::clear()
{
    m_ma.reset();
    m_bias.reset();
    m_cci.reset();
    m_kdj.reset();
    m_macd.reset();
    m_rsi.reset();
}
