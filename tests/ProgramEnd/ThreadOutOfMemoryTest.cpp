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

// qel whose thread of one name gets no memory (the test-only library preloaded makes every
// allocation there fail, as a memory limit makes the next one fail on whichever thread asks): the
// program ends as when its main loop runs out, in order, with the message and status 5, never
// with "terminate called" and an abort.

namespace {

using testing_support::readFile;
using testing_support::TempDir;

TEST(ThreadOutOfMemory, EachThreadsFailureEndsTheProgramInOrderWithStatusFive)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string())
        + "verify_asan_link_order=0";
    const std::vector<std::string> trade { "QEL_DEMO_TRADE=云岫证券,13800138000,123456,0101,10086001,111111" };
    struct Case {
        const char* thread;
        const char* reaches;  // what of the run makes the thread allocate
        std::vector<std::string> environment, options;
        const char* also;  // more the output says, or null
    } cases[] = {
        { "qel-market", "the dispatch request", {}, {}, nullptr },
        { "qel-pages", "the network probe", {}, {}, nullptr },
        // The end's saves are still made by the lanes, each failing for want of memory.
        { "qel-save", "the first files of a new folder", {}, {}, "not saved: Cannot allocate memory" },
        { "qel-trade", "the demo account's trade entry", trade, { "--trade" }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.thread) + ", " + c.reaches);
        TempDir folder;
        std::vector<std::string> environment { std::string("LD_PRELOAD=") + QEL_WRITE_FAULTS_PATH,
                                               std::string("QEL_FAIL_ALLOCATIONS=") + c.thread, sanitizer };
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const std::string outputFile = folder.file("qel.output");
        auto qel = program_end::startHeadlessQel(folder.file("documents"), sim.dispatch(), outputFile, c.options,
                                                 environment);
        ASSERT_TRUE(qel->started());
        // Not asked to stop: the failure alone ends it.
        EXPECT_EQ(qel->stop(testing_support::kExitSeconds, 0), ProgramEnd::kOutOfResources)
            << readFile(outputFile);
        const std::string output = readFile(outputFile);
        EXPECT_TRUE(contains(output, std::string("qel: out of memory on thread ") + c.thread + "; ending")) << output;
        EXPECT_TRUE(contains(output, "qel: stopped")) << "the ordered end ran\n" << output;
        if (c.also) {
            EXPECT_TRUE(contains(output, c.also)) << output;
        }
        EXPECT_FALSE(contains(output, "terminate called")) << output;
        EXPECT_FALSE(contains(output, "Sanitizer")) << output;
    }
}

} // namespace
