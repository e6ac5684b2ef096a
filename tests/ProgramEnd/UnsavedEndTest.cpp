#include "Foundation/PropertyList.h"
#include "ProgramEnd.h"
#include "Util/SavedFiles.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// qel whose saves fail or never finish (the test-only qel-write-faults library, preloaded, makes
// the system calls of one file's saves fail or hang, as a full disk, a folder closed to us or a
// hung network folder do): the end says which file was not saved and why, and ends with status
// 6, never 0; a second stop signal ends a held end at once. And a library dying in the layout
// that shows a change: the change is on disk.

namespace unsaved_end {

using testing_support::readFile;
using testing_support::TempDir;

// The history file of the broker qel-sim's dispatch names ("ZQ" and its code 8).
const std::string kHistory = SavedFiles::name(SavedFileId::History, "ZQ8");

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What the preloaded faults need in qel's environment: the library, its settings, and a
// sanitizer runtime that lets a preloaded library go first.
std::vector<std::string> withFaults(const std::string& setting)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return { std::string("LD_PRELOAD=") + QEL_WRITE_FAULTS_PATH, setting,
             std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) + "verify_asan_link_order=0" };
}

struct QelRun {
    TempDir folder;
    std::unique_ptr<testing_support::ChildProcess> qel;

    std::string documents() const { return folder.file("documents"); }
    std::string output() const { return readFile(folder.file("qel.output")); }
    std::string firstHistoryCode() const
    {
        const fnd::plist::Value list = fnd::plist::readFile(documents() + "/" + kHistory);
        return list.size() > 0 ? list.at(0).toString() : std::string();
    }
    // Started on a lookup of code; true once its output holds `until` (by default: the chart
    // was shown).
    bool start(int dispatch, const std::string& code, const std::vector<std::string>& environment,
               const std::string& until = "qel: screen 12 ")
    {
        qel = program_end::startHeadlessQel(documents(), dispatch, folder.file("qel.output"), { "--lookup", code },
                                            environment);
        return qel->started() && testing_support::waitFor([this, &until] { return contains(output(), until); }, 120);
    }
};

struct FailingWrite {
    const char* name;
    const char* writes;
    const char* reason;
};

TEST(UnsavedEnd, AnEndWhoseSaveFailsSaysWhichFileAndWhyAndEndsWithItsStatus)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    ASSERT_GT(sim.dispatch(), 0) << sim.process.errors();
    const FailingWrite cases[] = {
        { "full folder", "write:ENOSPC", "No space left on device" },
        { "read-only folder", "create:EACCES", "Permission denied" },
    };
    for (const FailingWrite& c : cases) {
        SCOPED_TRACE(c.name);
        QelRun run;
        ASSERT_TRUE(run.start(sim.dispatch(), "SH600217", withFaults(std::string("QEL_WRITE_FAULTS=") + c.writes + "@" + kHistory)))
            << run.output();
        // The save on change failed and was said, once.
        ASSERT_TRUE(testing_support::waitFor([&run] { return contains(run.output(), "cannot be saved"); }, 60))
            << run.output();
        EXPECT_EQ(run.qel->stop(testing_support::kExitSeconds, SIGTERM), ProgramEnd::kNotSaved) << run.output();
        const std::string output = run.output();
        EXPECT_TRUE(contains(output, kHistory + " not saved: " + c.reason)) << output;
        EXPECT_EQ(countOf(output, "the user data cannot be saved"), 1u) << output;
        EXPECT_TRUE(contains(output, "qel: stopped")) << output;
        EXPECT_FALSE(contains(output, "Sanitizer")) << output;
        EXPECT_NE(run.firstHistoryCode(), "SH600217");
    }
    EXPECT_EQ(sim.process.stop(), 0);
}

// A history write that never finishes (the first, so no file is there yet) holds the end; a
// second stop signal ends it at once, with the file named, and nothing half-written is left in
// the file's place.
TEST(UnsavedEnd, ASecondStopSignalEndsAHeldEndAtOnce)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    ASSERT_GT(sim.dispatch(), 0) << sim.process.errors();
    QelRun run;
    // The first save of the history (made with the first screen) is held in its flush, which
    // the tests' scratch setting would skip.
    std::vector<std::string> environment = withFaults(std::string("QEL_WRITE_FAULTS=fsync:hold@") + kHistory);
    environment.push_back("QEL_SCRATCH=");
    ASSERT_TRUE(run.start(sim.dispatch(), "SH600217", environment, " held at fsync"))
        << run.output();
    ASSERT_TRUE(run.qel->signal(SIGTERM));
    // However long the first signal's end waits, the second one ends it (well within a span).
    EXPECT_EQ(run.qel->stop(testing_support::kExitSeconds, SIGINT), ProgramEnd::kNotSaved) << run.output();
    const std::string output = run.output();
    EXPECT_TRUE(contains(output, "a second stop signal")) << output;
    EXPECT_TRUE(contains(output, kHistory + " not saved: its write did not finish")) << output;
    EXPECT_FALSE(std::filesystem::exists(run.documents() + "/" + kHistory)) << "no half-written file in its place";
    EXPECT_EQ(sim.process.stop(), 0);
}

// The layout pass that shows the looked-up chart aborts, as the font library does when it can
// start no thread: the history holds the code at the next start.
TEST(UnsavedEnd, AChangeIsOnDiskBeforeTheLayoutThatShowsIt)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    ASSERT_GT(sim.dispatch(), 0) << sim.process.errors();
    for (const char* code : { "SH600702", "SH600217" }) {
        SCOPED_TRACE(code);
        QelRun run;
        ASSERT_TRUE(run.start(sim.dispatch(), code, withFaults("QEL_ABORT_AT_SCREEN=12"))) << run.output();
        // Signal 0: only waits for the abort.
        run.qel->stop(testing_support::kExitSeconds, 0);
        EXPECT_FALSE(run.qel->signal(0)) << "the layout aborted";
        EXPECT_EQ(run.firstHistoryCode(), code) << run.output();
    }
    EXPECT_EQ(sim.process.stop(), 0);
}

} // namespace unsaved_end
