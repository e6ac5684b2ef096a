#pragma once

#include "Simulator/Listener.h"
#include "Simulator/SimLog.h"
#include "tests/Support/Loopback.h"

#include <unistd.h>

namespace testing_support {

// The simulator's listener on a loopback port of its own and a client connected to it: the
// client's socket, -1 when either failed.
inline int listenAndConnect(sim::Listener& listener)
{
    return listener.listen(0) ? connectLoopback(listener.port()) : -1;
}

// The client and the listener closed; the simulator's log speaks again.
inline void hangUp(int client, sim::Listener& listener)
{
    ::close(client);
    listener.close();
    sim::setSimLogQuiet(false);
}

} // namespace testing_support
