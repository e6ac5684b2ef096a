#pragma once

#include <cstdint>

// The minutes one market trades on a day, the client's only table of them: the intraday charts'
// horizontal scale and the minute K-line bars are both counted in these minutes. A session runs
// in up to three stretches of a day; its first minute is the opening minute, which counts as a
// point of the intraday chart but as no trading minute of its own.
class TradingSession {
public:
    // The sessions of a stock screen (Hong Kong's for market 3), of a futures screen (market 9,
    // and market 4 with type 17, trade days of their own), and of any open security.
    static const TradingSession& ofStock(int market);
    static const TradingSession& ofFutures(int market, int type);
    static const TradingSession& of(int market, int type);
    // The exchange's own day, 09:30 to 15:00: the Level-2 series and the stock pools' mini
    // charts are counted in it whatever security they show.
    static const TradingSession& exchange();

    // Points of the intraday chart: the trading minutes and the opening minute.
    int minutesOfDay() const { return m_trading + 1; }
    // Trading minutes from the open to a minute of the day (hour × 60 + minute): 0 up to the
    // open, the minute's own number inside a stretch, the last minute of the stretch before
    // during a break, and on past the close.
    int tradingMinute(int minuteOfDay) const;
    // The minute of the day the session opens (hour × 60 + minute).
    int opensAt() const { return m_stretches[0].from; }
    // Whether a day of that weekday (1 = Sunday to 7 = Saturday, as the calendar counts them)
    // opens a session: Saturdays and Sundays open none.
    static constexpr bool opensOn(int weekday) { return weekday != 1 && weekday != 7; }

    struct Stretch {
        int16_t from, to;  // minutes of the day: the stretch trades after `from` up to `to`
    };
    constexpr TradingSession(Stretch a, Stretch b, Stretch c = { 0, 0 })
        : m_stretches { a, b, c }, m_count(c.to > c.from ? 3 : 2),
          m_trading((a.to - a.from) + (b.to - b.from) + (c.to - c.from))
    {
    }

private:
    Stretch m_stretches[3];
    int m_count;
    int m_trading;
};
