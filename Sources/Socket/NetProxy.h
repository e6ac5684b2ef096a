#pragma once

#include <cstdint>
#include <functional>

namespace fnd::plist {
class Value;
}

// The market connection's HTTP proxy. When the system settings name one, every connection
// attempt of the socket thread first reaches the proxy and asks it for a tunnel with CONNECT
// (HTTP/1.1, or HTTP/1.0 with Basic authorisation when the proxy authenticates); the tunnel is
// then used like a direct connection.

enum NetProxyType : uint8_t {
    NET_PROXY_NONE = 0,
    NET_PROXY_HTTP11 = 1,
};

// Longest host name, user name and password the record holds; longer ones are refused whole.
constexpr size_t kNetProxyTextMax = 255;

// The system proxy settings as a dictionary of "HTTPEnable", "HTTPProxy", "HTTPPort",
// "HTTPProxyAuthenticated", "HTTPProxyUsername", "HTTPProxyPassword". By default the
// platform's (http_proxy / HTTP_PROXY); tests put their own in place, an empty query restores it.
using NetProxyQuery = std::function<fnd::plist::Value()>;
void setProxySettingsQuery(NetProxyQuery query);

// Replaces the record by the system's HTTP proxy, or leaves none. InitialInstance calls it for
// every new connection thread. Like the two below, it changes nothing while a thread runs.
void setProxyInfo();
// 1 when the record was created; 0 when one exists, a thread runs, or a text is empty or too long.
int AddProxyInfo(const char* host, uint16_t port, uint8_t bAuth, const char* user, const char* password,
                 uint8_t type);
void clearProxyInfo();
// The record's tunnel type and proxy port, NET_PROXY_NONE / 0 without one.
uint8_t getProxyType();
int getProxyPort();
