/*
 * Asks a data engine for five things in turn and prints what comes back. start() sends the first
 * request; each response method prints if its answer belongs to the current step, and answered()
 * then moves on and sends the next request, until onFinished is called. Nothing here sets a time
 * limit, so a step with no answer holds the tour.
 */
#include "HeadlessTour.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/KLineItem.h"
#include "Market/DataProvider/StkMinute.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

HeadlessTour::HeadlessTour(DataEngine& engine, std::string code) : m_engine(engine), m_code(std::move(code))
{
    m_engine.observer.attachObserver(this);
    // Taken from the member, since the argument has been moved from. The steps keep this pointer,
    // so m_code must not change afterwards.
    const char* c = m_code.c_str();
    m_steps = {
        { "index", [this] { m_engine.requestIndex(); } },
        { "dynamic", [this, c] { m_engine.requestDynamic(c); } },
        { "minute", [this, c] { m_engine.requestMinute(c); } },
        { "kline", [this, c] { m_engine.requestKline(c, 7, 0, 60); } },
        // Shanghai A shares, default columns, by change, highest first.
        { "list", [this] { m_engine.requestStockList(0, 509, 1, 0, 0, 5); } },
    };
}

HeadlessTour::~HeadlessTour()
{
    // The engine has known this object as an observer since the constructor, and must not call it
    // once it is gone.
    m_engine.observer.deatchObserver(this);
}

void HeadlessTour::start()
{
    if (m_started)
        return;
    m_started = true;
    next();
}

void HeadlessTour::next()
{
    std::fflush(stdout);
    if (!finished())
        m_steps[m_step].ask();
    else if (onFinished)
        onFinished();
}

bool HeadlessTour::expecting(std::string_view answer) const
{
    // The finished() test has to come before the index into m_steps, which would be past the end
    // after the last step.
    return m_started && !finished() && answer == m_steps[m_step].answer;
}

void HeadlessTour::answered(std::string_view answer)
{
    if (!expecting(answer))
        return;
    // The step moves on before the next request goes out, so an answer arriving during that call
    // already finds its own step current.
    ++m_step;
    next();
}

void HeadlessTour::responseIndex(void*)
{
    if (expecting("index")) {
        for (IndexItem& item : m_engine.indexlist)
            std::printf("index: %s %s %s\n", item.getIndexNameString().c_str(), item.getPriceString().c_str(),
                        item.getZFString().c_str());
    }
    answered("index");
}

void HeadlessTour::responseDynamic(void*)
{
    if (expecting("dynamic") && m_engine.stk_dynamic) {
        Stkdynamic& d = *m_engine.stk_dynamic;
        std::printf("quote: %s last %s change %s (%s) volume %s\n", m_code.c_str(), d.getNewPriceString().c_str(),
                    d.getZDString().c_str(), d.getZFString().c_str(), d.getVolString().c_str());
    }
    // Called even when there was nothing to print, so an empty answer doesn't stop the tour.
    answered("dynamic");
}

void HeadlessTour::responseMinute(int32_t)
{
    if (expecting("minute") && m_engine.hasMinuteData()) {
        auto& mins = m_engine.stk_minute->mins;
        std::printf("intraday: %zu minutes, %s at %s\n", mins.size(), mins.back().getPriceString().c_str(),
                    mins.back().getTimeString().c_str());
    }
    answered("minute");
}

void HeadlessTour::responseKline(void*)
{
    if (expecting("kline") && !m_engine.stk_kline.empty()) {
        const int last = int(m_engine.stk_kline.size()) - 1;
        KLineItem& bar = m_engine.stk_kline.back();
        std::printf("day bars: %d, last %s close %s", last + 1, bar.getDateString().c_str(), bar.getCloseString().c_str());
        // The averages in the close's own scale: the bar's integer over the value it shows.
        const std::string& close = bar.getCloseString();
        const size_t point = close.find('.');
        const int decimals = point == std::string::npos ? 0 : int(close.size() - point - 1);
        const double shown = std::atof(close.c_str());
        const MA_VALUE* ma = KLineIndicators::of(m_engine).m_ma ? KLineIndicators::of(m_engine).m_ma->getValue(last) : nullptr;
        // Without an average, or with a close shown as 0, there is no scale to divide by, and the
        // line ends after the close.
        if (ma && shown > 0) {
            // Integer units per shown unit: a close of 12340 shown as 12.34 gives 1000, and an
            // average of 12300 then prints as 12.30.
            const double unit = bar.close / shown;
            std::printf(" MA5 %.*f MA10 %.*f", decimals, ma->dMA1 / unit, decimals, ma->dMA2 / unit);
        }
        std::printf("\n");
    }
    answered("kline");
}

void HeadlessTour::responseList(void*)
{
    if (expecting("list")) {
        for (StockList& row : m_engine.stocklistlist)
            std::printf("ranking: %s %s %s %s\n", row.getStockCodeString().c_str(), row.getStockNameString().c_str(),
                        row.getNewPriceString().c_str(), row.getZFString().c_str());
    }
    answered("list");
}
