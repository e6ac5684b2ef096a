/*
 * Gives screens one access point to the installed registry and a substitute that answers when
 * there is none. In the substitute, calls that would open or leave a screen write a log line,
 * while queries answer as for an empty stack. The view transition helper at the end works without
 * a registry.
 */
#include "Market/CustomClasses/ScreenNavigator.h"

#include "Core/Installed.h"
#include "Core/Log.h"
#include "UI/View.h"

namespace {

// No registry yet (or any more): the calls of a screen built alone go nowhere, said in the log.
class NoNavigator final : public ScreenNavigator {
public:
    // The user value is dropped and the log gets the screen id; calls that have no id or tag log
    // -1.
    void switchCurView(int screen, UserInfo) override { unheard("switchCurView", screen); }
    void switchCurView(int screen, UserInfo, bool) override { unheard("switchCurView", screen); }
    bool isExistView(int) override { return false; }
    void switchExistView(int screen) override { unheard("switchExistView", screen); }
    ui::ViewController* getUIControllerByIndex(int) override { return nullptr; }
    int getControllerCount() override { return 0; }
    void popView(bool) override { unheard("popView", -1); }
    bool popViewEx(bool, int) override { return false; }
    void popToRootView() override { unheard("popToRootView", -1); }
    void popToRootView(bool) override { unheard("popToRootView", -1); }
    // Null here means that a caller which presets a screen before switching to it has to check the
    // result.
    ui::ViewController* screenAt(int) const override { return nullptr; }
    ui::NavigationController* NavController() const override { return nullptr; }
    // The one state this class keeps: a flag set without a registry can be read back, though
    // nothing acts on it here.
    bool needAutoSwitch() const override { return m_needAutoSwitch; }
    void setNeedAutoSwitch(bool need) override { m_needAutoSwitch = need; }
    void toolbarAction(int tag) override { unheard("toolbarAction", tag); }
    void enterTrade() override { unheard("enterTrade", -1); }
    bool savedAccountStartsSession() override { return false; }
    void openNewsPage(const std::string&, const std::string&, bool) override { unheard("openNewsPage", -1); }
    void applicationWillTerminate() override { unheard("applicationWillTerminate", -1); }

private:
    static void unheard(const char* call, int value) { base::log::system("--no screen registry: %s %d--", call, value); }

    bool m_needAutoSwitch { false };
};

using InstalledNavigator = base::Installed<ScreenNavigator, NoNavigator>;

} // namespace

void ScreenNavigator::install(ScreenNavigator* navigator)
{
    InstalledNavigator::install(navigator);
}

ScreenNavigator& ScreenNavigator::current()
{
    return InstalledNavigator::current();
}

void ScreenNavigator::switchViewAnimation(ui::View* view, ui::AnimationTransition transition)
{
    // The settings belong to the block opened here and start to run at commitAnimations, so they
    // have to stay between the two calls.
    ui::View::beginAnimations("animationID");
    ui::View::setAnimationDuration(0.6);
    ui::View::setAnimationCurve(ui::AnimationCurve::EaseInOut);
    ui::View::setAnimationRepeatAutoreverses(false);
    ui::View::setAnimationTransition(transition, view, true);
    ui::View::commitAnimations();
}
