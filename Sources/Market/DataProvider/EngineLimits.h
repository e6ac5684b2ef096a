#pragma once

#include <cstddef>

// Limits and names the market engine's parts share.
namespace engine_limits {

// The watch list holds at most 100 codes, 101 after a merge with the server copy.
constexpr size_t kMaxSelfSel = 100;
constexpr size_t kMaxMergedSelfSel = 101;
constexpr size_t kMaxHistory = 50;
// An operation whose answer has not come within a pending request's lifetime is forgotten.
constexpr double kRequestLifetime = 17.0;

// Whether what went out at `since` has outlived `lifetime` at `now`. Compared as moments, as the
// timers that wait for it are set: one set for since + lifetime fires at that very moment, when
// now - since can come out a hair short of the lifetime (where the sum crosses a power of two),
// and the wait would run a whole lifetime more.
constexpr bool pastLifetime(double since, double now, double lifetime = kRequestLifetime)
{
    return now >= since + lifetime;
}

} // namespace engine_limits
