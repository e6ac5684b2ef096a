#pragma once

namespace sim {

// The simulator's own diagnostics: one line on standard error, unless quietened (tests).
void simLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setSimLogQuiet(bool quiet);

} // namespace sim
