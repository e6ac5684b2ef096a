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

// Answers handed to the engine and the frames they cause, drawn at 2x from the host's window.
class Frames {
public:
    explicit Frames(ui::HeadlessHost& host) : m_host(host), m_frame(host.window().bounds().size, 2)
    {
        host.window().setScale(2);
    }

    // An answer under the tag of the engine's last request.
    static Bytes answerOf(int type, const Bytes& payload)
    {
        return answer(uint8_t(DataEngine::Instance().__ctag & 0x3F), type, payload);
    }
    static void take(const Bytes& packet)
    {
        DataEngine::Instance().procResponse(packet.data(), int(packet.size()), nullptr);
    }
    void draw()
    {
        m_host.window().displayIfNeeded();
        m_host.window().render(m_frame);
    }
    // The answers taken in one after the other, in turn, each followed by `then` and the frame.
    template <class Then>
    void takeAndDraw(benchmark::State& state, std::initializer_list<const Bytes*> pages, Then then)
    {
        auto page = pages.begin();
        for (auto _ : state) {
            take(**page);
            then();
            draw();
            if (++page == pages.end())
                page = pages.begin();
        }
    }
    void takeAndDraw(benchmark::State& state, std::initializer_list<const Bytes*> pages)
    {
        takeAndDraw(state, pages, [] {});
    }

private:
    ui::HeadlessHost& m_host;
    gfx::Context m_frame;
};

// A 320 x 480 window over the quiet engine with a list of a screen on it.
struct ListWindow {
    ui::HeadlessHost host;
    DataEngine& engine { quietEngine() };
    ViewBaseController screen;
    Frames frames { host };

    template <class List, class... Args>
    List* add(const gfx::Rect& rect, Args&&... args)
    {
        List* list =
            host.window().addSubview(ScrollTableListViewBase::create<List>(rect, &screen, std::forward<Args>(args)...));
        host.step();
        return list;
    }
};

} // namespace bench_support
