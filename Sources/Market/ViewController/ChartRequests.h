#pragma once
// Requests the intraday screens add to their refresh batches.

class DataEngine;

// The day's minutes of code: only the new ones while some are held (unless full), else all of
// them, the information-mine times first when withInfoMine and the list has them.
void requestDayMinutes(DataEngine& e, const char* code, bool full, bool withInfoMine);
// The index summary, once it is due.
void requestIndexWhenDue(DataEngine& e);
