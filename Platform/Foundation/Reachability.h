#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class UrlLoader;
struct UrlResponse;

// Whether the network can be reached: flags of the default route, read from the kernel's routing
// tables, and an HTTP probe that shows whether a server actually answers.
class Reachability {
public:
    enum Flag : uint32_t {
        TransientConnection = 1u << 0,
        Reachable = 1u << 1,
        ConnectionRequired = 1u << 2,
        IsLocalAddress = 1u << 16,
        IsDirect = 1u << 17,
    };
    static constexpr double kProbeTimeout = 20;

    // nullopt when neither routing table can be read.
    static std::optional<uint32_t> defaultRouteFlags();
    // Reachable when a usable default route or any usable route off the loopback interface
    // exists; the texts are /proc/net/route and /proc/net/ipv6_route.
    static uint32_t flagsFromRouteTables(std::string_view ipv4, std::string_view ipv6);
    // Loopback addresses are always reachable; other hosts share the default route's flags.
    static uint32_t flagsForHost(std::string_view host);
    static bool isReachable(uint32_t flags)
    {
        return (flags & Reachable) && !(flags & ConnectionRequired);
    }

    // GET url with a 20 s time-out; answered is true when any HTTP answer came. The completion
    // runs on the loader's loop. Returns the request id (for UrlLoader::cancel).
    using ProbeCompletion = std::function<void(bool answered, const UrlResponse& response)>;
    static uint64_t probe(const std::string& url, ProbeCompletion completion);
    static uint64_t probe(UrlLoader& loader, const std::string& url, ProbeCompletion completion);
};

} // namespace fnd
