#include "FontSetUp.h"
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

// qel whose font set-up never ends (the test-only library preloaded makes the font map's creation
// wait for ever, as under a memory limit): the start is given up at its bound, with a message and
// status 5, rather than hanging with no screen and no word.

namespace {

using testing_support::readFile;
using testing_support::TempDir;

TEST(FontsHeld, TheStartEndsAtItsBoundWithAMessageAndStatusFive)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    TempDir folder;
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> environment { std::string("LD_PRELOAD=") + QEL_WRITE_FAULTS_PATH, "QEL_HOLD_FONTS=1",
                                                 std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string())
                                                     + "verify_asan_link_order=0" };
    auto qel = program_end::startHeadlessQel(folder.file("documents"), sim.dispatch(), folder.file("qel.output"), {},
                                             environment);
    ASSERT_TRUE(qel->started());
    // Waited for no longer than the bound and the tests' patience: past it the start hangs.
    EXPECT_EQ(qel->stop(kFontSetUpBound + testing_support::kPatienceSeconds, 0), ProgramEnd::kOutOfResources)
        << readFile(folder.file("qel.output"));
    const std::string output = readFile(folder.file("qel.output"));
    EXPECT_TRUE(contains(output, "qel: the fonts were not set up within 20 s")) << output;
    EXPECT_FALSE(contains(output, "qel: screen ")) << "no screen laid out";
}

} // namespace
