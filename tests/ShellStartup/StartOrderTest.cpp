#include "tests/Support/Patience.h"
#include "tests/Support/ShellFixture.h"

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Core/ThreadFailure.h"
#include "FontSetUp.h"

#include <chrono>
#include <functional>
#include <future>
#include <new>

namespace {

// The start with the fonts set up on their thread: until they are, the loop takes only posted
// work (the socket threads' answers), never a pass (no timer, no layout).
class StartOrder : public ShellTest {
protected:
    StartOrder()
    {
        passToken = base::RunLoop::main().addPassObserver([this] { ++passes; });
    }
    ~StartOrder() override { base::RunLoop::main().removePassObserver(passToken); }

    // An answer as a socket thread hands it over, with the tag of the request it answers; then
    // is what comes next.
    void handOver(int datatype, const Bytes& payload, std::function<void()> then)
    {
        base::RunLoop::main().post([this, datatype, payload, then = std::move(then)] {
            const Bytes packet = answer(StubNet::sent.back()[0], datatype, payload);
            engine.procResponse(packet.data(), int(packet.size()), nullptr);
            then();
        });
    }

    int passToken { 0 };
    int passes { 0 };
};

TEST_F(StartOrder, MarketRequestGoesOutWhileTheFontsAreHeld)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Held until the posted work below lets it go: a start that waited for the fonts first would
    // wait out the patience and find them failed.
    FontSetUp fonts([released] {
        return released.wait_for(std::chrono::duration<double>(testing_support::kPatienceSeconds))
               == std::future_status::ready;
    });
    std::vector<int> sentWhileHeld;
    int passesWhileHeld = -1;
    bool overWhileHeld = true;
    // The dispatch answer, then the market answer to the request it sent, each handed over in turn.
    handOver(1000, serverList(""), [&] {
        sentWhileHeld = sentTypes();
        handOver(2207, indexAnswer(), [&] {
            base::RunLoop::main().post([&] {
                passesWhileHeld = passes;
                overWhileHeld = fonts.over();
                release.set_value();
            });
        });
    });

    ASSERT_TRUE(launchBesideFonts(*app, fonts));
    EXPECT_FALSE(overWhileHeld);
    EXPECT_EQ(sentWhileHeld, (std::vector<int> { 1000, 2207 })) << "the market request follows the dispatch answer";
    EXPECT_EQ(passesWhileHeld, 0) << "nothing laid out before the fonts";
    EXPECT_EQ(engine.progFlag, 10) << "the market answer is taken too";
    EXPECT_TRUE(host.navigationStack().empty());

    host.step(1);
    host.finishAnimations();
    EXPECT_GT(passes, 0);
    EXPECT_EQ(stack().size(), 1u) << "the first screen comes once the fonts are there";
}

TEST_F(StartOrder, FontsThatCannotBeSetUpEndTheStartBeforeAnyLayout)
{
    FontSetUp fonts([] { return false; });
    EXPECT_FALSE(launchBesideFonts(*app, fonts));
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(sentTypes(), std::vector<int> { 1000 }) << "the first request is out all the same";
}

// A set-up that runs out of memory on its thread hands that over, as every thread of the program
// does: the start ends with it (said as such, status 5), before any layout, never with an abort.
TEST_F(StartOrder, FontsWithoutMemoryEndTheStartWithTheFailureHandedOver)
{
    FontSetUp fonts([]() -> bool { throw std::bad_alloc(); });
    EXPECT_FALSE(launchBesideFonts(*app, fonts));
    EXPECT_EQ(passes, 0);
    char words[160] = "";
    EXPECT_TRUE(base::takeHandedFailure(words, sizeof words));
    EXPECT_STREQ(words, "out of memory on thread qel-fonts");
    base::RunLoop::main().takeStopRequest();
}

// A font set-up that never ends (the font library waiting for memory or a thread it will not
// get) holds the start for its bound on the loop's clock, no longer: it is given up, and the start
// ends before any layout.
TEST_F(StartOrder, FontsThatNeverFinishAreGivenUpAtTheBound)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FontSetUp fonts([released] {
        released.wait();
        return true;
    });
    base::ManualClock& clock = host.clock();
    const double start = clock.now();
    bool waitingJustBefore = false;
    // Time passes while the main loop waits for answers: just before the bound, then at it.
    base::RunLoop::main().post([&] {
        clock.set(start + kFontSetUpBound - 0.5);
        base::RunLoop::main().post([&] {
            waitingJustBefore = !fonts.over();
            clock.set(start + kFontSetUpBound);
            base::RunLoop::main().post([] {});
        });
    });

    EXPECT_FALSE(launchBesideFonts(*app, fonts));
    EXPECT_TRUE(waitingJustBefore) << "not given up before its bound";
    EXPECT_TRUE(fonts.givenUp());
    EXPECT_TRUE(fonts.over());
    EXPECT_FALSE(fonts.ready()) << "never waited for again";
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(sentTypes(), std::vector<int> { 1000 });
    release.set_value();
}

} // namespace
