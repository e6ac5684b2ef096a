#pragma once

#include <string>

// One entry of a server list: the host as received (a host name or a dotted address) and a port.
struct ServerInfo {
    std::string seraddress;
    int port { 0 };
};
