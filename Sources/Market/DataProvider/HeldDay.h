#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The trading day an intraday series held is of, as the broker last told it: the connection its
// answers came on and when the last came, on the device's clock. The broker may have moved on to
// another day since: it restarted (every new connection may be to a broker that did), its next
// session opened, or an answer spoke of another day. Such a series is outlived: it is loaded
// afresh, as a fresh screen loads it, never added to, nor taken for a day complete.
class HeldDay {
public:
    // What of a quote moves while its security trades: price, the day's volume and amount, the
    // open. On a day the broker holds complete none of them moves.
    struct QuoteMark {
        int32_t price { 0 }, volume { 0 }, amount { 0 }, open { 0 };
        bool operator==(const QuoteMark&) const = default;
    };

    // A whole series of `security` came on `connection` at `moment` (seconds since 1970). The
    // last quote of the security heard on that connection came before it: the day is held with it.
    void loaded(uint64_t connection, double moment, const std::string& security);
    // An increment came: the day goes on, when it came on the series' own connection.
    void continued(uint64_t connection, double moment);
    // An answer spoke of another day than the one held.
    void disowned() { m_disowned = true; }

    // A quote of `security` came on `connection`. One of the series' security on its connection
    // whose day's volume fell below the last quote's since the series was loaded says the
    // broker has turned its day (the volume of a day only grows), and so, while `watched` (the
    // day held is complete though its session runs on the device's clock: the broker has not
    // turned its day yet), does one other than the quote the day is held with: the day is
    // disowned and true answered. The first quote after the day's minutes is the day's when none
    // came with them.
    bool quoted(uint64_t connection, const std::string& security, QuoteMark mark, bool watched);

    // Whether the series loaded (if any) is of `security`.
    bool of(const std::string& security) const { return !m_loaded || m_security == security; }
    // Whether the series loaded is of a day the broker may have left, on `connection` at `now`,
    // for a session opening at the minute of the day `opensAt`; never before one was loaded.
    bool outlived(uint64_t connection, double now, int opensAt) const;
    // The first opening of a session at the minute of the day `opensAt` after `moment` on a day
    // that opens one (TradingSession::opensOn), in the exchange's zone.
    static double nextOpen(double moment, int opensAt);

private:
    struct Heard {
        uint64_t connection;
        std::string security;
        QuoteMark mark;
    };

    bool m_loaded { false };
    bool m_disowned { false };
    bool m_quotedSince { false };  // a quote of the series' security on its connection since the load
    uint64_t m_connection { 0 };
    double m_moment { 0 };
    std::string m_security;
    std::optional<QuoteMark> m_dayQuote;  // the quote the day is held with
    std::optional<Heard> m_lastQuote;
};
