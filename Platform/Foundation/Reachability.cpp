#include "Foundation/Reachability.h"

#include "Foundation/Files.h"
#include "Foundation/UrlLoader.h"

#include <charconv>

namespace fnd {

namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

std::string_view nextField(std::string_view& line)
{
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(b);
    size_t e = line.find_first_of(" \t");
    std::string_view field = line.substr(0, e);
    line.remove_prefix(e == std::string_view::npos ? line.size() : e);
    return field;
}

bool hexNumber(std::string_view text, unsigned& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        size_t end = text.find('\n');
        visit(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

bool usable(unsigned flags, std::string_view iface)
{
    return (flags & kRouteUp) && !(flags & kRouteReject) && !iface.empty() && iface != "lo";
}

bool isLoopback(std::string_view host)
{
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

} // namespace

uint32_t Reachability::flagsFromRouteTables(std::string_view ipv4, std::string_view ipv6)
{
    bool reachable = false;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; numbers in hex.
    forEachLine(ipv4, [&](std::string_view line) {
        std::string_view iface = nextField(line);
        std::string_view destination = nextField(line);
        nextField(line);
        unsigned flags = 0;
        if (iface == "Iface" || !hexNumber(nextField(line), flags) || destination.empty())
            return;
        if (usable(flags, iface))
            reachable = true;
    });
    // Destination prefix source prefix next-hop metric refcount use flags iface.
    forEachLine(ipv6, [&](std::string_view line) {
        std::string_view fields[10];
        for (auto& field : fields)
            field = nextField(line);
        unsigned flags = 0;
        if (fields[9].empty() || !hexNumber(fields[8], flags))
            return;
        if (usable(flags, fields[9]))
            reachable = true;
    });
    return reachable ? uint32_t { Reachable } : 0u;
}

std::optional<uint32_t> Reachability::defaultRouteFlags()
{
    std::optional<std::string> ipv4 = readData("/proc/net/route", 1u << 20);
    std::optional<std::string> ipv6 = readData("/proc/net/ipv6_route", 1u << 20);
    if (!ipv4 && !ipv6)
        return std::nullopt;
    return flagsFromRouteTables(ipv4.value_or(""), ipv6.value_or(""));
}

uint32_t Reachability::flagsForHost(std::string_view host)
{
    if (isLoopback(host))
        return Reachable | IsLocalAddress | IsDirect;
    return defaultRouteFlags().value_or(0);
}

uint64_t Reachability::probe(const std::string& url, ProbeCompletion completion)
{
    return probe(UrlLoader::Instance(), url, std::move(completion));
}

uint64_t Reachability::probe(UrlLoader& loader, const std::string& url, ProbeCompletion completion)
{
    UrlRequest request;
    request.url = url;
    request.timeout = kProbeTimeout;
    request.headers.emplace_back("Cache-Control", "no-cache");  // ask past any cache on the way
    return loader.load(std::move(request), [completion = std::move(completion)](const UrlResponse& response) {
        if (completion)
            completion(response.ok(), response);
    });
}

} // namespace fnd
