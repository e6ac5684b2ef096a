#include "Foundation/FolderLock.h"

#include "Core/Log.h"
#include "Foundation/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace {

std::atomic<int> unsupportedForTests { 0 };  // 1: no flock; 2: no file locks at all

bool unsupported(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// 0 when held, else the reason (EWOULDBLOCK: another holds it).
int lockWhole(int fd)
{
    // flock, not fcntl: a second open of the same file in this process conflicts too, and
    // closing another descriptor of the file does not let the lock go.
    int error = unsupportedForTests.load() > 0 ? ENOLCK : ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (!unsupported(error))
        return error;
    // Some network and FUSE folders have no flock; a lock on the open file description acts the
    // same way where they have record locks.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (unsupportedForTests.load() > 1)
        return ENOLCK;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return 0;
    error = errno;
    return error == EACCES || error == EAGAIN ? EWOULDBLOCK : error;
}

long writtenProcess(int fd)
{
    char text[24] {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

// The folder the lock file is in, opened; -1 when it cannot be.
int openFolderOf(const FolderEntry& entry, const std::string& path)
{
    if (entry.folder)
        return ::openat(entry.dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

FolderLock::FolderLock(const std::string& path)
{
    // In the held documents folder wherever it is now, never in a folder made since at its path.
    const FolderEntry entry = folderEntry(path);
    // The folder itself is locked as well: a folder the user made read-only has no lock file and
    // cannot be given one, and every qel on it still meets the others there.
    m_folderFd = openFolderOf(entry, path);
    if (m_folderFd >= 0 && unsupportedForTests.load() == 0 && ::flock(m_folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            m_state = State::InUse;
            const int fd = ::openat(entry.dir(), entry.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd >= 0) {
                struct stat info {};
                if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
                    m_holder = writtenProcess(fd);
                ::close(fd);
            }
            return;
        }
        // No flock on this file system: the lock file alone decides.
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    // Looked at before it is opened: a FIFO or a device in its place is never opened at all.
    struct stat seen {};
    const bool there = ::fstatat(entry.dir(), entry.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && S_ISLNK(seen.st_mode)) {
        const std::string aside = keepAside(path);
        if (aside.empty()) {
            m_problem = path + ": a link that could not be set aside";
            return;
        }
        base::log::system("%s was a link: kept as %s, not followed", path.c_str(), aside.c_str());
    } else if (there && !S_ISREG(seen.st_mode)) {
        m_problem = path + ": " + writeErrorText(notPlainFileError(seen.st_mode));
        return;
    }
    // Whatever is put there since the look is neither followed nor waited on, and not used.
    m_fd = ::openat(entry.dir(), entry.name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                    0600);
    if (m_fd < 0) {
        const int error = errno;
        if (!there && m_folderFd >= 0 && (error == EACCES || error == EROFS)) {
            // A folder qel may not write: held by its own lock; its saves fail and are said.
            m_state = State::Held;
            base::log::system("%s: %s; the folder itself is locked", path.c_str(), std::strerror(error));
            return;
        }
        m_problem = path + ": " + std::strerror(error);
        return;
    }
    struct stat info {};
    const int looked = ::fstat(m_fd, &info) == 0 ? 0 : errno;
    if (looked || !S_ISREG(info.st_mode)) {
        m_problem = path + ": " + writeErrorText(looked ? looked : notPlainFileError(info.st_mode));
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (const int error = lockWhole(m_fd); error != 0) {
        if (error == EWOULDBLOCK) {
            m_state = State::InUse;
            m_holder = writtenProcess(m_fd);
        } else if (unsupported(error)) {
            m_problem = path + ": " + std::strerror(error)
                + " (this file system cannot lock files, so one qel at a time cannot be ensured there;"
                  " give qel a documents folder on a local disk: --documents DIR or QEL_HOME)";
        } else {
            m_problem = path + ": " + std::strerror(error);
        }
        return;
    }
    m_state = State::Held;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        base::log::system("%s: the process id not written", path.c_str());
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

FolderLock::LocksUnsupportedForTests::LocksUnsupportedForTests(Lacking lacking)
{
    unsupportedForTests.store(lacking == Lacking::Flock ? 1 : 2);
}

FolderLock::LocksUnsupportedForTests::~LocksUnsupportedForTests()
{
    unsupportedForTests.store(0);
}

} // namespace fnd
