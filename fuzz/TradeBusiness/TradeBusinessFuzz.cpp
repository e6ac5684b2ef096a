#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"

#include <string>
#include <string_view>

// Reply fields of every business function as a server could send them, through the dispatcher,
// with and without column dictionaries and under each request type that changes the layout;
// then the amount formatting over the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr int kReplies[] = {
        11103, 11105, 11111, 11115, 11117, 12021, 11133, 11135, 11137, 11141, 11143, 11147, 11149,
        11151, 12073, 12075, 11901, 11903, 11905, 11915, 11919, 12019, 12053, 11925, 11907, 11909,
        11913, 11917, 11927, 11131, 11123, 11125, 11127, 12093, 12095, 12097, 12099, 12101,
    };
    if (size < 1)
        return 0;
    static TradeDataEngine engine;
    uint8_t choice = data[0];
    std::string_view fields(reinterpret_cast<const char*>(data) + 1, size - 1);
    int function = kReplies[choice % std::size(kReplies)];
    engine.TYPE11924 = (choice & 0x40) ? 1 : 0;
    engine.SFundCodeType = (choice & 0x40) ? 7 : 0;
    for (auto& dictionary : engine.columnDictionaries)
        dictionary.Headers.assign((choice & 0x80) ? 1 : 0, "x");

    std::string reply = "8=QEL1.0\x01" "21004=" + std::to_string(function) + "\x01";
    reply.append(fields);
    engine.ExplanFixString(reply.data(), reply.size(), nullptr);
    (void)TradeDataEngine::getAmountString(fields.substr(0, 64));
    clearTradeSession();
    return 0;
}
