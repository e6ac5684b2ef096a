#include "ProgramEnd.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A documents folder the user made read-only (0500) stays so: qel runs on it, and its saves fail
// and are said as any failed save is, the end naming each file with status 6. Root writes
// anywhere, so there qel runs as another user.

namespace read_only_folder {

using testing_support::readFile;

// The thread checker's suppressions file may lie where the other user cannot read it (a clone in
// a folder of root's own), and the checker ends a program that cannot read it: the child gets a
// copy in its own folder.
std::vector<std::string> readableSanitizerOptions(const testing_support::TempDir& dir)
{
    const char* options = std::getenv("TSAN_OPTIONS");
    if (!options)
        return {};
    std::string rewritten(options);
    const std::string key = "suppressions=";
    const size_t at = rewritten.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    const size_t end = rewritten.find_first_of(" :", from);
    const std::string copy = dir.file("tsan.supp");
    std::filesystem::copy_file(rewritten.substr(from, end - from), copy, std::filesystem::copy_options::overwrite_existing);
    ::chmod(copy.c_str(), 0644);
    rewritten.replace(from, end == std::string::npos ? std::string::npos : end - from, copy);
    return { "TSAN_OPTIONS=" + rewritten };
}

// Used before (its lock file there), or new (none there, and none can be made): the folder
// itself is locked then.
class ReadOnlyFolder : public testing::TestWithParam<bool> {};

TEST_P(ReadOnlyFolder, StaysReadOnlyAndItsSavesAreSaidUnsaved)
{
    const bool usedBefore = GetParam();
    constexpr uid_t kNobody = 65534;
    constexpr const char* kSetpriv = "/usr/bin/setpriv";
    const bool root = ::geteuid() == 0;
    if (root && ::access(kSetpriv, X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv to run qel as another user";
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    ASSERT_GT(sim.dispatch(), 0) << sim.process.errors();

    testing_support::TempDir dir;
    const std::string documents = dir.file("documents");
    std::filesystem::create_directory(documents);
    std::vector<std::string> owned { dir.path(), documents };
    if (usedBefore) {
        std::ofstream(documents + "/qel.lock").put('\n');
        ASSERT_EQ(::chmod((documents + "/qel.lock").c_str(), 0600), 0);
        owned.push_back(documents + "/qel.lock");
    }
    if (root) {
        for (const std::string& path : owned)
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
    ASSERT_EQ(::chmod(documents.c_str(), 0500), 0);

    std::vector<std::string> arguments;
    if (root)
        arguments = { kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups" };
    for (const std::string& a : { std::string(QEL_PATH), std::string("--headless"), std::string("--documents"), documents,
                                  std::string("--dispatch"), "127.0.0.1:" + std::to_string(sim.dispatch()),
                                  std::string("--lookup"), std::string("SH600702") })
        arguments.push_back(a);
    const std::string output = dir.file("qel.output");
    std::vector<std::string> environment = readableSanitizerOptions(dir);
    environment.push_back("QEL_LOG=1");
    environment.push_back("HOME=" + dir.path());
    testing_support::ChildProcess qel(arguments, output, environment);
    ASSERT_TRUE(qel.started());
    ASSERT_TRUE(testing_support::waitFor([&] { return contains(readFile(output), "qel: screen 12 "); }, 120))
        << readFile(output);
    EXPECT_EQ(qel.stop(testing_support::kExitSeconds, SIGTERM), ProgramEnd::kNotSaved) << readFile(output);
    const std::string said = readFile(output);
    EXPECT_TRUE(contains(said, "the user data cannot be saved (" + documents)) << said;
    EXPECT_TRUE(contains(said, documents + "/ZQ8Histroyfile.stk not saved: Permission denied")) << said;
    EXPECT_FALSE(contains(said, "Sanitizer")) << said;
    struct stat info {};
    ASSERT_EQ(::stat(documents.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0500u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents), {}), usedBefore ? 1 : 0)
        << "nothing but the lock file it had";
    ::chmod(documents.c_str(), 0700);
    EXPECT_EQ(sim.process.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(LockFile, ReadOnlyFolder, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "UsedBefore" : "New"; });

} // namespace read_only_folder
