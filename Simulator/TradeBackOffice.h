#pragma once

#include "Simulator/FundPoolAnswers.h"
#include "Simulator/Random.h"
#include "Simulator/TradeAccounts.h"
#include "Simulator/TradeTexts.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class MarketData;
class TradeService;

// The simulated broker behind the trade wire: it answers every trade function for the test
// customers of TradeAccounts, keeps their cash, holdings, orders, deals, statements, fund
// orders, transfers and allocations, and fills stock orders against the generated minutes.
// Deterministic from the seed and the minute the clock gives; it never logs a password.
// Orders, deals and the other records made today carry the session's time of day when they
// arrived, on the same clock as the quotes.
class TradeBackOffice {
public:
    // minuteNow: the minutes of today's session open so far (1 to 241), as the quotes see it.
    // timeOfDay: hhmmss now; empty for the start of the minute minuteNow gives.
    TradeBackOffice(const MarketData& market, uint64_t seed, std::function<int()> minuteNow,
                    std::function<int32_t()> timeOfDay = {});
    ~TradeBackOffice();

    // Adds the mobile numbers to the wire and answers its requests.
    void install(TradeService& service);
    // A reply text for a request, or empty for none; an unreadable one gets Reply::unreadable.
    std::string answer(const trade::Request& request);
    std::string answer(const std::string& text);

    // The market's day ends after lastMinute (its session minute): the orders that cross by then
    // fill, the day's fund orders are confirmed at its values, what stays open is withdrawn (its
    // cash and shares freed) and the shares bought that day may be sold. Called before the market
    // turns to the next day; openDay() after.
    void closeDay(int lastMinute);
    // The funds' values stand at the market's new day.
    void openDay();

    trade::Directory& directory() { return m_directory; }
    // The generated funds, each managed by directory().houseOf(fund).
    const std::vector<funds::Fund>& funds() const { return m_funds; }

    // The books since construction. Balanced: every account's cash and bank balances equal the
    // start plus the deals, transfers and fund confirmations recorded since, its holdings the
    // start plus the deals, and its frozen cash what its open orders hold. The report lists the
    // problems, then the orders and transfers made since the start, one a line.
    struct Audit {
        bool balanced { true };
        std::vector<std::string> problems;
        std::vector<std::string> orders;    // "order CONTRACT ACCOUNT CODE SIDE QUANTITY STATUS"
        std::vector<std::string> transfers; // "transfer SERIAL ACCOUNT DIRECTION AMOUNT"
    };
    Audit audit() const;
    // Today's NAV (four decimals) of a six-digit fund code, 0 when unknown.
    int64_t fundValue(const std::string& code) const;
    // How the fund redemption of that contract handles a large redemption ("0" cancel, "1"
    // defer); empty for any other order.
    std::string largeRedemptionOf(const std::string& contract) const;

    struct Order;
    struct Deal;
    struct Entry;
    struct Transfer;
    struct Allocation;
    struct FundOrder;
    struct Session {
        std::string account;
        std::string mobile;
    };

private:
    struct Books;
    using Handler = std::string (TradeBackOffice::*)(const trade::Request&, trade::TradeAccount&);
    using OpenHandler = std::string (TradeBackOffice::*)(const trade::Request&);

    int minute() const;
    // The time of day now, hhmmss.
    int32_t stamp() const;
    void advance();
    void fillOrders(int now);
    void settleFunds();
    // The order out of the market: what it held of the account's cash or shares is free again.
    void withdraw(Order& order, trade::TradeAccount& account);
    // The generated fund of a six-digit code (nullptr when none) and its company.
    const funds::Fund* fundOf(const std::string& code) const;
    const trade::FundCompany& houseOf(const funds::Fund& fund) const;
    int findSecurity(const std::string& code, const std::string& market) const;
    int32_t priceAt(size_t index, int minute) const;
    std::string contract();
    // A new order of the account, now, with the next contract number, that the market never
    // fills (an exercise, a share-transfer intention).
    Order unfilledOrder(const trade::TradeAccount& account);
    // Keeps the order and answers its contract number.
    std::string booked(int function, Order order);
    void addEntry(trade::TradeAccount& account, int currency, const std::string& business, const std::string& code,
                  int64_t quantity, int64_t amount);
    void seedHistory();
    void seedFundHistory(const trade::TradeAccount& account);
    Books takeBooks() const;
    int64_t frozenByOrders(const std::string& account) const;

    // Login side, no session.
    std::string login(const trade::Request&);
    std::string boundAccounts(const trade::Request&);
    std::string accountKinds(const trade::Request&);
    std::string bind(const trade::Request&);
    std::string unbind(const trade::Request&);
    std::string mobileMessage(const trade::Request&);
    std::string registeredCheck(const trade::Request&);
    std::string registration(const trade::Request&);
    std::string registerNumber(const trade::Request&);
    std::string regions(const trade::Request&);
    std::string branches(const trade::Request&);
    std::string fundCompanies(const trade::Request&);

    // Session functions.
    std::string dictionaries(const trade::Request&, trade::TradeAccount&);
    std::string shareholders(const trade::Request&, trade::TradeAccount&);
    std::string changeTradePassword(const trade::Request&, trade::TradeAccount&);
    std::string changeFundPassword(const trade::Request&, trade::TradeAccount&);
    std::string lookup(const trade::Request&, trade::TradeAccount&);
    std::string maxQuantity(const trade::Request&, trade::TradeAccount&);
    std::string order(const trade::Request&, trade::TradeAccount&);
    std::string cancel(const trade::Request&, trade::TradeAccount&);
    std::string exercise(const trade::Request&, trade::TradeAccount&);
    std::string exerciseWarrant(const trade::Request&, trade::TradeAccount&);
    std::string assets(const trade::Request&, trade::TradeAccount&);
    std::string cancellable(const trade::Request&, trade::TradeAccount&);
    std::string todaysOrders(const trade::Request&, trade::TradeAccount&);
    std::string orderHistory(const trade::Request&, trade::TradeAccount&);
    std::string todaysDeals(const trade::Request&, trade::TradeAccount&);
    std::string dealHistory(const trade::Request&, trade::TradeAccount&);
    std::string holdings(const trade::Request&, trade::TradeAccount&);
    std::string allotments(const trade::Request&, trade::TradeAccount&);
    std::string statement(const trade::Request&, trade::TradeAccount&);
    std::string transferOrder(const trade::Request&, trade::TradeAccount&);
    std::string transferQuotes(const trade::Request&, trade::TradeAccount&);
    std::string fundOrder(const trade::Request&, trade::TradeAccount&);
    std::string fundCancel(const trade::Request&, trade::TradeAccount&);
    std::string fundConversion(const trade::Request&, trade::TradeAccount&);
    std::string dividendMode(const trade::Request&, trade::TradeAccount&);
    std::string openFundAccount(const trade::Request&, trade::TradeAccount&);
    std::string listedFundOrder(const trade::Request&, trade::TradeAccount&);
    std::string profile(const trade::Request&, trade::TradeAccount&);
    std::string fundHoldings(const trade::Request&, trade::TradeAccount&);
    std::string fundOrders(const trade::Request&, trade::TradeAccount&);
    std::string fundDeals(const trade::Request&, trade::TradeAccount&);
    std::string fundAccounts(const trade::Request&, trade::TradeAccount&);
    std::string banks(const trade::Request&, trade::TradeAccount&);
    std::string bankTransfer(const trade::Request&, trade::TradeAccount&);
    std::string transferHistory(const trade::Request&, trade::TradeAccount&);
    std::string bankBalance(const trade::Request&, trade::TradeAccount&);
    std::string cashAccounts(const trade::Request&, trade::TradeAccount&);
    std::string allocate(const trade::Request&, trade::TradeAccount&);
    std::string collect(const trade::Request&, trade::TradeAccount&);
    std::string allocationHistory(const trade::Request&, trade::TradeAccount&);
    std::string todaysAllocations(const trade::Request&, trade::TradeAccount&);
    std::string fundCompaniesInSession(const trade::Request&, trade::TradeAccount&);
    std::string fundInformationInSession(const trade::Request&, trade::TradeAccount&);

    // Today's orders of the account as 11132 (open only) or 11134 lists them.
    std::string ordersOfToday(int function, const trade::Request&, const trade::TradeAccount&, bool openOnly) const;
    std::string placeFundOrder(int function, trade::TradeAccount& account, int kind, const std::string& code,
                               int64_t amount, int64_t shares, const std::string& target);
    std::string fundInformationReply(int function, const trade::Request&, bool plain);

    const MarketData& m_market;
    std::function<int()> m_minuteNow;
    std::function<int32_t()> m_timeOfDay;
    uint64_t m_seed;
    Random m_random;
    trade::Directory m_directory;
    std::vector<funds::Fund> m_funds;
    std::map<std::string, Session> m_sessions; // by token
    std::vector<Order> m_orders;
    std::vector<Deal> m_deals;
    std::vector<Entry> m_entries;
    std::vector<Transfer> m_transfers;
    std::vector<Allocation> m_allocations;
    std::vector<FundOrder> m_fundOrders;
    std::vector<trade::Row> m_board; // share-transfer intention quotes
    std::vector<std::string> m_boardAccounts;
    std::unique_ptr<Books> m_start; // what the audit counts from
    int m_contract { 0 };
    int m_registered { 0 };
    TradeService* m_service { nullptr };
    std::map<int, Handler> m_handlers;
    std::map<int, OpenHandler> m_open;
};

} // namespace sim
