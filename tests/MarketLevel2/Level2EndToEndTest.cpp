#include "Level2Fixture.h"

#include "Core/RunLoop.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

namespace {

// The engine, through the socket thread and the intake, behind its session prefix: the Level-2
// answers stand at the same minute as the intraday chart.
TEST(Level2EndToEnd, SessionWithTheRightFollowsAStock)
{
    testing_support::TempDir folder;
    // A subscriber session holding every right.
    testing_support::SimProcess simulator(QEL_SIM_PATH, folder, { "--seed", "1", "--level2-session", "77" });
    const int port = simulator.port("market");
    ASSERT_GT(port, 0) << simulator.errors();
    const char* code = "SH600103";
    auto& loop = base::RunLoop::main();
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", uint16_t(port)), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        DataEngine::setReceivingEngine(&engine);
        // The session given on the connection open (a new one would start with the silent login).
        engine.doSendRequest();
        engine.cur_sessionid = 77;
        Level2Listener level2;
        QuoteListener quotes;
        engine.observer.attachObserver(&level2);
        engine.observer.attachObserver(&quotes);
        auto heard = [](const std::vector<std::string>& list, const char* name) {
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = code;
        engine.beginGroupPack();
        engine.requestBuySell(code);
        engine.requestLevel2BuySellInfo(code);
        engine.requestMinute(code);
        engine.requestLevel2MinDDX(code);
        engine.requestLevel2BuySellVol(code);
        engine.endGroupPack();
        ASSERT_TRUE(loop.runUntil([&] {
            return heard(quotes.heard, "minute0") && heard(level2.heard, "l2book") && heard(level2.heard, "minddx")
                && heard(level2.heard, "minvol");
        }, testing_support::kPatienceSeconds)) << simulator.errors();

        ASSERT_TRUE(engine.l2exbuysellinfo);
        ASSERT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist.size(), 20u);
        EXPECT_EQ(engine.l2exbuysellinfo->count, 10);
        EXPECT_GT(engine.l2exbuysellinfo->L2Exbuyselllist[0].price, engine.l2exbuysellinfo->L2Exbuyselllist[5].price);
        ASSERT_TRUE(engine.stk_minute);
        // One clock for quotes and Level-2 data (a minute may tick between the two answers).
        const int minutes = int(engine.stk_minute->mins.size());
        EXPECT_GE(engine.minddx_count, minutes);
        EXPECT_LE(engine.minddx_count, minutes + 1);
        EXPECT_EQ(int(engine.level2minbuysellvollist.size()), engine.minddx_count);

        engine.observer.deatchObserver(&level2);
        engine.observer.deatchObserver(&quotes);
        testing_support::endNetThread();
        DataEngine::setReceivingEngine(nullptr);
    }
    ClearServerInfo();
    loop.reset();
}

} // namespace
