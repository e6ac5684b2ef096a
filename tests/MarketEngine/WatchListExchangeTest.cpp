#include "Market/DataProvider/DataEngine.h"
#include "tests/MarketEngine/FakeNet.h"
#include "tests/Support/MarketWire.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class WatchListExchange : public FakeNetEngineTest {
protected:
    void exchange(int operation) { engine.requestCrmSelfStock("vip", "vip888", 1, {}, operation); }
    void answerOf(int type)
    {
        // 1902's answer: refused, so nothing of the watch list moves; the others empty.
        const Bytes packet = answer(uint8_t(engine.__ctag & 0x3F), type, type == 1902 ? Bytes { 0 } : Bytes {});
        engine.procResponse(packet.data(), int(packet.size()), nullptr);
    }
};

// The watch-list exchange's answer names no operation: it is the oldest waiting one's. One whose
// answer can no longer come (passed over by the broker's later answers, or out on a connection
// that was cut) waits no more: the answer is the operation's that asked for it.
TEST_F(WatchListExchange, EachAnswerIsTheOperationsThatAskedForIt)
{
    const struct {
        const char* what;
        std::function<void()> first;  // the first exchange's road
    } cases[] = {
        { "answered in its turn", [this] { answerOf(1902); } },
        { "passed over: a later quote answered first", [this] {
             engine.requestDynamic("SH600103");
             answerOf(2203);
         } },
        { "its connection cut for another lost answer", [this] {
             engine.requestBuySell("SH600103");  // its answer lost
             engine.requestDynamic("SH600103");
             answerOf(2203);
             engine.requestBuySell("SH600103");
             answerOf(2204);
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exchange(1);
        c.first();
        base::RunLoop::main().runFor(3);
        exchange(2);
        answerOf(1902);
        EXPECT_EQ(engine.SEND1902COUNT, 2) << "the second exchange's answer";
    }
}

} // namespace
