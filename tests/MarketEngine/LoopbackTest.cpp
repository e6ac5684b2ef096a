#include "Core/RunLoop.h"
#include "Market/DataProvider/DataEngine.h"
#include "Socket/Socket.h"
#include "tests/MarketEngine/EngineRequest.h"
#include "tests/Support/Patience.h"
#include "tests/Support/ScriptedServer.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

void waitThreadEnd()
{
    EndInstance();
    WaitEndInstance(testing_support::kPatienceMs);
}

TEST(EngineLoopback, RequestsGoThroughTheSocketThreadToTheServer)
{
    testing_support::ScriptedServer server;
    ClearServerInfo();
    ASSERT_EQ(AddServerInfo("127.0.0.1", server.port()), 1);
    {
        DataEngine engine;
        engine.bInitStatus = false;
        Bytes single = request(2940, { 0x41 });
        engine.sendRequest(single.data(), int(single.size()));
        EXPECT_STREQ(engine.serverAddr, "127.0.0.1");
        EXPECT_EQ(engine.serverPort, server.port());

        engine.cur_sessionid = 0x0807060504030201ULL;
        engine.beginGroupPack();
        for (int type : { 2939, 2940, 2942 }) {
            Bytes member = request(type);
            engine.sendRequest(member.data(), int(member.size()));
        }
        engine.endGroupPack();

        const Bytes expected {
            0x7B, 0x7C, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x41,
            0x7B, 0x6D, 0x0B, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
            0x3C, 0x7B, 0x0B, 0x00, 0x00, 0x00, 0x00,
            0x3C, 0x7C, 0x0B, 0x00, 0x00, 0x00, 0x00,
            0x3C, 0x7E, 0x0B, 0x00, 0x00, 0x00, 0x00,
        };
        ASSERT_TRUE(server.waitForBytes(expected.size(), testing_support::kPatienceSeconds));
        EXPECT_EQ(server.received(), expected);
        EXPECT_EQ(server.acceptCount(), 1);
        waitThreadEnd();
    }
    ClearServerInfo();
    base::RunLoop::main().reset();
}

} // namespace
