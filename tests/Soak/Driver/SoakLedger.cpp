/*
 * Turns the back office's text books into a Report and weighs them against what the client was
 * told. readReport sorts each line by its first word into connections, faults, balance, problems,
 * orders and transfers. check then prints the run's figures, indexes one account's orders and
 * transfers, looks for doubles, and holds each command against those indexes. From Figures only
 * wrongQuotes and commands can fail the run; the other numbers are just printed.
 */
#include "tests/Soak/Driver/SoakLedger.h"

#include <sstream>

namespace soak {

namespace {

// Orders and transfers of other accounts stay out of the comparison and count only in the totals
// on the last line printed.
constexpr const char* kAccount = "10086001";

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return "done";
    case Outcome::Failed: return "failed";
    case Outcome::Lost: return "lost";
    }
    return "?";
}

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Buy: return "buy";
    case Kind::Cancel: return "cancel";
    case Kind::Transfer: return "transfer";
    }
    return "?";
}

} // namespace

// Works line by line, so lines may come in any order, and a line with an unknown first word is
// skipped. Words missing at the end of a line leave empty strings or a count of 0.
Report readReport(const std::string& text)
{
    Report report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "connections") {
            std::string service;
            uint64_t n = 0;
            words >> service >> n;
            // A second line for the same service replaces the count rather than adding to it.
            report.connections[service] = n;
        } else if (what == "fault") {
            std::string service, kind;
            uint64_t n = 0;
            words >> service >> kind >> n;
            // The line names the service first, but the map is keyed by kind first, so that check
            // can sum one kind over its services.
            report.faults[kind][service] = n;
        } else if (what == "ledger") {
            std::string state;
            words >> state;
            // Any other word means unbalanced, and the last ledger line wins. Without such a line
            // the flag keeps its default, false.
            report.balanced = state == "balanced";
        } else if (what == "problem") {
            // "problem " is 8 characters; the rest is kept whole, spaces included.
            report.problems.push_back(line.substr(8));
        } else if (what == "order") {
            Report::Order o;
            std::string side;
            // The side has to be read to reach the quantity behind it, but it is not kept.
            words >> o.contract >> o.account >> o.code >> side >> o.quantity >> o.status;
            report.orders.push_back(o);
        } else if (what == "transfer") {
            Report::Transfer t;
            words >> t.serial >> t.account >> t.direction >> t.amount;
            report.transfers.push_back(t);
        }
    }
    return report;
}

bool check(const Report& report, const Figures& f, FILE* out)
{
    bool ok = true;
    // Notes the failure and lets the check go on, so one run prints all disagreements instead of
    // stopping at the first.
    auto fail = [&](const std::string& why) {
        std::fprintf(out, "soak: FAILED: %s\n", why.c_str());
        ok = false;
    };

    uint64_t faults = 0;
    for (const auto& [kind, byService] : report.faults) {
        std::string line;
        uint64_t sum = 0;
        for (const auto& [service, n] : byService) {
            line += " " + service + " " + std::to_string(n);
            sum += n;
        }
        faults += sum;
        // Each entry was added with a space before it, and the + 1 drops the first one. readReport
        // creates a kind only together with a service, so the line is never empty here.
        std::fprintf(out, "soak: faults %-16s %4llu (%s )\n", kind.c_str(), (unsigned long long)sum, line.c_str() + 1);
    }
    std::fprintf(out, "soak: faults in all %llu\n", (unsigned long long)faults);
    // The first connection is no reconnect: 4 connections print 3 reconnects. The test for 0 keeps
    // the unsigned subtraction from wrapping round.
    for (const auto& [service, n] : report.connections)
        std::fprintf(out, "soak: %s connections %llu (reconnects %llu)\n", service.c_str(), (unsigned long long)n,
                     (unsigned long long)(n > 0 ? n - 1 : 0));
    std::fprintf(out, "soak: market answers %d, requests expired %d, answers ignored as bad %d, streams dropped %d\n",
                 f.marketAnswered, f.marketExpired, f.ignoredAnswers, f.droppedStreams);
    std::fprintf(out, "soak: trade steps done %d, reported failed %d, unanswered %d\n", f.tradeDone, f.tradeFailed,
                 f.tradeLost);
    std::fprintf(out, "soak: outages %zu, recovered in %.1f s median, %.1f s worst\n", f.outages, f.outageMedian,
                 f.outageWorst);
    std::fprintf(out, "soak: after the last fault: right quote in %.1f s, right trade query in %.1f s\n",
                 f.marketRecovery, f.tradeRecovery);
    std::fprintf(out, "soak: RSS %ld KB early, %ld KB at the end (growth %+ld KB), peak %ld KB; CPU %.1f s in %.0f s\n",
                 f.rssEarlyKb, f.rssLateKb, f.rssLateKb - f.rssEarlyKb, f.rssPeakKb, f.cpuSeconds, f.seconds);
    if (f.wrongQuotes)
        fail(std::to_string(f.wrongQuotes) + " quotes disagree with the simulated day");

    if (!report.balanced)
        fail("the back office's books do not balance");
    for (const std::string& p : report.problems)
        fail("books: " + p);

    // A buy is found again by its quantity and a transfer by its amount, since an unanswered one
    // has no contract to go by. This needs a different quantity for each buy of the account and a
    // different amount for each transfer; two alike would pass for one executed twice. Cancelled
    // orders stay in the index, as they were executed as buys too.
    std::map<std::string, std::vector<const Report::Order*>> byQuantity;
    std::map<std::string, const Report::Order*> byContract;
    for (const Report::Order& o : report.orders)
        if (o.account == kAccount) {
            byQuantity[o.quantity].push_back(&o);
            byContract[o.contract] = &o;
        }
    std::map<std::string, int> transfers;
    for (const Report::Transfer& t : report.transfers)
        if (t.account == kAccount)
            ++transfers[t.amount];
    // Doubles are looked for in the books alone, so they are found even when the client got no
    // answer.
    for (const auto& [quantity, orders] : byQuantity)
        if (orders.size() > 1)
            fail("the buy of " + quantity + " shares was executed " + std::to_string(orders.size()) + " times");
    for (const auto& [amount, n] : transfers)
        if (n > 1)
            fail("the transfer of " + amount + " fen was executed " + std::to_string(n) + " times");

    // Indexed by the enumerators' values, so the size and the columns printed at the end depend on
    // the order of Kind and Outcome.
    int counts[3][3] = {};
    for (const Command& c : f.commands) {
        ++counts[int(c.kind)][int(c.outcome)];
        const std::string what = std::string(kindName(c.kind)) + " " + c.key + " reported " + outcomeName(c.outcome);
        // Done must be in the books and Failed must not. Lost matches neither test, as both
        // results are possible; it is only counted.
        if (c.kind == Kind::Buy) {
            auto found = byQuantity.find(c.key);
            const Report::Order* order = found == byQuantity.end() ? nullptr : found->second.front();
            if (c.outcome == Outcome::Done && (!order || order->contract != c.contract))
                fail(what + " (contract " + c.contract + "), the books have " + (order ? order->contract : "no order"));
            if (c.outcome == Outcome::Failed && order)
                fail(what + ", the books have order " + order->contract);
        } else if (c.kind == Kind::Cancel) {
            // A cancel is looked up by the contract of its order. Reported failed, it may name an
            // order that is still open or one the books lack; only a cancelled order contradicts
            // it.
            auto found = byContract.find(c.key);
            const Report::Order* order = found == byContract.end() ? nullptr : found->second;
            const bool cancelled = order && order->status == "cancelled";
            if (c.outcome == Outcome::Done && !cancelled)
                fail(what + ", the order is " + (order ? order->status : "not in the books"));
            if (c.outcome == Outcome::Failed && cancelled)
                fail(what + ", the order is cancelled");
        } else {
            // Asking count first keeps operator[] from adding an entry for an amount the books
            // lack.
            const int n = transfers.count(c.key) ? transfers[c.key] : 0;
            if (c.outcome == Outcome::Done && n != 1)
                fail(what + ", the books have it " + std::to_string(n) + " times");
            if (c.outcome == Outcome::Failed && n != 0)
                fail(what + ", the books have it");
        }
    }
    for (Kind kind : { Kind::Buy, Kind::Cancel, Kind::Transfer })
        std::fprintf(out, "soak: %-8s done %d, reported failed %d, unanswered %d\n", kindName(kind),
                     counts[int(kind)][0], counts[int(kind)][1], counts[int(kind)][2]);
    std::fprintf(out, "soak: ledger %s, %zu orders and %zu transfers in the books\n",
                 report.balanced ? "balanced" : "UNBALANCED", report.orders.size(), report.transfers.size());
    return ok;
}

} // namespace soak
