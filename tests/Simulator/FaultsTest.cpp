/*
 * Exercises the simulator's faults from the option text up to real bytes: parsing, the sequence a
 * seed yields, the range of each kind of fault, and what a client sees on a loopback socket. The
 * wire tests share one fixture and run server and client in one thread. A test calls start(), then
 * ask(), then pumps the loop, and each pass both runs the server and drains the client's socket
 * into `received`. Server time is a manual clock that moves only when a test sets it, while the
 * waiting itself is bounded by the real steady clock.
 */
#include "Simulator/Connection.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Faults.h"
#include "Simulator/Listener.h"
#include "Simulator/MarketService.h"
#include "Simulator/SimLog.h"

#include "Core/Clock.h"
#include "tests/Support/Patience.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using sim::FaultChoice;
using sim::FaultKind;
using sim::FaultOptions;
using sim::FaultPlan;
using sim::Framing;

namespace {

TEST(FaultOptions, SeedAndRate)
{
    // On refused texts seed and rate are fillers, as they are compared only where ok is true.
    struct Case {
        const char* text;
        bool ok;
        uint64_t seed;
        double rate;
    };
    // The rate may be left out and is then 0.05; given, it must lie above 0 and at most at 1, so
    // "0:1" passes while "7:0" and "7:1.5" do not. The seed may use all 64 bits:
    // 18446744073709551615 is the largest, and twenty nines are refused instead of wrapping round.
    const Case cases[] = {
        { "7", true, 7, 0.05 },       { "7:0.5", true, 7, 0.5 },  { "0:1", true, 0, 1.0 },
        { "18446744073709551615", true, UINT64_MAX, 0.05 },
        { "7:0", false, 0, 0 },       { "7:1.5", false, 0, 0 },   { "7:", false, 0, 0 },
        { "7:0.1x", false, 0, 0 },    { "x", false, 0, 0 },       { "-1", false, 0, 0 },
        { "", false, 0, 0 },          { "7:-0.5", false, 0, 0 },  { "99999999999999999999", false, 0, 0 },
    };
    for (const Case& c : cases) {
        FaultOptions options;
        ASSERT_EQ(sim::parseFaultOptions(c.text, options), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(options.seed, c.seed) << c.text;
            EXPECT_DOUBLE_EQ(options.rate, c.rate) << c.text;
        }
    }
}

// Seconds are compared exactly, without a tolerance, because the same seed has to repeat the same
// values to the last bit.
bool same(const FaultChoice& a, const FaultChoice& b)
{
    return a.faulty == b.faulty && a.kind == b.kind && a.seconds == b.seconds && a.cut == b.cut && a.noise == b.noise
        && a.lie == b.lie;
}

// Answer sizes cycle from 30 to 529 in the same way on each call, so two sequences can differ only
// through the arguments.
std::vector<FaultChoice> choices(uint64_t seed, const char* service, Framing framing, double rate = 0.2)
{
    FaultPlan plan({ seed, rate }, service, framing);
    std::vector<FaultChoice> out;
    for (size_t i = 0; i < 2000; ++i)
        out.push_back(plan.next(30 + i % 500));
    return out;
}

bool sameSequence(const std::vector<FaultChoice>& a, const std::vector<FaultChoice>& b)
{
    // The form of std::equal with both ends gives false for sequences of unequal length and never
    // reads past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

TEST(FaultPlan, SameSeedSameFaultsAnotherSeedOrServiceOthers)
{
    const auto first = choices(11, "market", Framing::Market);
    EXPECT_TRUE(sameSequence(first, choices(11, "market", Framing::Market)));
    EXPECT_FALSE(sameSequence(first, choices(12, "market", Framing::Market)));
    // Each service draws its own stream, so traffic on one does not move the faults of another.
    EXPECT_FALSE(sameSequence(first, choices(11, "dispatch", Framing::Market)));
}

// At rate 1 every answer is faulty; every kind comes up, and each stays in the range that makes
// it the fault it stands for against the client's limits (40 s idle, 30 s reply, 17 s sweep).
TEST(FaultPlan, EveryKindWithinTheLimitsItStandsFor)
{
    for (Framing framing : { Framing::Market, Framing::Trade }) {
        FaultPlan plan({ 5, 1.0 }, "trade", framing);
        // Bytes before the payload in each framing. Sizes start at the bare header, so an answer
        // with an empty payload is tried too.
        const size_t header = framing == Framing::Market ? 7 : 22;
        std::map<FaultKind, int> seen;
        for (size_t i = 0; i < 3000; ++i) {
            const size_t size = header + i % 700;
            FaultChoice c = plan.next(size);
            ASSERT_TRUE(c.faulty);
            ++seen[c.kind];
            switch (c.kind) {
            case FaultKind::LongStall: EXPECT_GT(c.seconds, 40.0); break;
            case FaultKind::ShortStall: EXPECT_TRUE(c.seconds > 0 && c.seconds < 17.0) << c.seconds; break;
            case FaultKind::HeldAnswer: EXPECT_TRUE(c.seconds > 17.0 && c.seconds < 30.0) << c.seconds; break;
            // At least one byte goes out and at least one is missing: a bare Market header of 7
            // bytes can be cut after 1 to 6.
            case FaultKind::CutAnswer: EXPECT_TRUE(c.cut >= 1 && c.cut < size) << c.cut << " of " << size; break;
            case FaultKind::RandomBytes: EXPECT_FALSE(c.noise.empty()); break;
            case FaultKind::LongLength:
                // The false length must exceed the real payload yet stay positive in the signed
                // field, 16 bits wide for Market and 32 for Trade. With 100 payload bytes in
                // Market framing, 101 to 32767 will do.
                EXPECT_GT(c.lie, size - header);
                if (framing == Framing::Market)
                    EXPECT_LE(c.lie, 0x7FFFu);
                else
                    EXPECT_LE(c.lie, 0x7FFFFFFFu);
                break;
            case FaultKind::NegativeLength:
                // The cast reads the value as the signed field it is sent in: 0xFFFF becomes -1.
                if (framing == Framing::Market)
                    EXPECT_LT(int16_t(c.lie), 0);
                else
                    EXPECT_LT(int32_t(c.lie), 0);
                break;
            default: break;
            }
        }
        EXPECT_EQ(seen.size(), sim::kFaultKinds);
    }
    // 20000 draws at 0.05 should give about 1000 faults with a standard deviation near 31, so 150
    // is a wide margin; the fixed seed also makes the count the same on each run.
    FaultPlan sparse({ 5, 0.05 }, "market", Framing::Market);
    int faulty = 0;
    for (int i = 0; i < 20000; ++i)
        faulty += sparse.next(100).faulty;
    EXPECT_NEAR(faulty, 1000, 150);
}

// A seed whose first faulty answer is of the kind, for the wire tests below.
uint64_t seedFirstFaulting(FaultKind kind)
{
    // Only a match ends the search, so the kind must be one that a Market plan can draw. Service
    // name, framing and rate have to equal those in start(), or the seed found here would give
    // another kind there.
    for (uint64_t seed = 1;; ++seed) {
        FaultPlan plan({ seed, 1.0 }, "market", Framing::Market);
        if (plan.next(12).kind == kind)
            return seed;
    }
}

// The market service answering type 1 with the request's payload, faults on its connections, on
// a manual clock; a plain client reads what arrives.
class FaultsOnTheWire : public ::testing::Test {
protected:
    void start(FaultKind first)
    {
        sim::setSimLogQuiet(true);
        service.handle(1, [](sim::Connection& c, const sim::MarketService::Request& r) {
            sim::MarketService::answer(c, r, r.payload);
        });
        // Rate 1 makes the first answer faulty in the wanted way. Nothing picks the kinds of later
        // answers, so a test that asks twice stops the injector in between.
        injector = std::make_shared<sim::FaultInjector>(loop, FaultOptions { seedFirstFaulting(first), 1.0 }, "market",
                                                        Framing::Market);
        listener.setFaults(injector);
        // Port 0 lets the system choose a free port, which is read back below, so runs side by
        // side do not collide.
        ASSERT_TRUE(listener.listen(0));
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the connection from the listening queue, so a blocking connect
        // returns although the loop has not run yet. Only then is the socket made non-blocking,
        // which pass() relies on to come back when nothing is waiting.
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    // Tests that go through several kinds call this themselves between rounds, so it has to bear
    // being called repeatedly and before start(); setting fd to -1 keeps a descriptor from being
    // closed twice.
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        listener.close();
        sim::setSimLogQuiet(false);
    }
    void ask(const std::string& word)
    {
        // Bytes 5 and 6 hold the payload length, low byte first. The high byte is fixed at 0, so a
        // word must be shorter than 256 bytes.
        std::vector<uint8_t> packet { 0x41, 1, 0, 0, 0, uint8_t(word.size()), 0 };
        packet.insert(packet.end(), word.begin(), word.end());
        ASSERT_EQ(::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL), ssize_t(packet.size()));
    }
    // One pass of the loop, then what has arrived.
    void pass()
    {
        loop.runOnce(0.002);
        char buffer[4096];
        ssize_t n;
        // Reads until nothing is left: -1 means no data for now, 0 that the server has closed its
        // end, and only the latter sets `closed`.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            received.append(buffer, size_t(n));
            ++reads;
        }
        if (n == 0)
            closed = true;
    }
    // Runs the loop (the clock moved to `until` on the way) for a while, at least one pass: for
    // what must not come.
    void pump(double seconds, double until = 0)
    {
        // `until` is a time on the manual clock, which starts at 100, not a duration; 0 leaves the
        // clock where it is.
        if (until > 0)
            clock.set(until);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do
            pass();
        while (std::chrono::steady_clock::now() < deadline);
    }
    // Runs it (the clock moved to `until` first) until done() holds: for what must come, however
    // slow the machine. False when it never did.
    bool pumpUntil(const std::function<bool()>& done, double until = 0)
    {
        if (until > 0)
            clock.set(until);
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::duration<double>(testing_support::kPatienceSeconds);
        // done() is asked after each pass and before the deadline is looked at, so a result that
        // arrives in a late last pass still counts.
        for (pass(); !done(); pass())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }
    // The payload words of the whole answers received, in order.
    std::vector<std::string> words() const
    {
        std::vector<std::string> out;
        for (size_t at = 0; at + 7 <= received.size();) {
            // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would
            // otherwise widen to a negative number and spoil the length.
            size_t length = uint8_t(received[at + 5]) | uint8_t(received[at + 6]) << 8;
            if (at + 7 + length > received.size())
                break;
            out.push_back(received.substr(at + 7, length));
            at += 7 + length;
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse: the loop needs the clock, and the
    // listener needs both the loop and the service.
    base::ManualClock clock { 100.0 };
    sim::EventLoop loop { clock };
    sim::MarketService service;
    sim::Listener listener { loop, service };
    std::shared_ptr<sim::FaultInjector> injector;
    int fd { -1 };
    std::string received;
    int reads { 0 };
    bool closed { false };
};

TEST_F(FaultsOnTheWire, StaleAnswerComesAfterTheNextOne)
{
    start(FaultKind::StaleAnswer);
    ask("first");
    // Held once the server has read the ask, however long that takes; only then is the answer
    // looked for in vain.
    ASSERT_TRUE(pumpUntil([&] { return injector->count(FaultKind::StaleAnswer) == 1; }));
    pump(0.1);
    EXPECT_TRUE(received.empty());
    injector->stop(); // the second goes out as made
    received.clear();
    ask("second");
    EXPECT_TRUE(pumpUntil([&] { return words().size() >= 2; }));
    // The held answer leaves ahead of the next one, so the client gets an old reply first when it
    // looks for "second".
    EXPECT_EQ(words(), (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(injector->count(FaultKind::StaleAnswer), 1u);
}

TEST_F(FaultsOnTheWire, HeldAnswerWaitsPastTheSweepAndGoesWhenFaultsStop)
{
    start(FaultKind::HeldAnswer);
    ask("held");
    // The clock stands 16.9 s after the ask, and a held answer waits more than 17 s, so nothing
    // may have come. After stop() it arrives although the clock has not moved on.
    pump(0.1, 100 + 16.9);
    EXPECT_TRUE(received.empty());
    injector->stop();
    EXPECT_TRUE(pumpUntil([&] { return !words().empty(); }));
    EXPECT_EQ(words(), (std::vector<std::string> { "held" }));
    EXPECT_FALSE(closed);
}

TEST_F(FaultsOnTheWire, OneByteWritesStillDeliverTheWholeAnswer)
{
    start(FaultKind::OneByteWrites);
    ask("dribbled-answer");
    // Small clock steps, each with at least one pass, let the client read between the writes; the
    // jump to 101 afterwards brings out whatever is left.
    for (double t = 100; t < 100.1; t += 0.001)
        pump(0.001, t);
    EXPECT_TRUE(pumpUntil([&] { return !words().empty(); }, 101));
    EXPECT_EQ(words(), (std::vector<std::string> { "dribbled-answer" }));
    // Only more than one read is asked for, since TCP may hand over several single bytes together.
    EXPECT_GT(reads, 1);
}

TEST_F(FaultsOnTheWire, CloseAndCutEndTheConnection)
{
    for (FaultKind kind : { FaultKind::Close, FaultKind::CutAnswer }) {
        SCOPED_TRACE(sim::faultName(kind));
        // Ends the previous round; `received` and `closed` outlive it and must be reset, or the
        // next kind would pass on old results.
        TearDown();
        received.clear();
        closed = false;
        start(kind);
        ask("never-whole");
        EXPECT_TRUE(pumpUntil([&] { return closed; }));
        EXPECT_TRUE(words().empty());
        EXPECT_LT(received.size(), 7 + 10u);
        EXPECT_EQ(injector->count(kind), 1u);
    }
}

TEST_F(FaultsOnTheWire, LyingLengthsKeepTheConnectionOpen)
{
    for (FaultKind kind : { FaultKind::LongLength, FaultKind::NegativeLength }) {
        SCOPED_TRACE(sim::faultName(kind));
        TearDown();
        received.clear();
        start(kind);
        ask("lie");
        // Waits for raw bytes, 7 of header and 3 of payload, because words() believes the length
        // field and would find no whole answer here.
        EXPECT_TRUE(pumpUntil([&] { return received.size() >= 10; }));
        ASSERT_EQ(received.size(), 10u);
        const int16_t length = int16_t(uint8_t(received[5]) | uint8_t(received[6]) << 8);
        EXPECT_TRUE(kind == FaultKind::LongLength ? length > 3 : length < 0) << length;
        EXPECT_FALSE(closed);
    }
}

} // namespace
