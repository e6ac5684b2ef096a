#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What the soak's client reported and what qel-sim's back office recorded, and the checks
// between them: nothing lost, nothing doubled.
namespace soak {

enum class Kind { Buy, Cancel, Transfer };
// Done: the reply said so. Failed: refused by the server or never sent. Lost: no reply in time,
// so the outcome is unknown to the client.
enum class Outcome { Done, Failed, Lost };

struct Command {
    Kind kind { Kind::Buy };
    std::string key;      // buy: its quantity; cancel: the order's contract; transfer: its amount in fen
    std::string contract; // buy: the contract the reply gave
    Outcome outcome { Outcome::Lost };
};

struct Report {
    std::map<std::string, uint64_t> connections;                    // by service
    std::map<std::string, std::map<std::string, uint64_t>> faults; // by kind, by service
    bool balanced { false };
    std::vector<std::string> problems;
    struct Order {
        std::string contract, account, code, quantity, status;
    };
    std::vector<Order> orders;
    struct Transfer {
        std::string serial, account, direction, amount;
    };
    std::vector<Transfer> transfers;
};
Report readReport(const std::string& text);

struct Figures {
    double seconds { 0 };
    int marketAnswered { 0 }, marketExpired { 0 }, wrongQuotes { 0 };
    int tradeDone { 0 }, tradeFailed { 0 }, tradeLost { 0 };
    int ignoredAnswers { 0 }, droppedStreams { 0 };
    double marketRecovery { -1 }, tradeRecovery { -1 };
    double outageMedian { 0 }, outageWorst { 0 };
    size_t outages { 0 };
    long rssEarlyKb { 0 }, rssLateKb { 0 }, rssPeakKb { 0 };
    double cpuSeconds { 0 };
    std::vector<Command> commands;
};

// Prints the figures and every disagreement; true when the books balance and agree with the
// commands of the account 10086001.
bool check(const Report& report, const Figures& figures, FILE* out);

} // namespace soak
