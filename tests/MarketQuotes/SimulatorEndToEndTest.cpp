/*
 * Runs the real engine against a simulator process and compares what the engine holds with a
 * second market generated here from the same seed. Requests leave through the socket thread,
 * answers are handled while the main loop runs, and the listener records a name for each notice
 * the test waits on. The first part checks full answers, the second an increment after the
 * simulator's clock is stepped, the last an index's breadth and a related item. The receiving
 * engine is a global pointer, so it is set before the first request and cleared before the engine
 * goes out of scope.
 */
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "QuotesFixture.h"
#include "Simulator/MarketData.h"
#include "Socket/Socket.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/NetThread.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TradingMoment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Running volume from the open through `minute`, inclusive, in lots of 100 shares. The division
// comes after the sum so that odd shares carry over: 150 and 150 give 3 lots, where dividing each
// minute first would give 2.
int64_t lots(const sim::MarketData& market, size_t index, size_t minute)
{
    int64_t shares = 0;
    for (size_t m = 0; m <= minute; ++m)
        shares += market.minutes(index)[m].volume;
    return shares / 100;
}

// The engine follows one stock from qel-sim through the socket thread and the intake: the held
// series, quote, book and ticks agree with the simulator's generated day.
TEST(QuotesEndToEnd, EngineFollowsAStockFromTheSimulator)
{
    // Declared before the process that uses it, so the folder is removed only after the simulator
    // object is gone.
    testing_support::TempDir folder;
    testing_support::SimProcess simulator(QEL_SIM_PATH, folder, { "--seed", "1" });
    const int port = simulator.port("market");
    ASSERT_GT(port, 0) << simulator.errors();

    // Must use the same seed as the process above; every expected price and volume below rests on
    // that.
    const sim::MarketData market(1);
    const char* code = "SH600103";
    const size_t index = size_t(market.indexOf(code));
    auto& loop = base::RunLoop::main();
    // The server list lives outside the engine, so it is emptied before the simulator's port is
    // added and again at the end; other tests then do not meet this port.
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", uint16_t(port)), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        DataEngine::setReceivingEngine(&engine);
        QuoteListener listener;
        engine.observer.attachObserver(&listener);
        // Looks a name up in the listener's record. Entries stay until cleared, so a wait can name
        // several answers without caring about their order.
        auto heard = [&](const char* name) {
            return std::find(listener.heard.begin(), listener.heard.end(), name) != listener.heard.end();
        };

        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        // The static record is filled by hand because none is requested; it gives the engine its
        // open code and two decimals.
        engine.securitystaticlist->code = code;
        engine.securitystaticlist->median = 2;
        engine.beginGroupPack();
        engine.requestDynamic(code);
        engine.requestBuySell(code);
        engine.requestMinute(code);
        engine.requestReport(code, -1, 30);
        engine.endGroupPack();
        // Waits for all four answers, since the checks below compare them with each other. A
        // timeout makes this false and prints the simulator's errors.
        ASSERT_TRUE(loop.runUntil([&] { return heard("minute0") && heard("dynamic") && heard("buysell") && heard("report"); },
                                  testing_support::kPatienceSeconds))
            << simulator.errors();

        // Minutes, expanded from the compressed answer.
        ASSERT_TRUE(engine.stk_minute);
        const auto& mins = engine.stk_minute->mins;
        ASSERT_GE(mins.size(), 2u);
        ASSERT_LE(mins.size(), size_t(sim::MarketData::kMinutes));
        EXPECT_EQ(engine.stk_minute->closeprice, market.security(index).prevClose);
        // Price and average belong to the single minute, while the volume is the running total
        // since the open. The assertions stop at the first bad minute instead of reporting each
        // later one.
        for (size_t m = 0; m < mins.size(); ++m) {
            const sim::MinuteBar& bar = market.minutes(index)[m];
            ASSERT_EQ(mins[m].time, bar.time) << m;
            ASSERT_EQ(mins[m].price, bar.price) << m;
            ASSERT_EQ(mins[m].ave, bar.average) << m;
            ASSERT_EQ(mins[m].vol, lots(market, index, m)) << m;
        }
        // Copied as a number because the increment further down changes the series itself.
        const size_t held = mins.size();

        // The quote stands at the last minute held: one clock, frozen at the tests' minute.
        ASSERT_TRUE(engine.stk_dynamic);
        const Stkdynamic& quote = *engine.stk_dynamic;
        EXPECT_EQ(int(held), testing_support::kSessionMinute);
        EXPECT_EQ(quote.lastclose, market.security(index).prevClose);
        EXPECT_EQ(quote.open, market.minutes(index)[0].price);
        EXPECT_EQ(quote.newprice, market.minutes(index)[held - 1].price);
        EXPECT_EQ(quote.vol, lots(market, index, held - 1));
        EXPECT_GE(quote.high, quote.newprice);
        EXPECT_LE(quote.low, quote.newprice);

        // The book brackets the last price and fills the middle of the ladder.
        ASSERT_TRUE(engine.buyselldata);
        // Ten levels run from the highest price down, five in each half, so 4 and 5 meet in the
        // middle. The ladder of twenty has its middle at 9 and 10, which is where those two must
        // land.
        ASSERT_EQ(engine.buyselldata->count, 10);
        const auto& levels = engine.buyselldata->buysellitem;
        for (size_t i = 1; i < 10; ++i) {
            // A price of 0 is an empty level and has no place in the order, so a pair is compared
            // only when both are filled.
            if (levels[i].price && levels[i - 1].price) {
                EXPECT_GT(levels[i - 1].price, levels[i].price) << i;
            }
        }
        ASSERT_TRUE(engine.l2exbuysellinfo);
        ASSERT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist.size(), 20u);
        EXPECT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist[9].price, levels[4].price);
        EXPECT_EQ(engine.l2exbuysellinfo->L2Exbuyselllist[10].price, levels[5].price);

        // The last trades of the moment, in time order, from the generated tape.
        ASSERT_TRUE(engine.reportdata);
        const auto& ticks = engine.reportdata->reportlist;
        ASSERT_FALSE(ticks.empty());
        ASSERT_LE(ticks.size(), 30u);
        const auto& tape = market.ticks(index);
        for (size_t i = 0; i < ticks.size(); ++i) {
            // The request passed -1 as position; the answer's `pos` is the real index of its first
            // tick in the day's tape. Times lose their last two digits and shares become lots.
            const sim::Tick& t = tape[size_t(engine.reportdata->pos) + i];
            EXPECT_EQ(ticks[i].time, t.time / 100);
            EXPECT_EQ(ticks[i].price, t.price);
            EXPECT_EQ(ticks[i].vol, t.volume / 100);
        }

        // A minute later the increment resends the last held minute and the new one.
        ASSERT_TRUE(simulator.stepMinute()) << simulator.errors();
        // Cleared before the request so that an older notice cannot end the wait early.
        listener.heard.clear();
        engine.requestMargMinute();
        ASSERT_TRUE(loop.runUntil([&] { return heard("minute1"); },
                                  testing_support::kPatienceSeconds)) << simulator.errors();
        // Two rows arrive but the series grows by one: the resent minute replaces the one already
        // held.
        ASSERT_EQ(engine.stk_minute->mins.size(), held + 1);
        const auto& after = engine.stk_minute->mins;
        EXPECT_EQ(after.back().price, market.minutes(index)[after.size() - 1].price);
        EXPECT_EQ(after.back().vol, lots(market, index, after.size() - 1));

        // An index's breadth counts the exchange's stocks.
        listener.heard.clear();
        engine.requestUpDown("SH000001");
        engine.requestStockRelInfo(code, 0, 0);
        ASSERT_TRUE(loop.runUntil([&] { return heard("updown") && heard("relinfo#"); },
                                  testing_support::kPatienceSeconds)) << simulator.errors();
        ASSERT_TRUE(engine.updowninfo);
        int stocks = 0;
        for (const auto& s : market.securities())
            stocks += s.kind == sim::SecurityKind::Stock && s.code.starts_with("SH");
        // Only the total is fixed here: each stock is counted once as risen, level or fallen,
        // however the day split them.
        EXPECT_EQ(engine.updowninfo->uprise + engine.updowninfo->pin + engine.updowninfo->downfall, stocks);
        EXPECT_EQ(engine.stk_sid, 3);
        EXPECT_NE(engine.stk_scontent.find("东方科技"), std::string::npos);

        // The listener is on the stack and goes before the engine, so it is detached first. The
        // socket thread is ended before the receiving pointer is cleared, while the engine is
        // still alive.
        engine.observer.deatchObserver(&listener);
        testing_support::endNetThread();
        DataEngine::setReceivingEngine(nullptr);
    }
    ClearServerInfo();
    loop.reset();
}

} // namespace
