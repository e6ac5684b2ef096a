/*
 * Spoils a seeded share of a service's answers on their way to the socket. Each answer enters
 * FaultyLink::send, which asks the shared FaultInjector, and through it the FaultPlan, for a
 * choice; apply() carries it out or falls back to plain output. Stalls and one-byte writes make
 * the link busy, and write() then queues what follows until releaseGate() lets it go. Timers reach
 * a link through a weak pointer to its connection, and stop() ends the faults and flushes what the
 * links hold.
 */
#include "Simulator/Faults.h"

#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

// How often each kind comes, out of their sum. Long stalls cost the client the most time.
constexpr std::array<uint32_t, kFaultKinds> kWeights { 3, 1, 3, 3, 3, 2, 2, 3, 3, 2 };
// Past the client's 40 s idle close and 30 s reply time-out; short of them; past the 17 s sweep.
constexpr int64_t kLongStallMs[] = { 45000, 60000 };
constexpr int64_t kShortStallMs[] = { 500, 5000 };
constexpr int64_t kHeldMs[] = { 18000, 22000 };
constexpr int64_t kNoiseBytes[] = { 1, 64 };
// Single-byte writes per millisecond tick: slow enough to split, fast enough to finish.
constexpr size_t kDribblePerTick = 16;

size_t headerSize(Framing framing)
{
    return framing == Framing::Market ? 7 : 22;
}

} // namespace

const char* faultName(FaultKind kind)
{
    // In the order of FaultKind, whose value is the index.
    static constexpr const char* kNames[kFaultKinds] = {
        "close", "long-stall", "short-stall", "cut-answer", "random-bytes",
        "long-length", "negative-length", "one-byte-writes", "stale-answer", "held-answer",
    };
    return kNames[size_t(kind)];
}

// Reads "7:0.2" as seed 7 and rate 0.2, and "7" as seed 7 with rate 0.05. out is written only once
// the whole text has parsed, so a failure leaves the caller's values alone.
bool parseFaultOptions(const char* text, FaultOptions& out)
{
    // strtoull would accept "-1" and wrap it to a huge seed, so a leading minus is refused first.
    if (!text || !*text || *text == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long seed = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text)
        return false;
    double rate = 0.05;
    if (*end == ':') {
        const char* at = end + 1;
        rate = std::strtod(at, &end);
        // The negated test also refuses NaN, which strtod can return and which fails both
        // comparisons.
        if (end == at || !(rate > 0 && rate <= 1))
            return false;
    }
    if (*end != '\0')
        return false;
    out.seed = seed;
    out.rate = rate;
    return true;
}

// The rate becomes a threshold for 32 random bits: 0.05 gives 214748364, and 1 gives 2^32, which
// no 32-bit draw reaches, so every answer is hit.
FaultPlan::FaultPlan(const FaultOptions& options, const char* service, Framing framing)
    : m_random(Random::forName(options.seed, service))
    , m_threshold(uint64_t(std::clamp(options.rate, 0.0, 1.0) * 4294967296.0))
    , m_framing(framing)
{
}

// The draws come in a fixed order: hit or not, then the kind, then the details of that kind.
// Adding or moving one changes the faults that an existing seed gives.
FaultChoice FaultPlan::next(size_t answerSize)
{
    FaultChoice choice;
    if ((m_random.next() >> 32) >= m_threshold)
        return choice;
    uint32_t sum = 0;
    for (uint32_t w : kWeights)
        sum += w;
    // Walks the weights, which sum to 25. A pick of 5 loses 3 for Close and 1 for LongStall; the 1
    // left is below ShortStall's 3, so that is the kind.
    uint64_t pick = m_random.below(sum);
    size_t kind = 0;
    while (pick >= kWeights[kind])
        pick -= kWeights[kind++];
    choice.faulty = true;
    choice.kind = FaultKind(kind);
    const size_t header = headerSize(m_framing);
    const size_t payload = answerSize > header ? answerSize - header : 0;
    switch (choice.kind) {
    case FaultKind::LongStall:
        choice.seconds = double(m_random.between(kLongStallMs[0], kLongStallMs[1])) / 1000;
        break;
    case FaultKind::ShortStall:
        choice.seconds = double(m_random.between(kShortStallMs[0], kShortStallMs[1])) / 1000;
        break;
    case FaultKind::HeldAnswer:
        choice.seconds = double(m_random.between(kHeldMs[0], kHeldMs[1])) / 1000;
        break;
    case FaultKind::CutAnswer:
        // An answer of one byte or none cannot be cut short of itself; 0 tells apply() to send it
        // as made.
        choice.cut = answerSize > 1 ? size_t(m_random.between(1, int64_t(answerSize) - 1)) : 0;
        break;
    case FaultKind::RandomBytes:
        choice.noise.resize(size_t(m_random.between(kNoiseBytes[0], kNoiseBytes[1])));
        for (uint8_t& b : choice.noise)
            b = uint8_t(m_random.next());
        break;
    // A market answer of 100 bytes has 93 of payload, so the claim lies between 94 and 32767.
    case FaultKind::LongLength:
        // More than follows; the market's reader takes the length as signed 16 bits.
        choice.lie = m_framing == Framing::Market
            ? uint32_t(m_random.between(int64_t(std::min<size_t>(payload + 1, 0x7FFF)), 0x7FFF))
            : uint32_t(m_random.between(int64_t(payload) + 1, 0x7FFFFFFF));
        break;
    case FaultKind::NegativeLength:
        // Values with the top bit set: 0x8000 to 0xFFFF read as -32768 to -1 in signed 16 bits,
        // and the wider range does the same in 32.
        choice.lie = m_framing == Framing::Market ? uint32_t(m_random.between(0x8000, 0xFFFF))
                                                  : uint32_t(m_random.between(0x80000000ll, 0xFFFFFFFFll));
        break;
    default:
        break;
    }
    return choice;
}

FaultInjector::FaultInjector(EventLoop& loop, const FaultOptions& options, const char* service, Framing framing)
    : m_loop(loop)
    , m_plan(options, service, framing)
{
}

void FaultInjector::stop()
{
    m_active = false;
    // A release may close a connection, whose link then detaches: work on a copy.
    auto links = m_links;
    // A link that detached during the loop may be gone, so each pointer is looked up in m_links
    // before it is used.
    for (FaultyLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->releaseAll();
}

void FaultInjector::detach(FaultyLink* link)
{
    std::erase(m_links, link);
}

FaultChoice FaultInjector::next(size_t answerSize)
{
    return m_active ? m_plan.next(answerSize) : FaultChoice {};
}

uint64_t FaultInjector::total() const
{
    uint64_t sum = 0;
    for (uint64_t n : m_counts)
        sum += n;
    return sum;
}

FaultyLink::FaultyLink(std::shared_ptr<FaultInjector> injector, Connection& connection)
    : m_injector(std::move(injector))
    , m_connection(connection)
{
    m_injector->attach(this);
}

FaultyLink::~FaultyLink()
{
    EventLoop& loop = m_injector->loop();
    for (uint64_t timer : { m_gateTimer, m_dribbleTimer })
        if (timer)
            loop.cancel(timer);
    for (auto& held : m_held)
        loop.cancel(held.first);
    m_injector->detach(this);
}

void FaultyLink::send(std::vector<uint8_t>&& answer)
{
    FaultChoice choice = m_injector->next(answer.size());
    // Taken out before the new answer is handled, so that a second stale answer can use m_stale
    // while the earlier one is still written in this call.
    std::vector<uint8_t> stale = std::move(m_stale);
    m_stale.clear();
    if (choice.faulty)
        apply(choice, std::move(answer));
    else
        write(std::move(answer));
    if (!stale.empty())
        write(std::move(stale));
}

void FaultyLink::apply(FaultChoice& choice, std::vector<uint8_t>&& answer)
{
    // The header bytes this fault needs. A shorter answer is sent as made, which keeps the writes
    // at offsets 5 and 18 inside the buffer.
    const size_t header = choice.kind == FaultKind::LongLength || choice.kind == FaultKind::NegativeLength
        ? (m_injector->framing() == Framing::Market ? 7 : 22)
        : 0;
    // Faults that need the line to themselves wait for a quiet moment; the answer goes as made.
    const bool needsQuiet = choice.kind == FaultKind::CutAnswer || choice.kind == FaultKind::OneByteWrites;
    if ((needsQuiet && busy()) || (choice.kind == FaultKind::CutAnswer && choice.cut == 0)
        || answer.size() < header || (choice.kind == FaultKind::StaleAnswer && !m_stale.empty())) {
        write(std::move(answer));
        return;
    }
    // Counted only here, so a fault that fell back to plain output above does not show in the
    // totals.
    m_injector->counted(choice.kind);
    switch (choice.kind) {
    case FaultKind::Close:
        m_connection.close();
        return;
    case FaultKind::LongStall:
    case FaultKind::ShortStall:
        // The gate goes up first, so this answer is queued behind it along with those that follow.
        gate(choice.seconds);
        write(std::move(answer));
        return;
    case FaultKind::CutAnswer:
        answer.resize(choice.cut);
        write(std::move(answer));
        m_connection.closeWhenFlushed();
        return;
    case FaultKind::RandomBytes:
        write(std::move(choice.noise));
        return;
    case FaultKind::LongLength:
    case FaultKind::NegativeLength:
        if (m_injector->framing() == Framing::Market) {
            // Low byte first: a claim of 300 (0x012C) is written as 2C 01.
            answer[5] = uint8_t(choice.lie);
            answer[6] = uint8_t(choice.lie >> 8);
        } else {
            std::memcpy(answer.data() + 18, &choice.lie, 4);
        }
        write(std::move(answer));
        return;
    case FaultKind::OneByteWrites:
        m_dribbling = std::move(answer);
        m_dribbled = 0;
        dribble();
        return;
    case FaultKind::StaleAnswer:
        m_stale = std::move(answer);
        return;
    case FaultKind::HeldAnswer:
        hold(choice.seconds, std::move(answer));
        return;
    }
}

void FaultyLink::write(std::vector<uint8_t>&& bytes)
{
    if (busy())
        m_waiting.push_back(std::move(bytes));
    else
        m_connection.transmit(std::move(bytes));
}

void FaultyLink::gate(double seconds)
{
    EventLoop& loop = m_injector->loop();
    const double until = loop.now() + seconds;
    // Overlapping stalls do not add up: the later end wins, and a stall that would end sooner
    // changes nothing.
    if (m_gateTimer && until <= m_gateUntil)
        return;
    if (m_gateTimer)
        loop.cancel(m_gateTimer);
    m_gateUntil = until;
    std::weak_ptr<Connection> weak = m_connection.weak();
    m_gateTimer = loop.after(seconds, [weak] {
        if (auto connection = weak.lock(); connection && connection->faultyLink()) {
            // Cleared before the release, because busy() takes a non-zero id for a closed gate and
            // nothing would leave the queue.
            connection->faultyLink()->m_gateTimer = 0;
            connection->faultyLink()->releaseGate();
        }
    });
}

void FaultyLink::releaseGate()
{
    // Asks busy() because a gate and a dribble can overlap; whichever ends last empties the queue.
    while (!busy() && !m_waiting.empty()) {
        std::vector<uint8_t> bytes = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_connection.transmit(std::move(bytes));
    }
}

// Sends 16 bytes at once and the rest on 1 ms timers: 40 bytes go as 16, 16 and 8. m_dribbling
// stays non-empty until the end, which keeps later writes queued.
void FaultyLink::dribble()
{
    m_dribbleTimer = 0;
    for (size_t i = 0; i < kDribblePerTick && m_dribbled < m_dribbling.size(); ++i)
        m_connection.transmit(std::vector<uint8_t>(1, m_dribbling[m_dribbled++]));
    if (m_dribbled < m_dribbling.size() && m_connection.isOpen()) {
        std::weak_ptr<Connection> weak = m_connection.weak();
        m_dribbleTimer = m_injector->loop().after(0.001, [weak] {
            if (auto connection = weak.lock(); connection && connection->faultyLink())
                connection->faultyLink()->dribble();
        });
        return;
    }
    m_dribbling.clear();
    m_dribbled = 0;
    releaseGate();
}

void FaultyLink::hold(double seconds, std::vector<uint8_t>&& answer)
{
    std::weak_ptr<Connection> weak = m_connection.weak();
    // The callback needs the timer's id, which after() returns only once the callback has been
    // made. The shared cell is filled before the loop can run it.
    auto id = std::make_shared<uint64_t>(0);
    *id = m_injector->loop().after(seconds, [weak, id] {
        if (auto connection = weak.lock(); connection && connection->faultyLink())
            connection->faultyLink()->releaseHeld(*id);
    });
    m_held.emplace_back(*id, std::move(answer));
}

void FaultyLink::releaseHeld(uint64_t timer)
{
    auto found = std::find_if(m_held.begin(), m_held.end(), [timer](const auto& h) { return h.first == timer; });
    if (found == m_held.end())
        return;
    std::vector<uint8_t> bytes = std::move(found->second);
    m_held.erase(found);
    // Goes through write(), so a held answer that comes due during a stall waits its turn in the
    // queue.
    write(std::move(bytes));
}

void FaultyLink::releaseAll()
{
    // Timers are cancelled and the rest of the dribble is sent first, because releaseGate() moves
    // nothing while busy() is true. The stale and held answers follow the queue.
    EventLoop& loop = m_injector->loop();
    for (uint64_t* timer : { &m_gateTimer, &m_dribbleTimer })
        if (*timer) {
            loop.cancel(*timer);
            *timer = 0;
        }
    if (m_dribbled < m_dribbling.size())
        m_connection.transmit(std::vector<uint8_t>(m_dribbling.begin() + ptrdiff_t(m_dribbled), m_dribbling.end()));
    m_dribbling.clear();
    m_dribbled = 0;
    releaseGate();
    if (!m_stale.empty())
        m_connection.transmit(std::move(m_stale));
    m_stale.clear();
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& h : held) {
        loop.cancel(h.first);
        m_connection.transmit(std::move(h.second));
    }
}

} // namespace sim
