#pragma once

#include <cstdint>

// Where a market request stands: the connection it goes on (the next one while none is open)
// and the turns since that leave earlier requests behind on the same connection (a session's
// open, a break's login, requests dropped unsent). A screen that asked for all it shows on the
// stand a break is told for has its answers coming from after the break.
struct AskStand {
    uint64_t connection { UINT64_MAX };
    uint64_t turns { 0 };
    bool operator==(const AskStand&) const = default;
};
