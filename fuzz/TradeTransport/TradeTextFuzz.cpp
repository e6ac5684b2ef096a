#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"

#include <string_view>

// Reply texts as a server could send them: the dispatcher (function number, failure texts, the
// login reply into the session head) and the paged and indexed row readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static TradeDataEngine engine;
    engine.ExplanFixString(text.data(), text.size(), nullptr);
    clearTradeSession();

    TradeRows rows;
    int total = 0;
    readPagedReply(text, total, rows);
    for (size_t i = 0; i < rows.size(); ++i)
        (void)rows.value(i, 1036);
    readIndexedReply(text, rows);
    (void)findTagValue(text, "21009=");
    return 0;
}
