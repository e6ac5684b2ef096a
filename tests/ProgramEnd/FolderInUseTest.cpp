#include "Foundation/Files.h"
#include "Util/SavedFiles.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// One qel per documents folder: a second start on a folder in use is refused before it reads or
// writes anything there, and a lock left by a killed qel is taken by the next start.

namespace folder_in_use {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

struct Folder {
    TempDir dir;
    std::string documents { dir.file("documents") };
    int dispatch { 0 };
    int runs { 0 };

    std::unique_ptr<ChildProcess> start(std::string& output)
    {
        output = dir.file("qel-" + std::to_string(++runs) + ".output");
        return program_end::startHeadlessQel(documents, dispatch, output);
    }
    bool firstScreenShown(const std::string& output) const
    {
        return waitFor([&] { return contains(readFile(output), "qel: trade screen 44 "); }, 60);
    }
    // Every entry of the folder and what it holds.
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(documents))
            files[entry.path().filename().string()] = fnd::readData(entry.path().string()).value_or("(unreadable)");
        return files;
    }
};

// A folder whose qel speak to a qel-sim of their own.
class FolderInUseWithSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.process.started());
        folder.dispatch = sim.dispatch();
        ASSERT_GT(folder.dispatch, 0) << sim.process.errors();
    }
    void TearDown() override { EXPECT_EQ(sim.process.stop(), 0); }

    program_end::QuietSim sim;
    Folder folder;
};

TEST_F(FolderInUseWithSim, ASecondStartOnTheFolderIsRefusedAndTouchesNothing)
{
    std::string firstOutput;
    std::unique_ptr<ChildProcess> first = folder.start(firstOutput);
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(folder.firstScreenShown(firstOutput)) << readFile(firstOutput);
    const std::string lockFile = folder.documents + "/" + SavedFiles::name(SavedFileId::Lock);
    const std::string firstPid = readFile(lockFile);
    ASSERT_FALSE(firstPid.empty());
    // The first qel goes on saving as answers come; held still, the folder can change only by
    // the second start. A stopped process keeps its lock.
    ASSERT_TRUE(first->signal(SIGSTOP));
    ASSERT_TRUE(waitFor([&] { return testing_support::stoppedProcess(first->pid()); }, 60));
    const auto before = folder.contents();

    std::string secondOutput;
    std::unique_ptr<ChildProcess> second = folder.start(secondOutput);
    ASSERT_TRUE(second->started());
    EXPECT_EQ(second->stop(30, 0), 1) << readFile(secondOutput);
    const std::string said = readFile(secondOutput);
    EXPECT_TRUE(contains(said, "qel: documents folder " + folder.documents + " is in use by another qel (process "
                                   + firstPid.substr(0, firstPid.find('\n')) + "); this one ends without touching it"))
        << said;
    EXPECT_FALSE(contains(said, "qel: starting")) << said;
    const auto after = folder.contents();
    for (const auto& [name, data] : after)
        EXPECT_TRUE(before.contains(name) && before.at(name) == data) << "the refused start wrote " << name;
    for (const auto& [name, data] : before)
        EXPECT_TRUE(after.contains(name)) << "the refused start removed " << name;

    ASSERT_TRUE(first->signal(SIGCONT));
    EXPECT_EQ(first->stop(testing_support::kExitSeconds, SIGTERM), 0) << readFile(firstOutput);
    EXPECT_FALSE(contains(readFile(firstOutput), "Sanitizer")) << readFile(firstOutput);
}

TEST_F(FolderInUseWithSim, TheLockOfAKilledQelIsTakenByTheNextStart)
{
    std::string killedOutput;
    std::unique_ptr<ChildProcess> killed = folder.start(killedOutput);
    ASSERT_TRUE(folder.firstScreenShown(killedOutput)) << readFile(killedOutput);
    EXPECT_EQ(killed->stop(30, SIGKILL), -1);

    std::string nextOutput;
    std::unique_ptr<ChildProcess> next = folder.start(nextOutput);
    ASSERT_TRUE(folder.firstScreenShown(nextOutput)) << readFile(nextOutput);
    EXPECT_FALSE(contains(readFile(nextOutput), "is in use")) << readFile(nextOutput);
    EXPECT_EQ(next->stop(testing_support::kExitSeconds, SIGTERM), 0) << readFile(nextOutput);
}

// The lock file is ours: a link in its place is set aside like any saved file's; anything else
// that is no file ends the start with a message, the thing left as it was.
TEST(FolderInUse, ALockFileThatIsNoFileEndsTheStart)
{
    struct Case {
        const char* kind;
        const char* said;
    } cases[] = { { "folder", "a folder is in its place, not a plain file; it is left as it is" },
                  { "FIFO", "a FIFO is in its place, not a plain file; it is left as it is" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Folder folder;
        std::filesystem::create_directory(folder.documents);
        const std::string lockFile = folder.documents + "/" + SavedFiles::name(SavedFileId::Lock);
        if (std::string(c.kind) == "folder")
            std::filesystem::create_directory(lockFile);
        else
            ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
        std::string output;
        std::unique_ptr<ChildProcess> qel = folder.start(output);
        EXPECT_EQ(qel->stop(30, 0), 1) << readFile(output);
        EXPECT_TRUE(contains(readFile(output), "qel: documents folder " + lockFile + ": " + c.said)) << readFile(output);
        EXPECT_EQ(std::filesystem::is_directory(lockFile), std::string(c.kind) == "folder");
        EXPECT_EQ(std::filesystem::is_fifo(lockFile), std::string(c.kind) == "FIFO");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.documents), {}), 1) << "nothing made";
    }
}

} // namespace folder_in_use
