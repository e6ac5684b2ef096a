/*
 * Starts programs with posix_spawn, or forks the test itself, sends their output to a file and
 * follows them by polling. A ChildProcess keeps a positive id for as long as stop() has not reaped
 * its program, and signals, state checks and the destructor all depend on that id. SimProcess adds
 * a port file, which it reads afresh for every question about a port, the minute or the day.
 * stepMinute() ties the two together: it sends a signal, then watches the file for the answer.
 */
#include "tests/Support/ChildProcess.h"

#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TradingMoment.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// The exit code once the program has ended within the time, else -2 (still running).
int waitExit(pid_t pid, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        int status = 0;
        // A successful waitpid reaps the child, so its code can be had only once; an end by signal
        // has no exit code and gives -1.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < deadline);
    return -2;
}

} // namespace

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool stoppedProcess(pid_t pid)
{
    std::error_code error;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string stat = readFile(task.path().string() + "/stat");
        // The name in parentheses may itself hold a ')', so the last one is sought: in "812 (a) b)
        // T 1" the state is the T two places after it.
        const size_t name = stat.rfind(')');
        if (name == std::string::npos || name + 2 >= stat.size() || (stat[name + 2] != 'T' && stat[name + 2] != 't'))
            return false;
        any = true;
    }
    // A process that is gone shows no tasks, which must not pass for one at rest.
    return any && !error;
}

bool waitFor(const std::function<bool()>& done, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

pid_t inChild(const std::string& output, const std::function<int()>& work)
{
    // Text still buffered here would be copied by the fork and could be written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    const int code = work();
    // _exit flushes no stdio buffers, so what work printed would be lost without this.
    std::fflush(nullptr);
    ::_exit(code);
}

ChildProcess::ChildProcess(std::vector<std::string> arguments, std::string outputFile,
                           const std::vector<std::string>& extraEnvironment)
    : m_output(std::move(outputFile))
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The extra variables go first because getenv takes the first match, so they win over
    // inherited ones of the same name.
    std::vector<std::string> variables = extraEnvironment;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Both descriptors share one open file and its offset, so output and errors follow each other
    // instead of overwriting.
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // The SIGKILL cannot be ignored, so the wait after it needs no time limit and leaves no
    // zombie.
    if (waitExit(m_pid, 5) == -2) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

int ChildProcess::stop(double seconds, int signal)
{
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, signal);
    const int code = waitExit(m_pid, seconds);
    // The id is kept after a timeout, so the destructor can still end the program.
    if (code == -2)
        return -1;
    // The reaped id may be given to another process, so it is forgotten before anything can signal
    // it again.
    m_pid = -1;
    return code;
}

namespace {

std::vector<std::string> simArguments(const std::string& program, const std::string& portFile,
                                      const std::vector<std::string>& extra)
{
    std::vector<std::string> args { program, "--dispatch-port", "0", "--market-port", "0", "--trade-port", "0",
                                    "--port-file", portFile, "--trading-day", kTradingDay, "--session-minute",
                                    std::to_string(kSessionMinute), "--seconds-per-minute", "0" };
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace

bool ChildProcess::running() const
{
    siginfo_t info {};
    // WNOWAIT leaves an ended child to be reaped later; si_pid stays 0 while there is no end to
    // report.
    return m_pid > 0 && ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool ChildProcess::signal(int number) const
{
    // The check matters: kill with -1 would signal every process the user may reach.
    return m_pid > 0 && ::kill(m_pid, number) == 0;
}

SimProcess::SimProcess(const std::string& program, const TempDir& folder, const std::vector<std::string>& extraArguments)
    : ChildProcess(simArguments(program, folder.file("ports"), extraArguments), folder.file("sim.output"))
    , m_portFile(folder.file("ports"))
{
}

namespace {

// The number after "key=" on a line of the port file, -1 when there is no such line.
int portFileValue(const std::string& text, const std::string& key)
{
    // A match counts only at the start of a line that already has its newline, so a half-written
    // "minute=12" is not read as 1.
    const std::string prefix = key + "=";
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
        if ((at == 0 || text[at - 1] == '\n') && text.find('\n', at) != std::string::npos)
            return std::atoi(text.c_str() + at + prefix.size());
    return -1;
}

} // namespace

int SimProcess::port(const std::string& service) const
{
    int value = -1;
    // A sanitized program sharing a loaded core with many others can take a minute to start.
    waitFor([&] { return (value = portFileValue(readFile(m_portFile), service)) >= 0 || !running(); }, kStartSeconds);
    return std::max(value, 0);
}

int SimProcess::minute() const
{
    return std::max(portFileValue(readFile(m_portFile), "minute"), 0);
}

int SimProcess::day() const
{
    return std::max(portFileValue(readFile(m_portFile), "day"), 0);
}

bool SimProcess::stepMinute()
{
    if (port("market") == 0)
        return false;
    // The minute goes on, or back to 1 on the next day.
    const int before = minute(), beforeDay = day();
    // The old values are read before the signal, or a quick step would become the baseline and the
    // wait would run out. Going from minute 200 to 1 is seen by the day alone.
    return signal(SIGUSR2) && waitFor([&] { return minute() > before || day() != beforeDay; }, 30);
}

} // namespace testing_support
