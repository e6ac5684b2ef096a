/*
 * Gives the list tests a fresh engine whose answers and requests stay inside the process. Packets
 * passed to deliver go to procResponse, and the engine's notices come back as names in the
 * listener's heard list. Requests go through the stub's socket calls into a static list, which
 * sent and onlyPayload read. The main run loop's clock and the documents folder are shared by the
 * process, so SetUp installs them before it builds the engine and TearDown replaces them.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"
#include "tests/Support/TempDir.h"
#include "Foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>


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
    // Easily confused with the next one: this notice stands for the trade list,
    // responseSecurityMinVal for the minute line.
    void responseSecurityMin(void*) override { heard.push_back("trades"); }
    void responseSecurityMinVal(void*) override { heard.push_back("minutes"); }
    void responseSecurityQuery(void*) override { heard.push_back("query"); }
};

using CapturedNet = StubNet;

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
        // The list outlives a test, so packets of an earlier one would break the count in
        // onlyPayload.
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
        // The main loop lives on after the fixture while the manual clock is a member of it, so
        // the loop must be given another clock first.
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        fnd::Paths::setDocumentsFolder("");
    }

    void deliver(const Bytes& packet) { engine->procResponse(packet.data(), int(packet.size()), nullptr); }
    const std::vector<Bytes>& sent() const { return CapturedNet::sent; }
    // The payload of the one packet sent, header checked.
    Bytes onlyPayload(int datatype, uint8_t tag) const
    {
        EXPECT_EQ(sent().size(), 1u);
        // EXPECT_EQ records a failure and goes on, so back() has to be kept from an empty list.
        if (sent().empty())
            return {};
        const Bytes& p = sent().back();
        EXPECT_EQ(p[0], tag);
        EXPECT_EQ(p[1] | (p[2] << 8), datatype);
        // The header takes 7 bytes and holds the payload length in bytes 5 and 6, low byte first:
        // a payload of 300 gives 0x2C, 0x01 and a packet of 307.
        EXPECT_EQ(size_t(p[5] | (p[6] << 8)), p.size() - 7);
        return Bytes(p.begin() + 7, p.end());
    }

    testing_support::TempDir folder;
    base::ManualClock clock { 1000.0 };
    std::unique_ptr<DataEngine> engine;
    ListListener listener;
};
