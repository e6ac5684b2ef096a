#pragma once

#include <cstdint>

// The trading day an intraday series held is of, as the broker last told it: the connection its
// answers came on and when the last came, on the device's clock. The broker may have moved on to
// another day since: it restarted (every new connection may be to a broker that did), its next
// session opened, or an answer spoke of another day. Such a series is outlived: it is loaded
// afresh, as a fresh screen loads it, never added to, nor taken for a day complete.
class HeldDay {
public:
    // A whole series came on `connection` at `moment` (seconds since 1970).
    void loaded(uint64_t connection, double moment);
    // An increment came: the day goes on, when it came on the series' own connection.
    void continued(uint64_t connection, double moment);
    // An answer spoke of another day than the one held.
    void disowned() { m_disowned = true; }

    // Whether the series loaded is of a day the broker may have left, on `connection` at `now`,
    // for a session opening at the minute of the day `opensAt`; never before one was loaded.
    bool outlived(uint64_t connection, double now, int opensAt) const;
    // The first opening of a session at the minute of the day `opensAt` after `moment`, in the
    // exchange's zone.
    static double nextOpen(double moment, int opensAt);

private:
    bool m_loaded { false };
    bool m_disowned { false };
    uint64_t m_connection { 0 };
    double m_moment { 0 };
};
