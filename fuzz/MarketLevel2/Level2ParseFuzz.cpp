// The Level-2, capital-flow, information-time, ex-rights and attention-trend answers through the dispatcher into
// their parse operations, against held K-line bars, ladders and intraday series of any size, so
// merges, increments and placements meet every state.

#include "Market/DataProvider/DataEngine.h"
#include "fuzz/Support/EngineAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kTypes[] = { 2915, 2917, 2918, 2919, 2920, 2922, 2923, 2924, 2927, 2928,
                                2929, 2930, 2931, 2932, 2933, 2957, 2958, 2960, 2962 };
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

void askFor(DataEngine& e, uint16_t type, bool whole)
{
    switch (type) {
    case 2922: whole ? e.requestLevel2MinDDX("SZ000017") : e.requestMargLevel2MinDDX(); break;
    case 2923: whole ? e.requestLevel2MinDiffer("SZ000017") : e.requestMargLevel2MinDiffer(); break;
    case 2924: whole ? e.requestLevel2BuySellVol("SZ000017") : e.requestMargLevel2BuySellVol(); break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DataEngine& engine = [] () -> DataEngine& {
        DataEngine& e = fuzz_support::ownEngine();
        e.securitystaticlist = std::make_unique<SecurityStatic>();
        e.securitystaticlist->median = 2;
        e.securitystaticlist->code = "SZ000017";
        return e;
    }();
    if (size < 3)
        return 0;
    // Byte 0: data type and tag kind; byte 1: what is held first; byte 2: how much of it.
    const uint16_t type = kTypes[data[0] % kTypeCount];
    const uint8_t kind = data[0] >> 6;
    const uint8_t held = data[1];
    const size_t amount = data[2];
    if (held & 0x01) {
        engine.stk_kline.assign(amount, KLineItem {});
        for (size_t i = 0; i < amount; ++i) {
            engine.stk_kline[i].date = int(20250000 + i);
            engine.stk_kline[i].ktype = (held & 0x02) && i % 3 == 0 ? 8 : 7;
        }
        engine.requestDate = (held & 0x04) && amount ? int(20250000 + amount / 2) : 0;
    }
    if (held & 0x08) {
        engine.l2exbuysellinfo = std::make_unique<L2EXbuySellInfo>();
        engine.l2exbuysellinfo->L2Exbuyselllist.resize((held & 0x10) ? L2EXbuySellInfo::kSlots : amount % 25);
    }
    if (held & 0x20)
        engine.l2exbuysellinfo.reset();
    const size_t slots = engine.l2exbuysellinfo ? engine.l2exbuysellinfo->L2Exbuyselllist.size() : 0;
    // An intraday series' answer after a request of it, full or from the minutes held.
    if (held & 0x40)
        askFor(engine, type, (held & 0x80) != 0);
    fuzz_support::answerWith(engine, type, kind, data + 3, size - 3);
    if (size_t(engine.minddx_count) != engine.minddx_ddx.size() || size_t(engine.mindiffer_count) > engine.mindiffer_value.size())
        __builtin_trap();
    // The ten-level answer writes into the ladder it finds and never resizes it.
    if (engine.l2exbuysellinfo && engine.l2exbuysellinfo->L2Exbuyselllist.size() != slots)
        __builtin_trap();
    return 0;
}
