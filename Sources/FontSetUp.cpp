#include "FontSetUp.h"

#include "Core/RunLoop.h"
#include "Core/ThreadFailure.h"
#include "Core/ThreadStart.h"
#include "Graphics/Font.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/Application.h"

#include <chrono>
#include <string>

std::function<bool()> FontSetUp::defaultSetUp()
{
    return &gfx::Font::prepareFonts;
}

FontSetUp::FontSetUp(std::function<bool()> setUp)
    : m_work(std::make_shared<Work>(Work { std::move(setUp), {} })), m_verdict(m_work->verdict.get_future())
{
    std::string why;
    m_thread = base::startThread(
        [work = m_work] {
            // Memory the set-up could not have is handed over (the start ends with it): its
            // verdict is still given, so that nobody waits for it.
            bool ready = false;
            base::guardWork([&] { ready = work->setUp(); });
            work->verdict.set_value(ready);
            // After the verdict: the loop waiting on over() takes it when woken.
            base::RunLoop::main().post([] {});
        },
        "qel-fonts", why);
}

FontSetUp::~FontSetUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool FontSetUp::over() const
{
    return m_givenUp || !m_thread.joinable() || m_verdict.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool FontSetUp::ready()
{
    if (m_givenUp)
        return false;
    if (m_thread.joinable())
        return m_verdict.get();
    if (!m_madeHere)
        m_madeHere = m_work->setUp();
    return *m_madeHere;
}

void FontSetUp::giveUp()
{
    if (m_thread.joinable() && m_verdict.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        m_thread.detach();
    m_givenUp = true;
}

bool launchBesideFonts(Qel_IphoneAppDelegate& app, FontSetUp& fonts, double bound)
{
    // Out before anything else: its answer is on its way while the views are made.
    app.sendFirstRequest();
    ui::Application& application = ui::Application::Instance();
    application.setDelegate(&app);
    application.launch();
    // Answers only: timers and the display pass (the first layout, which needs the fonts) wait.
    base::RunLoop& loop = base::RunLoop::main();
    const double deadline = loop.now() + bound;
    if (!loop.runPostsUntil([&fonts] { return fonts.over(); }, deadline) && loop.now() >= deadline) {
        fonts.giveUp();
        return false;
    }
    return fonts.ready();
}
