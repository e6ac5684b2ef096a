#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Hosts/HeadlessHost.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"
#include "UI/Label.h"
#include "Qel_IphoneAppDelegate.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/DocumentsFolder.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

// qel-sim's faults from seed 136 damage the first answer of the dispatch server: a header whose
// length claims more than ever follows. The watchdog's repeat goes out on a new connection and is
// read from its first byte, so start-up goes on; the manual clock stands in for the waits.
TEST(DamagedDispatchAnswer, StartUpCompletesOnTheRetry)
{
    base::log::setSystemEnabled(false);
    testing_support::TempDir folder;
    testing_support::DocumentsFolder documents;
    testing_support::SimProcess sim(QEL_SIM_PATH, folder, { "--login-notice", "", "--faults", "136:0.3" });
    const int dispatch = sim.port("dispatch");
    ASSERT_GT(dispatch, 0) << sim.errors();
    setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);

    ui::HeadlessHost host;
    host.setInstantAnimations(true);
    DataEngine& engine = DataEngine::Instance();
    base::RunLoop& loop = base::RunLoop::main();
    {
        Qel_IphoneAppDelegate app(host.window());
        host.launch(&app);
        ASSERT_TRUE(loop.runUntil([&] { return engine.receivedByteCount() > 0; }, testing_support::kPatienceSeconds))
            << sim.errors();
        loop.runUntil([] { return false; }, 0.5);  // the rest of the damaged answer
        EXPECT_TRUE(engine.unfinishedPacketWaiting());
        EXPECT_TRUE(engine.bInitStatus) << "no server list yet";
        EXPECT_EQ(app.progTip->text(), "初始化中...");

        // From here on every answer comes whole.
        ASSERT_TRUE(sim.signal(SIGUSR1));
        ASSERT_TRUE(testing_support::waitFor([&] { return contains(sim.errors(), "faults stopped"); },
                                             testing_support::kPatienceSeconds))
            << sim.errors();
        host.step(29.9);
        EXPECT_TRUE(engine.bInitStatus) << "the repeat waits for the watchdog";
        host.step(0.2);
        ASSERT_TRUE(loop.runUntil([&] { return !engine.bInitStatus; }, testing_support::kPatienceSeconds))
            << "the repeat's answer was read\n" << sim.errors();
        EXPECT_FALSE(engine.unfinishedPacketWaiting());

        // The later steps follow on the progress timer, each once qel-sim's answer is in: however
        // long the answers take, not a count of passes.
        const auto answersDue = std::chrono::steady_clock::now()
                                + std::chrono::duration<double>(testing_support::kPatienceSeconds);
        while (engine.bInit && std::chrono::steady_clock::now() < answersDue) {
            loop.runUntil([&] { return !engine.bInit; }, 0.05);
            host.step(0.05);
        }
        EXPECT_FALSE(engine.bInit) << "start-up ended at step " << engine.progFlag;
        for (int pass = 0; pass < 100 && app.welcomeV; ++pass) {
            loop.runUntil([&] { return !app.welcomeV; }, 0.05);
            host.step(0.1);
        }
        EXPECT_EQ(app.welcomeV, nullptr) << "the progress screen gave way to the first screen";
    }
    QelViewControllerMgr::releaseInstance();
    EXPECT_EQ(sim.stop(), 0);
}
