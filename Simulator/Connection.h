#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sim {

class EventLoop;
class FaultInjector;
class FaultyLink;
class Service;

// One accepted, non-blocking socket: buffered input handed to its Service, a write queue that
// survives partial writes, and a close that tells the Service once. Owned by its Listener;
// scripted replies that run later hold weak() and find the connection gone or closed.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static constexpr size_t kDefaultMaxInput = 4u << 20;
    static constexpr size_t kDefaultMaxOutput = 64u << 20;

    // Per-connection state of a Service (a session, a login), destroyed with the connection.
    struct Context {
        virtual ~Context() = default;
    };

    Connection(EventLoop& loop, Service& service, int fd, uint64_t id, std::string peer);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    uint64_t id() const { return m_id; }
    // "127.0.0.1:54321"
    const std::string& peer() const { return m_peer; }
    // True until close() or closeWhenFlushed(): whether send() still sends.
    bool isOpen() const { return m_state == State::Open; }
    std::weak_ptr<Connection> weak() { return weak_from_this(); }

    // Queues bytes behind what is already waiting; a no-op once closed.
    void send(std::span<const uint8_t> bytes);
    void send(const void* data, size_t size);
    void send(std::vector<uint8_t>&& bytes);
    size_t pendingOutput() const { return m_outputSize; }

    // Drops pending output and closes now.
    void close();
    // Sends what is queued, then shuts the socket down and closes it once the peer has closed
    // too (or after a short grace), so the peer reads the last reply instead of a reset.
    // Input arriving meanwhile is dropped.
    void closeWhenFlushed();

    // An input buffer past this many unconsumed bytes closes the connection (a peer sending
    // garbage or a length the service waits for forever); output past its bound too.
    void setLimits(size_t maxInput, size_t maxOutput);

    void setContext(std::unique_ptr<Context> context) { m_context = std::move(context); }
    template <typename T>
    T* context() const { return dynamic_cast<T*>(m_context.get()); }

    // Listener's part: start watching, and learn of the close (from inside the loop's pass).
    bool start(std::function<void(Connection&)> closed);
    // Every answer sent from now on passes the injector's faults.
    void setFaults(std::shared_ptr<FaultInjector> injector);
    FaultyLink* faultyLink() const { return m_faults.get(); }

private:
    friend class FaultyLink;
    // Queues bytes for the socket, past any fault.
    void transmit(std::vector<uint8_t>&& bytes);

    enum class State { Open, Flushing, Draining, Closed };

    void onEvents(uint32_t events);
    void readAvailable();
    void deliver();
    void flush();
    void startDraining();
    void finish();
    void updateInterest();

    EventLoop& m_loop;
    Service& m_service;
    int m_fd;
    uint64_t m_id;
    std::string m_peer;
    std::function<void(Connection&)> m_closed;

    std::vector<uint8_t> m_input;
    size_t m_consumed { 0 };
    size_t m_maxInput { kDefaultMaxInput };

    std::deque<std::vector<uint8_t>> m_output;
    size_t m_written { 0 }; // of m_output.front()
    size_t m_outputSize { 0 };
    size_t m_maxOutput { kDefaultMaxOutput };
    State m_state { State::Open };
    uint32_t m_interest { 0 };
    bool m_peerClosed { false };
    uint64_t m_drainTimer { 0 };

    std::unique_ptr<Context> m_context;
    std::unique_ptr<FaultyLink> m_faults;
};

} // namespace sim
