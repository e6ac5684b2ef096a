/*
 * Runs the simulated dispatch, market, trade and web servers in one process on one event loop.
 * main builds a single MarketData and a single SessionClock, hands them to the answer groups,
 * opens the listeners, writes their ports to a file and then runs the loop until SIGINT or
 * SIGTERM. A change of trading day goes through followTheDay, whether a loop pass, a timer or
 * SIGUSR2 brought it about. Many callbacks hold references to locals of main, so those locals must
 * outlive the loop's run. The report is written after the loop has ended and before the listeners
 * close.
 */
#include "Foundation/Dates.h"
#include "Simulator/DispatchService.h"
#include "Simulator/EventLoop.h"
#include "Simulator/Faults.h"
#include "Simulator/Listener.h"
#include "Simulator/LogOnlyService.h"
#include "Simulator/MarketData.h"
#include "Simulator/KlineAnswers.h"
#include "Simulator/ListAnswers.h"
#include "Simulator/AccountAnswers.h"
#include "Simulator/FundPoolAnswers.h"
#include "Simulator/Level2Answers.h"
#include "Simulator/ContentAnswers.h"
#include "Simulator/MarketService.h"
#include "Simulator/Options.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SessionClock.h"
#include "Simulator/SimLog.h"
#include "Simulator/SubscriberSessions.h"
#include "Simulator/TradeBackOffice.h"
#include "Simulator/TradeService.h"
#include "Simulator/WebService.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Written next to the target and renamed over it, so a reader never sees half a file.
bool writeWhole(const std::string& path, const std::string& text)
{
    // The temporary name extends the target's own path, so both lie in one directory and the
    // rename stays within one file system. mkstemp replaces the six X in place.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // A short write counts as a failure, so a truncated text is never renamed over the target.
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    // mkstemp creates the file readable by its owner alone; this opens it to other readers. The
    // call stands left of "&& ok" so that it, and the close below, run even after an earlier
    // failure.
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    // On failure the old target is left as it was and the temporary file is removed.
    return false;
}

// The ports, and the moment the market stands at: its trading day and session minute (as of this
// writing: the start, or the last step) and how fast the minutes go (0: frozen).
bool writePortFile(const std::string& path, int dispatch, int market, int trade, int web, const sim::SessionClock& clock)
{
    char text[256];
    std::snprintf(text, sizeof text, "dispatch=%d\nmarket=%d\ntrade=%d\nweb=%d\nday=%d\nminute=%d\nseconds-per-minute=%g\n",
                  dispatch, market, trade, web, int(clock.tradingDay()), clock.clockMinute(), clock.secondsPerMinute());
    return writeWhole(path, text);
}

// One server's row in the report. The listener is held by reference and must still exist when
// report runs; faults is null when fault injection is off.
struct Served {
    const char* name;
    const sim::Listener& listener;
    const sim::FaultInjector* faults;
};

// One fact a line: "fault SERVICE KIND COUNT", "connections SERVICE COUNT", then the books.
std::string report(const std::vector<Served>& served, const sim::TradeBackOffice& backOffice)
{
    std::string out;
    for (const Served& s : served) {
        out += "connections " + std::string(s.name) + " " + std::to_string(s.listener.acceptedCount()) + "\n";
        // Each kind gets a line, even with a count of 0, so the set of lines does not depend on
        // what happened. Without an injector the loop ends at once.
        for (size_t k = 0; s.faults && k < sim::kFaultKinds; ++k)
            out += "fault " + std::string(s.name) + " " + sim::faultName(sim::FaultKind(k)) + " "
                + std::to_string(s.faults->count(sim::FaultKind(k))) + "\n";
    }
    sim::TradeBackOffice::Audit audit = backOffice.audit();
    out += audit.balanced ? "ledger balanced\n" : "ledger unbalanced\n";
    // The lists are told apart by address: lines from problems get the prefix "problem ", orders
    // and transfers go out as the audit worded them.
    for (const auto* lines : { &audit.problems, &audit.orders, &audit.transfers })
        for (const std::string& line : *lines)
            out += (lines == &audit.problems ? "problem " : "") + line + "\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    sim::Options options;
    if (!sim::parseOptions(argc, argv, options))
        return 2;
    // A write to a connection the client has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // SIGINT and SIGTERM arrive as a readable descriptor in the loop, not in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1); // ends the faults, the servers go on
    sigaddset(&stopSignals, SIGUSR2); // the clock one minute on
    // The signals must be blocked before they can be read from the descriptor; unblocked, their
    // default action would end the process, SIGUSR1 and SIGUSR2 included.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    // Non-blocking, because the handler below reads until nothing is left and would otherwise hang
    // in its last read.
    int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) {
        std::fprintf(stderr, "qel-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    // Day 0 means the trading day of the present moment. It is settled before MarketData is built,
    // which needs the real day.
    if (options.tradingDay == 0)
        options.tradingDay = sim::tradingDayAt(fnd::Dates::now());
    // Other objects are given this one by reference. A new day is assigned into it rather than
    // built beside it, so those references stay good.
    sim::MarketData market(options.seed, options.tradingDay);
    sim::EventLoop loop;
    sim::DispatchService dispatchService;
    dispatchService.answer() = options.dispatch;
    sim::MarketService marketService("market");
    // One clock, so that every answer stands at the same moment; read once a pass, so that the
    // parts of one group pack do too.
    auto sessionClock = std::make_shared<sim::SessionClock>([&loop] { return loop.passStart(); }, options.sessionMinute,
                                                            options.secondsPerMinute, market.tradingDay(),
                                                            options.dayTurnAt);
    sim::SubscriberSessions subscribers;
    // A session named in the options starts with all 64 right bits set; 0 names none.
    if (options.level2Session)
        subscribers.grant(options.level2Session, ~uint64_t(0));
    sim::addQuoteAnswers(marketService, market, sessionClock);
    sim::addLevel2Answers(marketService, market, sessionClock,
                          [&subscribers](uint64_t session) { return subscribers.rights(session); });
    sim::addKlineAnswers(marketService, market, sessionClock);
    sim::addContentAnswers(marketService, market, sessionClock);
    // The day is asked for through a callback, not copied, so account answers follow the market
    // into its next day.
    sim::addAccountAnswers(marketService, subscribers, [&market] { return market.tradingDay(); }, options.refusal);
    sim::addFundAnswers(marketService, market);
    sim::PoolShrink poolShrink;
    // Without a shrink time the struct keeps its defaults, and the callback for the minute is not
    // set.
    if (options.poolShrinkAt)
        poolShrink = { options.poolShrinkAt, size_t(options.poolShrinkSize),
                       [sessionClock] { return sessionClock->clockMinute(); } };
    sim::addPoolAnswers(marketService, market, [&subscribers](uint64_t s) { return subscribers.rights(s); },
                        [sessionClock] { return sessionClock->clockMinute(); }, std::move(poolShrink));
    sim::addListAnswers(marketService, market, sessionClock,
                        [&subscribers](uint64_t s) { return subscribers.rights(s); });
    // A datatype of 0 means that no market answers are to be lost.
    if (const auto& loss = options.marketLoss; loss.datatype)
        marketService.loseAnswers(loss.datatype, loss.count, loss.skip, sim::klineAsking(loss.ask));
    sim::TradeService tradeService(options.seed);
    tradeService.setSessionExpiry(options.tradeSessionExpiry);
    if (options.loseReplyTo)
        tradeService.loseReplies(options.loseReplyTo, 1);
    sim::TradeBackOffice backOffice(market, options.seed, [sessionClock] { return sessionClock->minutesOpen(); },
                                    [sessionClock] { return sessionClock->timeOfDay(); });
    backOffice.install(tradeService);
    sim::Listener dispatch(loop, dispatchService);
    sim::Listener quotes(loop, marketService);
    sim::Listener trade(loop, tradeService);
    // The trade listener has no port yet at this point, so its number is looked up when the
    // callback runs.
    sim::addBrokerAnswers(marketService, [&trade] { return trade.port(); }, backOffice.directory());
    sim::WebService webService(loop, market);
    webService.pages().setMinutesOpen([sessionClock] { return sessionClock->minutesOpen(); });
    webService.pages().setClock([sessionClock] { return sessionClock->moment(); });
    // The signing value is a setting shared with the client; it never goes on the command line.
    if (const char* signing = std::getenv("QEL_PAGE_SIGNING"); signing && *signing)
        webService.pages().setSigningValue(std::string(signing));
    sim::Listener web(loop, webService);
    web.setLimits(64u << 10, 4u << 20);  // requests are small; past the head is never read
    const double patience = options.portPatience;
    // The listeners open in this order and the first failure skips the rest. Any failure ends the
    // program with 1, before a port file is written.
    if (!loop.ok() || !dispatch.listen(uint16_t(options.dispatchPort), patience)
        || !quotes.listen(uint16_t(options.marketPort), patience) || !trade.listen(uint16_t(options.tradePort), patience)
        || !web.listen(uint16_t(options.webPort), patience)) {
        ::close(signals);
        return 1;
    }
    // The dispatch answer names the ports really listened on.
    dispatchService.answer().marketServers = { "127.0.0.1:" + std::to_string(quotes.port()) };
    dispatchService.answer().tradeServers = { "127.0.0.1:" + std::to_string(trade.port()) };
    // The default download address needs the web port, which is known only after listen; an
    // address given in the options is kept.
    if (!options.downloadGiven)
        dispatchService.answer().download = "http://127.0.0.1:" + std::to_string(web.port()) + "/download/index.html";
    // These stay null unless faults are switched on, which the signal handler and the report both
    // check. The web server gets no injector.
    std::shared_ptr<sim::FaultInjector> dispatchFaults, marketFaults, tradeFaults;
    if (options.faults) {
        dispatchFaults = std::make_shared<sim::FaultInjector>(loop, options.faultOptions, "dispatch", sim::Framing::Market);
        marketFaults = std::make_shared<sim::FaultInjector>(loop, options.faultOptions, "market", sim::Framing::Market);
        tradeFaults = std::make_shared<sim::FaultInjector>(loop, options.faultOptions, "trade", sim::Framing::Trade);
        dispatch.setFaults(dispatchFaults);
        quotes.setFaults(marketFaults);
        trade.setFaults(tradeFaults);
        sim::simLog("qel-sim: faults from seed %llu, rate %g", (unsigned long long)options.faultOptions.seed,
                    options.faultOptions.rate);
    }
    // A failed write is only reported here, since the servers are already running; the first
    // write, further down, ends the program instead.
    auto writePorts = [&] {
        if (!options.portFile.empty()
            && !writePortFile(options.portFile, dispatch.port(), quotes.port(), trade.port(), web.port(), *sessionClock))
            std::fprintf(stderr, "qel-sim: cannot write %s: %s\n", options.portFile.c_str(), std::strerror(errno));
    };
    // The market follows the clock into its next day: the day's data made as a fresh start on it
    // would make them, the back office's day closed before and opened after.
    auto followTheDay = [&] {
        // Returns whether the day changed. A repeated call on the same day does nothing, so the
        // pass start, the timer and SIGUSR2 can all call it.
        const int32_t day = sessionClock->tradingDay();
        if (day == market.tradingDay())
            return false;
        // The order matters: the old day is closed while market still holds its data, and the new
        // one is opened only after the data has been replaced.
        backOffice.closeDay(sessionClock->dayTurnAt());
        market = sim::MarketData(options.seed, day);
        backOffice.openDay();
        sim::simLog("qel-sim: day %d, minute %d", int(day), sessionClock->clockMinute());
        writePorts();
        return true;
    };
    // A running clock turns with nobody asking: a timer wakes the loop then.
    sim::EventLoop::TimerId turnTimer = 0;
    // A std::function, because the timer's callback must call it again by name. Each call drops
    // the waiting timer first, so at most one is armed.
    std::function<void()> awaitTurn = [&] {
        loop.cancel(turnTimer);
        turnTimer = 0;
        // A negative number of seconds means there is no turn to wait for, and no timer is set.
        if (const double seconds = sessionClock->secondsToTurn(); seconds >= 0)
            turnTimer = loop.after(seconds, [&] {
                // This timer has just fired, so its id is forgotten before awaitTurn would try to
                // cancel it.
                turnTimer = 0;
                followTheDay();
                awaitTurn();
            });
    };
    // Comparing the day at the start of a pass lets the work of that pass see the new data. The
    // timer is set again only if the day turned here.
    loop.atPassStart([&] {
        if (followTheDay())
            awaitTurn();
    });
    loop.watch(signals, EPOLLIN, [&](uint32_t) {
        signalfd_siginfo info {};
        // One wake-up may stand for several signals, so they are read until the descriptor is
        // empty. Standard signals do not queue: two SIGUSR2 sent before a read arrive as one.
        while (::read(signals, &info, sizeof info) == ssize_t(sizeof info)) {
            if (info.ssi_signo == SIGUSR1) {
                for (auto* faults : { &dispatchFaults, &marketFaults, &tradeFaults })
                    if (*faults)
                        (*faults)->stop();
                std::fprintf(stdout, "qel-sim: faults stopped\n");
                // Flushed at once, because stdout is buffered when it goes to a pipe or file and a
                // reader waiting for this line would not see it.
                std::fflush(stdout);
                continue;
            }
            if (info.ssi_signo == SIGUSR2) {
                // followTheDay writes the port file itself when the step crosses into a new day,
                // so the file is written once either way.
                sessionClock->step();
                // The port file says the new minute once every answer stands at it.
                if (!followTheDay())
                    writePorts();
                // The step changed how long it is until the turn, so the timer is set anew.
                awaitTurn();
                sim::simLog("qel-sim: minute %d", sessionClock->clockMinute());
                continue;
            }
            sim::simLog("qel-sim: signal %u, stopping", info.ssi_signo);
            loop.stop();
        }
    });

    if (!options.portFile.empty()
        && !writePortFile(options.portFile, dispatch.port(), quotes.port(), trade.port(), web.port(), *sessionClock)) {
        std::fprintf(stderr, "qel-sim: cannot write %s: %s\n", options.portFile.c_str(), std::strerror(errno));
        ::close(signals);
        return 1;
    }
    // Sets the first timer. Later calls come from the timer itself, a pass that found a new day,
    // or SIGUSR2.
    awaitTurn();
    sim::simLog("qel-sim: seed %llu, %zu securities; dispatch %u, market %u, trade %u, web %u; day %d, minute %d%s",
                (unsigned long long)options.seed, market.size(), unsigned(dispatch.port()),
                unsigned(quotes.port()), unsigned(trade.port()), unsigned(web.port()), int(market.tradingDay()),
                sessionClock->clockMinute(), sessionClock->frozen() ? " (frozen)" : "");

    loop.run();

    if (!options.reportFile.empty()) {
        // The rows point at the listeners and injectors, which main still holds. The web server
        // has no row.
        std::vector<Served> served { { "dispatch", dispatch, dispatchFaults.get() },
                                     { "market", quotes, marketFaults.get() },
                                     { "trade", trade, tradeFaults.get() } };
        // A report that cannot be written is only logged; the exit status stays 0.
        if (!writeWhole(options.reportFile, report(served, backOffice)))
            std::fprintf(stderr, "qel-sim: cannot write %s: %s\n", options.reportFile.c_str(), std::strerror(errno));
    }
    dispatch.close();
    quotes.close();
    trade.close();
    web.close();
    // The descriptor leaves the loop before it is closed, so the loop never watches a closed
    // number.
    loop.unwatch(signals);
    ::close(signals);
    sim::simLog("qel-sim: stopped");
    return 0;
}
