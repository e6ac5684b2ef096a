#pragma once

// Texts of the failures the trade engine reports by itself, for requests that never reached the
// server; screens tell them from the server's refusals.
namespace trade_failures {

// A command not yet written, replaced by a newer one: one command is outstanding at a time.
inline constexpr const char kNotSent[] = "请求未发送：已被新的请求取代";

// The server no longer knows the session (it restarted, or the session expired there); shown
// as the time-out's notice is, and the user logs in again.
inline constexpr const char kSessionEnded[] = "  交易会话已结束，请重新登录委托。";

} // namespace trade_failures
