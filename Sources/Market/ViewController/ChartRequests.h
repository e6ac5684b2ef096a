#pragma once
// Requests the intraday screens add to their refresh batches.

class DataEngine;

// The day's minutes of code: only the new ones while some are held (unless full), else all of
// them, the information-mine times first when withInfoMine and the list has them.
void requestDayMinutes(DataEngine& e, const char* code, bool full, bool withInfoMine);
// A day held complete while the device's clock is inside its session (a holiday, or a broker
// that turns its day a little after the open): the quote alone, whose move tells the turn.
void requestDayTurnWatch(DataEngine& e, const char* code);
// The day's minutes asked for whole and not in yet: a tick meanwhile (the engine is idle between
// answers) would ask for them a second time, and hands the oldest packet still waiting instead.
bool dayOnItsWay(DataEngine& e);
// The index summary, once it is due.
void requestIndexWhenDue(DataEngine& e);
