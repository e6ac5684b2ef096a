/*
 * Checks the random source against fixed numbers and the generated market mostly by how its parts
 * agree. Minutes must add up to the quote, ticks to the same volume, the last history bar must
 * close at the security's previous close, and a day served as today must be the one a later market
 * keeps. Prices are integers scaled by the security's decimals, dates are written as yyyymmdd and
 * minute times as hhmm. The tests on GeneratedMarket run once for each seed listed at the end,
 * each time on a newly built market, and go through its securities by index.
 */
#include "Simulator/MarketData.h"
#include "Simulator/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using sim::MarketData;
using sim::SecurityKind;

TEST(SimulatorRandom, SplitMixGivesTheReferenceSequence)
{
    // These outputs are pinned because another algorithm would change what a given seed produces,
    // even if its numbers were just as random.
    sim::Random random(0);
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(random.next(), 0x06C45D188009454Full);
}

TEST(SimulatorRandom, BoundedDrawsStayInRange)
{
    sim::Random random(3);
    for (int i = 0; i < 10000; ++i) {
        // between() includes both ends, while below() leaves its bound out.
        int64_t v = random.between(-5, 5);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, 5);
        ASSERT_LT(random.below(7), 7u);
    }
    // The edges: nothing lies below 0, so the answer is 0 by convention, and equal ends leave a
    // single value.
    EXPECT_EQ(random.below(0), 0u);
    EXPECT_EQ(random.between(4, 4), 4);
}

TEST(SimulatorMarketData, SameSeedSameMarketOtherSeedAnother)
{
    // a and b are built separately from one seed, so a match shows that no outside state leaks in.
    // The number of securities must not depend on the seed, as c is read with the same index.
    MarketData a(7), b(7), c(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());
    size_t differentCloses = 0, differentMinutes = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a.security(i).code);
        EXPECT_EQ(a.security(i), b.security(i));
        EXPECT_EQ(a.minutes(i), b.minutes(i));
        EXPECT_EQ(a.days(i), b.days(i));
        EXPECT_EQ(a.book(i), b.book(i));
        EXPECT_EQ(a.ticks(i), b.ticks(i));
        EXPECT_EQ(a.quote(i), b.quote(i));
        differentCloses += a.security(i).prevClose != c.security(i).prevClose;
        differentMinutes += a.minutes(i) != c.minutes(i);
    }
    // Two seeds may hit on the same close for a few securities, so nine tenths suffice: with 60
    // securities at least 55 must differ. A whole day of minutes has no such excuse and must
    // differ for each of them.
    EXPECT_GT(differentCloses, a.size() * 9 / 10);
    EXPECT_EQ(differentMinutes, a.size());
}

TEST(SimulatorMarketData, UniverseHasIndicesSharesFundsAndFutures)
{
    MarketData market(1);
    struct Known {
        const char* code;
        const char* name;
    };
    for (Known known : { Known { "SH000001", "上证指数" }, Known { "SZ399001", "深证成指" },
                         Known { "SH000300", "沪深300" } }) {
        // An unknown code gives -1, so the sign is asserted before the cast to size_t, which would
        // turn -1 into a huge index.
        int index = market.indexOf(known.code);
        ASSERT_GE(index, 0) << known.code;
        EXPECT_EQ(market.security(size_t(index)).name, known.name);
        EXPECT_EQ(market.security(size_t(index)).kind, SecurityKind::Index);
    }
    EXPECT_EQ(market.indexOf("SH999999"), -1);
    EXPECT_EQ(market.indexOf(""), -1);

    std::set<std::string> codes;
    // The numeric value of the kind is the slot, so the array must be at least as long as the enum
    // when a kind is added.
    int count[5] = {};
    for (const auto& s : market.securities()) {
        EXPECT_TRUE(codes.insert(s.code).second) << "duplicate " << s.code;
        EXPECT_FALSE(s.name.empty());
        count[int(s.kind)]++;
        // Exchange rates quote four decimals; funds and Hong Kong shares three.
        const bool thousandths = s.kind == SecurityKind::Fund || s.kind == SecurityKind::HongKong;
        EXPECT_EQ(s.decimals, s.code.starts_with("FX") ? 4 : thousandths ? 3 : 2) << s.code;
        // Compares two truths, so it fails both for a Hong Kong share without the HK prefix and
        // for an HK code of another kind.
        EXPECT_EQ(s.kind == SecurityKind::HongKong, s.code.starts_with("HK")) << s.code;
    }
    EXPECT_GE(count[int(SecurityKind::Index)], 3);
    EXPECT_GE(count[int(SecurityKind::Stock)], 30);
    EXPECT_GE(count[int(SecurityKind::Fund)], 3);
    EXPECT_GE(count[int(SecurityKind::Future)], 3);
    EXPECT_GE(count[int(SecurityKind::HongKong)], 5);
}

TEST(SimulatorMarketData, CalendarHelpers)
{
    struct Case {
        int32_t date;
        int64_t dayNumber;
        bool weekday;
    };
    // Days count from 1 January 1970 as 0. The rows take in the leap day of 2000, a Friday with
    // the weekend after it, and a New Year's Day, which counts as a weekday because public
    // holidays are not considered.
    for (Case c : { Case { 19700101, 0, true }, Case { 20000229, 11016, true },
                    Case { 20261211, 20798, true }, Case { 20261212, 20799, false },
                    Case { 20261213, 20800, false }, Case { 20240101, 19723, true } }) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(MarketData::dayNumber(c.date), c.dayNumber);
        EXPECT_EQ(MarketData::dateOf(c.dayNumber), c.date);
        EXPECT_EQ(MarketData::isWeekday(c.date), c.weekday);
    }
}

namespace {

// The parameter is the seed. The trading day is left at its default, so tests that need another
// day build their own markets.
class GeneratedMarket : public ::testing::TestWithParam<uint64_t> {
protected:
    MarketData market { GetParam() };
};

bool withinLimits(const sim::Security& s, int32_t price)
{
    // A limitUp of 0 means that no daily limit applies, and any positive price will do; otherwise
    // both limits are themselves allowed prices.
    return price > 0 && (!s.limitUp || (price >= s.limitDown && price <= s.limitUp));
}

} // namespace

TEST_P(GeneratedMarket, HistoryBarsAreWellFormedAndEndYesterday)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        SCOPED_TRACE(s.code);
        ASSERT_GT(s.prevClose, 0);
        // Hong Kong has no daily limit.
        if (s.kind != SecurityKind::Index && s.kind != SecurityKind::HongKong) {
            EXPECT_GT(s.limitUp, s.prevClose);
            EXPECT_LT(s.limitDown, s.prevClose);
        }
        const auto& days = market.days(i);
        ASSERT_EQ(days.size(), size_t(MarketData::kHistoryDays));
        EXPECT_EQ(days.back().close, s.prevClose);
        // The Thursday before the default trading day: history stops at yesterday, and today is
        // asked for separately through today().
        EXPECT_EQ(days.back().date, 20261210);
        for (size_t d = 0; d < days.size(); ++d) {
            const auto& bar = days[d];
            ASSERT_TRUE(MarketData::isWeekday(bar.date)) << bar.date;
            if (d > 0) {
                // Strictly later, so a date can be neither repeated nor out of order.
                ASSERT_GT(bar.date, days[d - 1].date);
            }
            ASSERT_GT(bar.low, 0) << bar.date;
            ASSERT_GE(bar.high, std::max(bar.open, bar.close)) << bar.date;
            ASSERT_LE(bar.low, std::min(bar.open, bar.close)) << bar.date;
            ASSERT_EQ(bar.open % s.priceStep, 0);
            ASSERT_GT(bar.volume, 0);
            ASSERT_GT(bar.amount, 0);
        }
    }
}

// A broker's past does not change as its days go by: a day's bar is the same whichever trading day
// is served, before the anchor of the listings' prices or after it, and each trading day's previous
// close is the day before's close, its limits around it.
TEST_P(GeneratedMarket, ADaysBarIsTheSameWhicheverTradingDayIsServed)
{
    // Two days before the default one, the default itself at index 2, the Monday after it and a
    // day in the next year.
    const int32_t days[] = { 20260512, 20261204, 20261211, 20261214, 20270105 };
    std::vector<MarketData> served;
    for (int32_t day : days)
        served.emplace_back(GetParam(), day);
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        SCOPED_TRACE(s.code);
        std::map<int32_t, sim::DayBar> seen;
        for (size_t k = 0; k < served.size(); ++k) {
            const MarketData& m = served[k];
            const auto& history = m.days(i);
            SCOPED_TRACE(days[k]);
            ASSERT_EQ(history.size(), size_t(MarketData::kHistoryDays));
            ASSERT_LT(history.back().date, days[k]);
            EXPECT_EQ(history.back().close, m.security(i).prevClose);
            if (s.limitUp) {
                EXPECT_GT(m.security(i).limitUp, m.security(i).prevClose);
                EXPECT_LT(m.security(i).limitDown, m.security(i).prevClose);
            }
            for (const sim::DayBar& bar : history) {
                // emplace() keeps the first bar seen for a date and reports whether it was new. A
                // later market with the same date is therefore compared with the stored bar and
                // never replaces it.
                const auto [at, fresh] = seen.emplace(bar.date, bar);
                if (!fresh) {
                    ASSERT_EQ(at->second, bar) << bar.date;
                }
                ASSERT_GT(bar.low, 0) << bar.date;
                ASSERT_GE(bar.high, std::max(bar.open, bar.close)) << bar.date;
                ASSERT_LE(bar.low, std::min(bar.open, bar.close)) << bar.date;
            }
        }
        // Index 2 is 20261211, so naming the default day outright must give the same previous
        // close as leaving it out.
        EXPECT_EQ(served[2].security(i).prevClose, s.prevClose) << "the default day's prices stand";
    }
}

// Today as served is the day a later trading day keeps of it: its bar and its minutes, before the
// anchor of the listings' prices or after it, across a weekend and the year's turn.
TEST_P(GeneratedMarket, TodayIsTheDayTheNextTradingDayKeeps)
{
    // Each pair is two weekdays in succession: Tuesday to Wednesday, Friday to Monday, and 31
    // December to 1 January, which is served as a trading day.
    const std::pair<int32_t, int32_t> turns[] = { { 20260512, 20260513 }, { 20261211, 20261214 }, { 20261231, 20270101 } };
    for (const auto& [day, next] : turns) {
        SCOPED_TRACE(day);
        const MarketData served(GetParam(), day), later(GetParam(), next);
        for (size_t i = 0; i < served.size(); ++i) {
            SCOPED_TRACE(served.security(i).code);
            // The later market's last history bar is the day that `served` shows as today. It goes
            // through finished() before the comparison, and the minutes are then built from that
            // same finished bar.
            const sim::DayBar kept = later.finished(i, later.days(i).back());
            ASSERT_EQ(served.today(i), kept);
            ASSERT_EQ(served.minutes(i), later.dayMinutes(i, kept));
        }
    }
}

// Adjusted by its factor, the close before an event lines up with the event day's open; raw, it
// stands well above it.
TEST_P(GeneratedMarket, ExRightsEventsLineUpTheHistory)
{
    // Counts the securities with events, because the loop skips those without and would pass
    // untouched if none had been generated.
    size_t withEvents = 0;
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        const auto& events = market.exRights(i);
        SCOPED_TRACE(s.code);
        if (events.empty())
            continue;
        ++withEvents;
        ASSERT_EQ(s.kind, SecurityKind::Stock);
        ASSERT_LE(events.size(), 2u);
        const auto& days = market.days(i);
        for (size_t k = 0; k < events.size(); ++k) {
            const auto& e = events[k];
            if (k > 0) {
                EXPECT_GT(e.date, events[k - 1].date);
            }
            EXPECT_GT(e.factor, 0);
            // The factor is in ten-thousandths and below 10000, so an event always scales earlier
            // prices down.
            EXPECT_LT(e.factor, 10000);
            auto at = std::find_if(days.begin(), days.end(), [&](const sim::DayBar& d) { return d.date == e.date; });
            ASSERT_NE(at, days.end());
            // An event on the first bar would have no close before it, and std::prev below needs
            // one.
            ASSERT_NE(at, days.begin());
            // 64 bits are needed for the product: a price of 300000 times 9091 is already beyond
            // 32 bits. With a close of 2000, a factor of 5000 and an open of 1010, the raw close
            // is above 1060 and the adjusted 1000 is only 10 away, within the 126 allowed.
            const int64_t before = std::prev(at)->close;
            const int64_t adjusted = before * e.factor / 10000;
            EXPECT_GT(before, at->open * 21 / 20) << "the raw close before the event stands above";
            EXPECT_LT(std::abs(adjusted - at->open), at->open / 8) << "adjusted, the gap closes";
        }
    }
    EXPECT_GT(withEvents, 0u) << "a few stocks have events";
}

// The answer's records: forward, each carries its own factor and the later ones'; backward, the
// inverse of its own and the earlier ones', rounded to ten-thousandths. Both dated on the event.
TEST(SimulatorMarketData, ExRightRecordsForwardAndBackward)
{
    struct Case {
        std::vector<sim::ExRight> events;
        std::vector<int32_t> forward, backward;
    };
    // For 8000 then 9091, forward gives 0.8 x 0.9091 = 0.72728, so 7273 for the first event and
    // 9091 for the second. Backward gives 1 / 0.8 = 12500, then 1 / 0.72728 = 1.37499, rounded to
    // 13750.
    const Case cases[] = {
        { {}, {}, {} },
        { { { 20250303, 5000 } }, { 5000 }, { 20000 } },
        { { { 20250303, 9091 } }, { 9091 }, { 11000 } },
        { { { 20250303, 5000 }, { 20250901, 8000 } }, { 4000, 8000 }, { 20000, 25000 } },
        { { { 20250303, 8000 }, { 20250901, 9091 } }, { 7273, 9091 }, { 12500, 13750 } },
        { { { 20250303, 9091 }, { 20250901, 9091 } }, { 8265, 9091 }, { 11000, 12100 } },
    };
    for (const Case& c : cases) {
        // back() must not be called on an empty list, which the first case has, hence the test of
        // the size.
        SCOPED_TRACE(c.events.size() > 0 ? c.events.back().factor : 0);
        for (const bool backward : { false, true }) {
            const std::vector<sim::ExRightRecord> records = sim::exRightRecords(c.events, backward);
            const std::vector<int32_t>& multipliers = backward ? c.backward : c.forward;
            ASSERT_EQ(records.size(), c.events.size());
            for (size_t k = 0; k < records.size(); ++k) {
                EXPECT_EQ(records[k], (sim::ExRightRecord { c.events[k].date, multipliers[k], 0 })) << backward << k;
            }
        }
    }
}

TEST_P(GeneratedMarket, TodaysMinutesQuoteAndBarAgree)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        SCOPED_TRACE(s.code);
        const auto& minutes = market.minutes(i);
        // Each market's own day, from its opening to its close.
        const sim::TradingSession& session = sim::sessionOf(s);
        // The session decides how many minutes there are, so markets with other hours go through
        // the same checks.
        ASSERT_EQ(minutes.size(), size_t(session.minutes()));
        EXPECT_EQ(minutes.front().time, session.periods().front().open);
        EXPECT_EQ(minutes.back().time, session.periods().back().close);
        for (size_t m = 0; m < minutes.size(); ++m)
            ASSERT_EQ(minutes[m].time, session.timeOfMinute(int(m))) << m;
        // The morning has 121 bars, 930 to 1130 with both ends, and the afternoon 120, starting at
        // 1301. There is no bar for 1300, so index 121 follows 1130 directly and 240 is the close.
        if (s.session == sim::Session::Exchange) {
            EXPECT_EQ(minutes[0].time, 930);
            EXPECT_EQ(minutes[30].time, 1000);
            EXPECT_EQ(minutes[120].time, 1130);
            EXPECT_EQ(minutes[121].time, 1301);
            EXPECT_EQ(minutes[180].time, 1400);
            EXPECT_EQ(minutes[240].time, 1500);
        }
        const auto& q = market.quote(i);
        int64_t volume = 0, amount = 0;
        for (const auto& bar : minutes) {
            ASSERT_TRUE(withinLimits(s, bar.price)) << bar.time << " " << bar.price;
            ASSERT_EQ(bar.price % s.priceStep, 0);
            ASSERT_GE(bar.price, q.low);
            ASSERT_LE(bar.price, q.high);
            // An average of traded prices cannot leave the day's range, so it is held to the same
            // low and high as the price.
            ASSERT_GE(bar.average, q.low);
            ASSERT_LE(bar.average, q.high);
            ASSERT_GT(bar.volume, 0);
            volume += bar.volume;
            amount += bar.amount;
        }
        EXPECT_EQ(q.prevClose, s.prevClose);
        EXPECT_EQ(q.open, minutes.front().price);
        EXPECT_EQ(q.last, minutes.back().price);
        EXPECT_EQ(q.volume, volume);
        EXPECT_EQ(q.amount, amount);
        sim::DayBar today = market.today(i);
        EXPECT_EQ(today.date, market.tradingDay());
        EXPECT_GE(today.high, std::max(today.open, today.close));
        EXPECT_LE(today.low, std::min(today.open, today.close));
    }
}

// A minute's average is the amount so far over the volume so far, as the broker's is (a quote's
// average is its amount over its volume): today's minutes and a finished day's alike, each to
// within the average's last unit, the close (where the day's amount ends) to within a price step,
// as whole lots at prices on the grid come no nearer. An index's amount is no price times volume.
TEST_P(GeneratedMarket, EachMinutesAverageIsTheAmountSoFarOverTheVolume)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        if (s.kind == sim::SecurityKind::Index)
            continue;
        SCOPED_TRACE(s.code);
        const auto& days = market.days(i);
        // Today, yesterday and a day from the middle of the history, so that served and rebuilt
        // minutes are held to one rule.
        for (const std::vector<sim::MinuteBar>& minutes :
             { market.minutes(i), market.dayMinutes(i, days.back()), market.dayMinutes(i, days[days.size() / 2]) }) {
            int64_t volume = 0, amount = 0;
            for (size_t m = 0; m < minutes.size(); ++m) {
                volume += minutes[m].volume;
                amount += minutes[m].amount;
                // Until something has traded there is no average, and the division below would be
                // by zero.
                if (volume == 0)
                    continue;
                // Brings the amount back to the integer scale of the prices. With 2 decimals and a
                // contract size of 1, an amount of 1012500 over a volume of 100000 gives 1012.5,
                // so a stored 1012 or 1013 passes.
                const double average = double(amount) * std::pow(10.0, s.decimals) / (double(volume) * s.contractSize);
                const double within = m + 1 < minutes.size() ? 1.0 : double(s.priceStep);
                ASSERT_LE(std::abs(average - minutes[m].average), within)
                    << minutes[m].time << ": " << amount << " / " << volume;
            }
        }
    }
}

// A month's volume in lots and its amount in units of 10 000 yuan are what a month's K-line bar
// carries in 32 bits: every one fits with room, so none is cut to the largest figure, and an
// index's months differ.
TEST_P(GeneratedMarket, MonthlyVolumesFitAKLineBar)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        SCOPED_TRACE(s.code);
        std::vector<sim::DayBar> days = market.days(i);
        // Today is not part of the history, so it is added to make the current month complete.
        days.push_back(market.today(i));
        std::map<int32_t, std::pair<int64_t, int64_t>> months;  // volume, amount
        for (const sim::DayBar& d : days) {
            // Dividing the date by 100 drops the day: 20261211 falls under 202612. A month's first
            // bar finds both sums at zero.
            months[d.date / 100].first += d.volume;
            months[d.date / 100].second += d.amount;
        }
        std::set<int64_t> lots;
        for (const auto& [month, figures] : months) {
            lots.insert(figures.first / sim::lotOf(s));
            // Strictly below the largest 32-bit value, since a figure equal to it could not be
            // told from one cut down to it.
            ASSERT_LT(figures.first / sim::lotOf(s), int64_t(INT32_MAX)) << month;
            ASSERT_LT(figures.second / 10000, int64_t(INT32_MAX)) << month;
        }
        // Equal figures collapse in the set, so months stuck at one value would leave too few
        // entries; more than half must be distinct.
        EXPECT_GT(lots.size(), months.size() / 2);
    }
}

TEST_P(GeneratedMarket, TicksAddUpToTheDayInTimeOrder)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        SCOPED_TRACE(s.code);
        const auto& ticks = market.ticks(i);
        // Indices are not traded themselves, so they have no ticks, and their volume is not
        // checked here.
        if (s.kind == SecurityKind::Index) {
            EXPECT_TRUE(ticks.empty());
            continue;
        }
        ASSERT_FALSE(ticks.empty());
        const auto& q = market.quote(i);
        // The opening auction five minutes before the open; the last trade before the close.
        const int32_t open = sim::sessionOf(s).periods().front().open;
        // Takes five minutes off an hhmm number. Below five past the hour it must borrow an hour
        // of 60 minutes, not 100: 900 - 45 = 855, while 930 - 5 = 925. The factor 100 appends the
        // seconds, giving 92500.
        EXPECT_EQ(ticks.front().time, (open % 100 < 5 ? open - 45 : open - 5) * 100);
        if (s.session == sim::Session::Exchange) {
            EXPECT_EQ(ticks.front().time, 92500);
        }
        EXPECT_EQ(ticks.front().price, q.open);
        EXPECT_EQ(ticks.back().price, q.last);
        EXPECT_LT(ticks.back().time, sim::sessionOf(s).periods().back().close * 100);
        int64_t volume = 0;
        for (size_t t = 0; t < ticks.size(); ++t) {
            if (t > 0) {
                // Several trades may share a second, so equal times are allowed and only going
                // back is not.
                ASSERT_GE(ticks[t].time, ticks[t - 1].time);
            }
            ASSERT_GE(ticks[t].price, q.low);
            ASSERT_LE(ticks[t].price, q.high);
            ASSERT_GT(ticks[t].volume, 0);
            // Seconds and minutes are checked apart, since plain addition on an hhmmss number can
            // yield times such as 96100.
            ASSERT_LT(ticks[t].time % 100, 60);
            ASSERT_LT(ticks[t].time / 100 % 100, 60);
            volume += ticks[t].volume;
        }
        EXPECT_EQ(volume, q.volume);
    }
}

TEST_P(GeneratedMarket, BookSurroundsTheLastPrice)
{
    for (size_t i = 0; i < market.size(); ++i) {
        const auto& s = market.security(i);
        SCOPED_TRACE(s.code);
        const auto& book = market.book(i);
        if (s.kind == SecurityKind::Index) {
            // An index has no orders, so its book must equal an empty one.
            EXPECT_EQ(book, sim::OrderBook {});
            continue;
        }
        int64_t lot = s.kind == SecurityKind::Future ? 1 : 100;
        const int32_t last = market.quote(i).last;
        // Both sides go through one loop; the address tells which it is, and that turns the
        // comparisons below round.
        for (const auto* side : { &book.bids, &book.asks }) {
            bool bids = side == &book.bids;
            for (size_t k = 0; k < side->size(); ++k) {
                const auto& level = (*side)[k];
                // A price of 0 marks an empty level, which must then carry no volume either.
                if (level.price == 0) {
                    ASSERT_EQ(level.volume, 0);
                    continue;
                }
                ASSERT_TRUE(withinLimits(s, level.price));
                ASSERT_GT(level.volume, 0);
                ASSERT_EQ(level.volume % lot, 0);
                ASSERT_EQ(bids ? level.price <= last : level.price >= last, true) << level.price;
                if (k > 0 && (*side)[k - 1].price != 0) {
                    // Neighbouring levels lie one step apart, bids falling and asks rising. With a
                    // step of 1, bids of 1000 and 999 give 1, asks of 1001 and 1002 give -1.
                    ASSERT_EQ((*side)[k - 1].price - level.price, bids ? s.priceStep : -s.priceStep);
                }
            }
        }
        // With both sides present the best prices are one step apart. A side may be without a best
        // price only when the last price stands at a daily limit.
        if (book.bids[0].price && book.asks[0].price)
            EXPECT_EQ(book.asks[0].price - book.bids[0].price, s.priceStep);
        else
            EXPECT_TRUE(last == s.limitUp || last == s.limitDown);
    }
}

// Supplies the seeds that the parameterised tests above need in order to run, among them the
// largest 64-bit value.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedMarket, ::testing::Values(1u, 2u, 3u, 12345u, 0xFFFFFFFFFFFFFFFFull));
