#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

// A TCP server on 127.0.0.1 (ephemeral port) that a test scripts: it records every byte it
// receives, sends what it is told (whole or in chunks), stays silent, stops reading, or closes
// the connection. One connection at a time: a new one replaces the old.
class ScriptedServer {
public:
    // Gets the bytes not yet consumed; returns how many it consumed and may append a reply.
    using Responder = std::function<size_t(const uint8_t* data, size_t size, std::vector<uint8_t>& reply)>;

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    uint16_t port() const { return m_port; }

    // What the server does (any thread).
    void send(std::vector<uint8_t> bytes);
    void sendChunks(const std::vector<uint8_t>& bytes, size_t chunk, int pauseMs);
    void setReading(bool on);
    void closeConnection();
    // Close every connection as soon as it is accepted.
    void setCloseOnAccept(bool on);
    void setResponder(Responder responder);
    // Answers every complete market packet (7-byte header) with a copy of itself.
    static Responder echoPackets();

    // What the server saw.
    std::vector<uint8_t> received() const;
    size_t receivedSize() const;
    int acceptCount() const;
    bool waitForBytes(size_t count, double seconds) const;
    bool waitForAccepts(int count, double seconds) const;

private:
    void run();
    void closeClient();

    int m_listen { -1 };
    int m_wake[2] { -1, -1 };
    uint16_t m_port { 0 };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    int m_client { -1 };
    std::vector<uint8_t> m_received;
    std::vector<uint8_t> m_pending;  // received, not yet consumed by the responder
    std::deque<std::vector<uint8_t>> m_outgoing;
    std::vector<uint8_t> m_sending;
    bool m_reading { true };
    bool m_closeRequested { false };
    bool m_closeOnAccept { false };
    int m_accepts { 0 };
    Responder m_responder;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace testing_support
