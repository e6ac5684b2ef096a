#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

class Connection;

// What a listener's connections speak. One Service serves every connection of its listener,
// all on the loop's thread; per-connection state goes in Connection::setContext.
class Service {
public:
    virtual ~Service() = default;

    // For log lines: "market", "dispatch", "trade".
    virtual const char* name() const = 0;

    virtual void onConnect(Connection&) {}
    // input is everything received and not consumed yet. Return how many bytes from its start
    // were consumed: 0 while a packet is incomplete (it is offered again, longer, when more
    // arrives), and it is offered again at once after a call that consumed something, so one
    // whole packet per call is enough. The connection may be closed or written to from here.
    virtual size_t onReceive(Connection& connection, std::span<const uint8_t> input) = 0;
    // Once, when the connection is gone (peer closed, error, close()); it can no longer send.
    virtual void onClose(Connection&) {}
};

} // namespace sim
