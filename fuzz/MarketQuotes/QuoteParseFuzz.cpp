// The quote and intraday answers (2201 plain and compressed, full and incremental, 2203, 2204
// with its ladder, 2205, 2206, 2600) through the dispatcher into their parse operations, with
// minutes held or not, so increments meet series of any length.

#include "Market/DataProvider/DataEngine.h"
#include "fuzz/Support/EngineAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kTypes[] = { 2201, 2203, 2204, 2205, 2206, 2600 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataEngine& engine = fuzz_support::ownEngine();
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
    fuzz_support::answerWith(engine, type, kind, data + 2, size - 2, compressed ? 2 : 0);
    if (engine.stk_minute && engine.stk_minute->mins.size() > 100000)
        __builtin_trap();
    return 0;
}
