// The account, start-up content, notice, open-fund and stock-pool answers through the
// dispatcher into their parse operations: no crash, no read past the payload, the fixed texts
// terminated and the held lists within their limits.
#include "Core/Log.h"
#include "Foundation/Paths.h"
#include "Market/DataProvider/DataEngine.h"
#include "fuzz/Support/EngineAnswer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t kTypes[] = { 2207, 2300, 2301, 2310, 2311, 2312, 2313, 2314, 2315, 2320, 2321, 2500,
                                2902, 2903, 2904, 2906, 2907, 2908, 2910, 2911, 2912, 2913, 2914, 2936,
                                2945, 2946, 2947, 2948, 2949, 2950, 2951, 2952, 2953, 2954 };
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DataEngine& engine = []() -> DataEngine& {
        char name[] = "/tmp/qel-fuzz-account-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        base::log::setSystemEnabled(false);
        fnd::Paths::setDocumentsFolder(name);
        static DataEngine e;
        fuzz_support::quieten(e);
        e.showPoolAlert = [](const std::string&, const std::string&) {};
        return e;
    }();
    if (size < 1)
        return 0;
    // Byte 0: data type and tag kind.
    const uint16_t type = kTypes[(data[0] & 0x3F) % kTypeCount];
    const uint8_t kind = data[0] >> 6;
    engine.nLoginStatus = 0;
    fuzz_support::answerWith(engine, type, kind, data + 1, size - 1);

    check(std::memchr(engine.homepagetext, 0, sizeof engine.homepagetext) != nullptr);
    check(std::memchr(engine.reg_username, 0, sizeof engine.reg_username) != nullptr);
    check(std::memchr(engine.reg_userpws, 0, sizeof engine.reg_userpws) != nullptr);
    check(std::memchr(engine.reg_mobilephone, 0, sizeof engine.reg_mobilephone) != nullptr);
    check(engine.selfselstocklist.size() <= 101 && engine.selfselstocklisttmp.size() <= 100);
    check(!engine.userpower || engine.userpower->powerlist.size() <= 64);
    // The appended list would grow without end under the fuzzer.
    if (engine.scrolltext.size() > 10000)
        engine.scrolltext.clear();
    return 0;
}
