/*
 * Runs a proxy server as a child process and waits until its loopback port answers. start() spawns
 * the child in a process group of its own, then alternates between trying the port and checking
 * whether the child has died. stop() ends the whole group, politely first. m_pid ties the two
 * together: above zero it is a child still to be reaped, and -1 means there is none.
 */
#include "tests/Support/ProxyProcess.h"

#include "tests/Support/Patience.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <chrono>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

std::string findProgram(const char* name)
{
    for (const char* folder : { "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/bin", "/sbin" }) {
        std::string path = std::string(folder) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

bool loopbackAccepts(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool ProxyProcess::start(const std::vector<std::string>& args, int port, const std::string& output)
{
    // m_pid holds one child, so an earlier one is ended before the spawn overwrites it.
    stop();
    // These pointers borrow the strings in args, which outlive the spawn. The first must be a
    // path, as posix_spawn does not search PATH.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error joins the output file. This must come after the open, since the actions run
    // in the order they were added.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered as the child's pid, which is what lets stop() signal
    // -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    int result = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        m_pid = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (loopbackAccepts(port))
            return true;
        int status = 0;
        // A child that has exited is reaped here, and m_pid is cleared so that stop() does not
        // signal a number the system may have reused.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return loopbackAccepts(port);
}

void ProxyProcess::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGTERM);
    int status = 0;
    // Up to 200 polls of 10 ms, about 2 seconds. Once a poll has reaped the child, the waitpid
    // after the loop returns -1, not 0, and SIGKILL is skipped.
    for (int i = 0; i < 200 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
        ::usleep(10000);
    if (::waitpid(m_pid, &status, WNOHANG) == 0) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

std::string startTinyproxy(ProxyProcess& process, const TinyproxyConfig& config, bool& started)
{
    started = false;
    std::string program = findProgram("tinyproxy");
    if (program.empty())
        return {};
    const std::string conf = config.folder + "/tinyproxy.conf";
    std::ofstream out(conf);
    out << "Port " << config.port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
        << "Allow 127.0.0.1\nLogLevel Info\nLogFile \"" << config.folder << "/tinyproxy.log\"\n"
        << "PidFile \"" << config.folder << "/tinyproxy.pid\"\n";
    if (!config.user.empty())
        out << "BasicAuth " << config.user << " " << config.password << "\n";
    // Closed before the start, so that the buffered text is in the file when the proxy reads it.
    out.close();
    started = process.start({ program, "-d", "-c", conf }, config.port, config.folder + "/tinyproxy.out");
    return program;
}

} // namespace testing_support
