/*
 * Checks that a lock file has one holder at a time and what FolderLock does when something else is
 * at its path. Each test prepares the path in a temporary folder, constructs a FolderLock and
 * reads the outcome from state(), with problem() for the reason and holder() for the process that
 * has it. The lock lasts as long as its object, so the inner blocks decide when it is let go.
 * OpensOf adds proof that a refused path was not even opened.
 */
#include "Foundation/FolderLock.h"
#include "Foundation/Files.h"
#include "tests/Support/SocketFile.h"
#include "tests/Support/TempDir.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using fnd::FolderLock;

// Classic fcntl record locks belong to the process and would let it lock one file twice, so this
// needs a lock tied to the open file. The file holds the holder's process number and a newline,
// and holder() gives the same number to the object that was refused.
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
        // lstat looks at the entry itself; stat would follow a link and report the target as a
        // regular file.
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

namespace {

// Counts the opens of one file from now on (inotify), so a test can tell it was never opened.
class OpensOf {
public:
    // Non-blocking, so that read() in count() fails at once when no event is left instead of
    // waiting. A test has to check watching() first, since a failed watch also counts zero opens.
    explicit OpensOf(const std::string& path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN) >= 0;
    }
    ~OpensOf()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor; a copy would close it a second time.
    OpensOf(const OpensOf&) = delete;
    OpensOf& operator=(const OpensOf&) = delete;

    bool watching() const { return m_watching; }
    // Reading removes the events, so each call counts from the previous one on. The kernel merges
    // equal events that are still unread, so zero is exact but several opens may count as fewer.
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        int opens = 0;
        // Records vary in length: the fixed part is 16 bytes and len bytes of name follow it, 0
        // when the watched file itself was opened.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
        return opens;
    }

private:
    int m_fd;
    bool m_watching { false };
};

} // namespace

// A FIFO (which could hold a start forever), a socket or a folder in the lock file's place is
// refused without being opened, and a link to a FIFO is set aside without what it names being
// opened.
TEST(FolderLock, WhatIsNoFileIsRefusedWithoutBeingOpened)
{
    testing_support::TempDir dir;
    testing_support::TempDir outside;
    const std::string fifo = dir.file("fifo.lock");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.lock");
    std::filesystem::create_directory(folder);
    const std::string socket = dir.file("socket.lock");
    ASSERT_TRUE(testing_support::bindSocketFile(socket));
    const struct {
        std::string path;
        std::string said;
    } cases[] = { { fifo, ": a FIFO is in its place, not a plain file; it is left as it is" },
                  { folder, ": a folder is in its place, not a plain file; it is left as it is" },
                  { socket, ": a socket is in its place, not a plain file; it is left as it is" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The watch has to stand before the lock is constructed, or an open would go unseen.
        OpensOf opens(c.path);
        ASSERT_TRUE(opens.watching());
        FolderLock lock(c.path);
        EXPECT_EQ(lock.state(), FolderLock::State::Failed);
        EXPECT_EQ(lock.problem(), c.path + c.said);
        EXPECT_EQ(opens.count(), 0);
        const std::filesystem::file_status left = std::filesystem::symlink_status(c.path);
        EXPECT_NE(left.type(), std::filesystem::file_type::regular) << "left as it was";
    }

    // The watch does see an open: the count above is no blind spot.
    {
        OpensOf opens(fifo);
        // Read-write and non-blocking, so that the open succeeds on Linux without another process
        // at the FIFO's other end.
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(opens.count(), 1);
    }

    const std::string target = outside.file("fifo");
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    const std::string linked = dir.file("linked.lock");
    ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);
    OpensOf opens(target);
    ASSERT_TRUE(opens.watching());
    FolderLock lock(linked);
    EXPECT_EQ(lock.state(), FolderLock::State::Held) << lock.problem();
    EXPECT_EQ(opens.count(), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(target));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(linked)));
}

// Without flock (some network and FUSE folders) a record lock on the open file does the same
// work; without any file lock the start is refused with a reason the user can act on.
TEST(FolderLock, FileSystemsWithoutFlock)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("qel.lock");
    {
        FolderLock::LocksUnsupportedForTests noFlock(FolderLock::LocksUnsupportedForTests::Lacking::Flock);
        {
            // The same rule holds within one process as with flock, so the record lock used
            // instead has to belong to the open file too.
            FolderLock first(path);
            ASSERT_EQ(first.state(), FolderLock::State::Held) << first.problem();
            FolderLock second(path);
            EXPECT_EQ(second.state(), FolderLock::State::InUse);
            EXPECT_EQ(second.holder(), long(::getpid()));
        }
        FolderLock again(path);
        EXPECT_EQ(again.state(), FolderLock::State::Held) << "the first let go when it went";
    }
    // noFlock ended with its block; from here no kind of lock is available.
    FolderLock::LocksUnsupportedForTests noLocks(FolderLock::LocksUnsupportedForTests::Lacking::AllLocks);
    FolderLock lock(path);
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_EQ(lock.problem(), path + ": No locks available (this file system cannot lock files, so one qel at a time "
                                     "cannot be ensured there; give qel a documents folder on a local disk: "
                                     "--documents DIR or QEL_HOME)");
}
