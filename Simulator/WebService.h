#pragma once

#include "Simulator/Service.h"
#include "Simulator/WebPages.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

class EventLoop;
class MarketData;

// The news server's HTTP/1.1 side: one GET per connection, answered from WebPages and closed.
// Requests are bounded (line and head), paths are matched in memory only, so no request can
// name a file; ".." and "." segments are refused like any unknown page.
class WebService final : public Service {
public:
    static constexpr size_t kMaxRequestLine = 2048;
    static constexpr size_t kMaxHead = 8192;
    static constexpr double kRequestSeconds = 10;  // a head not in by then closes the connection

    WebService(EventLoop& loop, const MarketData& market);

    const char* name() const override { return "web"; }
    void onConnect(Connection& connection) override;
    size_t onReceive(Connection& connection, std::span<const uint8_t> input) override;
    void onClose(Connection& connection) override;

    // The whole answer to one request head (up to its blank line, which may be missing).
    std::string respond(std::string_view head) const;

    const WebPages& pages() const { return m_pages; }
    WebPages& pages() { return m_pages; }

private:
    EventLoop& m_loop;
    WebPages m_pages;
};

} // namespace sim
