#pragma once

namespace base::log {

// The socket layers' standard-error line: "file,function(),line:" followed by the text.
void trace(const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The "system log": to standard error only when QEL_LOG=1.
void system(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool systemEnabled();
// Tests turn the system log on or off regardless of the environment.
void setSystemEnabled(bool enabled);
// Every system line (its text, without the newline) also goes to the sink, from any thread,
// whether the log is on or not; null removes it.
using Sink = void (*)(const char* line);
void setSystemSink(Sink sink);
// Lines that name a user's number or a server: to standard error only when QEL_DEBUG_LOG=1,
// never to the sink.
void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace base::log

#define QEL_TRACE(...) ::base::log::trace(__FILE__, __func__, __LINE__, __VA_ARGS__)
