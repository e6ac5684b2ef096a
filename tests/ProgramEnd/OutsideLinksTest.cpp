#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "tests/ProgramEnd/HeadlessQel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every saved file of the documents folder replaced by a symbolic link to a file outside it:
// qel started and stopped leaves each outside file as it was, byte for byte and mode for mode,
// and reads none of them as the user's data.

namespace outside_links {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::waitFor;

const char* const kSavedFiles[] = {
    "user.plist",          "FieldSettings.plist", "setting.plist",        "deviceid",
    "mobileaccount.key",   "ad.ad",               "ZQ8selfselfile.stk",   "ZQ8Histroyfile.stk",
    "ZQ8mobileaccount.qel", "ZQ8qsname.qel",      "ZQ8mineqs.qel",        "ZQ8protectortime.qel",
    "ZQ8ristkTip.qel",     "page-signing.key",
};

// What each outside file holds: a well-formed value of its kind (a followed link would be read
// as the user's) or damage (a followed link would be set aside and its mode changed).
enum class Holds { Valid, Damaged };

std::string contentFor(const std::string& name, Holds holds)
{
    if (holds == Holds::Damaged)
        return "<plist><array><string>cut";
    if (name == "deviceid")
        return std::string(40, 'e');
    if (name == "mobileaccount.key")
        return std::string(32, 'k');
    if (name == "page-signing.key")
        return "outside-signing\n";
    fnd::plist::Value::Array codes { fnd::plist::Value("SZ000999") };
    if (name.ends_with(".plist"))
        return fnd::plist::Value::makeDictionary().toXml();
    return fnd::plist::Value(codes).toXml();
}

struct Outside {
    std::string path;
    std::string bytes;
};

::testing::AssertionResult asItWas(const Outside& file)
{
    struct stat info {};
    if (::lstat(file.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return ::testing::AssertionFailure() << file.path << " is gone or no longer a plain file";
    if ((info.st_mode & 07777) != 0644)
        return ::testing::AssertionFailure() << file.path << " mode now " << std::oct << (info.st_mode & 07777);
    const std::optional<std::string> bytes = fnd::readData(file.path);
    if (!bytes || *bytes != file.bytes)
        return ::testing::AssertionFailure() << file.path << " content changed";
    return ::testing::AssertionSuccess();
}

TEST(OutsideLinks, SavedFilesLinkedOutsideTheFolderAreNeitherFollowedNorChanged)
{
    program_end::QuietSim sim;
    ASSERT_TRUE(sim.process.started());
    const int dispatch = sim.dispatch();
    ASSERT_GT(dispatch, 0) << sim.process.errors();

    struct Run {
        Holds holds;
        TempDir folder;
        std::vector<Outside> outside;
        std::unique_ptr<ChildProcess> qel;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (Holds holds : { Holds::Valid, Holds::Damaged }) {
        auto run = std::make_unique<Run>();
        run->holds = holds;
        const std::string documents = run->folder.file("documents");
        std::filesystem::create_directory(documents);
        std::filesystem::create_directory(run->folder.file("elsewhere"));
        ::chmod(documents.c_str(), 0700);
        for (const char* name : kSavedFiles) {
            Outside file { run->folder.file("elsewhere/") + name, contentFor(name, holds) };
            ASSERT_TRUE(fnd::writeData(file.path, file.bytes));
            ::chmod(file.path.c_str(), 0644);
            ASSERT_EQ(::symlink(file.path.c_str(), (documents + "/" + name).c_str()), 0);
            run->outside.push_back(file);
        }
        run->qel = program_end::startHeadlessQel(documents, dispatch, run->folder.file("qel.output"));
        ASSERT_TRUE(run->qel->started());
        runs.push_back(std::move(run));
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run->holds == Holds::Valid ? "valid outside files" : "damaged outside files");
        const std::string output = run->folder.file("qel.output");
        // The first start's screen: no saved mobile number was taken from outside. The runs start
        // together, each a sanitized start sharing the machine with the others.
        ASSERT_TRUE(waitFor([&] { return contains(readFile(output), "qel: trade screen 44 "); }, 120)) << readFile(output);
        EXPECT_EQ(run->qel->stop(testing_support::kExitSeconds, SIGTERM), 0) << readFile(output);
        EXPECT_FALSE(contains(readFile(output), "Sanitizer")) << readFile(output);
        for (const Outside& file : run->outside)
            EXPECT_TRUE(asItWas(file));
        // The watch list in the folder is the program's own, not the outside one's.
        const fnd::plist::Value watch = fnd::plist::readFile(run->folder.file("documents/ZQ8selfselfile.stk"));
        for (size_t i = 0; i < watch.size(); ++i)
            EXPECT_NE(watch.at(i).toString(), "SZ000999");
    }
    EXPECT_EQ(sim.process.stop(), 0);
}

} // namespace outside_links
