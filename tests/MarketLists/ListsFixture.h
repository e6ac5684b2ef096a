#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "tests/Support/TempDir.h"
#include "Foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& b, int v) { b.push_back(uint8_t(v)); }
inline void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
inline void putString(Bytes& b, const std::string& s)
{
    put16(b, int(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// An answer packet: tag, data type, attribute byte 3, byte 4 zero, payload length, payload.
inline Bytes answer(uint8_t tag, int datatype, const Bytes& payload, uint8_t attribute = 0)
{
    Bytes p { tag, uint8_t(datatype), uint8_t(datatype >> 8), attribute, 0 };
    put16(p, int(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

// Hears the answers of the list family, in order.
struct ListListener : DataEngineOberverInterface {
    std::vector<std::string> heard;
    std::vector<int> outcomes;
    void responseSelfSelOperation(int32_t v) override { outcomes.push_back(v); }
    void responseList(void*) override { heard.push_back("list"); }
    void responsePlaneList(void*) override { heard.push_back("plane"); }
    void responseSelfStock(void*) override { heard.push_back("selfstock"); }
    void responseNoData() override { heard.push_back("nodata"); }
    void responseCrmSelfStock(void*) override { heard.push_back("crm"); }
    void responseComPws(void*) override { heard.push_back("compws"); }
    void responseComService(void*) override { heard.push_back("comservice"); }
    void responseDelegateInfo(void*) override { heard.push_back("delegate"); }
    void responseKeyQuery(void*) override { heard.push_back("keyquery"); }
    void responseProductCategroy(void*) override { heard.push_back("category"); }
    void responseProductList(void*) override { heard.push_back("product"); }
    void responseSecurityStatic(void*) override { heard.push_back("static"); }
    void responseSecurityDynamic(void*) override { heard.push_back("dynamic"); }
    void responseSecurityMin(void*) override { heard.push_back("trades"); }
    void responseSecurityMinVal(void*) override { heard.push_back("minutes"); }
    void responseSecurityQuery(void*) override { heard.push_back("query"); }
};

// A socket layer that keeps what the engine sends, one entry per write.
struct CapturedNet {
    static inline std::vector<Bytes> sent;
    static NetSocketCalls calls()
    {
        NetSocketCalls c {};
        c.InitialInstance = [](const char*, uint16_t, NetCallback, uint8_t) { return 1; };
        c.EndInstance = [] {};
        c.SendNetAsk = [](const uint8_t* data, int size) {
            sent.emplace_back(data, data + size);
            return 1;
        };
        c.CancleNetData = [] {};
        c.getAskNum = [] { return 0; };
        c.getThreadStatus = []() -> uint8_t { return 1; };
        c.getServerAddr = [] { return std::string(); };
        c.getServerPort = []() -> uint16_t { return 0; };
        c.pauseMs = [](int) {};
        return c;
    }
};

// An engine of its own on a manual clock in a documents folder of its own; answers go straight
// to the dispatcher. Its request id is 0x3B: tags 0x3B, 0x7B, 0xBB and 0xFB are current answers
// of the kinds 0 to 3.
class ListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fnd::Paths::setDocumentsFolder(folder.path());
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        CapturedNet::sent.clear();
        engine = std::make_unique<DataEngine>();
        engine->setNetSocketCalls(CapturedNet::calls());
        engine->bInitStatus = false;
        engine->__ctag = 0x3B;
        engine->observer.attachObserver(&listener);
    }
    void TearDown() override
    {
        engine->observer.deatchObserver(&listener);
        engine.reset();
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        fnd::Paths::setDocumentsFolder("");
    }

    void deliver(const Bytes& packet) { engine->procResponse(packet.data(), int(packet.size()), nullptr); }
    const std::vector<Bytes>& sent() const { return CapturedNet::sent; }
    // The payload of the one packet sent, header checked.
    Bytes onlyPayload(int datatype, uint8_t tag) const
    {
        EXPECT_EQ(sent().size(), 1u);
        if (sent().empty())
            return {};
        const Bytes& p = sent().back();
        EXPECT_EQ(p[0], tag);
        EXPECT_EQ(p[1] | (p[2] << 8), datatype);
        EXPECT_EQ(size_t(p[5] | (p[6] << 8)), p.size() - 7);
        return Bytes(p.begin() + 7, p.end());
    }

    testing_support::TempDir folder;
    base::ManualClock clock { 1000.0 };
    std::unique_ptr<DataEngine> engine;
    ListListener listener;
};
