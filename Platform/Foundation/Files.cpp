#include "Foundation/Files.h"

#include "Core/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fnd {

struct OpenFolder {
    int fd { -1 };
    std::string path;
    ~OpenFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int FolderEntry::dir() const
{
    return folder ? folder->fd : AT_FDCWD;
}

namespace {

// Saved files reach the disk before they replace the old ones. Benchmarks and fuzz targets,
// which write into a scratch folder thousands of times, turn that off with QEL_SCRATCH=1.
std::atomic<int> durableForTests { 0 };

bool durable()
{
    static const bool scratch = [] {
        const char* value = std::getenv("QEL_SCRATCH");
        return value && std::string_view(value) == "1";
    }();
    return !scratch || durableForTests.load() > 0;
}

std::atomic<int> underway { 0 };
std::atomic<unsigned long> finished { 0 };
thread_local int lastError { 0 };

std::mutex& underwayMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The files being written now, for the end to name one that never finishes.
std::vector<WriteUnderway>& underwayPaths()
{
    static auto* paths = new std::vector<WriteUnderway>();
    return *paths;
}

// One write from start to end, as the program's end sees it.
struct Underway {
    explicit Underway(const std::string& path) : m_path(path)
    {
        {
            std::lock_guard lock(underwayMutex());
            underwayPaths().push_back({ m_path, false, m_id = ++lastId });
        }
        underway.fetch_add(1);
        lastError = 0;
    }
    ~Underway()
    {
        {
            std::lock_guard lock(underwayMutex());
            auto& paths = underwayPaths();
            if (auto it = std::find_if(paths.begin(), paths.end(), [this](const WriteUnderway& w) { return w.id == m_id; });
                it != paths.end())
                paths.erase(it);
        }
        finished.fetch_add(1);
        underway.fetch_sub(1);
    }
    // The write failed with error: kept for the caller (the log's own calls may change errno).
    static bool failed(int error)
    {
        lastError = error ? error : EIO;
        errno = lastError;
        return false;
    }
    // The new content is in place: only the folder's flush is left.
    void placed() const
    {
        std::lock_guard lock(underwayMutex());
        for (WriteUnderway& w : underwayPaths())
            if (w.id == m_id)
                w.inPlace = true;
    }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;

private:
    const std::string& m_path;
    unsigned long m_id { 0 };
    static inline unsigned long lastId { 0 };
};

struct HeldWrites {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding { false };
    int held { 0 };
    int failWith { 0 };
};

HeldWrites& heldWrites()
{
    static HeldWrites h;
    return h;
}

// The error a test makes the write of path fail with, 0 for none.
int failureForTests(const std::string&)
{
    HeldWrites& h = heldWrites();
    std::lock_guard lock(h.mutex);
    return h.failWith;
}

// Where a write waits on the disk: a test holds it here.
void flushPoint(const std::string&)
{
    HeldWrites& h = heldWrites();
    std::unique_lock lock(h.mutex);
    if (!h.holding)
        return;
    ++h.held;
    h.changed.notify_all();
    h.changed.wait(lock, [&h] { return !h.holding; });
    --h.held;
}

std::mutex& deniedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& deniedPaths()
{
    static std::vector<std::string> paths;
    return paths;
}

bool deniedForTests(const std::string& path)
{
    std::lock_guard lock(deniedMutex());
    const auto& denied = deniedPaths();
    return std::find(denied.begin(), denied.end(), path) != denied.end();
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

// The folder held for the run, and what has been said about where it went.
struct Held {
    std::mutex mutex;
    std::shared_ptr<const OpenFolder> folder;
    bool saidMoved { false };
    bool saidGone { false };
};

Held& heldState()
{
    static auto* h = new Held();
    return *h;
}

std::shared_ptr<const OpenFolder> heldFolder(std::string_view folder)
{
    Held& h = heldState();
    std::lock_guard lock(h.mutex);
    return h.folder && h.folder->path == folder ? h.folder : nullptr;
}

// Said once each: the held folder is no longer at its path (moved, or removed).
void sayWhereHeldFolderIs(const OpenFolder& folder)
{
    struct stat open {};
    if (::fstat(folder.fd, &open) != 0)
        return;
    Held& h = heldState();
    if (open.st_nlink == 0) {
        std::lock_guard lock(h.mutex);
        if (std::exchange(h.saidGone, true))
            return;
        std::fprintf(stderr,
                     "qel: documents folder %s was removed while qel ran: nothing more is saved, and nothing "
                     "into a folder made since at that path\n",
                     folder.path.c_str());
        std::fflush(stderr);
        return;
    }
    struct stat atPath {};
    if (::stat(folder.path.c_str(), &atPath) == 0 && atPath.st_dev == open.st_dev && atPath.st_ino == open.st_ino)
        return;
    char now[4096] {};
    const std::string self = "/proc/self/fd/" + std::to_string(folder.fd);
    if (::readlink(self.c_str(), now, sizeof now - 1) <= 0)
        std::strcpy(now, "unknown");
    std::lock_guard lock(h.mutex);
    if (std::exchange(h.saidMoved, true))
        return;
    std::fprintf(stderr, "qel: documents folder %s was moved while qel ran (now %s): its files are saved there\n",
                 folder.path.c_str(), now);
    std::fflush(stderr);
}

void syncFolder(const FolderEntry& entry, Keep keep = Keep::Durable)
{
    if (!durable() || keep == Keep::MadeAgain)
        return;
    if (entry.folder) {
        ::fsync(entry.folder->fd);
        return;
    }
    FileDescriptor dir(::open(folderOf(entry.name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

// mkostemp in the entry's folder: template ends in XXXXXX, replaced by letters and digits.
int makeTemporaryAt(int dir, std::string& name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter { 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
            unsigned long long mix = (unsigned long long)(std::chrono::steady_clock::now().time_since_epoch().count())
                ^ (unsigned long long)(::getpid()) << 32 ^ counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
            for (unsigned char& c : random) {
                c = (unsigned char)mix;
                mix >>= 8;
            }
        }
        for (size_t i = 0; i < sizeof random; ++i)
            name[name.size() - sizeof random + i] = kLetters[random[i] % (sizeof kLetters - 1)];
        const int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Temporaries sit beside the file they replace, so the rename stays atomic, under a name no user
// would choose: the start-up tidy removes these and nothing else.
constexpr std::string_view kTemporaryPrefix = ".qel-tmp-";
constexpr size_t kTemporaryRandom = 6;  // mkostemp's XXXXXX

// A flushed temporary file beside path (at entry) holding bytes; its name in the entry's
// folder, or empty on failure.
std::string writeTemporary(const std::string& path, const FolderEntry& entry, std::string_view bytes, Keep keep)
{
    const bool flush = durable() && keep == Keep::Durable;
    if (const int error = failureForTests(path)) {
        errno = error;
        return {};
    }
    const std::string& name = entry.name;
    const size_t slash = name.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string temp = name.substr(0, nameAt);
    temp += kTemporaryPrefix;
    temp.append(name, nameAt);
    temp += "-XXXXXX";
    FileDescriptor fd(makeTemporaryAt(entry.dir(), temp));
    if (!fd.valid())
        return {};
    bool ok = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), bytes);
    flushPoint(path);
    ok = ok && (!flush || ::fsync(fd.get()) == 0);
    ok = fd.close() && ok;
    if (!ok) {
        int error = errno;
        ::unlinkat(entry.dir(), temp.c_str(), 0);
        errno = error;
        return {};
    }
    return temp;
}

// What may not be replaced, and why (0: it may be): a file closed to us (replacing it would lose
// what it holds unread), or anything that is no regular file. A link is set aside first; EACCES
// when that fails.
int refusalToReplace(const std::string& path)
{
    DataRead there = readDataChecked(path, 0);
    if (there.isLink()) {
        std::string aside = keepAside(path);
        if (aside.empty())
            return EACCES;
        base::log::system("%s was a link: kept as %s, not followed", path.c_str(), aside.c_str());
        return 0;
    }
    if (there.status != ReadStatus::Denied)
        return 0;
    return there.mode && !S_ISREG(there.mode) ? notPlainFileError(there.mode) : EACCES;
}

// ".qel-tmp-" NAME "-" and mkostemp's six letters or digits, as writeTemporary names them.
// NAME.XXXXXX, the naming of older versions, is not taken: "user.plist.backup" or a copy the
// user named so cannot be told from it.
bool isTemporaryOf(std::string_view name, std::string_view base)
{
    if (name.size() != kTemporaryPrefix.size() + base.size() + 1 + kTemporaryRandom)
        return false;
    if (!name.starts_with(kTemporaryPrefix))
        return false;
    name.remove_prefix(kTemporaryPrefix.size());
    if (!name.starts_with(base) || name[base.size()] != '-')
        return false;
    name.remove_prefix(base.size() + 1);
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

HeldFolder::HeldFolder(const std::string& folder)
{
    auto open = std::make_shared<OpenFolder>();
    open->path = folder;
    open->fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open->fd < 0) {
        m_error = errno;
        return;
    }
    Held& h = heldState();
    std::lock_guard lock(h.mutex);
    h.folder = std::move(open);
    h.saidMoved = h.saidGone = false;
    m_held = true;
}

HeldFolder::~HeldFolder()
{
    if (!m_held)
        return;
    Held& h = heldState();
    std::lock_guard lock(h.mutex);
    // The folder closes once the last write through it is over.
    h.folder.reset();
}

FolderEntry folderEntry(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash + 1 < path.size()) {
        if (auto folder = heldFolder(std::string_view(path).substr(0, slash)))
            return { std::move(folder), path.substr(slash + 1) };
    }
    return { nullptr, path };
}

unsigned typeAndMode(const std::string& path)
{
    const FolderEntry entry = folderEntry(path);
    struct stat seen {};
    return ::fstatat(entry.dir(), entry.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 ? seen.st_mode : 0;
}

bool DataRead::isLink() const
{
    return S_ISLNK(mode);
}

DataRead readDataChecked(const std::string& path, size_t maxBytes)
{
    DataRead result;
    auto failed = [&result](int error) {
        result.status = error == ENOENT || error == ENOTDIR ? ReadStatus::Missing
            : error == EACCES || error == EPERM            ? ReadStatus::Denied
                                                           : ReadStatus::Failed;
        return result;
    };
    // Looked at before it is opened: opening a device may act on it.
    const FolderEntry entry = folderEntry(path);
    struct stat seen {};
    if (::fstatat(entry.dir(), entry.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(errno);
    result.mode = seen.st_mode;
    if (deniedForTests(path))
        return failed(EACCES);
    if (S_ISLNK(seen.st_mode))
        return failed(ELOOP);
    if (!S_ISREG(seen.st_mode)) {
        result.status = ReadStatus::Denied;
        return result;
    }
    // A link put there since the look is still not followed (ELOOP).
    FileDescriptor fd(::openat(entry.dir(), entry.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    if (!fd.valid()) {
        if (errno == ELOOP)
            result.mode = S_IFLNK;
        return failed(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.status = ReadStatus::Failed;
        return result;
    }
    result.mode = info.st_mode;
    if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::Denied;
        return result;
    }
    if (size_t(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    std::string& bytes = result.bytes;
    bytes.reserve(size_t(info.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = ReadStatus::Failed;
            bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        if (bytes.size() + size_t(n) > maxBytes) {
            result.status = ReadStatus::TooLarge;
            bytes.clear();
            return result;
        }
        bytes.append(chunk, size_t(n));
    }
    result.status = ReadStatus::Read;
    return result;
}

std::optional<std::string> readData(const std::string& path, size_t maxBytes)
{
    DataRead read = readDataChecked(path, maxBytes);
    if (read.status != ReadStatus::Read)
        return std::nullopt;
    return std::move(read.bytes);
}

bool writeData(const std::string& path, std::string_view bytes, Keep keep)
{
    const Underway write(path);
    if (const int refusal = refusalToReplace(path)) {
        base::log::system("write %s refused: %s", path.c_str(), writeErrorText(refusal).c_str());
        return Underway::failed(refusal);
    }
    const FolderEntry entry = folderEntry(path);
    if (entry.folder)
        sayWhereHeldFolderIs(*entry.folder);
    std::string temp = writeTemporary(path, entry, bytes, keep);
    if (temp.empty()) {
        const int error = errno;
        base::log::system("write %s failed: %s", path.c_str(), std::strerror(error));
        return Underway::failed(error);
    }
    if (::renameat(entry.dir(), temp.c_str(), entry.dir(), entry.name.c_str()) != 0) {
        const int error = errno;
        base::log::system("replace %s failed: %s", path.c_str(), std::strerror(error));
        ::unlinkat(entry.dir(), temp.c_str(), 0);
        return Underway::failed(error);
    }
    write.placed();
    syncFolder(entry, keep);
    return true;
}

bool createData(const std::string& path, std::string_view bytes, Keep keep)
{
    const Underway write(path);
    const FolderEntry entry = folderEntry(path);
    if (entry.folder)
        sayWhereHeldFolderIs(*entry.folder);
    std::string temp = writeTemporary(path, entry, bytes, keep);
    if (temp.empty())
        return Underway::failed(errno);
    // linkat() refuses an existing name, so of two racing creators exactly one wins.
    bool ok = ::linkat(entry.dir(), temp.c_str(), entry.dir(), entry.name.c_str(), 0) == 0;
    const int error = errno;
    ::unlinkat(entry.dir(), temp.c_str(), 0);
    if (!ok)
        return Underway::failed(error);
    write.placed();
    syncFolder(entry, keep);
    return true;
}

std::string keepAside(const std::string& path)
{
    const Underway write(path);
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const FolderEntry entry = folderEntry(path);
    const int dir = entry.dir();
    const std::string suffix = std::string(".unreadable-") + stamp;
    for (int n = 0; n < 100; ++n) {
        const std::string tail = n == 0 ? suffix : suffix + "-" + std::to_string(n);
        const std::string aside = entry.name + tail;
        // linkat() never replaces an older copy set aside under the same name, and links a
        // symbolic link itself, not what it names; a file system without links gets a rename
        // after a look.
        struct stat info {};
        if (::linkat(dir, entry.name.c_str(), dir, aside.c_str(), 0) == 0) {
            ::unlinkat(dir, entry.name.c_str(), 0);
        } else if (errno == EEXIST || ::fstatat(dir, aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        } else if (::renameat(dir, entry.name.c_str(), dir, aside.c_str()) != 0) {
            return {};
        }
        // A link set aside stays a link: its mode is not its own, and what it names is not ours.
        ::fchmodat(dir, aside.c_str(), 0600, AT_SYMLINK_NOFOLLOW);
        syncFolder(entry);
        return path + tail;
    }
    return {};
}

int removeSaveLeftovers(const std::string& folder, const std::vector<std::string>& names)
{
    // The held folder is read and tidied through itself, wherever it now is.
    const auto heldOne = heldFolder(folder);
    const int fd = heldOne ? ::openat(heldOne->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        bool ours = std::any_of(names.begin(), names.end(),
                                [name](const std::string& base) { return isTemporaryOf(name, base); });
        if (!ours)
            continue;
        struct stat info {};
        const std::string entryName(name);
        if (::fstatat(fd, entryName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid() && ::unlinkat(fd, entryName.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

int writesUnderway()
{
    return underway.load();
}

unsigned long writesFinished()
{
    return finished.load();
}

std::vector<WriteUnderway> writesBeingMade()
{
    std::lock_guard lock(underwayMutex());
    return underwayPaths();
}

int lastWriteError()
{
    return lastError;
}

int notPlainFileError(unsigned mode)
{
    return kNotPlainFileErrors + int((mode & S_IFMT) >> 12);
}

unsigned notPlainFileMode(int error)
{
    if (error < kNotPlainFileErrors || error > kNotPlainFileErrors + int(S_IFMT >> 12))
        return 0;
    return unsigned(error - kNotPlainFileErrors) << 12;
}

const NotPlainName& notPlainName(unsigned mode)
{
    enum Kind : size_t { Folder, Fifo, Socket, Device, Other, KindCount };
    // One row a kind, in the order of Kind.
    static constexpr NotPlainName kNames[] = {
        { "a folder", "文件夹" }, { "a FIFO", "命名管道" }, { "a socket", "套接字" }, { "a device", "设备文件" },
        { "something", "特殊文件" },
    };
    static_assert(std::size(kNames) == KindCount, "a name for every kind");
    const Kind kind = S_ISDIR(mode) ? Folder : S_ISFIFO(mode) ? Fifo : S_ISSOCK(mode) ? Socket
        : S_ISCHR(mode) || S_ISBLK(mode) ? Device : Other;
    return kNames[kind];
}

std::string writeErrorText(int error)
{
    const unsigned mode = notPlainFileMode(error);
    if (!mode)
        return std::strerror(error ? error : EIO);
    return std::string(notPlainName(mode).english) + " is in its place, not a plain file; it is left as it is";
}

WritesFailForTests::WritesFailForTests(int error)
{
    std::lock_guard lock(heldWrites().mutex);
    heldWrites().failWith = error;
}

WritesFailForTests::~WritesFailForTests()
{
    std::lock_guard lock(heldWrites().mutex);
    heldWrites().failWith = 0;
}

WritesHeldForTests::WritesHeldForTests()
{
    std::lock_guard lock(heldWrites().mutex);
    heldWrites().holding = true;
}

WritesHeldForTests::~WritesHeldForTests()
{
    release();
}

bool WritesHeldForTests::waitHeld(int seconds)
{
    HeldWrites& h = heldWrites();
    std::unique_lock lock(h.mutex);
    return h.changed.wait_for(lock, std::chrono::seconds(seconds), [&h] { return h.held > 0; });
}

void WritesHeldForTests::release()
{
    HeldWrites& h = heldWrites();
    {
        std::lock_guard lock(h.mutex);
        h.holding = false;
    }
    h.changed.notify_all();
}

DurableForTests::DurableForTests()
{
    durableForTests.fetch_add(1);
}

DurableForTests::~DurableForTests()
{
    durableForTests.fetch_sub(1);
}

DeniedForTests::DeniedForTests(std::string path) : m_path(std::move(path))
{
    std::lock_guard lock(deniedMutex());
    deniedPaths().push_back(m_path);
}

DeniedForTests::~DeniedForTests()
{
    std::lock_guard lock(deniedMutex());
    auto& denied = deniedPaths();
    if (auto it = std::find(denied.begin(), denied.end(), m_path); it != denied.end())
        denied.erase(it);
}

} // namespace fnd
