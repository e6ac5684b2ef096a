#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fnd {

namespace plist {
class Value;
}

// The system's proxy settings, taken from the conventional environment variables: http_proxy
// (then HTTP_PROXY) for the HTTP proxy, all_proxy (then ALL_PROXY) with a socks scheme for the
// SOCKS proxy. Accepted forms: "host:port", "http://user:pass@host:port/", "[::1]:3128",
// "socks5://user:pass@host:1080"; user and password are percent-decoded. A value that does not
// parse cleanly (no host, a port that is not 1 to 65535, stray characters) leaves that proxy off.
struct ProxySettings {
    using Getenv = std::function<const char*(const char*)>;

    struct Proxy {
        bool enabled { false };
        // The scheme as given, lower case ("socks4", "socks4a", "socks5", "socks5h"); "http" or
        // "socks5" when the value names none.
        std::string scheme;
        std::string host;
        int port { 0 };
        bool authenticated { false };
        std::string user;
        std::string password;
    };

    Proxy http;
    Proxy socks;

    static ProxySettings fromEnvironment();
    static ProxySettings fromEnvironment(const Getenv& getenv);

    // One proxy variable's value; a proxy that is not enabled when it does not parse. Without a
    // port, HTTP means 80 and SOCKS 1080.
    static Proxy parse(std::string_view value, bool socks);

    // The keys the system reads: "HTTPEnable" "HTTPProxy" "HTTPPort" "HTTPProxyAuthenticated"
    // "HTTPProxyUsername" "HTTPProxyPassword", and the same for "SOCKS". Disabled proxies are
    // left out but for their enable flag (0).
    plist::Value toDictionary() const;
};

} // namespace fnd
