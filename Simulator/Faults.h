#pragma once

#include "Simulator/Random.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

class Connection;
class EventLoop;
class FaultyLink;

// What a bad network or a sick server does to an answer.
enum class FaultKind : uint8_t {
    Close,          // the connection closes instead of answering
    LongStall,      // nothing goes out for longer than the client's idle and time-out limits
    ShortStall,     // nothing goes out for a few seconds, short of them
    CutAnswer,      // the answer cut at a random byte, then the connection closes
    RandomBytes,    // random bytes instead of the answer
    LongLength,     // the answer under a header whose length claims more than follows
    NegativeLength, // the answer under a header whose length reads negative
    OneByteWrites,  // the answer one byte per write
    StaleAnswer,    // the answer goes out after the next one
    HeldAnswer,     // the answer goes out past the client's 17 s sweep
};
constexpr size_t kFaultKinds = 10;
const char* faultName(FaultKind kind);

// How the answers of a service are framed, for the faults that lie in a header.
enum class Framing : uint8_t {
    Market, // 7-byte header, signed 16-bit payload length at offset 5 (dispatch too)
    Trade,  // 22-byte header, CRC-32 first, 32-bit body length at offset 18
};

// "SEED" or "SEED:RATE", RATE the chance per answer in (0, 1]. False when it does not parse.
struct FaultOptions {
    uint64_t seed { 0 };
    double rate { 0.05 };
};
bool parseFaultOptions(const char* text, FaultOptions& out);

// One fault chosen for one answer, everything random about it fixed by the seed.
struct FaultChoice {
    bool faulty { false };
    FaultKind kind { FaultKind::Close };
    double seconds { 0 };      // stalls and held answers
    size_t cut { 0 };          // bytes of the answer sent before the close (at least 1, short of all)
    std::vector<uint8_t> noise; // random bytes
    uint32_t lie { 0 };        // the length a lying header claims
};

// The choices of one service, one per answer in the order answers are made: the same seed and
// the same traffic give the same faults.
class FaultPlan {
public:
    FaultPlan(const FaultOptions& options, const char* service, Framing framing);

    FaultChoice next(size_t answerSize);
    Framing framing() const { return m_framing; }

private:
    Random m_random;
    uint64_t m_threshold; // the rate, of 2^32
    Framing m_framing;
};

// The faults of one listener: its plan, whether faults are on, and the counts. Connections of
// the listener share it.
class FaultInjector {
public:
    FaultInjector(EventLoop& loop, const FaultOptions& options, const char* service, Framing framing);

    // Off: every answer goes out as made, and what is being held or stalled goes out now.
    void stop();
    void attach(FaultyLink* link) { m_links.push_back(link); }
    void detach(FaultyLink* link);
    bool active() const { return m_active; }
    FaultChoice next(size_t answerSize);
    void counted(FaultKind kind) { ++m_counts[size_t(kind)]; }
    uint64_t count(FaultKind kind) const { return m_counts[size_t(kind)]; }
    uint64_t total() const;
    Framing framing() const { return m_plan.framing(); }
    EventLoop& loop() { return m_loop; }

private:
    EventLoop& m_loop;
    FaultPlan m_plan;
    bool m_active { true };
    std::vector<FaultyLink*> m_links;
    std::array<uint64_t, kFaultKinds> m_counts {};
};

// Between one connection's service and its socket: applies the injector's choice to each answer.
// Output stays in order except where the fault is the order (stale and held answers).
class FaultyLink {
public:
    FaultyLink(std::shared_ptr<FaultInjector> injector, Connection& connection);
    ~FaultyLink();

    void send(std::vector<uint8_t>&& answer);
    // Everything held, stalled or dribbling goes out now, in order.
    void releaseAll();

private:
    void apply(FaultChoice& choice, std::vector<uint8_t>&& answer);
    void write(std::vector<uint8_t>&& bytes);
    void gate(double seconds);
    void releaseGate();
    void dribble();
    void hold(double seconds, std::vector<uint8_t>&& answer);
    void releaseHeld(uint64_t timer);
    bool busy() const { return m_gateTimer || !m_dribbling.empty(); }

    std::shared_ptr<FaultInjector> m_injector;
    Connection& m_connection;
    double m_gateUntil { 0 };
    uint64_t m_gateTimer { 0 };
    uint64_t m_dribbleTimer { 0 };
    std::deque<std::vector<uint8_t>> m_waiting; // behind the gate or the dribble
    std::vector<uint8_t> m_dribbling;
    size_t m_dribbled { 0 };
    std::vector<uint8_t> m_stale; // goes out right after the next answer
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> m_held; // by timer
};

} // namespace sim
