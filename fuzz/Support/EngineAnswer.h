#pragma once

#include "Market/DataProvider/DataEngine.h"
#include "tests/Support/StubNet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_support {

// An engine's socket calls stubbed and its start-up over.
inline void quieten(DataEngine& engine)
{
    engine.setNetSocketCalls(StubNet::quiet());
    engine.bInitStatus = false;
}

// The target's own engine, quiet, made on first use.
inline DataEngine& ownEngine()
{
    static DataEngine engine;
    static const bool quiet = (quieten(engine), true);
    (void)quiet;
    return engine;
}

// The bytes (as many as a payload can carry) as one answer of `type` with the tag byte `tag`
// (request id and tag kind), through the dispatcher.
inline void answerTagged(DataEngine& engine, uint16_t type, uint8_t tag, const uint8_t* bytes, size_t size,
                         uint8_t attribute = 0)
{
    const size_t length = std::min<size_t>(size, 32767);
    std::vector<uint8_t> packet { tag, uint8_t(type), uint8_t(type >> 8), attribute, 0, uint8_t(length),
                                  uint8_t(length >> 8) };
    packet.insert(packet.end(), bytes, bytes + length);
    engine.procResponse(packet.data(), int(packet.size()), nullptr);
}

// The same under the engine's last request id with tag kind `kind`.
inline void answerWith(DataEngine& engine, uint16_t type, uint8_t kind, const uint8_t* bytes, size_t size,
                       uint8_t attribute = 0)
{
    answerTagged(engine, type, uint8_t((engine.__ctag & 0x3F) | (kind << 6)), bytes, size, attribute);
}

} // namespace fuzz_support
