#pragma once

#include "Simulator/Connection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace sim {

class EventLoop;
class FaultInjector;
class Service;

// A listening socket on 127.0.0.1 that accepts into Connections speaking its Service, and owns
// them until they close. The loop and the service outlive it: its end closes what is left.
class Listener {
public:
    Listener(EventLoop& loop, Service& service);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // 0 picks a free port; port() then tells which. A port in use is waited for up to
    // `patience` seconds. False (with a log line) when it cannot bind.
    bool listen(uint16_t port, double patience = 0);
    uint16_t port() const { return m_port; }
    bool isListening() const { return m_fd >= 0; }

    // Stops accepting and closes every connection (each Service hears onClose).
    void close();

    size_t connectionCount() const { return m_connections.size(); }
    // The open connection with this id, or null.
    Connection* connection(uint64_t id) const;

    // For connections accepted from now on.
    void setLimits(size_t maxInput, size_t maxOutput);
    void setFaults(std::shared_ptr<FaultInjector> injector) { m_faults = std::move(injector); }
    // Connections accepted so far.
    uint64_t acceptedCount() const { return m_nextId - 1; }

private:
    void acceptAll();

    EventLoop& m_loop;
    Service& m_service;
    int m_fd { -1 };
    uint16_t m_port { 0 };
    uint64_t m_nextId { 1 };
    size_t m_maxInput { Connection::kDefaultMaxInput };
    size_t m_maxOutput { Connection::kDefaultMaxOutput };
    std::shared_ptr<FaultInjector> m_faults;
    std::map<uint64_t, std::shared_ptr<Connection>> m_connections;
    // Deferred removals check this so that none outlives the listener.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace sim
