#pragma once

#include "Core/RunLoop.h"
#include "Foundation/Paths.h"
#include "Hosts/HeadlessHost.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/SubscriberLoginC.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/AlertView.h"
#include "UI/TextField.h"
#include "tests/Support/Patience.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace testing_support {

// The whole program on a headless window in real time, in a child process of a test, on its own
// documents folder and against qel-sim's dispatch port: started as a user starts it, and driven
// as a user drives it.
class DrivenProgram {
public:
    DrivenProgram(const std::string& documents, int dispatch)
    {
        fnd::Paths::setDocumentsFolder(documents);
        setenv("QEL_DISPATCH", ("127.0.0.1:" + std::to_string(dispatch)).c_str(), 1);
        host.setInstantAnimations(true);
    }

protected:
    // Launched to the home screen, its notices closed: empty, or what went wrong.
    std::string launch()
    {
        app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
        host.launch(app.get());
        if (!until([&] { return !app->welcomeV && top() == registry().view_array[screens::kHome]; },
                   2 * kPatienceSeconds))
            return "the start did not reach the home screen";
        until([&] {
            closeAlerts();
            return host.alerts().empty();
        });
        return {};
    }
    // The subscriber login screen on top, opened as the settings' account rows open it.
    SubscriberLoginC& loginScreen()
    {
        auto& screen = dynamic_cast<SubscriberLoginC&>(*registry().view_array[screens::kSubscriberLogin]);
        if (top() != &screen) {
            registry().switchCurView(screens::kSubscriberLogin);
            host.finishAnimations();
        }
        return screen;
    }
    void type(ui::TextField* field, const std::string& text)
    {
        field->setText("");
        host.tap(field);
        host.typeText(text);
    }
    bool until(const std::function<bool()>& done, double seconds = kPatienceSeconds)
    {
        return base::RunLoop::main().runUntil(
            [&] {
                host.finishAnimations();
                return done();
            },
            seconds);
    }
    // The alert saying `message` (the last one shown), its "返回", and back to the home screen:
    // empty, or what went wrong.
    std::string refusalBackHome(const std::string& message)
    {
        if (!until([&] {
                const auto alerts = host.alerts();
                return !alerts.empty() && alerts.back().message == message;
            }))
            return "\"" + message + "\" was not shown";
        if (!host.pressAlertButton("返回"))
            return "no 返回 on \"" + message + "\"";
        registry().popToRootView();
        if (!until([&] { return top() == registry().view_array[screens::kHome] && host.alerts().empty(); }))
            return "the home screen did not come back";
        return {};
    }
    static void closeAlerts()
    {
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
    }
    static QelViewControllerMgr& registry() { return QelViewControllerMgr::Instance(); }
    static DataEngine& engine() { return DataEngine::Instance(); }
    ui::ViewController* top() { return host.topViewController(); }

    ui::HeadlessHost host { ui::HeadlessHost::Time::Real };
    std::unique_ptr<Qel_IphoneAppDelegate> app;
};

} // namespace testing_support
