#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/MarketCommands.h"
#include "Market/Tech/CMA.h"
#include "Market/Tech/KLineIndicators.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A day K-line answer of three bars closing at 10, 11 and 12.
Bytes dayBars(uint8_t tag)
{
    Bytes payload;
    put8(payload, 0);
    put16(payload, 3);
    for (int i = 0; i < 3; ++i)
        for (int v : { 20261201 + i, 10 + i, 10 + i, 10 + i, 10 + i, 100, 1000 })
            put32(payload, v);
    return answer(tag, marketcmd::kKline, payload);
}

TEST(StaticStart, AKLineAnswerAfterTheStartHasItsIndicatorsComputed)
{
    DataEngine& engine = DataEngine::Instance();
    engine.setNetSocketCalls(StubNet::quiet());
    ui::HeadlessHost host;
    auto app = std::make_unique<Qel_IphoneAppDelegate>(host.window());

    const Bytes packet = dayBars(uint8_t(engine.__ctag & 0x3F));
    engine.procResponse(packet.data(), int(packet.size()), nullptr);

    ASSERT_EQ(engine.stk_kline.size(), 3u);
    // Made by the answer's recomputation, not by this test's look.
    ASSERT_TRUE(engine.m_ktech);
    const KLineIndicators& set = KLineIndicators::of(engine);
    ASSERT_TRUE(set.m_ma && set.m_macd && set.m_kdj && set.m_rsi && set.m_bias && set.m_cci && set.m_vol);
    ASSERT_NE(set.m_ma->getValue(2), nullptr);
    EXPECT_FLOAT_EQ(set.m_ma->getValue(2)->dMA1, 11.0f);

    app.reset();
    QelViewControllerMgr::releaseInstance();
}

} // namespace
