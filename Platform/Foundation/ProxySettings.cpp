#include "Foundation/ProxySettings.h"

#include "Core/Log.h"
#include "Foundation/PropertyList.h"
#include "Foundation/UrlEscape.h"

#include <cstdlib>

namespace fnd {

namespace {

bool isSocksScheme(std::string_view scheme)
{
    return scheme == "socks" || scheme == "socks4" || scheme == "socks4a" || scheme == "socks5"
        || scheme == "socks5h";
}

std::string lowercase(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return out;
}

// Percent-decoding; false on a broken escape or a control character, which would otherwise end
// up inside the proxy handshake's header lines.
bool percentDecode(std::string_view text, std::string& out)
{
    std::optional<std::string> decoded = fnd::percentDecode(text);
    if (!decoded)
        return false;
    for (char ch : *decoded)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return false;
    out = std::move(*decoded);
    return true;
}

bool isHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (char ch : host) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
            || ch == '-' || ch == '.' || ch == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool isIpv6Literal(std::string_view host)
{
    if (host.empty() || host.size() > 45)
        return false;
    for (char ch : host)
        if (hexDigit(ch) < 0 && ch != ':' && ch != '.')
            return false;
    return host.find(':') != std::string_view::npos;
}

bool parsePort(std::string_view text, int& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

const char* firstSet(const ProxySettings::Getenv& getenv, const char* lower, const char* upper)
{
    const char* value = getenv(lower);
    if (value && *value)
        return value;
    value = getenv(upper);
    return value && *value ? value : nullptr;
}

std::string_view schemeOf(std::string_view value)
{
    size_t at = value.find("://");
    return at == std::string_view::npos ? std::string_view() : value.substr(0, at);
}

} // namespace

ProxySettings::Proxy ProxySettings::parse(std::string_view value, bool socks)
{
    Proxy none;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n'))
        value.remove_suffix(1);

    std::string scheme = lowercase(schemeOf(value));
    if (!scheme.empty() || value.find("://") != std::string_view::npos) {
        if (socks ? !isSocksScheme(scheme) : scheme != "http")
            return none;
        value.remove_prefix(scheme.size() + 3);
    }
    std::string_view authority = value.substr(0, value.find_first_of("/?#"));

    Proxy proxy;
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        size_t colon = userInfo.find(':');
        std::string_view user = userInfo.substr(0, colon);
        std::string_view password = colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1);
        if (!percentDecode(user, proxy.user) || !percentDecode(password, proxy.password) || proxy.user.empty())
            return none;
        proxy.authenticated = true;
        authority.remove_prefix(at + 1);
    }

    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return none;
        host = authority.substr(1, close - 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return none;
            port = rest.substr(1);
            hasPort = true;
        }
        if (!isIpv6Literal(host))
            return none;
    } else {
        size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            hasPort = true;
        }
        if (!isHostName(host))
            return none;
    }
    proxy.port = socks ? 1080 : 80;
    if (hasPort && !parsePort(port, proxy.port))
        return none;
    proxy.host = std::string(host);
    proxy.scheme = !scheme.empty() ? scheme : socks ? "socks5" : "http";
    proxy.enabled = true;
    return proxy;
}

ProxySettings ProxySettings::fromEnvironment()
{
    return fromEnvironment([](const char* name) { return std::getenv(name); });
}

ProxySettings ProxySettings::fromEnvironment(const Getenv& getenv)
{
    ProxySettings settings;
    // Only the variable's name is logged: its value may hold a password.
    if (const char* value = firstSet(getenv, "http_proxy", "HTTP_PROXY")) {
        settings.http = parse(value, false);
        if (!settings.http.enabled)
            base::log::system("http_proxy ignored: not host:port");
    }
    if (const char* value = firstSet(getenv, "all_proxy", "ALL_PROXY")) {
        if (isSocksScheme(lowercase(schemeOf(value)))) {
            settings.socks = parse(value, true);
            if (!settings.socks.enabled)
                base::log::system("all_proxy ignored: not host:port");
        } else if (!settings.http.enabled) {
            settings.http = parse(value, false);
        }
    }
    return settings;
}

plist::Value ProxySettings::toDictionary() const
{
    plist::Value d = plist::Value::makeDictionary();
    auto add = [&d](const std::string& prefix, const Proxy& proxy) {
        d.set(prefix + "Enable", int64_t { proxy.enabled ? 1 : 0 });
        if (!proxy.enabled)
            return;
        d.set(prefix + "Proxy", proxy.host);
        d.set(prefix + "Port", int64_t { proxy.port });
        d.set(prefix + "ProxyAuthenticated", proxy.authenticated);
        if (proxy.authenticated) {
            d.set(prefix + "ProxyUsername", proxy.user);
            d.set(prefix + "ProxyPassword", proxy.password);
        }
    };
    add("HTTP", http);
    add("SOCKS", socks);
    return d;
}

} // namespace fnd
