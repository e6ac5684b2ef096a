#include "HeadlessTour.h"
#include "HeadlessTrade.h"
#include "ServerListStartup.h"

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Both engines, without any screen, walk through a user's first minute against qel-sim: the
// server list, the index row, a quote, its intraday minutes and day K-lines, a ranking page, and
// then the trade login of the demo customer with its cash and holdings.
TEST(EngineTour, BothEnginesAnswerAUsersFirstMinuteAgainstTheSimulator)
{
    testing_support::TempDir folder;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder);
    ASSERT_TRUE(sim.started());
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);

    testing::internal::CaptureStdout();
    ServerListStartup startup(DataEngine::Instance());
    HeadlessTour tour(DataEngine::Instance(), "SH600103");
    HeadlessTrade trade(TradeDataEngine::Instance(), "云岫证券,13800138000,123456,0101,10086001,111111");
    bool done = false;
    tour.onFinished = [&] { trade.start([&] { done = true; }); };
    startup.onStarted = [&] { tour.start(); };
    startup.start();
    base::RunLoop::main().runUntil([&] { return done; }, 60);
    const std::string printed = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(done) << printed << sim.errors();
    for (const char* line : { "index: 沪指 ", "quote: SH600103 last ", "intraday: ", "day bars: 60, last ", "ranking: ",
                              "trade: keys exchanged", "trade: logged in, 2 shareholder accounts", "trade: cash ",
                              "trade: holding " })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_EQ(printed.find("111111"), std::string::npos) << "no password is printed";
}
