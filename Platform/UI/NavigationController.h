#pragma once

#include "UI/NavigationBar.h"
#include "UI/ViewController.h"

#include <cstdint>
#include <vector>

namespace ui {

class NavigationController;

// Told before a controller becomes the top of the stack.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigation, ViewController& controller, bool animated)
    {
        (void)navigation, (void)controller, (void)animated;
    }
};

// The one stack of screens. Controllers are not owned. Only the outgoing top gets
// will/did-disappear and only the new top will/did-appear, whatever the stack change.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;
    // How many transitions started by ending one another are ended before a new one begins.
    static constexpr int kSettleRounds = 16;

    explicit NavigationController(ViewController* root = nullptr);
    ~NavigationController() override;

    // Refused (with a log line) for a controller already on the stack.
    bool pushViewController(ViewController* controller, bool animated);
    ViewController* popViewControllerAnimated(bool animated);
    std::vector<ViewController*> popToViewController(ViewController* controller, bool animated);
    std::vector<ViewController*> popToRootViewControllerAnimated(bool animated);
    void setViewControllers(std::vector<ViewController*> controllers, bool animated = false);
    const std::vector<ViewController*>& viewControllers() const { return m_stack; }
    ViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }

    void setDelegate(NavigationControllerDelegate* delegate) { m_delegate = delegate; }
    NavigationControllerDelegate* delegate() const { return m_delegate; }

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The frame the top controller's view gets.
    Rect contentFrame();

    // While held, and while screens slide, the bar takes no taps: a tap meant for the screen
    // that leaves would land on the one that comes.
    void holdBar(bool held);
    bool isBarHeld() const { return m_barHeld; }

    bool isTransitioning() const { return m_transition.active; }
    // Ends a running push or pop at once (did-appear and did-disappear included).
    void finishTransition();
    // Ends the running transition and any that ending it starts. Every change of the stack does
    // so first, so each will-disappear is followed by its did-disappear.
    void settleTransitions();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    bool showsInInterfaceOrientation(int orientation) const override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;

protected:
    void loadView() override;

private:
    friend class ViewController;
    void controllerGone(ViewController* controller);
    void transition(std::vector<ViewController*> stack, bool animated, int direction);
    void completeTransition(uint64_t id);
    void updateBar();
    void updateBarTaps();
    void layout();
    // The window's root: its view is the interface the device turns.
    bool isWindowRoot() const;

    class Container;
    std::vector<ViewController*> m_stack;
    // Weak: the container may go with a window while this controller lives on.
    Weak<NavigationBar> m_bar;
    Weak<View> m_content;
    Weak<View> m_container;
    bool m_barHidden { false };
    bool m_barHeld { false };
    NavigationControllerDelegate* m_delegate { nullptr };
    struct Transition {
        bool active { false };
        uint64_t id { 0 };
        bool animated { false };
        Weak<ViewController> from;
        Weak<ViewController> to;
    } m_transition;
};

} // namespace ui
