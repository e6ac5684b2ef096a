// K-line answers through the dispatcher against the requests out: full loads, history pages and
// refreshes asked in any order and answered by arbitrary bars, in any market's session, so the
// merges, the asking again and the matching of answers to requests meet every state.

#include "Market/DataProvider/DataEngine.h"
#include "fuzz/Support/EngineAnswer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct Market {
    const char* code;
    int market, type;
};
constexpr Market kMarkets[] = { { "SZ000858", 2, 3 }, { "HK00005", 3, 3 }, { "SFTF2612", 9, 17 },
                                { "IXAG2612", 4, 17 } };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    DataEngine& e = fuzz_support::ownEngine();
    const Market& m = kMarkets[data[0] % 4];
    e.securitystaticlist = std::make_unique<SecurityStatic>();
    e.securitystaticlist->code = m.code;
    e.securitystaticlist->market = m.market;
    e.securitystaticlist->type = m.type;
    e.requestKline(m.code, int8_t(1 + (data[0] >> 2) % 9), 0, 100);
    // Each step: a control byte; an answer takes the bytes its length byte names.
    size_t at = 1;
    while (at < size) {
        const uint8_t control = data[at++];
        switch (control & 3) {
        case 0: e.requestMargKline(0, control >> 2); break;
        case 1: e.requestMargKline(1, control >> 2); break;
        case 2: e.requestKline(m.code, int8_t(1 + (control >> 2) % 9), 0, 100); break;
        default: {
            size_t length = 0;
            if (at < size) {
                const size_t wanted = size_t(data[at++]) * 4;
                length = std::min(wanted, size - at);
            }
            fuzz_support::answerWith(e, 2944, uint8_t(control >> 6), data + at, length);
            at += length;
        }
        }
        const KLineItem* previous = nullptr;
        for (const KLineItem& bar : e.stk_kline) {
            if (bar.preKItem != previous)
                __builtin_trap();
            previous = &bar;
        }
        if (e.klineAnswersAwaited() > 64)
            __builtin_trap();
    }
    return 0;
}
