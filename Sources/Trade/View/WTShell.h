#pragma once

namespace ui {
class NavigationController;
class ViewController;
}

// What the trade screens need of the application shell: its one navigation stack, market
// screen 0 and the market registry's pop to the root. The application delegate installs it;
// without one, the stack is the key window's root controller and a pop to the root is plain.
class WTShell {
public:
    virtual ~WTShell() = default;
    virtual ui::NavigationController* NavController() = 0;
    // Market screen 0 (the home page).
    virtual ui::ViewController* marketHome() = 0;
    // QelViewControllerMgr::popToRootView: the market screens above the root let go of their
    // views, then the stack pops to its root without animation.
    virtual void popToRootView() = 0;

    static void install(WTShell* shell);
    static WTShell& current();
};
