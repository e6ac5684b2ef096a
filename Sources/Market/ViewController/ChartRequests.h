#pragma once
// Requests the intraday screens add to their refresh batches.

#include <string>

class DataEngine;

// The intraday day a screen shows: a stock's or an index's minutes, or a contract's.
enum class DaySeries { Minutes, Futures };

// Minutes are held, of a day still the broker's and of the security of the held static record:
// what an intraday page shown again (a tab, a return, a turn of the phone) draws at once; without
// them it asks for the day.
bool holdsBrokersDay(const DataEngine& e, DaySeries series);
// The day's minutes of code: only the new ones while some are held (unless full), else all of
// them, the information-mine times first when withInfoMine and the list has them.
void requestDayMinutes(DataEngine& e, const char* code, bool full, bool withInfoMine);
// A tick on a day held complete and still the broker's asks nothing more of the day but, while
// the device's clock is inside its session (a holiday, or a broker that turns its day a little
// after the open), the quote of `code`, whose move tells the turn. False, nothing asked, when the
// day held is not complete: the screen refreshes it as usual.
bool completeDayTickHandled(DataEngine& e, DaySeries series, const std::string& code);
// While the day's minutes asked for whole are not in (none of the broker's day held), a tick (the
// engine is idle between answers) would ask for them a second time: it hands the oldest packet
// still waiting instead and answers true.
bool dayOnItsWayTickHandled(DataEngine& e, DaySeries series = DaySeries::Minutes);
// What a refresh of an intraday screen asks of its day: the one rule of the five intraday screens,
// stock, index and futures, portrait and landscape (as klineRefreshes is the K-line screens').
enum class DayAsk {
    Nothing,  // a complete day still the broker's (but its quote, completeDayTickHandled), or,
              // none held, the day asked whole still on its way (dayOnItsWayTickHandled)
    Since,    // minutes of the broker's day held for `code`: the minutes since the last one
    Day,      // none held: the day's minutes whole, the rest as on any refresh
    Afresh,   // asked full, or minutes held of a day the broker may have left or of another
              // security: everything shown asked again, as a fresh screen asks it
};
// `closeAwaited`: the screen shows more of the day than its minutes, not yet asked to the close
// (12's capital-flow pane): a complete day is refreshed as one under way.
DayAsk dayAsk(DataEngine& e, DaySeries series, const std::string& code, bool full, bool closeAwaited = false);
// Whether a K-line chart of period `cycle` refreshes the bars held (a chart's worth of the newest)
// rather than loading its series whole: unless full, bars are held and they are of its own period
// (bars another screen left, of another period, would be drawn, labelled and adjusted as its own).
// The one decision of every K-line screen, portrait and landscape, stock and futures.
bool klineRefreshes(const DataEngine& e, int cycle, bool full = false);
// The index summary, once it is due.
void requestIndexWhenDue(DataEngine& e);
