// The quote and intraday answers (2201 plain and compressed, full and incremental, 2203, 2204
// with its ladder, 2205, 2206, 2600) through the dispatcher into their parse operations, with
// minutes held or not, so increments meet series of any length.

#include "Market/DataProvider/DataEngine.h"
#include "tests/Support/StubNet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kTypes[] = { 2201, 2203, 2204, 2205, 2206, 2600 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DataEngine& engine = [] () -> DataEngine& {
        static DataEngine e;
        e.setNetSocketCalls(StubNet::quiet());
        e.bInitStatus = false;
        return e;
    }();
    if (size < 2)
        return 0;
    // Byte 0: data type, tag kind, compressed flag, whether minutes are held first.
    const uint8_t control = data[0];
    const uint16_t type = kTypes[(control & 0x07) % 6];
    const uint8_t kind = (control >> 3) & 0x03;
    const bool compressed = control & 0x20;
    if (control & 0x40) {
        engine.stk_minute = std::make_unique<StkMinute>();
        engine.stk_minute->mins.resize(data[1] % 250);
    }
    const size_t length = std::min<size_t>(size - 2, 32767);
    std::vector<uint8_t> packet { uint8_t((engine.__ctag & 0x3F) | (kind << 6)), uint8_t(type), uint8_t(type >> 8),
                                  uint8_t(compressed ? 2 : 0), 0, uint8_t(length), uint8_t(length >> 8) };
    packet.insert(packet.end(), data + 2, data + 2 + length);
    engine.procResponse(packet.data(), int(packet.size()), nullptr);
    if (engine.stk_minute && engine.stk_minute->mins.size() > 100000)
        __builtin_trap();
    return 0;
}
