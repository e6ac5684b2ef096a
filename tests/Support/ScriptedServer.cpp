/*
 * Runs a scripted TCP peer on one background thread that owns all socket work. Callers only change
 * state under m_mutex, mostly followed by a byte into the wake pipe, and run picks the change up
 * on its next turn. Each turn takes a snapshot of that state, polls without the lock, then
 * accepts, receives and sends. Received bytes go to m_received and, with a responder set, through
 * m_pending to a reply in m_outgoing. The wait methods sleep on m_changed, which run notifies
 * after an accept or new data.
 */
#include "tests/Support/ScriptedServer.h"

#include "tests/Support/Loopback.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

void nonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

} // namespace

// The listening socket and the pipe must exist before the thread starts, because run polls both at
// once.
ScriptedServer::ScriptedServer()
{
    m_listen = listenLoopback(m_port, 8);
    nonBlocking(m_listen);
    // Without a pipe both ends stay -1, which poll ignores; changes are then noticed when its 20
    // ms timeout ends.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer()
{
    // The flag is set before the wake byte so the woken thread sees it, and the join comes before
    // the closes because run still uses these descriptors.
    m_stop = true;
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "x", 1);
    m_thread.join();
    closeClient();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

// Queues the bytes and returns before they are sent. Accepting a connection empties the queue, so
// bytes meant for a new client must be queued after its accept, for example after waitForAccepts.
void ScriptedServer::send(std::vector<uint8_t> bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_outgoing.push_back(std::move(bytes));
    }
    (void)!::write(m_wake[1], "x", 1);
}

// Blocks the caller for the pause after each piece, the last included. Ten bytes with chunk 4 go
// out as 4, 4 and 2; chunk must be above zero or the loop does not advance.
void ScriptedServer::sendChunks(const std::vector<uint8_t>& bytes, size_t chunk, int pauseMs)
{
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        size_t end = std::min(bytes.size(), at + chunk);
        send(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + end));
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

// While off, incoming bytes stay in the kernel's buffers and received() stops growing, until the
// peer can send no more.
void ScriptedServer::setReading(bool on)
{
    {
        std::lock_guard lock(m_mutex);
        m_reading = on;
    }
    (void)!::write(m_wake[1], "x", 1);
}

// Only leaves a request: run closes the socket at the start of its next turn and drops whatever is
// still queued.
void ScriptedServer::closeConnection()
{
    {
        std::lock_guard lock(m_mutex);
        m_closeRequested = true;
    }
    (void)!::write(m_wake[1], "x", 1);
}

void ScriptedServer::setCloseOnAccept(bool on)
{
    std::lock_guard lock(m_mutex);
    m_closeOnAccept = on;
}

// The responder is called on the server thread with m_mutex held, so it must not call this
// server's own methods. Bytes that arrived before it was set are not offered to it.
void ScriptedServer::setResponder(Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

ScriptedServer::Responder ScriptedServer::echoPackets()
{
    return [](const uint8_t* data, size_t size, std::vector<uint8_t>& reply) {
        size_t used = 0;
        while (size - used >= 7) {
            // The body length is stored low byte first: bytes 3 and 1 mean 259, so the whole
            // packet is 266 bytes. An incomplete packet is left unconsumed and offered again with
            // the next data.
            size_t length = 7 + (data[used + 5] | (data[used + 6] << 8));
            if (size - used < length)
                break;
            reply.insert(reply.end(), data + used, data + used + length);
            used += length;
        }
        return used;
    };
}

std::vector<uint8_t> ScriptedServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

size_t ScriptedServer::receivedSize() const
{
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

int ScriptedServer::acceptCount() const
{
    std::lock_guard lock(m_mutex);
    return m_accepts;
}

// The count is a total over all connections, since m_received is not cleared between them. Returns
// at once if it is already reached, and false when the time runs out.
bool ScriptedServer::waitForBytes(size_t count, double seconds) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return m_received.size() >= count; });
}

bool ScriptedServer::waitForAccepts(int count, double seconds) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_accepts >= count; });
}

void ScriptedServer::closeClient()
{
    std::lock_guard lock(m_mutex);
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_pending.clear();
    m_sending.clear();
    m_outgoing.clear();
}

void ScriptedServer::run()
{
    std::vector<uint8_t> buffer(65536);
    while (!m_stop) {
        pollfd fds[3];
        int client;
        bool reading, wantsWrite;
        {
            std::lock_guard lock(m_mutex);
            // Closing here, on the thread that polls and reads, keeps the descriptor from being
            // closed and reused during those calls.
            if (m_closeRequested) {
                m_closeRequested = false;
                if (m_client >= 0)
                    ::close(m_client);
                m_client = -1;
                m_pending.clear();
                m_sending.clear();
                m_outgoing.clear();
            }
            client = m_client;
            reading = m_reading;
            // Write readiness is asked for only with data waiting; an idle socket is nearly always
            // writable and would make poll return at once.
            wantsWrite = !m_sending.empty() || !m_outgoing.empty();
        }
        fds[0] = { m_listen, POLLIN, 0 };
        fds[1] = { m_wake[0], POLLIN, 0 };
        fds[2] = { client, short((reading ? POLLIN : 0) | (wantsWrite ? POLLOUT : 0)), 0 };
        ::poll(fds, client >= 0 ? 3 : 2, 20);

        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Several wake bytes may have gathered; the non-blocking read empties the pipe so they
            // count as one wake-up.
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                std::lock_guard lock(m_mutex);
                ++m_accepts;
                if (m_client >= 0)
                    ::close(m_client);
                // Leftovers of the previous connection must not reach the new client or be parsed
                // together with its bytes.
                m_pending.clear();
                m_sending.clear();
                m_outgoing.clear();
                m_client = m_closeOnAccept ? -1 : fd;
                if (m_closeOnAccept)
                    ::close(fd);
                m_changed.notify_all();
            }
            // The client snapshot may now name a closed descriptor, so the turn starts over.
            continue;
        }
        if (client < 0)
            continue;
        // Hang-up and error are reported even when no events are asked for; the short sleep stops
        // a busy loop while reading is off.
        if (!reading && (fds[2].revents & (POLLHUP | POLLERR)))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (reading && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
            // Zero means the peer has closed; EAGAIN and EINTR leave the connection open for
            // another try.
            if ((n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))) {
                std::lock_guard lock(m_mutex);
                if (m_client == client) {
                    ::close(m_client);
                    m_client = -1;
                }
                continue;
            }
            if (n > 0) {
                std::lock_guard lock(m_mutex);
                m_received.insert(m_received.end(), buffer.begin(), buffer.begin() + n);
                if (m_responder) {
                    m_pending.insert(m_pending.end(), buffer.begin(), buffer.begin() + n);
                    std::vector<uint8_t> reply;
                    size_t used = m_responder(m_pending.data(), m_pending.size(), reply);
                    // The unconsumed tail stays for the next call: 10 of 14 bytes used keeps 4.
                    // The cap guards against a responder that reports more than it was given.
                    m_pending.erase(m_pending.begin(), m_pending.begin() + std::min(used, m_pending.size()));
                    if (!reply.empty())
                        m_outgoing.push_back(std::move(reply));
                }
                m_changed.notify_all();
            }
        }
        std::lock_guard lock(m_mutex);
        while (m_client == client) {
            if (m_sending.empty()) {
                if (m_outgoing.empty())
                    break;
                m_sending = std::move(m_outgoing.front());
                m_outgoing.pop_front();
            }
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that would end the process.
            ssize_t n = ::send(client, m_sending.data(), m_sending.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            // A partial send keeps its remainder at the front: 600 of 1000 bytes taken leaves 400
            // to go before the next queued buffer.
            m_sending.erase(m_sending.begin(), m_sending.begin() + n);
        }
    }
}

} // namespace testing_support
