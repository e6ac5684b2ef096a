#pragma once

#include <string>

namespace fnd {

// One program at a time on a folder: an advisory lock (flock) on a file in it, held while the
// object lives. The system lets it go when the process ends, however it ends, so a lock left by
// a killed program is simply taken. Where the file system has no flock, a lock on the open file
// description (fcntl) stands in; where it has no file locks at all, the lock fails (Failed) and
// the problem says so. The file is never removed; it holds the holder's process id. The folder
// itself is locked too, so that a folder qel may not write (no lock file can be made there) is
// still one qel's at a time.
class FolderLock {
public:
    enum class State { Held, InUse, Failed };

    // A symbolic link at path is set aside as the link and a file made in its place; anything
    // else that is no regular file is refused (Failed) without being opened.
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }
    // InUse: the process id the holder wrote, 0 when unknown.
    long holder() const { return m_holder; }
    // Failed: why.
    const std::string& problem() const { return m_problem; }

    // Tests: while one lives, locks in this process act as on a file system without flock, or
    // without file locks at all.
    class LocksUnsupportedForTests {
    public:
        enum class Lacking { Flock, AllLocks };
        explicit LocksUnsupportedForTests(Lacking lacking);
        ~LocksUnsupportedForTests();
        LocksUnsupportedForTests(const LocksUnsupportedForTests&) = delete;
        LocksUnsupportedForTests& operator=(const LocksUnsupportedForTests&) = delete;
    };

private:
    int m_fd { -1 };
    int m_folderFd { -1 };
    State m_state { State::Failed };
    long m_holder { 0 };
    std::string m_problem;
};

} // namespace fnd
