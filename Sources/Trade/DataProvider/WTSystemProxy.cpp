/*
 * Finds a proxy in the environment variables and splits its URL into type, host, port and
 * credentials. WT_readSystemProxy tries the HTTP variables first and the general ones second,
 * parsing each into a fresh local, so an unusable value leaves the caller's struct alone. The
 * parser peels the URL from the outside in: scheme, path, credentials, then host and port.
 */
#include "Trade/DataProvider/WTSystemProxy.h"

#include "Trade/DataProvider/WTNetAsk.h"

#include <cstdlib>
#include <cstring>

namespace {

// Proxies named without a port listen on the customary SOCKS and proxy port.
constexpr int kDefaultPort = 1080;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns "a%40b" into "a@b". One malformed escape fails the whole text, and out then holds just the
// part decoded so far.
bool percentDecode(std::string_view in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // Both digits must be present: "%4" fails here, because index 2 lies at its end.
        if (i + 2 >= in.size())
            return false;
        int high = hexValue(in[i + 1]);
        int low = hexValue(in[i + 2]);
        if (high < 0 || low < 0)
            return false;
        char c = char(high * 16 + low);
        // An encoded NUL is refused, as it would cut the text short wherever it is read as a C
        // string.
        if (c == '\0')
            return false;
        out.push_back(c);
        i += 2;
    }
    return true;
}

// Folds ASCII letters of the first text alone, so the second must be given in lower case.
bool lowerEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

const char* environment(const char* lower, const char* upper)
{
    // An empty lower-case variable counts as unset and lets the upper-case one speak.
    const char* value = std::getenv(lower);
    if (!value || !*value)
        value = std::getenv(upper);
    return value && *value ? value : nullptr;
}

} // namespace

WT_SystemProxy::~WT_SystemProxy()
{
    // A plain memset right before the memory is released could be optimised away; explicit_bzero
    // is not.
    if (!password.empty())
        explicit_bzero(password.data(), password.size());
}

bool WT_parseProxyURL(std::string_view url, WT_SystemProxy& proxy)
{
    int type = WT_PROXY_HTTP;
    size_t schemeEnd = url.find("://");
    if (schemeEnd != std::string_view::npos) {
        std::string_view scheme = url.substr(0, schemeEnd);
        if (lowerEquals(scheme, "http"))
            type = WT_PROXY_HTTP;
        else if (lowerEquals(scheme, "socks4"))
            type = WT_PROXY_SOCKS4;
        else if (lowerEquals(scheme, "socks4a"))
            type = WT_PROXY_SOCKS4A;
        else if (lowerEquals(scheme, "socks5") || lowerEquals(scheme, "socks5h"))
            type = WT_PROXY_SOCKS5;
        else
            return false;
        url.remove_prefix(schemeEnd + 3);
    }
    // Cut before the credentials are looked for, so a "/", "?" or "#" in a password has to be
    // percent-encoded.
    url = url.substr(0, url.find_first_of("/?#"));

    std::string user;
    std::string password;
    bool authenticated = false;
    // The last "@" separates the credentials, and the first colon inside them ends the user:
    // "u:p@ss@host" gives user "u" and password "p@ss".
    size_t at = url.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view credentials = url.substr(0, at);
        url.remove_prefix(at + 1);
        size_t colon = credentials.find(':');
        if (!percentDecode(credentials.substr(0, colon), user))
            return false;
        if (colon != std::string_view::npos && !percentDecode(credentials.substr(colon + 1), password))
            return false;
        // A password without a user name does not count as a login.
        authenticated = !user.empty();
    }

    std::string_view host = url;
    std::string_view portText;
    // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:8080"
    // gives host "::1" and port text "8080".
    if (!url.empty() && url.front() == '[') {
        size_t close = url.find(']');
        if (close == std::string_view::npos)
            return false;
        host = url.substr(1, close - 1);
        std::string_view rest = url.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            portText = rest.substr(1);
        }
    } else {
        size_t colon = url.rfind(':');
        if (colon != std::string_view::npos) {
            host = url.substr(0, colon);
            portText = url.substr(colon + 1);
        }
    }
    if (host.empty() || host.find_first_of(" \t\r\n@") != std::string_view::npos)
        return false;

    int port = kDefaultPort;
    if (!portText.empty()) {
        // Five digits at most keep the sum below 100000, so it cannot overflow before the range
        // check. An empty port text, as in "host:", keeps the default.
        if (portText.size() > 5)
            return false;
        port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9')
                return false;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return false;
    }

    // Written after the last check, which is what leaves the caller's struct untouched on failure.
    proxy.type = type;
    proxy.host = std::string(host);
    proxy.port = port;
    proxy.authenticated = authenticated;
    proxy.user = std::move(user);
    proxy.password = std::move(password);
    return true;
}

bool WT_readSystemProxy(WT_SystemProxy& proxy)
{
    if (const char* http = environment("http_proxy", "HTTP_PROXY")) {
        WT_SystemProxy found;
        // A SOCKS address in the HTTP variable is passed over, and the search goes on with the
        // general variables, where each known type is accepted.
        if (WT_parseProxyURL(http, found) && found.type == WT_PROXY_HTTP) {
            proxy = found;
            return true;
        }
    }
    if (const char* all = environment("all_proxy", "ALL_PROXY")) {
        WT_SystemProxy found;
        if (WT_parseProxyURL(all, found)) {
            proxy = found;
            return true;
        }
    }
    return false;
}
