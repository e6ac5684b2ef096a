#pragma once

#include <optional>
#include <string>

namespace ui {
class NavigationController;
class View;
class ViewController;
enum class AnimationTransition;
}

// What screens and views ask of the market screen registry and of the application shell: open a
// screen by id, go back, look at the stack, and the shell's places reached from many screens.
// Screens reach the registry only through it, so they need not link the shell. The shell's
// registry installs itself when the shell creates it at launch; with none installed (a screen
// built alone) nothing opens and the stack is empty.
class ScreenNavigator {
public:
    using UserInfo = std::optional<int>;

    virtual ~ScreenNavigator() = default;

    virtual void switchCurView(int screen, UserInfo userInfo = std::nullopt) = 0;
    // For stepping between securities and turning the phone.
    virtual void switchCurView(int screen, UserInfo userInfo, bool animated) = 0;
    virtual bool isExistView(int screen) = 0;
    virtual void switchExistView(int screen) = 0;
    // None outside the stack.
    virtual ui::ViewController* getUIControllerByIndex(int index) = 0;
    virtual int getControllerCount() = 0;
    virtual void popView(bool animated) = 0;
    virtual bool popViewEx(bool animated, int screen) = 0;
    virtual void popToRootView() = 0;
    virtual void popToRootView(bool showBar) = 0;
    // The registry's screen of an id, to preset it before switching to it; none outside the table.
    virtual ui::ViewController* screenAt(int screen) const = 0;
    // The application's one navigation stack.
    virtual ui::NavigationController* NavController() const = 0;
    // The registry's isneedautoswitch: a looked-up security's static data is awaited to open its chart.
    virtual bool needAutoSwitch() const = 0;
    virtual void setNeedAutoSwitch(bool need) = 0;

    // Every toolbar of every market screen; ignored while a looked-up security is awaited.
    virtual void toolbarAction(int tag) = 0;
    // The trade menu when a session exists, else the saved account's session start, else the
    // mobile-number login.
    virtual void enterTrade() = 0;
    // Whether enterTrade would start a session with the selected saved account.
    virtual bool savedAccountStartsSession() = 0;
    // The browser screen on a news page with the given title; with popBack it returns to the
    // browser when it is on the stack.
    virtual void openNewsPage(const std::string& path, const std::string& title, bool popBack) = 0;
    // Ends the program as the application's termination does.
    virtual void applicationWillTerminate() = 0;

    static void switchViewAnimation(ui::View* view, ui::AnimationTransition transition);

    static void install(ScreenNavigator* navigator);
    static ScreenNavigator& current();
};
