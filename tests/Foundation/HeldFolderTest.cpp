#include "Foundation/Files.h"
#include "Foundation/FolderLock.h"
#include "Foundation/Paths.h"
#include "FileMode.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The documents folder held open for the run: whatever is done to its path meanwhile, every
// save goes into the folder the run started with, or nowhere; a folder made since at the old
// path is another's and never touched.

namespace held_folder {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Another program's files, written and read as it would, not through the held folder.
void writeByHand(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readByHand(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct MovedFolder {
    testing_support::TempDir dir;
    std::string documents { dir.file("D") };
    std::string moved { dir.file("D.old") };

    MovedFolder() { fs::create_directory(documents); }
    std::string at(const std::string& name) const { return documents + "/" + name; }
};

TEST(HeldFolder, AMovedFolderKeepsItsSavesAndTheNewOneAtItsPathIsNeverTouched)
{
    MovedFolder f;
    const fnd::HeldFolder held(f.documents);
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(fnd::writeData(f.at("user.plist"), "first"));
    ASSERT_TRUE(fnd::writeData(f.at("keep.stk"), "kept"));

    // mv D D.old; mkdir D: another program's folder now stands at the path.
    fs::rename(f.documents, f.moved);
    fs::create_directory(f.documents);
    writeByHand(f.moved + "/.qel-tmp-keep.stk-abc123", "cut short");
    writeByHand(f.documents + "/ZQ8Histroyfile.stk", "SH600217");
    writeByHand(f.documents + "/.qel-tmp-user.plist-xyz789", "the other's save under way");

    // Every call by the old path reaches the moved folder.
    EXPECT_EQ(fnd::readData(f.at("user.plist")), "first");
    EXPECT_EQ(fnd::readData(f.at("ZQ8Histroyfile.stk")), std::nullopt) << "the new folder's file is not read";
    EXPECT_TRUE(fnd::writeData(f.at("user.plist"), "second"));
    EXPECT_TRUE(fnd::writeData(f.at("ZQ8Histroyfile.stk"), "SH600702"));
    EXPECT_TRUE(fnd::createData(f.at("deviceid"), "id"));
    EXPECT_FALSE(fnd::createData(f.at("deviceid"), "another id"));
    const std::string aside = fnd::keepAside(f.at("keep.stk"));
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(aside.starts_with(f.at("keep.stk.unreadable-"))) << aside;
    EXPECT_EQ(fnd::removeSaveLeftovers(f.documents, { "keep.stk" }), 1);
    EXPECT_TRUE(S_ISREG(fnd::typeAndMode(f.at("user.plist"))));
    EXPECT_EQ(fnd::typeAndMode(f.at("nothing")), 0u);
    const fnd::FolderLock lock(f.at("qel.lock"));
    EXPECT_EQ(lock.state(), fnd::FolderLock::State::Held) << lock.problem();

    EXPECT_EQ(namesIn(f.documents), (std::vector<std::string> { ".qel-tmp-user.plist-xyz789", "ZQ8Histroyfile.stk" }));
    EXPECT_EQ(readByHand(f.documents + "/ZQ8Histroyfile.stk"), "SH600217");
    EXPECT_EQ(namesIn(f.moved), (std::vector<std::string> { "ZQ8Histroyfile.stk", "deviceid",
                                                            "keep.stk" + aside.substr(aside.rfind(".unreadable-")),
                                                            "qel.lock", "user.plist" }));
    EXPECT_EQ(fnd::readData(f.moved + "/user.plist"), "second");
    EXPECT_EQ(fnd::readData(f.moved + "/ZQ8Histroyfile.stk"), "SH600702");
    EXPECT_EQ(fnd::readData(f.moved + "/deviceid"), "id");
    EXPECT_EQ(modeOf(f.moved + "/user.plist"), 0600u);
}

TEST(HeldFolder, ARemovedFolderGetsNoSaveAndTheNewOneAtItsPathIsNeverTouched)
{
    MovedFolder f;
    const fnd::HeldFolder held(f.documents);
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(fnd::writeData(f.at("user.plist"), "first"));

    // rm -rf D; mkdir D.
    fs::remove_all(f.documents);
    fs::create_directory(f.documents);
    const std::string theirs = f.documents + "/user.plist";
    writeByHand(theirs, "the other's");

    EXPECT_EQ(fnd::readData(f.at("user.plist")), std::nullopt) << "the folder's files went with it";
    EXPECT_FALSE(fnd::writeData(f.at("user.plist"), "second"));
    EXPECT_EQ(fnd::lastWriteError(), ENOENT);
    EXPECT_FALSE(fnd::writeData(f.at("ZQ8Histroyfile.stk"), "SH600702"));
    EXPECT_EQ(fnd::lastWriteError(), ENOENT);
    EXPECT_FALSE(fnd::createData(f.at("deviceid"), "id"));
    EXPECT_EQ(fnd::keepAside(f.at("user.plist")), "");
    const fnd::FolderLock lock(f.at("qel.lock"));
    EXPECT_EQ(lock.state(), fnd::FolderLock::State::Failed);

    EXPECT_EQ(namesIn(f.documents), std::vector<std::string> { "user.plist" });
    EXPECT_EQ(readByHand(theirs), "the other's");
}

// Paths outside the held folder, and any once it is let go, are used as given.
TEST(HeldFolder, OtherPathsAndALetGoFolderGoByTheirPath)
{
    MovedFolder f;
    testing_support::TempDir elsewhere;
    {
        const fnd::HeldFolder held(f.documents);
        ASSERT_TRUE(held.held());
        EXPECT_TRUE(fnd::writeData(elsewhere.file("a"), "a"));
    }
    EXPECT_EQ(fnd::readData(elsewhere.file("a")), "a");
    fs::rename(f.documents, f.moved);
    fs::create_directory(f.documents);
    EXPECT_TRUE(fnd::writeData(f.at("c"), "c"));
    EXPECT_EQ(namesIn(f.documents), std::vector<std::string> { "c" });

    const fnd::HeldFolder missing(f.dir.file("none"));
    EXPECT_FALSE(missing.held());
    EXPECT_EQ(missing.error(), ENOENT);
}

// The folder's mode is only ever tightened: group and other lose their bits, what the user took
// from the owner stays away.
TEST(HeldFolder, TheDocumentsFolderIsOnlyEverTightened)
{
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {
        { 0777, 0700 }, { 0755, 0700 }, { 0750, 0700 }, { 0700, 0700 },
        { 0500, 0500 }, { 0555, 0500 }, { 0570, 0500 }, { 0300, 0300 },
    };
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before));
        const std::string folder = dir.file("folder-" + std::to_string(c.before));
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.before), 0);
        fnd::Paths::setDocumentsFolder(folder);
        EXPECT_EQ(fnd::Paths::documentsFolder(), folder);
        EXPECT_EQ(modeOf(folder), c.after);
        ::chmod(folder.c_str(), 0700);
    }
    fnd::Paths::setDocumentsFolder("");
}

// A folder the user made read-only is no reason to refuse the start: it is read, and every save
// into it fails, as a save into any folder closed to qel does. Root writes anywhere, so there the
// check runs as another user.
TEST(HeldFolder, AReadOnlyFolderIsReadAndItsSavesFail)
{
    testing_support::TempDir dir;
    const std::string folder = dir.file("readonly");
    fs::create_directory(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0
            && (::chown(dir.path().c_str(), kNobody, kNobody) != 0 || ::chown(folder.c_str(), kNobody, kNobody) != 0
                || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(10);
        if (::chmod(folder.c_str(), 0500) != 0)
            ::_exit(11);
        fnd::Paths::setDocumentsFolder(folder);
        if (!fnd::Paths::documentsFolderProblem().empty())
            ::_exit(12);
        if (modeOf(folder) != 0500)
            ::_exit(13);
        const fnd::HeldFolder held(folder);
        if (!held.held())
            ::_exit(14);
        if (fnd::writeData(folder + "/user.plist", "x") || fnd::lastWriteError() != EACCES)
            ::_exit(15);
        ::_exit(namesIn(folder).empty() ? 0 : 16);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(folder.c_str(), 0700);
}

} // namespace held_folder
