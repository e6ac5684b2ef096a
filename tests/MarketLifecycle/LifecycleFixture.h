/*
 * Gives each test a newly built engine with its surroundings replaced: time, sockets, the user
 * data folder and the alert. The main run loop, the documents folder, the stub's records and the
 * receiving engine are process-wide, so SetUp puts them in a known state and TearDown detaches
 * them again. A test calls the engine, then uses drain or advance to run what was left on the
 * loop.
 */
#pragma once

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "Foundation/Paths.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/NetworkAlert.h"
#include "tests/Support/StubNet.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records what the engine does with its alert.
class RecordingAlert : public NetworkAlert {
public:
    struct Shown {
        std::string title;
        std::string message;
    };
    std::vector<Shown> shown;
    int dismissals { 0 };
    bool visible { false };

    void show(const std::string& title, const std::string& message) override
    {
        shown.push_back({ title, message });
        visible = true;
    }
    void dismiss() override
    {
        ++dismissals;
        visible = false;
    }
    bool isVisible() const override { return visible; }
    // What a user's tap does.
    void tap(int index)
    {
        // Hidden before the callback runs, so the handler finds the alert already closed.
        visible = false;
        if (onButton)
            onButton(*this, index);
    }
};

using LifecycleNet = StubNet;

// Documents in a fresh folder (the engine loads and saves its user data there), a manual clock,
// a fake socket layer and a recording alert.
struct LifecycleFixture : ::testing::Test {
    testing_support::TempDir documents;
    base::ManualClock clock;
    std::unique_ptr<DataEngine> owned;
    // Owned by the engine after SetUp; it dangles once owned is reset.
    RecordingAlert* alert { nullptr };

    DataEngine& engine() { return *owned; }

    void SetUp() override
    {
        fnd::Paths::setDocumentsFolder(documents.path());
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(clock);
        LifecycleNet::sent.clear();
        LifecycleNet::endCalls = 0;
        owned = std::make_unique<DataEngine>();
        owned->setNetSocketCalls(LifecycleNet::calls());
        owned->isCreatNewSockCtx = false;
        auto recording = std::make_unique<RecordingAlert>();
        alert = recording.get();
        owned->setNetworkAlert(std::move(recording));
        DataEngine::setReceivingEngine(owned.get());
    }

    void TearDown() override
    {
        // Cleared while the engine still exists, so the static receive entry is never left with a
        // destroyed one.
        DataEngine::setReceivingEngine(nullptr);
        owned.reset();
        base::RunLoop::main().reset();
        // The loop outlives this fixture and its manual clock, so it goes back to the shared one.
        base::RunLoop::main().setClock(base::SteadyClock::shared());
        fnd::Paths::setDocumentsFolder("");
    }

    void advance(double seconds) { base::RunLoop::main().runFor(seconds); }
    void drain()
    {
        while (base::RunLoop::main().runOnce()) {
        }
    }
};
