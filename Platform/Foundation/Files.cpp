#include "Foundation/Files.h"

#include "Core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace {

// Saved files reach the disk before they replace the old ones. Benchmarks and fuzz targets,
// which write into a scratch folder thousands of times, turn that off with QEL_SCRATCH=1.
bool durable()
{
    static const bool scratch = [] {
        const char* value = std::getenv("QEL_SCRATCH");
        return value && std::string_view(value) == "1";
    }();
    return !scratch;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    bool close()
    {
        if (m_fd < 0)
            return true;
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& path)
{
    if (!durable())
        return;
    FileDescriptor dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

// A flushed temporary file beside path holding bytes; its name, or empty on failure.
std::string writeTemporary(const std::string& path, std::string_view bytes)
{
    std::string temp = path + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return {};
    bool ok = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), bytes) && (!durable() || ::fsync(fd.get()) == 0);
    ok = fd.close() && ok;
    if (!ok) {
        int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return {};
    }
    return temp;
}

} // namespace

std::optional<std::string> readData(const std::string& path, size_t maxBytes)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || size_t(info.st_size) > maxBytes)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(size_t(info.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (bytes.size() + size_t(n) > maxBytes)
            return std::nullopt;
        bytes.append(chunk, size_t(n));
    }
    return bytes;
}

bool writeData(const std::string& path, std::string_view bytes)
{
    std::string temp = writeTemporary(path, bytes);
    if (temp.empty()) {
        base::log::system("write %s failed: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        base::log::system("replace %s failed: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

bool createData(const std::string& path, std::string_view bytes)
{
    std::string temp = writeTemporary(path, bytes);
    if (temp.empty())
        return false;
    // link() refuses an existing name, so of two racing creators exactly one wins.
    bool ok = ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    if (ok)
        syncFolder(path);
    return ok;
}

} // namespace fnd
