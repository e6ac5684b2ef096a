// The list, watch-list, broker, product and security answers (1001, 1902 to 1904, 2000, 2937 to
// 2943, 2955 of every tag kind) through the dispatcher into their parse operations, over held
// lists, sector rows, trade windows and minute series of any size; every category tree is
// walked as the category menu walks it.

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/ProductCategories.h"
#include "fuzz/Support/EngineAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kTypes[] = { 1001, 1902, 1903, 1904, 2000, 2937, 2938, 2939, 2940, 2941, 2942, 2943, 2955, 2955, 2955, 2955 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataEngine& engine = fuzz_support::ownEngine();
    if (size < 3)
        return 0;
    // Byte 0: data type and tag kind; byte 1: what is held before; byte 2: sizes.
    const uint8_t control = data[0];
    const uint16_t type = kTypes[control & 0x0F];
    const uint8_t kind = (control >> 4) & 0x03;
    const uint8_t held = data[1];
    if (held & 1) {
        engine.stocklistlist.resize(data[2] % 40);
        engine.parentPlantItemIndex = int(data[2] % 45) - 2;
    }
    if (held & 2)
        engine.mintradelistex.resize(data[2] % 30);
    if (held & 4) {
        engine.securityminvallist = std::make_unique<SecurityMinVal>();
        engine.securityminvallist->minvallist.resize(data[2] % 250);
    } else if (held & 8) {
        engine.securityminvallist.reset();
    }
    if (held & 16)
        engine.selfselstocklist.assign(data[2] % 120, "SH600000");
    if (held & 32)
        engine.requestCrmSelfStock("u", "p", 0, {}, held >> 6);
    // The addresses are read only while asked for.
    if (type == 1001) {
        engine.pendingDelegateAddress = int16_t(0);
        engine.pendingDelegateAddressSince = base::RunLoop::main().now();
    }
    fuzz_support::answerWith(engine, type, kind, data + 3, size - 3);
    // Nothing grows past what a payload can say.
    if (engine.mintradelistex.size() > 40000 || engine.planklist.size() > 40000 || engine.stocklistlist.size() > 40000
        || engine.responseselfsellist.size() > 40000 || engine.responsehistorylist.size() > 40000
        || (engine.securityminvallist && engine.securityminvallist->minvallist.size() > 100000))
        __builtin_trap();
    if (type == 2937) {
        const std::vector<std::string> titles = productcategories::categories(engine.dicProductCategory);
        for (const std::string& title : titles)
            if (auto opening = productcategories::open(engine.dicProductCategory, title, titles.size());
                opening && opening->classNames.size() != opening->classIds.size())
                __builtin_trap();
    }
    // Lists by code keep appending pages; start over now and then.
    if (engine.responseselfsellist.size() > 20000)
        engine.responseselfsellist.clear();
    if (engine.responsehistorylist.size() > 20000)
        engine.responsehistorylist.clear();
    if (engine.planklist.size() > 20000)
        engine.planklist.clear();
    return 0;
}
