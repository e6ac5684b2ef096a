/*
 * Each callback writes one log line with the service's name and the peer; nothing is answered or
 * remembered between calls.
 */
#include "Simulator/LogOnlyService.h"

#include "Simulator/Connection.h"
#include "Simulator/SimLog.h"

namespace sim {

void LogOnlyService::onConnect(Connection& connection)
{
    simLog("qel-sim: %s connection from %s", m_name, connection.peer().c_str());
}

size_t LogOnlyService::onReceive(Connection& connection, std::span<const uint8_t> input)
{
    simLog("qel-sim: %s: dropped %zu bytes from %s", m_name, input.size(), connection.peer().c_str());
    // Reports the whole span as consumed, leaving no remainder.
    return input.size();
}

void LogOnlyService::onClose(Connection& connection)
{
    simLog("qel-sim: %s connection from %s closed", m_name, connection.peer().c_str());
}

} // namespace sim
