#pragma once

#include "Socket/Socket.h"

#include <atomic>
#include <cstdint>

namespace testing_support {

// K-line history pages (requests of type 2944 with a date) handed to the socket layer.
inline std::atomic<int> historyPagesSent { 0 };

// The socket layer's send, counting the history pages in each buffer on the way.
inline int countingHistorySend(const uint8_t* data, int length)
{
    for (int at = 0; at + 7 <= length;) {
        const int type = data[at + 1] | data[at + 2] << 8, payload = data[at + 5] | data[at + 6] << 8;
        const int end = at + 7 + payload;
        if (end > length)
            break;
        if (type == 2944 && payload >= 6 && (data[end - 6] | data[end - 5] | data[end - 4] | data[end - 3]))
            ++historyPagesSent;
        at = end;
    }
    return defaultNetSocketCalls().SendNetAsk(data, length);
}

} // namespace testing_support
