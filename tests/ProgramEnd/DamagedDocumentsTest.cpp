#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/Contains.h"
#include "tests/Support/Loopback.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// The program started on a documents folder a user's disk can hold: damaged files, a file in
// the folder's place, temporary files of saves cut short.

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;
using testing_support::waitFor;

std::vector<std::string> qelArguments(const std::string& documents)
{
    return { QEL_PATH, "--headless", "--documents", documents, "--dispatch",
             "127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) };
}

} // namespace

TEST(DamagedDocuments, FileInTheFolderPlaceEndsTheStartWithAMessage)
{
    TempDir dir;
    const std::string documents = dir.file("documents");
    ASSERT_TRUE(fnd::writeData(documents, "a file, not a folder"));
    ChildProcess qel(qelArguments(documents), dir.file("qel.output"));
    ASSERT_TRUE(qel.started());
    EXPECT_EQ(qel.stop(30, 0), 1);
    EXPECT_TRUE(contains(qel.output(), "qel: documents folder " + documents + ": not a folder")) << qel.output();
    EXPECT_EQ(fnd::readData(documents), "a file, not a folder");
}

TEST(DamagedDocuments, DeeplyNestedWatchListNeitherCrashesNorIsLost)
{
    TempDir dir;
    const std::string documents = dir.file("documents");
    std::filesystem::create_directory(documents);
    ::chmod(documents.c_str(), 0755);
    std::string nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    for (int i = 0; i < 200000; ++i)
        nested += "<array>";
    for (int i = 0; i < 200000; ++i)
        nested += "</array>";
    nested += "\n</plist>\n";
    const std::string watch = documents + "/ZQ8selfselfile.stk";
    ASSERT_TRUE(fnd::writeData(watch, nested));
    const std::string cutShort = documents + "/.qel-tmp-ZQ8selfselfile.stk-Ab3dE9";
    ASSERT_TRUE(fnd::writeData(cutShort, "a save cut short"));
    // Files the user named after saved ones are not the program's to remove.
    const std::vector<std::string> users { documents + "/user.plist.backup", documents + "/ZQ8Histroyfile.stk.mynote",
                                           watch + ".Ab3dE9" };
    for (const std::string& user : users)
        ASSERT_TRUE(fnd::writeData(user, "the user's"));

    ChildProcess qel(qelArguments(documents), dir.file("qel.output"), { "QEL_LOG=1" });
    ASSERT_TRUE(qel.started());
    // Up and dialling the dispatch server: the start, with the deep list read under the
    // sanitizers, is behind it. The end may take as long as its own watch allows.
    ASSERT_TRUE(waitFor([&qel] { return contains(qel.output(), "Thread begin"); }, 60)) << qel.output();
    EXPECT_EQ(qel.stop(testing_support::kExitSeconds), 0) << qel.output();

    const std::string output = qel.output();
    EXPECT_FALSE(contains(output, "Sanitizer")) << output;
    EXPECT_TRUE(contains(output, "saved file " + watch + " is damaged: kept as " + watch + ".unreadable-")) << output;
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (entry.path().filename().string().starts_with("ZQ8selfselfile.stk.unreadable-"))
            aside = entry.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(fnd::readData(aside), nested);
    EXPECT_EQ(fnd::plist::readFile(watch).size(), 2u) << "the defaults, saved at the end";
    EXPECT_FALSE(std::filesystem::exists(cutShort));
    for (const std::string& user : users)
        EXPECT_EQ(fnd::readData(user), "the user's") << user;
    struct stat info {};
    ::stat(documents.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
