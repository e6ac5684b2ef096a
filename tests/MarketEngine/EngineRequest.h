#pragma once

#include "Market/DataProvider/DataEngine.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A request as the request operations build it: header by setHeader, then the payload.
inline std::vector<uint8_t> request(int datatype, const std::vector<uint8_t>& payload = {})
{
    std::vector<uint8_t> packet(DataEngine::kHeaderSize + payload.size());
    DataEngine::setHeader(packet.data(), datatype, int(payload.size()));
    std::copy(payload.begin(), payload.end(), packet.begin() + DataEngine::kHeaderSize);
    return packet;
}
