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

} // namespace engine_limits
