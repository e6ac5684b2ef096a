#include "Foundation/FolderLock.h"

#include "Core/Log.h"
#include "Foundation/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace {

int openLockFile(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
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

} // namespace

FolderLock::FolderLock(const std::string& path)
{
    m_fd = openLockFile(path);
    if (m_fd < 0 && errno == ELOOP) {
        const std::string aside = keepAside(path);
        if (!aside.empty()) {
            base::log::system("%s was a link: kept as %s, not followed", path.c_str(), aside.c_str());
            m_fd = openLockFile(path);
        }
    }
    if (m_fd < 0) {
        m_problem = path + ": " + std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_problem = path + ": not a plain file";
        return;
    }
    // flock, not fcntl: a second open of the same file in this process conflicts too, and
    // closing another descriptor of the file does not let the lock go.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            m_state = State::InUse;
            m_holder = writtenProcess(m_fd);
        } else {
            m_problem = path + ": " + std::strerror(errno);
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
}

} // namespace fnd
