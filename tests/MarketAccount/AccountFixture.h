/*
 * Gives tests a fresh engine with its network replaced by a recorder, so both directions of the
 * protocol can be checked in memory. Outgoing requests land in a static list, where the helpers
 * check their header and payload. Incoming packets are handed straight to the engine, and the
 * callbacks they cause are logged by name in the attached listener. The run loop, its clock, the
 * documents folder and the sent list are process-wide, so set-up prepares them before each test.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>


// Hears the answers of this family by name, in order.
struct AccountListener : DataEngineOberverInterface {
    // Grows through the whole test and is not cleared by deliver or expectRequests, so a test that
    // checks one answer at a time has to clear it in between.
    std::vector<std::string> heard;
    void note(const char* what) { heard.emplace_back(what); }
    void responseIndex(void*) override { note("index"); }
    void responseImageAd(void*) override { note("imagead"); }
    void responseUserReg(void* p) override { note("userreg"); userRegArg = p; }
    void responseValidReg(void* p) override { note("validreg"); validRegArg = p; }
    void responseMobilePhone(void*) override { note("mobilephone"); }
    void responseUserLevel(void*) override { note("userlevel"); }
    // The argument becomes part of the name, so a call with 2 is logged as "mobileselfsel2" and
    // one comparison covers both the callback and its value.
    void responseMobileSelfSel(int32_t k) override { heard.push_back("mobileselfsel" + std::to_string(k)); }
    void responseNameSelfSel(int32_t k) override { heard.push_back("nameselfsel" + std::to_string(k)); }
    void responseACCOUNTERR(void*) override { note("accounterr"); }
    void responseScrollText(void*) override { note("scrolltext"); }
    void responseHomePage(void*) override { note("homepage"); }
    void responseScrollWML(void*) override { note("scrollwml"); }
    void responseBulletin(void*) override { note("bulletin"); }
    void responsePrompt(void*) override { note("prompt"); }
    void responseLoginId(void*) override { note("loginid"); }
    void responseUITextInfo(void*) override { note("uitext"); }
    void responseNoData() override { note("nodata"); }
    void responseNewMobileLogin(void*) override { note("l2login"); }
    void responseSPoolConfig(void*) override { note("spoolconfig"); }
    void responseSPoolStockList(void*) override { note("spoolstocklist"); }
    void responseSPoolList(void*) override { note("spoollist"); }
    void responseSPoolNewer(void*) override { note("spoolnewer"); }
    void responseSPoolMessageNote(void*) override { note("spoolmsgnote"); }
    void responseOpenFundStockList(void*) override { note("fundstocklist"); }
    void responseOpenFundMemList(void*) override { note("fundmemlist"); }
    void responseOpenFundInfo(void*) override { note("fundinfo"); }
    void responseOpenFundTrend(void*) override { note("fundtrend"); }
    void responseOpenFundHolderStock(void*) override { note("fundhold"); }
    void responseOpenFundShares(void*) override { note("fundshares"); }
    void responseOpenFundStruct(void*) override { note("fundstruct"); }
    void responseOpenFundDetail(void*) override { note("funddetail"); }
    void responseOpenNewsList(void*) override { note("fundnewslist"); }
    void responseOpenNewsCentent(void*) override { note("fundnews"); }
    void responseRMBRate(void*) override { note("rmbrate"); }
    // The raw pointer as last passed, not owned. Null can mean either no call or a call with null;
    // heard tells the two apart.
    void* userRegArg { nullptr };
    void* validRegArg { nullptr };
};

// A socket layer that keeps what the engine sends.
using CapturedNet = StubNet;

// An engine of its own on a manual clock, in a documents folder of its own that starts empty
// (the engine's construction writes its defaults elsewhere). Answers go straight to the
// dispatcher.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::log::setSystemEnabled(false);
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        fnd::Paths::setDocumentsFolder(constructionDir.path());
        // Built while the folder is constructionDir, then switched to dir, so files written by the
        // constructor cannot be mistaken for ones a test caused.
        engine = std::make_unique<DataEngine>();
        fnd::Paths::setDocumentsFolder(dir.path());
        // The list is static and would otherwise still hold packets from an earlier test.
        CapturedNet::sent.clear();
        engine->setNetSocketCalls(CapturedNet::calls());
        engine->bInitStatus = false;
        engine->observer.attachObserver(&listener);
    }
    void TearDown() override
    {
        // Detached while both objects are alive: listener is declared after engine, so by member
        // order alone it would be destroyed first and leave the engine with a dangling observer.
        engine->observer.deatchObserver(&listener);
        engine.reset();
        base::RunLoop::main().reset();
        // The manual clock is a member and ends with the fixture, while the main run loop lives
        // on.
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        fnd::Paths::setDocumentsFolder("");
    }

    // Tag 0x3B: the engine's current request id, kind 0; kind k is (k << 6) | 0x3B.
    static uint8_t tag(int kind = 0) { return uint8_t((kind << 6) | 0x3B); }
    // Takes the whole packet, header included, so a test can also pass bytes that answer would not
    // build.
    void deliver(const Bytes& packet) { engine->procResponse(packet.data(), int(packet.size()), nullptr); }
    void deliver(int datatype, const Bytes& payload, int kind = 0) { deliver(answer(tag(kind), datatype, payload)); }

    // The last packet sent, its header checked: data type and tag kind; returns the payload.
    Bytes lastPayload(int datatype, int kind = 0)
    {
        // EXPECT with an early return, because gtest's ASSERT macros need a function returning
        // void. The empty result may equal an expected empty payload, but the failure is already
        // recorded.
        EXPECT_FALSE(CapturedNet::sent.empty());
        if (CapturedNet::sent.empty())
            return {};
        const Bytes& p = CapturedNet::sent.back();
        EXPECT_GE(p.size(), 7u);
        if (p.size() < 7)
            return {};
        // Low byte first: 0x2C then 0x01 is 0x012C, or 300.
        EXPECT_EQ(p[1] | (p[2] << 8), datatype);
        // The kind is the top two bits, so it ranges from 0 to 3: tag(2) is 0xBB, and 0xBB >> 6
        // gives 2. The low six bits are not compared.
        EXPECT_EQ(p[0] >> 6, kind);
        // Counts the payload without the 7 header bytes, so a 307-byte packet must state 300.
        // Bytes 3 and 4 are left unchecked.
        const size_t length = size_t(p[5] | (p[6] << 8));
        EXPECT_EQ(length, p.size() - 7);
        return Bytes(p.begin() + 7, p.end());
    }
    // Each case sends exactly one packet of its data type and tag kind, carrying its payload.
    struct RequestCase {
        const char* name;
        std::function<void(DataEngine&)> send;
        int datatype;
        Bytes payload;
        int kind = 0;
    };
    void expectRequests(std::span<const RequestCase> cases)
    {
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(c.name);
            CapturedNet::sent.clear();
            c.send(*engine);
            // A fatal failure leaves only this helper: the remaining cases are skipped, but the
            // calling test goes on unless it checks for it.
            ASSERT_EQ(CapturedNet::sent.size(), 1u);
            EXPECT_EQ(lastPayload(c.datatype, c.kind), c.payload);
        }
    }

    std::string file(const std::string& name) const { return dir.file(name); }
    fnd::plist::Value userInfo() const { return fnd::plist::readFile(file("user.plist")); }
    void writeUserInfo(const fnd::plist::Value& info) { ASSERT_TRUE(fnd::plist::writeFile(file("user.plist"), info)); }

    testing_support::TempDir constructionDir;
    testing_support::TempDir dir;
    base::ManualClock clock { 1000.0 };
    std::unique_ptr<DataEngine> engine;
    AccountListener listener;
};
