#include "Foundation/PropertyList.h"
#include "ProgramEnd.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

// The documents folder moved or removed under a running qel, and a second qel started on the old
// path (the lock went with the old folder): the first never writes into the second's folder. Its
// data stays in its own folder wherever it now is, or, the folder gone, is said unsaved.

namespace moved_folder {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

constexpr const char* kHistory = "ZQ8Histroyfile.stk";

std::string firstHistoryCode(const std::string& folder)
{
    const fnd::plist::Value list = fnd::plist::readFile(folder + "/" + kHistory);
    return list.size() > 0 ? list.at(0).toString() : std::string();
}

// Every entry of a folder and its bytes, read as any program would.
std::map<std::string, std::string> contents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

struct Qel {
    std::string output;
    std::unique_ptr<ChildProcess> process;

    // Started on a lookup of code; true once the chart is shown (the history saved by then).
    bool start(const std::string& documents, int dispatch, const std::string& code, const std::string& outputFile)
    {
        output = outputFile;
        process = program_end::startHeadlessQel(documents, dispatch, output, { "--lookup", code });
        return process->started() && waitFor([this] { return contains(said(), "qel: screen 12 "); }, 120);
    }
    std::string said() const { return readFile(output); }
};

enum class Done { Moved, Removed };

class MovedFolder : public ::testing::TestWithParam<Done> {};

TEST_P(MovedFolder, TheFirstQelNeverWritesIntoTheSecondsFolder)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    ASSERT_GT(sim.dispatch(), 0) << sim.process.errors();
    TempDir dir;
    const std::string documents = dir.file("D");
    const std::string old = dir.file("D.old");

    Qel first;
    ASSERT_TRUE(first.start(documents, sim.dispatch(), "SH600702", dir.file("first.output"))) << first.said();
    ASSERT_EQ(firstHistoryCode(documents), "SH600702");

    if (GetParam() == Done::Moved) {
        fs::rename(documents, old);
    } else {
        // Emptied and removed as rm -r does it, again when the running qel has just begun a save
        // in it (its temporary appeared after the emptying).
        std::error_code error;
        for (int tries = 0; tries < 100 && (fs::remove_all(documents, error), error); ++tries)
            ;
        ASSERT_FALSE(error) << error.message();
    }
    fs::create_directory(documents);

    Qel second;
    ASSERT_TRUE(second.start(documents, sim.dispatch(), "SH600217", dir.file("second.output"))) << second.said();
    EXPECT_FALSE(contains(second.said(), "is in use")) << second.said();
    ASSERT_EQ(firstHistoryCode(documents), "SH600217");
    // Held still, the second changes nothing: whatever changes now is the first's doing.
    ASSERT_TRUE(second.process->signal(SIGSTOP));
    const auto seconds = contents(documents);

    const int status = first.process->stop(testing_support::kExitSeconds, SIGTERM);
    const std::string said = first.said();
    EXPECT_EQ(contents(documents), seconds) << said;
    EXPECT_FALSE(contains(said, "Sanitizer")) << said;
    if (GetParam() == Done::Moved) {
        EXPECT_EQ(status, 0) << said;
        EXPECT_TRUE(contains(said, "qel: documents folder " + documents + " was moved while qel ran (now " + old
                                       + "): its files are saved there"))
            << said;
        EXPECT_EQ(firstHistoryCode(old), "SH600702");
        EXPECT_NE(readFile(old + "/qel.lock"), readFile(documents + "/qel.lock")) << "each folder its own qel's";
    } else {
        EXPECT_EQ(status, ProgramEnd::kNotSaved) << said;
        EXPECT_TRUE(contains(said, "qel: documents folder " + documents + " was removed while qel ran")) << said;
        EXPECT_TRUE(contains(said, documents + "/" + kHistory + " not saved: No such file or directory")) << said;
        EXPECT_FALSE(fs::exists(old));
    }

    ASSERT_TRUE(second.process->signal(SIGCONT));
    EXPECT_EQ(second.process->stop(testing_support::kExitSeconds, SIGTERM), 0) << second.said();
    EXPECT_EQ(firstHistoryCode(documents), "SH600217");
    EXPECT_FALSE(contains(second.said(), "was moved")) << second.said();
    EXPECT_EQ(sim.process.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(, MovedFolder, ::testing::Values(Done::Moved, Done::Removed),
                         [](const auto& info) { return info.param == Done::Moved ? "Moved" : "Removed"; });

} // namespace moved_folder
