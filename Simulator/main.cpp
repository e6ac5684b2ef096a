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
#include <memory>
#include <vector>

namespace {

struct Options {
    int dispatchPort { 12346 };
    int marketPort { 0 };
    int tradePort { 0 };
    int webPort { 0 };  // the news server's pages
    std::string portFile;
    uint64_t seed { 1 };
    sim::DispatchService::Answer dispatch;
    uint64_t level2Session { 0 };  // a subscriber session opened with every right
    bool faults { false };
    sim::FaultOptions faultOptions;
    std::string reportFile; // written at the end: faults, connections, the back office's books
    bool downloadGiven { false };  // else the download page of the sim's own web port
    double tradeSessionExpiry { sim::TradeService::kDefaultSessionExpiry }; // seconds unused
    // The one clock: the trading day (0: today's in Beijing, or the last weekday before it), the
    // session minute it starts at, and the seconds a minute lasts (0: frozen).
    int32_t tradingDay { 0 };
    int sessionMinute { sim::SessionClock::kStartMinutes };
    double secondsPerMinute { sim::SessionClock::kSecondsPerMinute };
};

// "YYYY-MM-DD", a real calendar day, to yyyymmdd.
bool parseDay(const char* text, int32_t& out)
{
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (!text || std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3 || year < 2000 || year > 2099
        || std::strlen(text) != 10)
        return false;
    const int32_t date = year * 10000 + month * 100 + day;
    // A day that does not exist comes back as another from the calendar.
    if (month < 1 || month > 12 || day < 1 || sim::MarketData::dateOf(sim::MarketData::dayNumber(date)) != date)
        return false;
    out = date;
    return true;
}

bool parseNumber(const char* text, unsigned long long max, unsigned long long& out)
{
    if (!text || !*text || *text == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > max)
        return false;
    out = value;
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    // Every option takes a value.
    for (int i = 1; i < argc; i += 2) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long number = 0;
        bool ok = value != nullptr;
        if (arg == "--port-file" && ok)
            options.portFile = value;
        else if (arg == "--faults" && ok && sim::parseFaultOptions(value, options.faultOptions))
            options.faults = true;
        else if (arg == "--report" && ok)
            options.reportFile = value;
        else if (arg == "--seed" && ok && parseNumber(value, UINT64_MAX, number))
            options.seed = number;
        else if (arg == "--level2-session" && ok && parseNumber(value, UINT64_MAX, number) && number != 0)
            options.level2Session = number;
        else if (ok && parseNumber(value, 65535, number) && arg == "--dispatch-port")
            options.dispatchPort = int(number);
        else if (ok && parseNumber(value, 65535, number) && arg == "--market-port")
            options.marketPort = int(number);
        else if (ok && parseNumber(value, 65535, number) && arg == "--trade-port")
            options.tradePort = int(number);
        else if (ok && parseNumber(value, 7 * 24 * 3600, number) && number > 0 && arg == "--trade-session-expiry")
            options.tradeSessionExpiry = double(number);
        else if (ok && parseNumber(value, 65535, number) && arg == "--web-port")
            options.webPort = int(number);
        else if (arg == "--login-notice" && ok)
            options.dispatch.notice = value;
        else if (arg == "--version" && ok)
            options.dispatch.version = value;
        else if (arg == "--download" && ok) {
            options.dispatch.download = value;
            options.downloadGiven = true;
        }
        else if (ok && parseNumber(value, 1, number) && arg == "--upgrade")
            options.dispatch.upgrade = number == 1;
        else if (ok && parseNumber(value, 1, number) && arg == "--force-upgrade")
            options.dispatch.forceUpgrade = number == 1;
        else if (ok && parseNumber(value, 1, number) && arg == "--static-quotes") {
            if (number == 1)
                options.secondsPerMinute = 0;
        }
        else if (arg == "--trading-day" && ok && parseDay(value, options.tradingDay)) {
        }
        else if (ok && parseNumber(value, sim::MarketData::kMinutes, number) && number > 0 && arg == "--session-minute")
            options.sessionMinute = int(number);
        else if (ok && parseNumber(value, 3600, number) && arg == "--seconds-per-minute")
            options.secondsPerMinute = double(number);
        else {
            std::fprintf(stderr, "usage: qel-sim [--dispatch-port N] [--market-port N] [--trade-port N]"
                                 " [--web-port N] [--port-file FILE] [--seed N] [--login-notice TEXT] [--version TEXT]"
                                 " [--download URL] [--upgrade 0|1] [--force-upgrade 0|1] [--level2-session ID]"
                                 " [--faults SEED[:RATE]] [--report FILE] [--trade-session-expiry SECONDS]"
                                 " [--static-quotes 0|1] [--trading-day YYYY-MM-DD] [--session-minute 1-241]"
                                 " [--seconds-per-minute N]\n");
            return false;
        }
    }
    return true;
}

// Written next to the target and renamed over it, so a reader never sees half a file.
bool writeWhole(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

// The ports, and the moment the market stands at: its trading day and session minute (as of this
// writing: the start, or the last step) and how fast the minutes go (0: frozen).
bool writePortFile(const std::string& path, int dispatch, int market, int trade, int web, const sim::SessionClock& clock)
{
    char text[256];
    std::snprintf(text, sizeof text, "dispatch=%d\nmarket=%d\ntrade=%d\nweb=%d\nday=%d\nminute=%d\nseconds-per-minute=%g\n",
                  dispatch, market, trade, web, int(clock.tradingDay()), clock.minutesOpen(), clock.secondsPerMinute());
    return writeWhole(path, text);
}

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
        for (size_t k = 0; s.faults && k < sim::kFaultKinds; ++k)
            out += "fault " + std::string(s.name) + " " + sim::faultName(sim::FaultKind(k)) + " "
                + std::to_string(s.faults->count(sim::FaultKind(k))) + "\n";
    }
    sim::TradeBackOffice::Audit audit = backOffice.audit();
    out += audit.balanced ? "ledger balanced\n" : "ledger unbalanced\n";
    for (const auto* lines : { &audit.problems, &audit.orders, &audit.transfers })
        for (const std::string& line : *lines)
            out += (lines == &audit.problems ? "problem " : "") + line + "\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    std::signal(SIGPIPE, SIG_IGN);

    // SIGINT and SIGTERM arrive as a readable descriptor in the loop, not in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1); // ends the faults, the servers go on
    sigaddset(&stopSignals, SIGUSR2); // the clock one minute on
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) {
        std::fprintf(stderr, "qel-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    if (options.tradingDay == 0)
        options.tradingDay = sim::tradingDayAt(fnd::Dates::now());
    sim::MarketData market(options.seed, options.tradingDay);
    sim::EventLoop loop;
    sim::DispatchService dispatchService;
    dispatchService.answer() = options.dispatch;
    sim::MarketService marketService("market");
    // One clock, so that every answer stands at the same moment; read once a pass, so that the
    // parts of one group pack do too.
    auto sessionClock = std::make_shared<sim::SessionClock>([&loop] { return loop.passStart(); }, options.sessionMinute,
                                                            options.secondsPerMinute, market.tradingDay());
    sim::SubscriberSessions subscribers;
    if (options.level2Session)
        subscribers.grant(options.level2Session, ~uint64_t(0));
    sim::addQuoteAnswers(marketService, market, sessionClock);
    sim::addLevel2Answers(marketService, market, sessionClock,
                          [&subscribers](uint64_t session) { return subscribers.rights(session); });
    sim::addKlineAnswers(marketService, market, sessionClock);
    sim::addContentAnswers(marketService, market, sessionClock);
    sim::addAccountAnswers(marketService, subscribers, market.tradingDay());
    sim::addFundAnswers(marketService, market);
    sim::addPoolAnswers(marketService, market, [&subscribers](uint64_t s) { return subscribers.rights(s); });
    sim::addListAnswers(marketService, market, sessionClock,
                        [&subscribers](uint64_t s) { return subscribers.rights(s); });
    sim::TradeService tradeService(options.seed);
    tradeService.setSessionExpiry(options.tradeSessionExpiry);
    sim::TradeBackOffice backOffice(market, options.seed, [sessionClock] { return sessionClock->minutesOpen(); },
                                    [sessionClock] { return sessionClock->timeOfDay(); });
    backOffice.install(tradeService);
    sim::Listener dispatch(loop, dispatchService);
    sim::Listener quotes(loop, marketService);
    sim::Listener trade(loop, tradeService);
    sim::addBrokerAnswers(marketService, [&trade] { return trade.port(); }, backOffice.directory());
    sim::WebService webService(loop, market);
    webService.pages().setMinutesOpen([sessionClock] { return sessionClock->minutesOpen(); });
    webService.pages().setClock([sessionClock] { return sessionClock->moment(); });
    // The signing value is a setting shared with the client; it never goes on the command line.
    if (const char* signing = std::getenv("QEL_PAGE_SIGNING"); signing && *signing)
        webService.pages().setSigningValue(std::string(signing));
    sim::Listener web(loop, webService);
    web.setLimits(64u << 10, 4u << 20);  // requests are small; past the head is never read
    if (!loop.ok() || !dispatch.listen(uint16_t(options.dispatchPort))
        || !quotes.listen(uint16_t(options.marketPort)) || !trade.listen(uint16_t(options.tradePort))
        || !web.listen(uint16_t(options.webPort))) {
        ::close(signals);
        return 1;
    }
    // The dispatch answer names the ports really listened on.
    dispatchService.answer().marketServers = { "127.0.0.1:" + std::to_string(quotes.port()) };
    dispatchService.answer().tradeServers = { "127.0.0.1:" + std::to_string(trade.port()) };
    if (!options.downloadGiven)
        dispatchService.answer().download = "http://127.0.0.1:" + std::to_string(web.port()) + "/download/index.html";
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
    loop.watch(signals, EPOLLIN, [&](uint32_t) {
        signalfd_siginfo info {};
        while (::read(signals, &info, sizeof info) == ssize_t(sizeof info)) {
            if (info.ssi_signo == SIGUSR1) {
                for (auto* faults : { &dispatchFaults, &marketFaults, &tradeFaults })
                    if (*faults)
                        (*faults)->stop();
                std::fprintf(stdout, "qel-sim: faults stopped\n");
                std::fflush(stdout);
                continue;
            }
            if (info.ssi_signo == SIGUSR2) {
                sessionClock->step();
                // The port file says the new minute once every answer stands at it.
                if (!options.portFile.empty() && !writePortFile(options.portFile, dispatch.port(), quotes.port(),
                                                                 trade.port(), web.port(), *sessionClock))
                    std::fprintf(stderr, "qel-sim: cannot write %s: %s\n", options.portFile.c_str(), std::strerror(errno));
                sim::simLog("qel-sim: minute %d", sessionClock->minutesOpen());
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
    sim::simLog("qel-sim: seed %llu, %zu securities; dispatch %u, market %u, trade %u, web %u; day %d, minute %d%s",
                (unsigned long long)options.seed, market.size(), unsigned(dispatch.port()),
                unsigned(quotes.port()), unsigned(trade.port()), unsigned(web.port()), int(market.tradingDay()),
                sessionClock->minutesOpen(), sessionClock->frozen() ? " (frozen)" : "");

    loop.run();

    if (!options.reportFile.empty()) {
        std::vector<Served> served { { "dispatch", dispatch, dispatchFaults.get() },
                                     { "market", quotes, marketFaults.get() },
                                     { "trade", trade, tradeFaults.get() } };
        if (!writeWhole(options.reportFile, report(served, backOffice)))
            std::fprintf(stderr, "qel-sim: cannot write %s: %s\n", options.reportFile.c_str(), std::strerror(errno));
    }
    dispatch.close();
    quotes.close();
    trade.close();
    web.close();
    loop.unwatch(signals);
    ::close(signals);
    sim::simLog("qel-sim: stopped");
    return 0;
}
