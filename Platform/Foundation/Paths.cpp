#include "Foundation/Paths.h"

#include "Core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace {

std::mutex& pathsMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct Overrides {
    std::string documents;
    std::string bundle;
    std::string created;  // the documents folder last made sure of
};

Overrides& overrides()
{
    static Overrides o;
    return o;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p: missing parents get 0755, the folder itself the given mode (both less the umask).
bool makeFolders(const std::string& path, mode_t mode)
{
    if (isDirectory(path))
        return true;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), 0755))
        return false;
    return ::mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && isDirectory(path));
}

// The saved files are the user's alone: group and other lose their bits. Only ever taken away:
// what the user took from the owner (a folder set to 0500) stays away. A shared folder (sticky,
// like /tmp) or someone else's is not ours to change.
void tighten(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & S_ISVTX) || (info.st_mode & 077) == 0)
        return;
    if (::chmod(path.c_str(), info.st_mode & 07700) != 0)
        base::log::system("documents folder %s: %s", path.c_str(), std::strerror(errno));
}

std::string executableFolder()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string joined(const std::string& folder, std::string_view name)
{
    if (!Paths::isPlainFileName(name))
        return {};
    return folder + "/" + std::string(name);
}

} // namespace

std::string Paths::documentsFolder()
{
    std::string folder;
    {
        std::lock_guard lock(pathsMutex());
        folder = overrides().documents;
    }
    if (folder.empty())
        folder = environment("QEL_HOME");
    if (folder.empty()) {
        std::string data = environment("XDG_DATA_HOME");
        folder = (data.empty() ? homeFolder() + "/.local/share" : data) + "/qel";
    }
    folder = withoutTrailingSlash(folder);

    std::lock_guard lock(pathsMutex());
    if (overrides().created != folder) {
        if (makeFolders(folder, 0700)) {
            tighten(folder);
            overrides().created = folder;
        } else
            base::log::system("documents folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    return folder;
}

std::string Paths::documentsFolderProblem()
{
    const std::string folder = documentsFolder();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return folder + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return folder + ": not a folder";
    // A folder qel may not write (the user took that away) still starts: its saves fail and are said
    // as any failed save is.
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        return folder + ": " + std::strerror(errno);
    return {};
}

std::string Paths::documentPath(std::string_view name)
{
    return joined(documentsFolder(), name);
}

std::string Paths::bundleFolder()
{
    {
        std::lock_guard lock(pathsMutex());
        if (!overrides().bundle.empty())
            return overrides().bundle;
    }
    static const std::string folder = [] {
        std::string beside = executableFolder() + "/Resources";
        if (isDirectory(beside))
            return beside;
        return std::string(QEL_SOURCE_DIR) + "/Resources";
    }();
    return folder;
}

std::string Paths::bundlePath(std::string_view name)
{
    return joined(bundleFolder(), name);
}

bool Paths::isPlainFileName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos
        && name != ".";
}

void Paths::setDocumentsFolder(std::string folder)
{
    std::lock_guard lock(pathsMutex());
    overrides().documents = withoutTrailingSlash(std::move(folder));
}

void Paths::setBundleFolder(std::string folder)
{
    std::lock_guard lock(pathsMutex());
    overrides().bundle = withoutTrailingSlash(std::move(folder));
}

} // namespace fnd
