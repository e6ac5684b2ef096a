#pragma once

#include "Foundation/PropertyList.h"
#include "tests/Support/NetThread.h"

#include <cstdlib>
#include <string>

namespace proxy_test {

using testing_support::NetRecorder;
using testing_support::waitThreadEnd;

// The system's proxy dictionary, written out key by key.
inline fnd::plist::Value httpProxy(const std::string& host, int port, bool authenticated = false,
                                   const std::string& user = "", const std::string& password = "")
{
    fnd::plist::Value d = fnd::plist::Value::makeDictionary();
    d.set("HTTPEnable", 1);
    d.set("HTTPProxy", host);
    d.set("HTTPPort", port);
    d.set("HTTPProxyAuthenticated", authenticated);
    if (authenticated) {
        d.set("HTTPProxyUsername", user);
        d.set("HTTPProxyPassword", password);
    }
    return d;
}

// Unsets the proxy variables the socket layer reads, so the machine's own settings stay out.
inline void clearProxyEnvironment()
{
    for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
}

} // namespace proxy_test
