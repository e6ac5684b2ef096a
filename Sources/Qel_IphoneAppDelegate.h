#pragma once

#include "UI/Application.h"

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
class ViewController;
class Window;
}

class QelTradeShell;

// The application delegate: holds the window and the one navigation controller on which both
// screen registries push and pop. The start-up sequence runs from its launch handler.
//
// For the shell: openFirstScreen() is start-up's last step; it tells onFirstScreenShown.
class Qel_IphoneAppDelegate : public ui::ApplicationDelegate {
public:
    // The window is the host's.
    explicit Qel_IphoneAppDelegate(ui::Window& window);
    ~Qel_IphoneAppDelegate() override;
    Qel_IphoneAppDelegate(const Qel_IphoneAppDelegate&) = delete;
    Qel_IphoneAppDelegate& operator=(const Qel_IphoneAppDelegate&) = delete;

    // The application's delegate, when it is this class.
    static Qel_IphoneAppDelegate* shared();

    ui::Window& window() const { return m_window; }
    // None until the first screen is shown.
    ui::NavigationController* NavController() const { return m_navigation.get(); }

    void applicationDidFinishLaunching(ui::Application& application) override;

    // The market registry (every screen made), the navigation controller on market screen 0 in
    // the window, then onFirstScreenShown.
    void openFirstScreen();
    std::function<void()> onFirstScreenShown;

private:
    ui::Window& m_window;
    std::unique_ptr<ui::NavigationController> m_navigation;
    std::unique_ptr<QelTradeShell> m_tradeShell;
};
