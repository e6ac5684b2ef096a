#pragma once

// Texts of the failures the trade engine reports by itself, for requests that never reached the
// server; screens tell them from the server's refusals.
namespace trade_failures {

// A command not yet written, replaced by a newer one: one command is outstanding at a time.
inline constexpr const char kNotSent[] = "请求未发送：已被新的请求取代";

} // namespace trade_failures
