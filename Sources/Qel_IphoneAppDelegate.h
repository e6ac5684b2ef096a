#pragma once

#include "Core/Timer.h"
#include "Market/View/MainBGView.h"
#include "UI/AlertView.h"
#include "UI/Application.h"
#include "UI/NavigationController.h"
#include "UI/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Label;
class ProgressView;
class View;
class Window;
} // namespace ui

class QelTradeShell;

// The application delegate: brings the program up behind its progress screen, opens the first
// screen, shows the upgrade alert or the announcement, and reacts to activation and exit. It
// holds the window's one navigation stack, on which both screen registries push. The start-up
// step and flags (progFlag, bInit, bAnnouncement) are the market engine's fields, written by
// the engine and the start-up view and read here.
class Qel_IphoneAppDelegate : public ui::ApplicationDelegate,
                              public ui::AlertViewDelegate,
                              public ui::NavigationControllerDelegate,
                              public MainBGViewOwner {
public:
    // The window is the host's.
    explicit Qel_IphoneAppDelegate(ui::Window& window);
    ~Qel_IphoneAppDelegate() override;
    Qel_IphoneAppDelegate(const Qel_IphoneAppDelegate&) = delete;
    Qel_IphoneAppDelegate& operator=(const Qel_IphoneAppDelegate&) = delete;

    // The platform application's delegate, when it is this class.
    static Qel_IphoneAppDelegate* shared();

    void applicationDidFinishLaunching(ui::Application& application) override;
    // The start's first request (the dispatch server's list), made once: the program makes it
    // before its remaining start-up checks, the launch when nobody has.
    void sendFirstRequest();
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillResignActive(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;

    void progressRun();
    void dspADImage();
    void showHomeView();
    void showDelayShowInfo();
    void delayShowInfo(const std::string& notice);
    void changeView();
    // Ends the progress screen at once and opens the first screen, without the start-up alerts
    // (tests and tools that do not run start-up).
    void openFirstScreen();
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Logs each screen that opens (the demo follows the program by it).
    void willShowViewController(ui::NavigationController& navigation, ui::ViewController& controller,
                                bool animated) override;

    void setNews(const std::string& text) override { news = text; }
    void requestInitInfoAgain(int step) override;

    ui::Window& window() const { return m_window; }
    ui::NavigationController* NavController() const { return m_NavController.get(); }
    // Told once the first screen is in place (the --screen option opens its screen then).
    std::function<void()> onFirstScreenShown;

    std::string news;
    bool bShowAD { true };
    // Taken as the keypad's Done takes a shown code, once the first screen is shown (a developer
    // option): an access or function code opens its screen, a security code its chart.
    std::string lookupCode;

    // What ends the process after the termination step (the program's orderly exit).
    std::function<void()> endProgram;
    // The resignation's closing wait; tests keep time on their own clock.
    std::function<void(int milliseconds)> pauseMs;

    // The progress screen's widgets while they are shown (tests read them).
    ui::View* welcomeV { nullptr };
    MainBGView* underView { nullptr };
    ui::ProgressView* progV { nullptr };
    ui::Label* progTip { nullptr };
    ui::ActivityIndicatorView* activityView { nullptr };
    ui::AlertView* alertUpgrade { nullptr };

private:
    void finishAlerts();
    void removeProgressWidgets();
    void installNavController(ui::ViewController* root);
    void removeWelcome();
    bool opensTheLaunchStack() const;
    void prepareFirstScreen();

    ui::Window& m_window;
    std::unique_ptr<ui::NavigationController> m_NavController;
    std::unique_ptr<QelTradeShell> m_tradeShell;
    // The start-up view stays on the market observer list after it leaves the screen.
    ui::ViewPtr m_keptUnderView;
    base::TimerHandle progTimer;
    base::TimerHandle m_delayTimer;
    base::TimerHandle m_prepareTimer;
    bool m_terminated { false };
    bool m_firstRequestSent { false };
    bool m_toldSavedPasswordUnreadable { false };
};
