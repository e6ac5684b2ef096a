#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class TempDir;

std::string readFile(const std::string& path);
// Polls until done or the time is up; programs just started under sanitizers need a while.
bool waitFor(const std::function<bool()>& done, double seconds = 20);
// A process stopped by SIGSTOP has come to rest: every thread of it (the first stops before the
// others) does nothing more until continued.
bool stoppedProcess(pid_t pid);

// `work` run in a forked child of this process, its output and error to `output`, then the child's
// exit with what work gave: the child's id (below 1 when the fork failed). Fork only while this
// process runs no thread of its own: the child has none of them.
pid_t inChild(const std::string& output, const std::function<int()>& work);

// A program with its standard output and error in one file. A program still running when the
// test is done with it is stopped, asked first, then killed.
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, std::string outputFile,
                 const std::vector<std::string>& extraEnvironment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Started and not yet ended (an end is seen, not reaped: stop() still gives its code).
    bool running() const;
    // Sends a signal to the running program.
    bool signal(int number) const;
    pid_t pid() const { return m_pid; }
    // Asks for a clean stop (SIGTERM, or the given signal) and waits up to `seconds`: the exit
    // code, or -1.
    int stop(double seconds = 30, int signal = SIGTERM);
    std::string output() const { return readFile(m_output); }

private:
    pid_t m_pid { -1 };
    std::string m_output;
};

// The qel-sim program on ephemeral ports, its port file and output in folder, frozen at the tests'
// trading moment (TradingMoment.h) unless extraArguments say otherwise.
class SimProcess : public ChildProcess {
public:
    SimProcess(const std::string& program, const TempDir& folder, const std::vector<std::string>& extraArguments = {});

    // The port of a service ("dispatch", "market", "trade", …) from the port file; 0 when it did
    // not appear within kStartSeconds or qel-sim ended without it (a port it could not have).
    int port(const std::string& service) const;
    // The session minute the port file gives (the start, or the last step or turn of the day); 0
    // before it is written.
    int minute() const;
    // The trading day the port file gives (yyyymmdd); 0 before it is written.
    int day() const;
    // The clock one minute on, into the next day past a turn's minute; true once every answer
    // stands at the new minute.
    bool stepMinute();
    std::string errors() const { return output(); }

private:
    std::string m_portFile;
};

} // namespace testing_support
