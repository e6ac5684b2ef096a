// qel-soak: qel-sim with faults, and the market and trade engines cycling through what a user
// asks of them for a while; then the faults stop, the client must get a right quote and a right
// trade query again, and the back office's books must agree with what the client reported.

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"
#include "tests/Soak/Driver/SoakLedger.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SimStocks.h"
#include "tests/Support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr const char* kCode = "SH600103";
// Both patiences have to outlast the engine's own time-out, so that the engine gives up first and
// its report still reaches the step that is waiting. Set below 17 or 30 s, the driver would move
// on while the engine still held the request.
constexpr double kMarketPatience = 20.0; // past the engine's 17 s sweep
constexpr double kTradePatience = 35.0;  // past the engine's 30 s reply time-out
// Given both to qel-sim as --level2-session and to the market engine as cur_sessionid, so the two
// sides agree on one number.
constexpr uint64_t kLevel2Session = 77;

// Atomic because log lines arrive from any thread while main reads the totals on its own. The map
// of texts needs the lock as well, since inserting changes its structure.
std::atomic<int> ignoredAnswers { 0 };
std::atomic<int> droppedStreams { 0 };
std::mutex ignoredLock;
std::map<std::string, int> ignoredTexts; // by the engine's own text

// From any thread.
void countLogLine(const char* line)
{
    // Matching is by bytes against the engine's wording, the first phrase only at the start of a
    // line and the second anywhere in it. If the engine's message is reworded, these counters stay
    // at zero without any error.
    if (std::strncmp(line, "--忽略", std::strlen("--忽略")) == 0) {
        ++ignoredAnswers;
        std::lock_guard lock(ignoredLock);
        ++ignoredTexts[line];
    } else if (std::strstr(line, "数据流错误")) {
        ++droppedStreams;
    }
}

// The one time source of the driver. Send times, patiences, checkSince and recoveries are compared
// with each other, so they all have to come from it.
double now()
{
    return base::RunLoop::main().now();
}

// Takes a copy, so sorting leaves the caller's list in order. For an even count it gives the upper
// of the middle two: of 1, 2, 3, 4 it returns 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times from the first request of an outage to the next good answer.
struct Outages {
    double since { -1 };
    std::vector<double> recoveries;
    // Keeps only the first send time of a run of failures. Requests sent at 10 and 30 that both
    // fail, with a good answer at 42, make one outage of 32 s. A `since` of -1 means no outage is
    // open.
    void failed(double sentAt)
    {
        if (since < 0)
            since = sentAt;
    }
    // Called on every good answer, but records a recovery only if an outage was open. One still
    // open when the run ends is not in the list.
    void answered()
    {
        if (since >= 0)
            recoveries.push_back(now() - since);
        since = -1;
    }
};

// The market half of the tour, one request after another's answer or its expiry.
class MarketCycle : public DataEngineOberverInterface {
public:
    // The step lambdas and the engine's observer list both hold `this`, so the object must stay
    // where it was built. The destructor detaches it, which needs the engine to be alive still.
    MarketCycle(DataEngine& engine, const sim::MarketData& market) : m_engine(engine), m_market(market)
    {
        m_index = size_t(market.indexOf(kCode));
        // Each name has to equal the string that the matching response method passes to heard();
        // with a mismatch the step could end only by expiring.
        m_steps = {
            { "index", [this] { m_engine.requestIndex(); } },
            { "dynamic", [this] { m_engine.requestDynamic(kCode); } },
            { "minute", [this] { m_engine.requestMinute(kCode); } },
            { "kline", [this] { m_engine.requestKline(kCode, 7, 0, 60); } },
            { "list", [this] { m_engine.requestStockList(0, 509, 1, 0, 0, 5); } },
            { "level2", [this] { m_engine.requestLevel2BuySellInfo(kCode); } },
        };
        m_engine.observer.attachObserver(this);
    }
    ~MarketCycle() override { m_engine.observer.deatchObserver(this); }

    // Keeps one request in flight. A step unanswered for more than 20 s is counted as expired, and
    // the same call goes straight on to ask the next one. Answers only clear m_waiting; the next
    // request waits for the next tick.
    void tick()
    {
        if (m_waiting && now() - m_sentAt > kMarketPatience) {
            ++expired;
            outages.failed(m_sentAt);
            m_waiting = false;
            ++m_step;
        }
        if (!m_waiting) {
            // The flag and the time are set before asking, so an answer delivered from within the
            // call would already find its step waiting.
            m_waiting = true;
            m_sentAt = now();
            m_steps[m_step % m_steps.size()].ask();
        }
    }

    // A quote of the stock that agrees with the simulated day, heard after `since`.
    double rightQuoteAt { -1 };
    // Later than any time the loop can show, so no quote counts as a recovery until main sets this
    // to the moment the faults stop.
    double checkSince { 1e300 };
    int answered { 0 }, expired { 0 }, wrongQuotes { 0 };
    Outages outages;

    void responseIndex(void*) override { heard("index"); }
    // Judges each quote that arrives, also late ones and those during the faults, before heard()
    // decides whether it answers the current step. A wrong quote still completes the step, but a
    // single one fails the whole run.
    void responseDynamic(void*) override
    {
        if (m_engine.stk_dynamic) {
            const Stkdynamic& quote = *m_engine.stk_dynamic;
            const sim::Security& s = m_market.security(m_index);
            // The previous close must match exactly, while the latest price may be anywhere within
            // the day's limits, both ends included, because it moves during the session.
            bool right = quote.lastclose == s.prevClose && quote.newprice >= s.limitDown && quote.newprice <= s.limitUp;
            if (!right)
                ++wrongQuotes;
            if (right && rightQuoteAt < 0 && now() >= checkSince)
                rightQuoteAt = now();
        }
        heard("dynamic");
    }
    void responseMinute(int32_t) override { heard("minute"); }
    void responseKline(void*) override { heard("kline"); }
    void responseList(void*) override { heard("list"); }
    void responseLevel2BuySellInfo(void*) override { heard("level2"); }

private:
    struct Step {
        const char* name;
        std::function<void()> ask;
    };
    // Drops answers that do not belong to the current step. A "kline" that comes after its expiry,
    // while "list" is waiting, changes nothing. m_step only grows and is taken modulo the table's
    // size, so after "level2" comes "index" again.
    void heard(const char* name)
    {
        if (!m_waiting || std::strcmp(name, m_steps[m_step % m_steps.size()].name) != 0)
            return;
        ++answered;
        outages.answered();
        m_waiting = false;
        ++m_step;
    }

    DataEngine& m_engine;
    const sim::MarketData& m_market;
    size_t m_index { 0 };
    std::vector<Step> m_steps;
    size_t m_step { 0 };
    bool m_waiting { false };
    double m_sentAt { 0 };
};

// The trade half: key exchange, login, cash and holdings, a buy that rests, its cancel, a bank
// transfer; each command's outcome as the client reported it, for the books to be checked.
class TradeCycle : public WTDataEngineOberverInterface {
public:
    TradeCycle(TradeDataEngine& engine, const sim::MarketData& market) : m_engine(engine)
    {
        // A Shanghai stock bought below anything it trades at today: the order rests.
        const testing_support::OpenBuy buy = testing_support::buyThatStaysOpen(market, "SH");
        m_code = buy.code;
        if (!m_code.empty()) {
            char text[32];
            // The price is held in hundredths, and the padding keeps the second digit: 1205
            // becomes "12.05", not "12.5". With no suitable stock, code and price both stay empty.
            std::snprintf(text, sizeof text, "%d.%02d", buy.price / 100, buy.price % 100);
            m_price = text;
        }
        m_engine.observer.attachObserver(this);
    }
    ~TradeCycle() override { m_engine.observer.deatchObserver(this); }

    // Expiry is checked first and ends the call, so the next request goes out one tick later.
    // `stopping` only prevents new requests; the one in flight may still be answered or run out,
    // which idle() lets main wait for.
    void tick()
    {
        if (m_phase != Phase::Idle && now() - m_sentAt > kTradePatience) {
            settle(soak::Outcome::Lost);
            return;
        }
        if (m_phase == Phase::Idle && !stopping)
            ask(m_next);
    }
    bool idle() const { return m_phase == Phase::Idle; }

    bool stopping { false };
    double rightQueryAt { -1 };
    double checkSince { 1e300 };
    int done { 0 }, failed { 0 }, lost { 0 };
    Outages outages;
    std::vector<soak::Command> commands;

    void responseD(int, void*) override
    {
        if (m_phase == Phase::Key)
            settle(m_engine.Judgekey == 1 ? soak::Outcome::Done : soak::Outcome::Failed);
    }
    // The engine reports a failure under the request's own number and a success under the next
    // one: for the cash query, 11104 is a failure and 11105 an answer. Numbers of another phase
    // are late replies and are dropped.
    void responseC(int function, void*) override
    {
        const int request = requestOf(m_phase);
        // Idle and Key have no number and give 0 from requestOf, so they are turned away here
        // before 0 or 1 could be taken for a reply.
        if (m_phase == Phase::Idle || m_phase == Phase::Key || (function != request && function != request + 1))
            return;
        if (function == request) {
            // A reply given up on is no refusal: the command may have been carried out.
            settle(m_engine.unknownOutcome == request ? soak::Outcome::Lost : soak::Outcome::Failed);
            return;
        }
        if (m_phase == Phase::Cash && !m_engine.ZCCX11104.empty() && now() >= checkSince && rightQueryAt < 0)
            rightQueryAt = now();
        // Has to be stored before settle(), which copies it into the recorded buy; the cancel that
        // follows sends it as well.
        if (m_phase == Phase::Buy)
            m_contract = m_engine.GPWT1042;
        settle(soak::Outcome::Done);
    }

private:
    enum class Phase { Idle, Key, Login, Cash, Holdings, Buy, Cancel, Transfer };
    static int requestOf(Phase phase)
    {
        switch (phase) {
        case Phase::Login: return 11100;
        case Phase::Cash: return 11104;
        case Phase::Holdings: return 11146;
        case Phase::Buy: return 11116;
        case Phase::Cancel: return 11114;
        case Phase::Transfer: return 11122;
        default: return 0;
        }
    }

    // Phase and send time are set before the request goes out, so a reply finds them in place. A
    // request the engine refuses to send settles at once as Failed, without waiting for the 35 s
    // to pass.
    void ask(Phase phase)
    {
        m_phase = phase;
        m_sentAt = now();
        bool sent = true;
        switch (phase) {
        case Phase::Key:
            m_engine.requestD("云岫证券", 0, "13800138000", 2);
            break;
        case Phase::Login:
            std::strcpy(TRADEPASS, "111111");
            sent = m_engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1);
            break;
        case Phase::Cash:
            sent = m_engine.request11104("0", "1", 0);
            break;
        case Phase::Holdings:
            sent = m_engine.request11146("", "", "0", "10", 0);
            break;
        case Phase::Buy: {
            // The quantity grows with each buy, 100, 200, 300 and so on, and is also the command's
            // key, so no two buys of a run look alike.
            m_command = { soak::Kind::Buy, std::to_string(100 * (++m_buys)), "", soak::Outcome::Lost };
            // Clears the previous buy's contract, so a buy that fails or is lost is recorded with
            // none instead of an old one.
            m_contract.clear();
            sent = m_engine.request11116("0", "3", shareholder().c_str(), "1", m_code.c_str(), m_price.c_str(), "1",
                                         m_command.key.c_str(), 0);
            break;
        }
        case Phase::Cancel:
            m_command = { soak::Kind::Cancel, m_contract, "", soak::Outcome::Lost };
            sent = m_engine.request11114("1", m_code.c_str(), "x", "0", m_contract.c_str(), shareholder().c_str(), "1");
            break;
        case Phase::Transfer: {
            // Amounts count up from 101 so that each transfer has its own key; the first is sent
            // as "1.01".
            const int64_t fen = 100 + (++m_transfers);
            m_command = { soak::Kind::Transfer, std::to_string(fen), "", soak::Outcome::Lost };
            char amount[32];
            std::snprintf(amount, sizeof amount, "%lld.%02lld", (long long)(fen / 100), (long long)(fen % 100));
            sent = m_engine.request11122("0", "01", "", "888888", amount, "", 0);
            break;
        }
        case Phase::Idle:
            break;
        }
        if (!sent)
            settle(soak::Outcome::Failed);
    }

    // Walks two parallel lists and returns the account whose market code is "3", the same code the
    // buy is sent with. Both sizes are checked because the lists are separate members; without a
    // match the result is empty.
    std::string shareholder() const
    {
        for (size_t i = 0; i < m_engine.GDYD1021.size() && i < m_engine.GDYD1019.size(); ++i)
            if (m_engine.GDYD1021[i] == "3")
                return m_engine.GDYD1019[i];
        return {};
    }

    // Every phase ends here, whether answered, refused, unsent or expired. The phase is copied and
    // set to Idle first, then the outcome is counted, a command that touches the books is
    // recorded, and m_next is chosen for a later tick.
    void settle(soak::Outcome outcome)
    {
        const Phase phase = m_phase;
        m_phase = Phase::Idle;
        if (outcome == soak::Outcome::Done) {
            ++done;
            outages.answered();
        } else {
            outcome == soak::Outcome::Lost ? ++lost : ++failed;
            outages.failed(m_sentAt);
        }
        if (phase == Phase::Buy || phase == Phase::Cancel || phase == Phase::Transfer) {
            m_command.outcome = outcome;
            if (phase == Phase::Buy)
                m_command.contract = m_contract;
            commands.push_back(m_command);
        }
        if (outcome != soak::Outcome::Done) {
            // Refused, unsent or unanswered: start again from the keys, as a user logging in again.
            m_next = phase == Phase::Buy || phase == Phase::Cancel || phase == Phase::Transfer ? Phase::Cash : Phase::Key;
            if (outcome == soak::Outcome::Lost || phase == Phase::Key || phase == Phase::Login)
                m_next = Phase::Key;
            return;
        }
        // After a transfer the round starts again at Cash, so a run without failures exchanges
        // keys and logs in once.
        switch (phase) {
        case Phase::Key: m_next = Phase::Login; break;
        case Phase::Login: m_next = Phase::Cash; break;
        case Phase::Cash: m_next = Phase::Holdings; break;
        case Phase::Holdings: m_next = Phase::Buy; break;
        case Phase::Buy: m_next = Phase::Cancel; break;
        case Phase::Cancel: m_next = Phase::Transfer; break;
        default: m_next = Phase::Cash; break;
        }
    }

    TradeDataEngine& m_engine;
    std::string m_code, m_price;
    Phase m_phase { Phase::Idle };
    Phase m_next { Phase::Key };
    double m_sentAt { 0 };
    soak::Command m_command;
    std::string m_contract;
    int m_buys { 0 }, m_transfers { 0 };
};

struct Memory {
    long rssKb { 0 }, peakKb { 0 };
};

// Both labels are six characters long, and atol skips the blanks after them and stops at the unit.
// If the file cannot be opened, both figures stay 0.
Memory memory()
{
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            m.rssKb = std::atol(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0)
            m.peakKb = std::atol(line.c_str() + 6);
    }
    return m;
}

// User and system time of this process with all its threads; the running simulator child is not in
// it. Whole seconds and microseconds are summed apart: 1 + 2 s with 600000 + 500000 µs gives 4.1.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Options {
    std::string sim;
    double seconds { 120 };
    std::string faults { "1:0.05" };
};

// Options come in pairs, so argc, which includes the program name, has to be odd; this catches a
// last option without its value. atof gives 0 for text that is no number, which the test for
// positive seconds then rejects.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--sim")
            options.sim = argv[i + 1];
        else if (arg == "--seconds")
            options.seconds = std::atof(argv[i + 1]);
        else if (arg == "--faults")
            options.faults = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && !options.sim.empty() && options.seconds > 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: qel-soak --sim PATH [--seconds N] [--faults SEED[:RATE]]\n");
        return 2;
    }
    // A fault can close a connection while an engine is writing to it, and the default action of
    // SIGPIPE would end the whole run.
    std::signal(SIGPIPE, SIG_IGN);
    for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    base::log::setSystemSink(countLogLine);

    testing_support::TempDir folder;
    setenv("QEL_HOME", folder.path().c_str(), 1);
    const std::string reportFile = folder.file("report");
    // Seed 1 has to stay equal to the one given to MarketData below: the quotes are judged against
    // this process's own copy of the simulated day, not against anything the simulator reports.
    testing_support::SimProcess simulator(options.sim, folder,
                                          { "--seed", "1", "--faults", options.faults, "--report", reportFile,
                                            "--level2-session", std::to_string(kLevel2Session) });
    const int marketPort = simulator.port("market");
    const int tradePort = simulator.port("trade");
    if (marketPort <= 0 || tradePort <= 0) {
        std::fprintf(stderr, "soak: qel-sim did not start\n%s", simulator.errors().c_str());
        return 1;
    }
    std::printf("soak: qel-sim faults %s for %.0f s\n", options.faults.c_str(), options.seconds);
    std::fflush(stdout);

    const sim::MarketData market(1);
    auto& loop = base::RunLoop::main();
    ClearServerInfo();
    AddServerInfo("127.0.0.1", uint16_t(marketPort));
    bool ok = true;
    soak::Figures figures;
    {
        // The engines are declared before the cycles, so the cycles are destroyed first and can
        // still detach from the observers.
        DataEngine marketEngine;
        marketEngine.bInitStatus = false;
        marketEngine.cur_sessionid = kLevel2Session;
        DataEngine::setReceivingEngine(&marketEngine);
        TradeDataEngine tradeEngine;
        tradeEngine.InitSockServerList({ { "127.0.0.1", uint16_t(tradePort) } });
        tradeEngine.MobileAccountArray.assign(1, {});
        tradeEngine.MobileAccountArray[0].qsname = "云岫证券";
        tradeEngine.MobileAccountArray[0].mobile = "13800138000";
        tradeEngine.MobileAccountArray[0].password = "123456";
        tradeEngine.entrustIndex = 0;

        MarketCycle marketCycle(marketEngine, market);
        TradeCycle tradeCycle(tradeEngine, market);
        const double start = now();
        const double cpuAtStart = cpuSeconds();
        long rssEarly = 0;
        // Replies only mark a step as finished, so this period is also the longest usual gap
        // before the next request, about 50 ms.
        auto ticker = loop.scheduleTimer(0.05, true, [&](base::Timer&) {
            marketCycle.tick();
            tradeCycle.tick();
        });
        // The engine's own sweep of unanswered requests, as the program runs it after start-up.
        auto sweep = loop.scheduleTimer(2.3, true, [&](base::Timer& t) { marketEngine.timerListening(t); });
        auto sampler = loop.scheduleTimer(1.0, true, [&](base::Timer&) {
            // Minute 2 of a long run; a fifth of a short one.
            if (!rssEarly && now() - start >= std::min(120.0, options.seconds / 5))
                rssEarly = memory().rssKb;
        });
        loop.runFor(options.seconds);

        simulator.signal(SIGUSR1);
        const double stoppedAt = now();
        marketCycle.checkSince = stoppedAt;
        tradeCycle.checkSince = stoppedAt;
        // The wait allows for what was pending when the faults stopped: a trade command may take
        // its full 35 s to be given up, and then key exchange, login and cash query must all
        // succeed before a right query is seen.
        const bool recovered = loop.runUntil(
            [&] { return marketCycle.rightQuoteAt >= 0 && tradeCycle.rightQueryAt >= 0; }, 180);
        // What is in flight settles before the books are read.
        tradeCycle.stopping = true;
        // Five seconds more than the patience, so the last command has either been answered or
        // been settled as Lost by then. `stopping` is set first, or the next tick would send
        // another.
        loop.runUntil([&] { return tradeCycle.idle(); }, kTradePatience + 5);
        // The callbacks refer to the cycles and the engine on this stack, and the loop runs once
        // more below, so they must not fire again.
        for (auto* timer : { &ticker, &sweep, &sampler })
            (*timer)->invalidate();
        // Read while the engines are still alive, so that it compares with the early sample, taken
        // under the same load.
        const long rssLate = memory().rssKb;

        figures.seconds = options.seconds;
        figures.marketAnswered = marketCycle.answered;
        figures.marketExpired = marketCycle.expired;
        figures.wrongQuotes = marketCycle.wrongQuotes;
        figures.tradeDone = tradeCycle.done;
        figures.tradeFailed = tradeCycle.failed;
        figures.tradeLost = tradeCycle.lost;
        figures.ignoredAnswers = ignoredAnswers.load();
        figures.droppedStreams = droppedStreams.load();
        figures.marketRecovery = marketCycle.rightQuoteAt >= 0 ? marketCycle.rightQuoteAt - stoppedAt : -1;
        figures.tradeRecovery = tradeCycle.rightQueryAt >= 0 ? tradeCycle.rightQueryAt - stoppedAt : -1;
        std::vector<double> outages = marketCycle.outages.recoveries;
        outages.insert(outages.end(), tradeCycle.outages.recoveries.begin(), tradeCycle.outages.recoveries.end());
        figures.outageMedian = median(outages);
        figures.outageWorst = outages.empty() ? 0 : *std::max_element(outages.begin(), outages.end());
        figures.outages = outages.size();
        figures.rssEarlyKb = rssEarly;
        figures.rssLateKb = rssLate;
        figures.rssPeakKb = memory().peakKb;
        figures.cpuSeconds = cpuSeconds() - cpuAtStart;
        figures.commands = tradeCycle.commands;
        ok = recovered && marketCycle.wrongQuotes == 0;
        if (!recovered)
            std::printf("soak: FAILED: no right quote and trade query within 180 s of the faults' end\n");

        // The socket threads let go of the engines before these end.
        WT_EndInstance();
        // Both are told to end before either is waited for, so they wind down side by side.
        EndInstance();
        WT_WaitEndInstance(10000);
        WaitEndInstance(10000);
        // Gives callbacks already queued on the main loop their turn while the engines still
        // exist.
        loop.runFor(0.2);
        // The engine is a local of this block, so the static pointer to it is cleared before it
        // goes.
        DataEngine::setReceivingEngine(nullptr);
    }
    {
        std::lock_guard lock(ignoredLock);
        for (const auto& [text, n] : ignoredTexts)
            std::printf("soak: ignored %4d × %s\n", n, text.c_str());
    }
    simulator.stop();
    const soak::Report report = soak::readReport(testing_support::readFile(reportFile));
    // The check stands on the left of && so that it runs and prints its findings even when the run
    // has already failed.
    ok = soak::check(report, figures, stdout) && ok;
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
