#pragma once

#include "Market/DataProvider/DataEngine.h"

#include <memory>

class CMA;
class CCCI;
class CBIAS;
class CRSI;
class CKDJ;
class CMACD;
class CVolume;
class TechPrices;

// The seven indicators over an engine's K-line bars, kept with the engine: recomputed after every
// K-line answer and when a chart changes its cycle, dropped with the bars.
class KLineIndicators final : public KTechHolder {
public:
    explicit KLineIndicators(const DataEngine& engine);
    ~KLineIndicators() override;

    // The engine's set, made on first use.
    static KLineIndicators& of(const DataEngine& engine);
    // From now on every K-line answer of any engine recomputes its set (the program's start calls
    // it; a program or test that never does has the answers leave the indicators be).
    static void install();

    // Recomputes the seven over the engine's bars for the chart's cycle (ex-rights prices on the
    // day bars of an adjusted stock).
    void recompute(int cycle);
    // The bars went: all but the volume averages, which the next answer replaces.
    void clear() override;

    std::shared_ptr<CMA> m_ma;
    std::shared_ptr<CCCI> m_cci;
    std::shared_ptr<CBIAS> m_bias;
    std::shared_ptr<CRSI> m_rsi;
    std::shared_ptr<CKDJ> m_kdj;
    std::shared_ptr<CMACD> m_macd;
    std::shared_ptr<CVolume> m_vol;

private:
    const DataEngine& m_engine;
    // The bar columns the seven share, kept between recalculations for their storage.
    std::unique_ptr<TechPrices> m_prices;
};
