// The whole market answer intake: arbitrary bytes in arbitrary receive chunks, notify codes in
// between, through framing, dispatch, expansion and broadcast, with observers that come and go.

#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "Market/Tech/KLineIndicators.h"
#include "tests/Support/StubNet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Detaches and re-attaches its partner on some callbacks, so broadcasts see the list change.
class Churner : public DataEngineOberverInterface {
public:
    DataEngineObserver* registry { nullptr };
    DataEngineOberverInterface* partner { nullptr };
    bool view { false };
    int calls { 0 };

    bool isKindOfViewBase() const override { return view; }
    void responseReport(void*) override { churn(); }
    void responseKline(void*) override { churn(); }
    void responseNoData() override { churn(); }
    void responseList(void*) override { churn(); }
    void responseStockRelInfo(void* marker) override { calls += *static_cast<const char*>(marker); }

private:
    void churn()
    {
        if (++calls % 2)
            registry->deatchObserver(partner);
        else
            registry->attachObserver(partner, false);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    DataEngine engine;
    KLineIndicators::install();  // K-line answers recompute the indicators, as in the program
    engine.setNetSocketCalls(StubNet::quiet());
    engine.isCreatNewSockCtx = false;
    engine.__ctag = data[0];
    DataEngine::setReceivingEngine(&engine);

    Churner a, b;
    a.registry = b.registry = &engine.observer;
    a.partner = &b;
    b.partner = &a;
    b.view = true;
    engine.observer.attachObserver(&a);
    engine.observer.attachObserver(&b);

    // Each step: a control byte, then a chunk of the size it names or a notify code.
    size_t at = 1;
    while (at < size) {
        const uint8_t control = data[at++];
        if (control >= 0xFA) {
            DataEngine::recvDataFunc(nullptr, control - 0xF9u); // 1 to 6: known codes and strangers
        } else {
            size_t chunk = control < 0xC0 ? control + 1u : (control - 0xBFu) * 512u;
            if (chunk > size - at)
                chunk = size - at;
            DataEngine::recvDataFunc(data + at, static_cast<uint32_t>(chunk));
            at += chunk;
        }
        if (control & 1)
            while (base::RunLoop::main().runOnce()) {
            }
    }
    while (base::RunLoop::main().runOnce()) {
    }
    DataEngine::setReceivingEngine(nullptr);
    base::RunLoop::main().reset();
    return 0;
}
