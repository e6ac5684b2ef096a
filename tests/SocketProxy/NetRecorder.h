#pragma once

#include "Foundation/PropertyList.h"
#include "tests/Support/NetThread.h"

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

} // namespace proxy_test
