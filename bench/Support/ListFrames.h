#pragma once

#include "Graphics/Context.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/ScrollTableListViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Window.h"
#include "tests/Support/MarketWire.h"
#include "tests/Support/StubNet.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

namespace bench_support {

// The market engine past start-up with its socket calls stubbed: answers go straight to the views.
inline DataEngine& quietEngine()
{
    DataEngine& engine = DataEngine::Instance();
    engine.setNetSocketCalls(StubNet::quiet());
    engine.bInitStatus = false;
    return engine;
}

// A 320 x 480 window at 2x over the quiet engine, with a list of a screen on it.
struct ListWindow {
    ui::HeadlessHost host;
    DataEngine& engine { quietEngine() };
    ViewBaseController screen;
    gfx::Context frame;

    ListWindow() : frame(host.window().bounds().size, 2) { host.window().setScale(2); }

    template <class List, class... Args>
    List* add(const gfx::Rect& rect, Args&&... args)
    {
        List* list =
            host.window().addSubview(ScrollTableListViewBase::create<List>(rect, &screen, std::forward<Args>(args)...));
        host.step();
        return list;
    }
    // An answer under the tag of the engine's last request.
    Bytes answerOf(int type, const Bytes& payload) const
    {
        return answer(uint8_t(engine.__ctag & 0x3F), uint16_t(type), payload);
    }
    void take(const Bytes& packet) { engine.procResponse(packet.data(), int(packet.size()), nullptr); }
    // The frame the last change causes.
    void draw()
    {
        host.window().displayIfNeeded();
        host.window().render(frame);
    }
    // The answers taken in one after the other, in turn, each followed by the frame it causes.
    void takeAndDraw(benchmark::State& state, std::initializer_list<const Bytes*> pages)
    {
        auto page = pages.begin();
        for (auto _ : state) {
            take(**page);
            draw();
            if (++page == pages.end())
                page = pages.begin();
        }
    }
};

} // namespace bench_support
