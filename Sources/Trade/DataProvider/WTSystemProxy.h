#pragma once

#include <string>
#include <string_view>

// The proxy the trade connection takes from the system settings: the HTTP proxy
// (http_proxy / HTTP_PROXY) as an HTTP CONNECT tunnel, else all_proxy / ALL_PROXY, which may
// also name a SOCKS proxy (socks4://, socks4a://, socks5://, socks5h://).
struct WT_SystemProxy {
    int type { 0 }; // WT_ProxyType
    std::string host;
    int port { 0 };
    bool authenticated { false };
    std::string user;
    std::string password;

    ~WT_SystemProxy();
};

// One proxy address "scheme://[user[:password]@]host[:port][/]"; a value without a scheme is
// an HTTP proxy. False (and proxy untouched) for an unknown scheme, an empty host or a bad port.
bool WT_parseProxyURL(std::string_view url, WT_SystemProxy& proxy);

// From the environment; false when no usable proxy is configured.
bool WT_readSystemProxy(WT_SystemProxy& proxy);
