#include "ProgramEnd.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// qel whose thread of one name gets no memory (the test-only library preloaded makes its
// allocations fail, as a memory limit makes the next one fail on whichever thread asks): the
// program ends with the message and status 5, in order where the failure can be taken (its end
// made), at once where nothing is left to end it in order, never with "terminate called" and an
// abort.

namespace {

using testing_support::readFile;
using testing_support::TempDir;

TEST(ThreadOutOfMemory, EachThreadsFailureEndsTheProgramWithStatusFive)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string())
        + "verify_asan_link_order=0";
    const std::vector<std::string> trade { "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" };
    // The main thread is named after the program.
    const std::string main = "qel";
    // The first market answer, and the first screen shown (its log lines).
    const std::string firstAnswer = "QEL_FAIL_ALLOCATIONS_AFTER=--解析指数--";
    const std::string firstScreen = "QEL_FAIL_ALLOCATIONS_AFTER=qel: screen ";
    const std::string once = "QEL_FAIL_ALLOCATIONS_COUNT=1";
    const std::vector<std::string> lookup { "--lookup", "SH600103" };
    struct Case {
        std::string thread;
        const char* reaches;  // what of the run makes the thread allocate
        std::vector<std::string> environment, options;
        bool inOrder;  // the ordered end is made
        const char* also;  // more the output says, or null
    } cases[] = {
        { "qel-market", "the dispatch request", {}, {}, true, nullptr },
        { "qel-pages", "the network probe", {}, {}, true, nullptr },
        // The end's saves are still made by the lanes, each failing for want of memory.
        { "qel-save", "the first files of a new folder", {}, {}, true, "not saved: Cannot allocate memory" },
        { "qel-trade", "the demo account's trade entry", trade, { "--trade" }, true, nullptr },
        // Taken while the fonts are still set up (held until then), before the first screen.
        { main, "the first market answer, before the first screen", { firstAnswer, once, "QEL_HOLD_FONTS=--解析指数--" },
          lookup, true, nullptr },
        { main, "the first screen's next step", { firstScreen, once }, lookup, true, nullptr },
        // Nothing can take it there, nor will the end get any memory: said, and ended at once.
        { main, "its first steps", { "QEL_FAIL_ALLOCATIONS_AFTER=qel: starting" }, {}, false, nullptr },
        { main, "every step from the first screen on, the end's included", { firstScreen }, lookup, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread + ", " + c.reaches);
        TempDir folder;
        std::vector<std::string> environment { std::string("LD_PRELOAD=") + QEL_WRITE_FAULTS_PATH,
                                               "QEL_FAIL_ALLOCATIONS=" + c.thread, sanitizer };
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const std::string outputFile = folder.file("qel.output");
        auto qel = program_end::startHeadlessQel(folder.file("documents"), sim.dispatch(), outputFile, c.options,
                                                 environment);
        ASSERT_TRUE(qel->started());
        // Not asked to stop: the failure alone ends it.
        EXPECT_EQ(qel->stop(testing_support::kExitSeconds, 0), ProgramEnd::kOutOfResources)
            << readFile(outputFile);
        const std::string output = readFile(outputFile);
        const std::string said = c.thread == main ? "qel: out of memory; ending"
                                                  : "qel: out of memory on thread " + c.thread + "; ending";
        EXPECT_TRUE(contains(output, said)) << output;
        EXPECT_EQ(contains(output, "qel: stopped"), c.inOrder) << "the ordered end ran\n" << output;
        if (c.also) {
            EXPECT_TRUE(contains(output, c.also)) << output;
        }
        EXPECT_FALSE(contains(output, "terminate called")) << output;
        EXPECT_FALSE(contains(output, "Sanitizer")) << output;
    }
}

} // namespace
