#pragma once

namespace testing_support {

// The ways a proxy fails a connection, as both socket layers meet them: each must be dialled at a
// direct dial's pace. Only a proxy that cannot be reached is told as the proxy's fault (code 3).
enum class FailingProxy { Down, Refuses502, HangsUp };

struct FailingProxyCase {
    const char* name;
    FailingProxy proxy;
    int code;  // told once the attempts are spent
};

inline constexpr FailingProxyCase kFailingProxies[] = {
    { "down", FailingProxy::Down, 3 },
    { "502 to CONNECT", FailingProxy::Refuses502, 1 },
    { "accepts then closes", FailingProxy::HangsUp, 1 },
};

inline constexpr const char kBadGateway[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";

} // namespace testing_support
