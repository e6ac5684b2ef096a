#pragma once

namespace base::log {

// QEL_START_LOG=1: "moment NAME SECONDS" to standard error, SECONDS on the system's monotonic
// clock, so that a script that started the program can time its start-up. Cheap when off.
void moment(const char* name);

} // namespace base::log
