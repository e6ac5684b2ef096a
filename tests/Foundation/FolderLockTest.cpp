#include "Foundation/FolderLock.h"
#include "Foundation/Files.h"
#include "tests/Support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using fnd::FolderLock;

TEST(FolderLock, OneHolderAtATimeEvenWithinOneProcess)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("qel.lock");
    {
        FolderLock first(path);
        ASSERT_EQ(first.state(), FolderLock::State::Held) << first.problem();
        EXPECT_EQ(fnd::readData(path), std::to_string(::getpid()) + "\n");
        FolderLock second(path);
        EXPECT_EQ(second.state(), FolderLock::State::InUse);
        EXPECT_EQ(second.holder(), long(::getpid()));
    }
    FolderLock again(path);
    EXPECT_EQ(again.state(), FolderLock::State::Held) << "the first let go when it went";
}

TEST(FolderLock, ALinkInItsPlaceIsSetAsideAndAnythingElseRefused)
{
    testing_support::TempDir dir;
    testing_support::TempDir outside;
    const std::string target = outside.file("target");
    ASSERT_TRUE(fnd::writeData(target, "not ours"));
    const std::string linked = dir.file("linked.lock");
    ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);
    {
        FolderLock lock(linked);
        EXPECT_EQ(lock.state(), FolderLock::State::Held) << lock.problem();
        struct stat info {};
        ASSERT_EQ(::lstat(linked.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(fnd::readData(target), "not ours");
    }

    const std::string folder = dir.file("folder.lock");
    std::filesystem::create_directory(folder);
    const std::string fifo = dir.file("fifo.lock");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : { folder, fifo }) {
        FolderLock lock(path);
        EXPECT_EQ(lock.state(), FolderLock::State::Failed) << path;
        EXPECT_FALSE(lock.problem().empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}
