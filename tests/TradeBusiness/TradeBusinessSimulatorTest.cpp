/*
 * Drives the engine through whole customer tasks against the simulated back office: buying,
 * cancelling, bank transfers, fund trades, moves between fund accounts and holdings lists. SetUp()
 * starts the servers and logs in; after that ask() sends one request and runs the main loop until
 * its reply or failure is broadcast. Results are then read from the engine's public fields, which
 * later replies may refill, so the tests copy what they need before asking again. Time is the
 * shared minute `now`, which a test moves forward to make orders fill or funds settle. Amounts are
 * compared as integers scaled by their decimals, not as floating point.
 */
#include "tests/TradeEngine/BackOfficeFixture.h"

#include "Simulator/TradeTexts.h"
#include "tests/Support/Patience.h"
#include "tests/Support/SimStocks.h"

#include <algorithm>

using namespace trade_engine_test;

namespace {

// The business functions of a logged-in customer against qel-sim's back office over loopback:
// the engine builds every request and parses every reply as a screen would read them.
class TradeBusinessAgainstSimulator : public BackOfficeFixture {
protected:
    // The base class has to run first: it starts the servers and gives the engine their address. A
    // fatal failure in either step keeps the test body from running.
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        logIn();
    }

    // Key exchange, then the short login form (no column dictionaries: the lists fill their
    // records by tag).
    void logIn()
    {
        // The login is sent only after the key exchange has been answered, because commands are
        // encrypted with the session key.
        engine.requestD("云岫证券", 0, "13800138000", 2);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder.keyReplies > 0; },
                                                   testing_support::kPatienceSeconds));
        // A key reply alone is not enough to go on; the engine must also have marked the key as
        // accepted.
        ASSERT_EQ(1, engine.Judgekey);
        std::strcpy(TRADEPASS, "111111");
        ASSERT_TRUE(engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", 1));
        ASSERT_TRUE(answered(11100));
        ASSERT_TRUE(hasTradeSession()) << engine.Str21009;
        // The other tests read records by tag on the strength of this. The last test logs in again
        // in the long form to get the dictionary.
        ASSERT_FALSE(engine.hasDictionary(11147));
    }
    // Runs until the reply of function (or its failure) has been broadcast; true on success.
    bool answered(int function)
    {
        // Forgets earlier broadcasts, so that an old reply to the same function does not end the
        // wait at once.
        recorder.functions.clear();
        // A reply is broadcast as function + 1 and a failure as function itself: for 11116, 11117
        // is success and 11116 is failure. Either one ends the wait, but only the first counts as
        // true. On a timeout the && stops before back(), which must not be called on an empty
        // list.
        return base::RunLoop::main().runUntil(
                   [&] {
                       return std::any_of(recorder.functions.begin(), recorder.functions.end(),
                                          [&](int f) { return f == function || f == function + 1; });
                   },
                   testing_support::kPatienceSeconds)
            && recorder.functions.back() == function + 1;
    }
    // Sends one request and waits for its outcome. False can mean a refused send, a failure from
    // the server or a timeout; engine.Str21009 carries the server's text in the second case. A
    // refused send returns at once without waiting.
    template <typename Send>
    bool ask(int function, Send send)
    {
        recorder.functions.clear();
        return send() && answered(function);
    }
    // Finds the shareholder account for a market kind. GDYD1021 and GDYD1019 are parallel lists,
    // so the index is checked against both. The result is empty if the kind is not there.
    std::string shareholder(const char* kind) const
    {
        for (size_t i = 0; i < engine.GDYD1021.size() && i < engine.GDYD1019.size(); ++i)
            if (engine.GDYD1021[i] == kind)
                return engine.GDYD1019[i];
        return {};
    }
    // Cash in yuan: the balance (1077) or what is free of open orders (1078), from the funds query.
    std::string cash(int tag = 1077)
    {
        // Asks the server on each call, so the figure is current, and replaces ZCCX11104 and the
        // recorder's list on the way. The markers returned on failure are not numbers, so a later
        // parse or comparison fails visibly.
        if (!ask(11104, [&] { return engine.request11104("0", "1", 0); }) || engine.ZCCX11104.empty())
            return "<no reply>";
        const std::string* balance = engine.ZCCX11104[0].get(tag);
        return balance ? *balance : "<none>";
    }
    // Market prices are whole hundredths: 1050 becomes "10.50".
    std::string price(int32_t value) const { return sim::trade::formatDecimal(value, 2); }
    std::string today() const { return std::to_string(market.tradingDay()); }
};

template <typename Record>
std::string valueOf(const Record& record, int tag)
{
    const std::string* value = record.get(tag);
    return value ? *value : "<none>";
}

// Follows one buy order from the form to the cash statement. The order is placed at a price the
// stock reaches only later, so the same order can be seen first open and then filled.
TEST_F(TradeBusinessAgainstSimulator, BuyIsListedFillsAndShowsInHoldingsAndDeals)
{
    // A Shanghai stock whose price now is crossed from above later in the day.
    size_t index = 0;
    // Zero means not found, which works because minutes count from 1. It also ends both loops at
    // the first match.
    int cross = 0;
    for (size_t i = 0; i < market.size() && !cross; ++i) {
        if (market.security(i).kind != sim::SecurityKind::Stock || market.security(i).code.compare(0, 2, "SH") != 0)
            continue;
        const auto& m = market.minutes(i);
        // Minute t is stored at index t - 1. The search starts two minutes ahead and takes the
        // first price below the present one. That price becomes the limit, so a buy placed now
        // stays under the market until the clock is moved.
        for (int t = now + 2; t <= 240 && !cross; ++t)
            if (m[size_t(t - 1)].price < m[size_t(now - 1)].price) {
                index = i;
                cross = t;
            }
    }
    ASSERT_NE(0, cross);
    // Drops the "SH" prefix, because requests carry the bare six-digit code.
    std::string code = market.security(index).code.substr(2);
    std::string limit = price(market.minutes(index)[size_t(cross - 1)].price);
    std::string account = shareholder("3");
    ASSERT_FALSE(account.empty());

    // The buy form: lookup, largest quantity, order.
    ASSERT_TRUE(ask(11102, [&] { return engine.request11102("0", code.c_str(), 3); }));
    EXPECT_EQ(3, engine.SearchHQType);
    // The lookup reply is a single character buffer holding NUL-terminated fields at fixed
    // offsets: kind at 0, category at 20, price at 40 and name at 80. Kind and category are copied
    // out and passed on to the order, as the form does.
    std::string kind(R11103), category(R11103 + 20);
    EXPECT_EQ("3", kind);
    EXPECT_EQ("1", category);
    // A position of 0 means the market's name begins with the text in the reply; full equality is
    // not asked for.
    EXPECT_EQ(0u, market.security(index).name.find(R11103 + 80));
    EXPECT_EQ(price(market.minutes(index)[size_t(now - 1)].price), std::string(R11103 + 40));
    ASSERT_TRUE(ask(11110, [&] {
        return engine.request11110(kind.c_str(), account.c_str(), category.c_str(), code.c_str(), limit.c_str(), "0",
                                   "0", 0);
    }));
    EXPECT_FALSE(engine.Str1061.empty());
    // Must be read before the order is placed, as it is the starting point for the payment check
    // at the end.
    std::string before = cash();
    ASSERT_TRUE(ask(11116, [&] {
        return engine.request11116("0", kind.c_str(), account.c_str(), category.c_str(), code.c_str(), limit.c_str(),
                                   "1", "300", 0);
    })) << engine.Str21009;
    // The contract number ties the order to its rows in the lists below, where it appears under
    // tag 1042.
    std::string contract = engine.GPWT1042;
    ASSERT_FALSE(contract.empty());

    // Listed as open, cancellable, no deal yet.
    ASSERT_TRUE(ask(11134, [&] { return engine.request11134("0", "10", "", ""); }));
    ASSERT_EQ(1u, engine.DRWT11134.size());
    EXPECT_EQ(1, engine.DRWTCOUNT);
    EXPECT_EQ(contract, valueOf(engine.DRWT11134[0], 1042));
    EXPECT_EQ("未成交", valueOf(engine.DRWT11134[0], 1043));
    // 11132 lists only what can still be cancelled. The order is in it now and has to be gone once
    // filled, while 11134 keeps showing it with a new state.
    ASSERT_TRUE(ask(11132, [&] { return engine.request11132("0", "10", "", ""); }));
    ASSERT_EQ(1u, engine.JYCD11132.size());
    EXPECT_EQ(contract, valueOf(engine.JYCD11132[0], 1042));
    ASSERT_TRUE(ask(11140, [&] { return engine.request11140("0", "10", "1", "", ""); }));
    EXPECT_TRUE(engine.DRCJ11140.empty());

    // The price crosses: filled.
    now = cross;
    ASSERT_TRUE(ask(11134, [&] { return engine.request11134("0", "10", "", ""); }));
    ASSERT_EQ(1u, engine.DRWT11134.size());
    EXPECT_EQ("已成", valueOf(engine.DRWT11134[0], 1043));
    EXPECT_EQ("300", valueOf(engine.DRWT11134[0], 1047));
    // The deal price equals the limit because the limit was taken from the market price of this
    // very minute.
    EXPECT_EQ(limit, valueOf(engine.DRWT11134[0], 1048));
    ASSERT_TRUE(ask(11132, [&] { return engine.request11132("0", "10", "", ""); }));
    EXPECT_TRUE(engine.JYCD11132.empty());
    ASSERT_TRUE(ask(11140, [&] { return engine.request11140("0", "10", "1", "", ""); }));
    ASSERT_EQ(1u, engine.DRCJ11140.size());
    EXPECT_EQ(code, valueOf(engine.DRCJ11140[0], 1036));
    EXPECT_EQ("300", valueOf(engine.DRCJ11140[0], 1047));

    // The sell form's one-row holdings query.
    ASSERT_TRUE(ask(11146, [&] { return engine.request11146(account.c_str(), code.c_str(), "0", "1", 0); }));
    EXPECT_EQ(0, engine.TYPE11146);
    ASSERT_EQ(1u, engine.CGMX11146.size());
    EXPECT_EQ(code, valueOf(engine.CGMX11146[0], 1036));
    EXPECT_EQ(account, engine.GFCX1019);
    // The customer may have held this stock before, so the test asks for at least 300 and works
    // out the sellable part from the total: 500 held would leave 200 sellable.
    int64_t held = std::stoll(valueOf(engine.CGMX11146[0], 1060));
    EXPECT_GE(held, 300);
    EXPECT_EQ(std::to_string(held - 300), engine.GFCX1061); // bought today, sellable tomorrow

    // Paid from the cash.
    int64_t had = 0, has = 0, unit = 0;
    // All three are parsed to hundredths. With a limit of 10.50, unit is 1050 and 300 shares cost
    // 315000, that is 3150.00. The exact match also means that no fee is taken from the balance.
    ASSERT_TRUE(sim::trade::parseDecimal(before, 2, had));
    ASSERT_TRUE(sim::trade::parseDecimal(cash(), 2, has));
    ASSERT_TRUE(sim::trade::parseDecimal(limit, 2, unit));
    EXPECT_EQ(had - unit * 300, has);

    // The statement shows the payment.
    ASSERT_TRUE(ask(11150, [&] { return engine.request11150(today().c_str(), today().c_str(), "0", "0", "10"); }));
    // Guards the call to back(), which takes the newest entry; the payment is written there with a
    // minus sign.
    ASSERT_FALSE(engine.ZJLS11150.empty());
    EXPECT_EQ("-" + sim::trade::formatDecimal(unit * 300, 2), valueOf(engine.ZJLS11150.back(), 1080));
}

// Places an order that cannot fill, cancels it using the fields of its own list record, and checks
// that the reserved money comes back and that a second cancel fails.
TEST_F(TradeBusinessAgainstSimulator, OpenOrderIsCancelledFromItsRecord)
{
    // A Shenzhen stock bought below anything it trades at today: it stays open.
    const testing_support::OpenBuy buy = testing_support::buyThatStaysOpen(market, "SZ");
    const std::string& code = buy.code;
    const std::string low = price(buy.price);
    ASSERT_FALSE(code.empty());
    std::string account = shareholder("2");
    // Tag 1078 is used here rather than 1077, since an open order reduces what is available
    // without being paid yet.
    std::string available = cash(1078);
    ASSERT_TRUE(ask(11116, [&] {
        return engine.request11116("0", "2", account.c_str(), "2", code.c_str(), low.c_str(), "1", "100", 0);
    })) << engine.Str21009;
    std::string left = cash(1078);
    EXPECT_NE(available, left);
    // The funds query also leaves the available amount in ZJYE1078, so it must agree with the
    // record just read.
    EXPECT_EQ(left, engine.ZJYE1078);

    ASSERT_TRUE(ask(11132, [&] { return engine.request11132("0", "10", "", ""); }));
    ASSERT_EQ(1u, engine.JYCD11132.size());
    // Copied by value, so the record stays usable for both cancels whatever later replies do to
    // the list.
    const CancelTableList order = engine.JYCD11132[0];
    EXPECT_EQ(account, valueOf(order, 1019));
    EXPECT_EQ("2", valueOf(order, 1003));
    ASSERT_TRUE(ask(11114, [&] {
        return engine.request11114("1", order.get1036String()->c_str(), order.get1037String()->c_str(),
                                   order.get1026String()->c_str(), order.get1042String()->c_str(),
                                   order.get1019String()->c_str(), order.get1003String()->c_str());
    })) << engine.Str21009;
    EXPECT_EQ("撤单成功", engine.WTCD1208);
    // Equal to the amount before the order, so the cancel released the whole reservation.
    EXPECT_EQ(available, cash(1078));
    ASSERT_TRUE(ask(11134, [&] { return engine.request11134("0", "10", "", ""); }));
    ASSERT_EQ(1u, engine.DRWT11134.size());
    EXPECT_EQ("已撤", valueOf(engine.DRWT11134[0], 1043));
    // Cancelled once: the second cancel is the server's failure, told in Str21009.
    EXPECT_FALSE(ask(11114, [&] {
        return engine.request11114("1", code.c_str(), "x", "0", order.get1042String()->c_str(), account.c_str(), "2");
    }));
    // The failure is broadcast under the request's own number, not 11115.
    EXPECT_EQ(11114, recorder.functions.back());
    EXPECT_EQ("该委托已撤单", engine.Str21009);
    // Still the text of the first cancel: a failure does not overwrite WTCD1208. Code that shows
    // this text must first check that the request succeeded.
    EXPECT_EQ("撤单成功", engine.WTCD1208);
}

// Moves money in both directions and checks both balances after each transfer, so an amount booked
// on one side alone would be noticed.
TEST_F(TradeBusinessAgainstSimulator, BankToSecuritiesAndBackMovesBothBalances)
{
    ASSERT_TRUE(ask(11130, [&] { return engine.request11130(0); }));
    ASSERT_EQ(3u, engine.CXBA11130.size());
    EXPECT_EQ("01", *engine.CXBA11130[0].get1186String());
    // These lists run parallel to the bank list. Index 0 belongs to bank "01": mode 1 in Array1303
    // for money coming in and mode 2 in Array1339 for money going out, which decides the password
    // each transfer below supplies.
    EXPECT_EQ((std::vector<std::string> { "1", "3", "1" }), engine.Array1303);
    EXPECT_EQ((std::vector<std::string> { "2", "2", "3" }), engine.Array1339);
    EXPECT_EQ((std::vector<std::string> { "0", "1", "2" }), engine.Array1028);

    // Queries the bank balance afresh on each call, using the bank password. A failed query gives
    // a marker that matches no amount.
    auto bank = [&] {
        return ask(11126, [&] { return engine.request11126("01", "", "888888", "0"); }) ? engine.YHYE1194
                                                                                        : "<no reply>";
    };
    EXPECT_EQ("100000.00", bank());
    EXPECT_EQ("500000.00", cash());

    // Bank to securities with the bank password (mode 1 of 1303).
    ASSERT_TRUE(ask(11122, [&] { return engine.request11122("0", "01", "", "888888", "1000.00", "0", 0); }))
        << engine.Str21009;
    EXPECT_EQ(0, engine.TransferType);
    EXPECT_FALSE(engine.YZZZ1208.empty());
    // 100000.00 less 1000.00 at the bank, and 500000.00 plus 1000.00 in the securities account.
    EXPECT_EQ("99000.00", bank());
    EXPECT_EQ("501000.00", cash());

    // Back with the funds password (mode 2 of 1339).
    ASSERT_TRUE(ask(11122, [&] { return engine.request11122("1", "01", "123123", "", "500.50", "0", 1); }))
        << engine.Str21009;
    EXPECT_EQ(1, engine.TransferType);
    EXPECT_EQ("99500.50", bank());
    EXPECT_EQ("500499.50", cash());

    // A wrong password moves nothing.
    EXPECT_FALSE(ask(11122, [&] { return engine.request11122("0", "01", "", "000000", "1.00", "0", 0); }));
    EXPECT_EQ("密码错误", engine.Str21009);
    EXPECT_EQ("99500.50", bank());

    ASSERT_TRUE(ask(11124, [&] {
        return engine.request11124("01", today().c_str(), today().c_str(), "0", "10", "0");
    }));
    // Two entries, not three: the transfer with the wrong password is not listed. They come in the
    // order they were made.
    EXPECT_EQ(2, engine.ZZCXCOUNT);
    ASSERT_EQ(2u, engine.ZZCX11124.size());
    EXPECT_EQ("1000.00", valueOf(engine.ZZCX11124[0], 1192));
    EXPECT_EQ("500.50", valueOf(engine.ZZCX11124[1], 1192));
}

// Buys a fund already held, moves past the close to settle, then redeems part of it. Share counts
// and cash are in hundredths, and the fund's unit value is in ten-thousandths.
TEST_F(TradeBusinessAgainstSimulator, FundPurchaseAndRedemptionSettleAtTheClose)
{
    // With "-1" the request leaves out the fund code field altogether, so the query is not tied to
    // one fund.
    ASSERT_TRUE(ask(11906, [&] { return engine.request11906("-1", "0", "10", 0); }));
    ASSERT_FALSE(engine.FUHO11906.empty());
    std::string code = valueOf(engine.FUHO11906[0], 1090);
    int64_t shares = 0;
    ASSERT_TRUE(sim::trade::parseDecimal(valueOf(engine.FUHO11906[0], 1092), 2, shares));

    // The purchase form looks the fund up.
    ASSERT_TRUE(ask(11916, [&] { return engine.request11916(code.c_str(), "0", "1", 2); }));
    ASSERT_EQ(1u, engine.JJXX11917.size());
    int64_t value = 0;
    // Four decimals here, not two: a unit value of 1.2500 parses to 12500, the scale
    // office.fundValue() uses.
    ASSERT_TRUE(sim::trade::parseDecimal(engine.Str1094, 4, value)) << engine.Str1094;
    EXPECT_EQ(office.fundValue(code), value);

    ASSERT_TRUE(ask(11900, [&] { return engine.request11900("1", code.c_str(), "10000.00", "", ""); }))
        << engine.Str21009;
    EXPECT_EQ(1, engine.FundEntrustType);
    std::string contract = engine.KFJJ1042;
    ASSERT_FALSE(contract.empty());
    ASSERT_TRUE(ask(11908, [&] { return engine.request11908(today().c_str(), today().c_str(), "0", "10", 1); }));
    ASSERT_EQ(1u, engine.JJDR11908.size());
    EXPECT_EQ(contract, valueOf(engine.JJDR11908[0], 1042));
    // Before the close the purchase is only reported. Shares are checked after the clock has
    // moved.
    EXPECT_EQ("已报", valueOf(engine.JJDR11908[0], 1043));

    // Minute 240 is the last of the trading day, so 241 lies after the close and lets the purchase
    // settle.
    now = 241;
    // 1000000 is 10000.00 yuan in hundredths. At a unit value of 12500 this gives 800000, or
    // 8000.00 shares, with any remainder cut off. The cast makes the product 64-bit; 1000000 *
    // 10000 would overflow a 32-bit int.
    int64_t bought = int64_t(1000000) * 10000 / value;
    ASSERT_TRUE(ask(11906, [&] { return engine.request11906(code.c_str(), "0", "1", 1); }));
    ASSERT_EQ(1u, engine.FUHO11906.size());
    EXPECT_EQ(sim::trade::formatDecimal(shares + bought, 2), valueOf(engine.FUHO11906[0], 1092));
    ASSERT_TRUE(ask(11912, [&] { return engine.request11912(today().c_str(), today().c_str(), "0", "10"); }));
    ASSERT_FALSE(engine.JJCJ11912.empty());
    EXPECT_EQ(sim::trade::formatDecimal(bought, 2), valueOf(engine.JJCJ11912[0], 1112));

    // Redeem 100 shares: paid into the cash at the next settlement.
    int64_t had = 0, has = 0;
    // Read after the purchase has settled, so that the difference below is the redemption alone.
    ASSERT_TRUE(sim::trade::parseDecimal(cash(), 2, had));
    ASSERT_TRUE(ask(11900, [&] { return engine.request11900("2", code.c_str(), "", "100.00", ""); }))
        << engine.Str21009;
    EXPECT_EQ(2, engine.FundEntrustType);
    ASSERT_TRUE(sim::trade::parseDecimal(cash(), 2, has));
    // 100.00 shares are 10000 hundredths. At a unit value of 12500 they bring in 12500, that is
    // 125.00 yuan. The clock stays at 241, and the money is already there at the next query.
    EXPECT_EQ(had + 10000 * value / 10000, has);
    ASSERT_TRUE(ask(11906, [&] { return engine.request11906(code.c_str(), "0", "1", 1); }));
    EXPECT_EQ(sim::trade::formatDecimal(shares + bought - 10000, 2), valueOf(engine.FUHO11906[0], 1092));
}

// Transfers 300.00 from the first fund account to another, then collects it back into the first.
TEST_F(TradeBusinessAgainstSimulator, FundAccountsAllocateAndCollect)
{
    ASSERT_TRUE(ask(12092, [&] { return engine.request12092(); }));
    ASSERT_GE(engine.ZJDB12093.size(), 2u);
    EXPECT_EQ(int(engine.ZJDB12093.size()), engine.COUNT12093);
    // A copy, because the repeated 12092 queries refill the list this record comes from.
    const FundsFlittingList from = engine.ZJDB12093[0];
    // Another account of the same currency.
    std::string into;
    // Looks for a different account number (1017) with the same currency (1028). If several match,
    // the last one is used.
    for (const FundsFlittingList& a : engine.ZJDB12093)
        if (*a.get1017() != *from.get1017() && a.get1028() && *a.get1028() == *from.get1028())
            into = *a.get1017();
    ASSERT_FALSE(into.empty());
    int64_t fromBefore = 0;
    ASSERT_TRUE(sim::trade::parseDecimal(*from.get1078(), 2, fromBefore));

    ASSERT_TRUE(ask(12094, [&] {
        return engine.request12094(from.get1017()->c_str(), into.c_str(), "300.00", from.get1028()->c_str());
    })) << engine.Str21009;
    EXPECT_FALSE(engine.ZJDB1208.empty());
    ASSERT_TRUE(ask(12092, [&] { return engine.request12092(); }));
    int64_t fromAfter = 0;
    // Index 0 is read again on the assumption that the server lists the accounts in the same order
    // each time. 30000 is 300.00 in hundredths.
    ASSERT_TRUE(sim::trade::parseDecimal(*engine.ZJDB12093[0].get1078(), 2, fromAfter));
    EXPECT_EQ(fromBefore - 30000, fromAfter);

    ASSERT_TRUE(ask(12098, [&] { return engine.request12098("9", "0", "10"); }));
    ASSERT_EQ(1u, engine.DRDB12099.size());
    EXPECT_EQ(1, engine.COUNT12099);

    ASSERT_TRUE(ask(12100, [&] { return engine.request12100(from.get1017()->c_str(), from.get1028()->c_str()); }))
        << engine.Str21009;
    EXPECT_FALSE(engine.ZJGJ1208.empty());
    ASSERT_TRUE(ask(12092, [&] { return engine.request12092(); }));
    int64_t collected = 0;
    ASSERT_TRUE(sim::trade::parseDecimal(*engine.ZJDB12093[0].get1078(), 2, collected));
    // At least, not exactly, the starting amount: collecting may also bring in money that other
    // accounts held before the transfer.
    EXPECT_GE(collected, fromBefore);
}

} // namespace

namespace {

// Logs in a second time, now in the long form that brings the column dictionaries, and checks that
// holdings rows are then read by column position instead of by tag.
TEST_F(TradeBusinessAgainstSimulator, ListsByDictionaryAfterTheLongLogin)
{
    std::strcpy(TRADEPASS, "111111");
    ASSERT_TRUE(ask(11100, [&] {
        return engine.request11100("111111", "0101", "10086001", "10", "13800138000", "0", "10086001", "-1", "", "1",
                                   1);
    }));
    ASSERT_TRUE(engine.hasDictionary(11147));
    // Empty account and code ask for holdings in general, not for the single row of the sell form.
    ASSERT_TRUE(ask(11146, [&] { return engine.request11146("", "", "0", "10", 2); }));
    ASSERT_FALSE(engine.CGMX11146.empty());
    // The query of type 0 in the buy test filled this field; with type 2 it stays empty, and the
    // value has to be taken from the row.
    EXPECT_EQ("", engine.GFCX1061);
    const HoldingTableList& row = engine.CGMX11146[0];
    ASSERT_NE(nullptr, row.getWTHead());
    // In a dictionary row the tag accessor returns null even though the column exists. Code that
    // handles both logins must check for null and use the header.
    EXPECT_EQ(nullptr, row.get1061String());
    const std::vector<std::string>& tags = *row.getWTHead();
    // getWTHead() holds the column tags and getWTField() the values at the same positions, so the
    // index of "1061" in the first finds its value in the second.
    auto at = std::find(tags.begin(), tags.end(), "1061");
    ASSERT_NE(tags.end(), at);
    EXPECT_FALSE(row.getWTField()->at(size_t(at - tags.begin())).empty());
    // Every column the dictionary names is found in the row.
    ASSERT_FALSE(engine.dictionary(11147)->fields.empty());
    // The non-empty check before this loop matters: with no fields the loop would pass without
    // testing anything.
    for (const std::string& field : engine.dictionary(11147)->fields)
        EXPECT_NE(tags.end(), std::find(tags.begin(), tags.end(), field)) << field;
}

} // namespace
