/*
 * Gives engine tests a closed world: a hand-driven clock, fakes that record what the engine tells
 * its observers, the network alert and the screen registry, and a reader for queued commands. The
 * run loop, the socket layer and the g_head buffers are shared by the whole process, so the
 * fixture resets them before each test and puts back the loop's clock afterwards. A test sends a
 * request, moves time with advance, then looks at the recorded lists or at queuedTexts.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradePacket.h"
#include "Trade/DataProvider/TradeSession.h"
#include "Trade/DataProvider/TradeText.h"
#include "Trade/DataProvider/WTDataEngineOberverInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace trade_engine_test {

// Texts are written with '|' for SOH.
inline std::string soh(std::string text)
{
    for (char& c : text)
        if (c == '|')
            c = '\x01';
    return text;
}

// Set engine before the first reply: functions grows on each responseC, but errors and lateReplies
// grow only while engine is set, and tests read errors[i] as the text that came with functions[i].
struct Recorder : WTDataEngineOberverInterface {
    void responseC(int function, void*) override
    {
        functions.push_back(function);
        if (engine) {
            errors.push_back(engine->Str21009);
            lateReplies.push_back(engine->lateReply);
        }
    }
    void responseD(int, void*) override { ++keyReplies; }
    TradeDataEngine* engine { nullptr };
    std::vector<int> functions;
    std::vector<std::string> errors;
    // The instruction given up on that each reply answered (engine->lateReply), 0 for none.
    std::vector<uint64_t> lateReplies;
    int keyReplies { 0 };
};

struct FakeAlert : NetworkAlert {
    void show(const std::string&, const std::string& message) override
    {
        visible = true;
        ++shown;
        messages.push_back(message);
    }
    void dismiss() override { visible = false; }
    bool isVisible() const override { return visible; }
    // Hides the alert before calling onButton, so that a callback which shows it again leaves it
    // visible; the other order would wipe out that show.
    void tapClose()
    {
        visible = false;
        if (onButton)
            onButton(*this, 0);
    }
    bool visible { false };
    int shown { 0 };
    std::vector<std::string> messages;
};

struct FakeRegistry : WTScreenRegistry {
    void switchCurView(int screen, void*) override { commands.push_back(screen); }
    std::vector<int> commands;
};

// Fills the session buffers as a login would have.
inline void fillSession(const char* token = "TOKEN")
{
    clearTradeSession();
    std::strcpy(g_head + head::token, token);
    std::strcpy(g_head + head::tag1205, "10");
    std::strcpy(g_head + head::tag1207, "7");
    std::strcpy(g_head + head::mobile, "13800138000");
    std::strcpy(g_head + head::branch, "0101");
    std::strcpy(g_head + head::account, "880001");
    std::strcpy(g_head + head::password, "135790");
}

// The engine on the manual clock without a socket thread: packets stay in its queue.
class EngineOnManualClock : public testing::Test {
protected:
    void SetUp() override
    {
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        WT_EndInstance();
        WT_ClearServerInfo();
        clearTradeSession();
        std::memset(TRADELOGIN, 0, sizeof TRADELOGIN);
        std::strcpy(PROTECTOR.row, "0");
        std::strcpy(PROTECTOR.minutes, "0");
        auto fake = std::make_unique<FakeAlert>();
        // The raw pointer is taken before the move, which empties the unique_ptr. The engine owns
        // the alert from then on, so alert is good only while the engine keeps it.
        alert = fake.get();
        engine.setNetworkAlert(std::move(fake));
        engine.screenRegistry = &registry;
        engine.observer.attachObserver(&recorder);
        recorder.engine = &engine;
        // A fixed session key, as if a key exchange had agreed on it.
        for (int i = 0; i < 16; ++i)
            engine.privatepws[i] = uint8_t(0x30 + i);
        engine.Judgekey = 1;
        engine.m_seq = 100;
    }
    void TearDown() override
    {
        // recorder is declared after engine and so is destroyed first; detaching here keeps the
        // engine from holding an observer that no longer exists.
        engine.observer.deatchObserver(&recorder);
        clearTradeSession();
        base::RunLoop::main().reset();
        // The main run loop outlives the fixture, so it must let go of the clock member before
        // that is destroyed.
        base::RunLoop::main().setClock(base::SteadyClock::shared());
    }

    void advance(double seconds) { base::RunLoop::main().runFor(seconds); }

    // The texts of the command packets waiting in the queue, opened with the session key.
    std::vector<std::string> queuedTexts()
    {
        std::vector<std::string> texts;
        std::vector<uint8_t> scratch;
        for (const WTDataBlock& block : engine.requestQueue) {
            std::string text;
            // Each block yields one entry and stays in the queue. A block with no body after its
            // header, or one that does not open under the session key, shows up as "<type N>",
            // with N taken from header byte 5, or 0 when the block has fewer than six bytes.
            if (block.data.size() > kCommPackHeaderSize
                && openCommand(block.data.data() + kCommPackHeaderSize, block.data.size() - kCommPackHeaderSize,
                               engine.privatepws, scratch, text))
                texts.push_back(text);
            else
                texts.push_back("<type " + std::to_string(block.data.size() > 5 ? block.data[5] : 0) + ">");
        }
        return texts;
    }

    base::ManualClock clock { 1000.0 };
    TradeDataEngine engine;
    FakeAlert* alert { nullptr };
    FakeRegistry registry;
    Recorder recorder;
};

} // namespace trade_engine_test
