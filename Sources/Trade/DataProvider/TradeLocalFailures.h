#pragma once

#include <cstdint>

// Texts of the failures the trade engine reports by itself, for requests that never reached the
// server; screens tell them from the server's refusals.
namespace trade_failures {

// A command not yet written, replaced by a newer one: one command is outstanding at a time.
inline constexpr const char kNotSent[] = "请求未发送：已被新的请求取代";

// The server no longer knows the session (it restarted, or the session expired there); shown
// as the time-out's notice is, and the user logs in again.
inline constexpr const char kSessionEnded[] = "  交易会话已结束，请重新登录委托。";

// What the text of the last failure stands for, so that screens need not compare texts.
enum class Kind : uint8_t {
    Server,         // the server's refusal (a failure reply, a refused key exchange)
    NotSent,        // kNotSent
    SessionEnded,   // kSessionEnded: refused here for want of a session
    Invalid,        // the request's text was spoiled (a bad value, too long) and not sent
    OutcomeUnknown, // no reply came to an order, cancel or transfer that may have been done
    Unreached,      // an order, cancel or transfer never left: no connection could carry it
    HeldBack,       // never left: the previous one of its function was still unanswered
    // An order, cancel or transfer its session's end left undone: taken back unsent, or refused by
    // a server that no longer knew the session. Told after the session-end notice is gone too.
    SessionGone,
};

} // namespace trade_failures
