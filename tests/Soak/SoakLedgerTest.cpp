/*
 * Tests the reading of the books and their comparison with the client's commands, using a small
 * sample text. The first test checks the parsed fields. The second runs a table of cases, each
 * pairing books, either the sample, the sample with lines appended or none, with commands and the
 * verdict expected. The helper agrees takes each case through readReport and check.
 */
#include "tests/Soak/Driver/SoakLedger.h"

#include <gtest/gtest.h>

#include <cstdio>

using soak::Command;
using soak::Kind;
using soak::Outcome;

namespace {

// The books as qel-sim writes them at the end of a soak: two buys (one cancelled), a transfer.
const char* const kBooks = "connections market 4\n"
                           "fault market close 2\n"
                           "fault trade close 1\n"
                           "ledger balanced\n"
                           "order 000101 10086001 SH600103 0 100 cancelled\n"
                           "order 000102 10086001 SH600103 0 200 open\n"
                           "order 000103 10086002 SH600103 0 300 open\n"
                           "transfer T000104 10086001 0 101\n";

// Only the books and the commands can decide the verdict, because the other figures keep their
// defaults, with no wrong quotes among them. What check prints goes to /dev/null; the test looks
// at the result alone.
bool agrees(const std::string& books, const std::vector<Command>& commands)
{
    soak::Figures figures;
    figures.commands = commands;
    FILE* sink = std::fopen("/dev/null", "w");
    const bool ok = soak::check(soak::readReport(books), figures, sink);
    std::fclose(sink);
    return ok;
}

TEST(SoakLedger, ReadsTheBooks)
{
    const soak::Report report = soak::readReport(kBooks);
    EXPECT_TRUE(report.balanced);
    EXPECT_EQ(report.connections.at("market"), 4u);
    // The book line says "trade close", while the map is asked for the kind and then the service.
    EXPECT_EQ(report.faults.at("close").at("trade"), 1u);
    ASSERT_EQ(report.orders.size(), 3u);
    EXPECT_EQ(report.orders[1].contract, "000102");
    EXPECT_EQ(report.orders[1].quantity, "200");
    EXPECT_EQ(report.orders[0].status, "cancelled");
    ASSERT_EQ(report.transfers.size(), 1u);
    EXPECT_EQ(report.transfers[0].amount, "101");
}

TEST(SoakLedger, CommandsAgreeWithTheBooksOrNot)
{
    struct Case {
        const char* name;
        std::string books;
        std::vector<Command> commands;
        bool agrees;
    };
    // The same quantity under a new contract, 000105 beside 000102, is how a buy executed twice
    // shows in the books.
    const std::string doubled = std::string(kBooks) + "order 000105 10086001 SH600103 0 200 open\n";
    // Likewise, the amount 101 comes a second time under a new serial.
    const std::string doubledTransfer = std::string(kBooks) + "transfer T000106 10086001 0 101\n";
    // Commands are written as kind, key, contract, outcome. The sample holds buys of 100 and 200
    // and a transfer of 101 for the account, so 400 and 102 stand for commands that left nothing
    // behind. The buy of 300 belongs to another account and disturbs no case. The doubled books
    // fail with a lost command or none at all, since doubles are judged without the commands. The
    // appended "ledger unbalanced" overrides the sample's earlier line, and empty books fail
    // because balanced starts as false.
    const Case cases[] = {
        { "all as reported",
          kBooks,
          { { Kind::Buy, "100", "000101", Outcome::Done },
            { Kind::Cancel, "000101", "", Outcome::Done },
            { Kind::Buy, "200", "000102", Outcome::Done },
            { Kind::Transfer, "101", "", Outcome::Done } },
          true },
        { "unanswered commands may or may not have happened",
          kBooks,
          { { Kind::Buy, "200", "", Outcome::Lost },
            { Kind::Buy, "400", "", Outcome::Lost },
            { Kind::Cancel, "000102", "", Outcome::Lost },
            { Kind::Transfer, "102", "", Outcome::Lost } },
          true },
        { "refused and unsent commands leave no trace", kBooks,
          { { Kind::Buy, "400", "", Outcome::Failed }, { Kind::Transfer, "102", "", Outcome::Failed },
            { Kind::Cancel, "000102", "", Outcome::Failed } },
          true },
        { "a buy reported failed is in the books", kBooks, { { Kind::Buy, "200", "", Outcome::Failed } }, false },
        { "a buy reported done is missing", kBooks, { { Kind::Buy, "400", "000107", Outcome::Done } }, false },
        { "a buy reported done under another contract", kBooks,
          { { Kind::Buy, "200", "000101", Outcome::Done } }, false },
        { "a cancel reported done left the order open", kBooks,
          { { Kind::Cancel, "000102", "", Outcome::Done } }, false },
        { "a cancel reported failed cancelled the order", kBooks,
          { { Kind::Cancel, "000101", "", Outcome::Failed } }, false },
        { "a transfer reported failed is in the books", kBooks,
          { { Kind::Transfer, "101", "", Outcome::Failed } }, false },
        { "a transfer reported done is missing", kBooks,
          { { Kind::Transfer, "102", "", Outcome::Done } }, false },
        { "a buy executed twice", doubled, { { Kind::Buy, "200", "", Outcome::Lost } }, false },
        { "a transfer executed twice", doubledTransfer, {}, false },
        { "unbalanced books", std::string(kBooks) + "ledger unbalanced\nproblem cash 10086001 yuan: 1\n", {}, false },
        { "no books at all", "", {}, false },
    };
    // The case's name goes into the message, as all cases share this one expectation and the loop
    // runs on after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(agrees(c.books, c.commands), c.agrees) << c.name;
}

} // namespace
