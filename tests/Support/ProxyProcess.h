#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// The full path of an installed program, empty when none of the usual folders has it.
std::string findProgram(const char* name);

// True when something accepts connections on the loopback port.
bool loopbackAccepts(int port);

// A proxy server run for one test in its own process group, its output in a file of the test's
// folder; stopped (the whole group) when the object goes.
class ProxyProcess {
public:
    ProxyProcess() = default;
    ~ProxyProcess() { stop(); }
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    // Starts args[0] with the arguments and waits until the port accepts connections.
    bool start(const std::vector<std::string>& args, int port, const std::string& output);
    void stop();

private:
    pid_t m_pid { -1 };
};

// tinyproxy on 127.0.0.1:port in the foreground, its configuration, log and output in folder.
// With a user, the proxy asks for Basic authorisation with that user and password. Empty when
// tinyproxy is not installed, else the program path; false in started when it did not come up.
struct TinyproxyConfig {
    std::string folder;
    int port { 0 };
    std::string user;
    std::string password;
};
std::string startTinyproxy(ProxyProcess& process, const TinyproxyConfig& config, bool& started);

} // namespace testing_support
