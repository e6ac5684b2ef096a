/*
 * Moves bytes between one socket and its Service. Readiness events enter at onEvents();
 * readAvailable() fills the input buffer and deliver() offers it to the Service until it takes no
 * more. Output runs from send(), through the fault link if one is set, to transmit(), which queues
 * it and has flush() write what the socket accepts. The state only moves forward, from Open
 * through Flushing and Draining to Closed, possibly skipping steps, and finish() is where it
 * reaches Closed and the Service is told.
 */
#include "Simulator/Connection.h"

#include "Simulator/EventLoop.h"
#include "Simulator/Faults.h"
#include "Simulator/Service.h"
#include "Simulator/SimLog.h"

#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// Per readiness event, so that one flooding peer does not starve the others.
constexpr int kReadsPerEvent = 16;
constexpr double kDrainSeconds = 2.0;

} // namespace

Connection::Connection(EventLoop& loop, Service& service, int fd, uint64_t id, std::string peer)
    : m_loop(loop), m_service(service), m_fd(fd), m_id(id), m_peer(std::move(peer))
{
}

// Releases the descriptor if finish() has not already done so; on this path neither the Service
// nor the closed callback is told.
Connection::~Connection()
{
    if (m_drainTimer)
        m_loop.cancel(m_drainTimer);
    if (m_fd >= 0) {
        m_loop.unwatch(m_fd);
        ::close(m_fd);
    }
}

bool Connection::start(std::function<void(Connection&)> closed)
{
    m_closed = std::move(closed);
    m_interest = EPOLLIN;
    // The loop holds a bare `this`, so the descriptor must be unwatched before the object dies;
    // finish() and the destructor both see to that.
    return m_loop.watch(m_fd, m_interest, [this](uint32_t events) { onEvents(events); });
}

void Connection::setLimits(size_t maxInput, size_t maxOutput)
{
    m_maxInput = maxInput;
    m_maxOutput = maxOutput;
}

void Connection::send(std::span<const uint8_t> bytes)
{
    send(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void Connection::send(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    send(std::span<const uint8_t>(p, size));
}

void Connection::setFaults(std::shared_ptr<FaultInjector> injector)
{
    // A null injector removes the link, and later sends go straight to transmit().
    m_faults = injector ? std::make_unique<FaultyLink>(std::move(injector), *this) : nullptr;
}

void Connection::send(std::vector<uint8_t>&& bytes)
{
    if (m_state != State::Open || bytes.empty())
        return;
    if (m_faults)
        m_faults->send(std::move(bytes));
    else
        transmit(std::move(bytes));
}

void Connection::transmit(std::vector<uint8_t>&& bytes)
{
    if (m_state != State::Open || bytes.empty())
        return;
    if (m_outputSize + bytes.size() > m_maxOutput) {
        simLog("qel-sim: %s %s: peer reads too slowly, closing", m_service.name(), m_peer.c_str());
        close();
        return;
    }
    m_outputSize += bytes.size();
    m_output.push_back(std::move(bytes));
    // Tries the socket at once; EPOLLOUT is asked for only if something stays queued.
    flush();
}

void Connection::close()
{
    if (m_state == State::Closed)
        return;
    m_output.clear();
    m_outputSize = 0;
    finish();
}

void Connection::closeWhenFlushed()
{
    if (m_state != State::Open)
        return;
    m_state = State::Flushing;
    // With nothing queued, no EPOLLOUT would come to carry the close forward, so draining starts
    // here.
    if (m_outputSize == 0)
        startDraining();
    else
        updateInterest();
}

void Connection::onEvents(uint32_t events)
{
    // Keep this alive if a callback below makes the owner let go of it.
    std::shared_ptr<Connection> self = weak_from_this().lock();
    if (events & EPOLLIN)
        readAvailable();
    if (m_state == State::Closed)
        return;
    if (events & EPOLLOUT)
        flush();
    // When EPOLLIN is also set, readAvailable() has already met the data, the end of stream or the
    // error. Without it nothing else would notice, as epoll reports these two events whatever
    // interest is registered.
    if (m_state != State::Closed && (events & (EPOLLERR | EPOLLHUP)) && !(events & EPOLLIN))
        finish();
}

void Connection::readAvailable()
{
    for (int i = 0; i < kReadsPerEvent && m_state != State::Closed; ++i) {
        // The consumed front is erased only once it makes up about half the buffer, so many small
        // messages do not each shift the whole remainder.
        if (m_consumed > 0 && (m_consumed == m_input.size() || m_consumed >= m_input.size() / 2)) {
            m_input.erase(m_input.begin(), m_input.begin() + ptrdiff_t(m_consumed));
            m_consumed = 0;
        }
        size_t old = m_input.size();
        m_input.resize(old + kReadChunk);
        ssize_t n = ::recv(m_fd, m_input.data() + old, kReadChunk, 0);
        m_input.resize(old + (n > 0 ? size_t(n) : 0));
        if (n > 0) {
            // After Open the input is still read, because that is how the peer's end of stream is
            // found, but the new bytes are cut off again.
            if (m_state == State::Open)
                deliver();
            else
                m_input.resize(old);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n == 0) {
            m_peerClosed = true;
            // A peer that half-closes still gets the replies queued for it.
            if (m_state == State::Draining || m_outputSize == 0)
                finish();
            else {
                if (m_state == State::Open)
                    m_state = State::Flushing;
                updateInterest();
            }
            return;
        }
        finish(); // reset or other error
        return;
    }
}

void Connection::deliver()
{
    // The state is tested each turn because onReceive() may close the connection. Using 0 bytes
    // means the message is incomplete; the tail stays and is offered again with the next read.
    while (m_state == State::Open && m_consumed < m_input.size()) {
        std::span<const uint8_t> input(m_input.data() + m_consumed, m_input.size() - m_consumed);
        size_t used = m_service.onReceive(*this, input);
        if (used > input.size()) {
            simLog("qel-sim: %s consumed %zu of %zu bytes", m_service.name(), used, input.size());
            used = input.size();
        }
        if (used == 0)
            break;
        m_consumed += used;
    }
    if (m_consumed == m_input.size()) {
        m_input.clear();
        m_consumed = 0;
    }
    if (m_state == State::Open && m_input.size() - m_consumed > m_maxInput) {
        simLog("qel-sim: %s %s: more than %zu bytes unconsumed, closing", m_service.name(),
               m_peer.c_str(), m_maxInput);
        close();
    }
}

void Connection::flush()
{
    while (!m_output.empty() && m_fd >= 0) {
        std::vector<uint8_t>& front = m_output.front();
        // MSG_NOSIGNAL turns a write to a vanished peer into an error here instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(m_fd, front.data() + m_written, front.size() - m_written, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            close();
            return;
        }
        m_written += size_t(n);
        m_outputSize -= size_t(n);
        // If the socket takes 600 bytes of a 1000-byte front, the buffer stays queued with
        // m_written at 600 and the next send starts there.
        if (m_written == front.size()) {
            m_output.pop_front();
            m_written = 0;
        }
    }
    if (m_state == State::Flushing && m_output.empty()) {
        if (m_peerClosed)
            finish();
        else
            startDraining();
        return;
    }
    updateInterest();
}

void Connection::startDraining()
{
    // Shutting down only the write side lets the peer read the last reply and then its end of
    // stream, while input is still taken in. The peer's own close ends the wait early; otherwise
    // the timer does. It holds a weak pointer, so it does not prolong the connection's life.
    m_state = State::Draining;
    ::shutdown(m_fd, SHUT_WR);
    updateInterest();
    std::weak_ptr<Connection> weak = weak_from_this();
    m_drainTimer = m_loop.after(kDrainSeconds, [weak] {
        if (auto connection = weak.lock()) {
            connection->m_drainTimer = 0;
            connection->finish();
        }
    });
}

void Connection::finish()
{
    if (m_state == State::Closed)
        return;
    // Set before any callback, so a close() made from onClose() or m_closed returns at once and
    // the Service hears of the close once. m_closed comes last because the owner may let go of the
    // connection in it.
    m_state = State::Closed;
    if (m_drainTimer) {
        m_loop.cancel(m_drainTimer);
        m_drainTimer = 0;
    }
    m_loop.unwatch(m_fd);
    ::close(m_fd);
    m_fd = -1;
    m_output.clear();
    m_outputSize = 0;
    m_service.onClose(*this);
    if (m_closed)
        m_closed(*this);
}

void Connection::updateInterest()
{
    if (m_fd < 0)
        return;
    uint32_t interest = 0;
    // Level-triggered: after the peer's end of stream, reading would wake us forever.
    if (!m_peerClosed)
        interest |= EPOLLIN;
    if (m_outputSize > 0)
        interest |= EPOLLOUT;
    // m_interest changes only when the loop accepted the change, so a failed one is tried again at
    // the next call.
    if (interest != m_interest && m_loop.modify(m_fd, interest))
        m_interest = interest;
}

} // namespace sim
