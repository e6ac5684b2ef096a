/*
 * Keeps a stack of view controllers and shows the last one's view in a content area under a bar. A
 * stack change first settles the running transition, builds the new stack as a separate vector and
 * hands it to transition(), which swaps the stacks, refreshes the bar, calls the will-hooks and
 * moves the views. completeTransition() then takes the old view out and calls the did-hooks. Each
 * transition has an id, by which a late animation callback, or a call whose hook started another
 * transition, finds that it is no longer the current one.
 */
#include "UI/NavigationController.h"

#include "Core/Log.h"
#include "UI/Animator.h"
#include "UI/Application.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "UI/Window.h"

#include <algorithm>

namespace ui {

// Passes each layout pass on to the controller, which sets the frames of bar and content by hand;
// loadView() turns autoresizing off for that reason.
class NavigationController::Container : public View {
public:
    Container(const Rect& frame, NavigationController& owner) : View(frame), m_owner(&owner) {}
    // The view may outlive its controller inside a window.
    void ownerGone() { m_owner = nullptr; }

protected:
    void layoutSubviews() override
    {
        if (m_owner)
            m_owner->layout();
    }

private:
    NavigationController* m_owner;
};

NavigationController::NavigationController(ViewController* root)
{
    // Runs transition() and the root's hooks inside the constructor, so overrides in a class
    // derived from this one are not reached yet.
    if (root)
        setViewControllers({ root }, false);
}

NavigationController::~NavigationController()
{
    if (auto* container = dynamic_cast<Container*>(m_container.get()))
        container->ownerGone();
    // The back action captures this, so it must go before the controller does: the bar may live on
    // with the container.
    if (m_bar)
        m_bar->setBackAction(nullptr);
    // The controllers outlive the stack: each view shown here goes back to its controller, as
    // a pop gives it back, so that no controller is left pointing into views freed with the
    // container (a transition may be showing two).
    if (m_content)
        for (View* shown : m_content->subviews())
            if (ViewController* controller = shown->viewController())
                controller->removeViewFromSuperview();
    // pushViewController() and setViewControllers() follow this link to detach a controller from
    // its former stack; left set, it would lead to a freed object.
    for (ViewController* controller : m_stack)
        controller->m_navigation = nullptr;
    m_stack.clear();
}

void NavigationController::loadView()
{
    auto container = std::make_unique<Container>(Screen::applicationFrame(), *this);
    container->setBackgroundColor(Color::black());
    container->setAutoresizesSubviews(false);
    Rect b = container->bounds();
    auto content = std::make_unique<View>(Rect { 0, Screen::kNavigationBarHeight, b.width(), b.height() - Screen::kNavigationBarHeight });
    // During a slide one screen stands a full width to the side; clipping hides what lies outside
    // the content area.
    content->setClipsToBounds(true);
    m_content = container->addSubview(std::move(content));
    auto bar = std::make_unique<NavigationBar>(Rect { 0, 0, b.width(), Screen::kNavigationBarHeight });
    m_bar = container->addSubview(std::move(bar));
    m_bar->setBackAction([this] { popViewControllerAnimated(true); });
    // Taken before the move below, which leaves the local pointer empty.
    m_container = static_cast<View*>(container.get());
    setView(std::move(container));
}

NavigationBar* NavigationController::navigationBar()
{
    view();
    return m_bar.get();
}

// In the content's own coordinates, so the origin is 0, 0 whether or not the bar is hidden.
Rect NavigationController::contentFrame()
{
    view();
    return { 0, 0, m_content->bounds().width(), m_content->bounds().height() };
}

void NavigationController::layout()
{
    if (!m_content)
        return;
    Rect b = view()->bounds();
    // A hidden bar keeps its full frame and is only hidden; the content moves up to 0 and grows by
    // the bar's height.
    double barHeight = m_barHidden ? 0 : Screen::kNavigationBarHeight;
    m_bar->setFrame({ 0, 0, b.width(), Screen::kNavigationBarHeight });
    m_bar->setHidden(m_barHidden);
    m_content->setFrame({ 0, barHeight, b.width(), b.height() - barHeight });
    // While screens slide their positions belong to the animation, and a frame set here would pull
    // the top one home early. completeTransition() sets the frame at the end.
    if (!m_transition.active)
        if (ViewController* top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == m_content)
            top->view()->setFrame(contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    // loadView() builds the frames for a visible bar, so the layout must follow it to apply the
    // new state.
    view();
    layout();
}

bool NavigationController::pushViewController(ViewController* controller, bool animated)
{
    if (!controller)
        return false;
    // Settling calls did-hooks that may push or pop, so it comes before the stack is examined.
    settleTransitions();
    if (std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) {
        base::log::system("push refused: the controller is already on the navigation stack");
        return false;
    }
    // A controller is on one stack at a time: the former one drops it before this one takes it.
    if (controller->m_navigation && controller->m_navigation != this)
        controller->m_navigation->controllerGone(controller);
    // The back button reads the title beneath as it is now.
    if (ViewController* top = topViewController())
        controller->navigationItem().m_backTitle = top->navigationItem().title();
    // A copy, because transition() compares the old m_stack with the new one to find which
    // controllers leave.
    std::vector<ViewController*> stack = m_stack;
    stack.push_back(controller);
    transition(std::move(stack), animated, 1);
    return true;
}

ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    settleTransitions();
    // The last controller is not popped; null tells the caller that nothing changed.
    if (m_stack.size() < 2)
        return nullptr;
    ViewController* top = m_stack.back();
    std::vector<ViewController*> stack(m_stack.begin(), m_stack.end() - 1);
    transition(std::move(stack), animated, -1);
    return top;
}

std::vector<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated)
{
    settleTransitions();
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end())
        return {};
    // Copied out before transition() replaces m_stack and makes the iterator invalid. From A, B,
    // C, popping to A returns B, C in stack order; popping to the top itself returns nothing.
    std::vector<ViewController*> popped(it + 1, m_stack.end());
    if (popped.empty())
        return {};
    transition(std::vector<ViewController*>(m_stack.begin(), it + 1), animated, -1);
    return popped;
}

std::vector<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    // Settled here as well, since a did-hook could change which controller front() returns.
    settleTransitions();
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

void NavigationController::setViewControllers(std::vector<ViewController*> controllers, bool animated)
{
    settleTransitions();
    std::vector<ViewController*> stack;
    for (ViewController* controller : controllers) {
        // Bad entries are skipped and the rest still applies: A, null, A, B becomes A, B.
        if (!controller || std::find(stack.begin(), stack.end(), controller) != stack.end()) {
            base::log::system("set stack: a controller is missing or twice in the new stack");
            continue;
        }
        if (controller->m_navigation && controller->m_navigation != this)
            controller->m_navigation->controllerGone(controller);
        if (!stack.empty()) {
            // A controller that stays above the same one keeps the title it read at its push.
            auto old = std::find(m_stack.begin(), m_stack.end(), controller);
            // With A, B, C becoming A, C, the old neighbour of C is B but the new one is A, so C
            // reads A's title. With A, B, C becoming A, B, B keeps the title it has.
            bool sameBeneath = old != m_stack.end() && old != m_stack.begin() && *(old - 1) == stack.back();
            if (!sameBeneath)
                controller->navigationItem().m_backTitle = stack.back()->navigationItem().title();
        }
        stack.push_back(controller);
    }
    transition(std::move(stack), animated, 1);
}

// Makes the given stack current and shows its top. Direction 1 brings the new screen in from the
// right, -1 from the left.
void NavigationController::transition(std::vector<ViewController*> stack, bool animated, int direction)
{
    DeletionGuard guard;
    settleTransitions();
    ViewController* oldTop = topViewController();
    for (ViewController* controller : m_stack)
        if (std::find(stack.begin(), stack.end(), controller) == stack.end())
            controller->m_navigation = nullptr;
    for (ViewController* controller : stack)
        controller->m_navigation = this;
    m_stack = std::move(stack);
    ViewController* newTop = topViewController();
    // Done even when the top stays the same: A, B becoming just B leaves nothing to go back to, so
    // the bar must change although no screen does.
    updateBar();
    if (oldTop == newTop)
        return;

    view();
    // A slide needs both an old and a new screen. An animated change without one still ends
    // through the animation's completion, but moves no view.
    const bool slide = animated && oldTop && newTop && !Animator::shared().isInstant() && View::areAnimationsEnabled();
    m_transition.active = true;
    m_transition.id++;
    m_transition.animated = animated;
    m_transition.from = oldTop;
    m_transition.to = newTop;
    // Kept locally, because a hook below may start another transition and overwrite m_transition.
    const uint64_t id = m_transition.id;
    updateBarTaps();

    if (m_delegate && newTop)
        m_delegate->willShowViewController(*this, *newTop, animated);
    if (oldTop)
        oldTop->viewWillDisappear(animated);
    // A screen that cannot show itself turned comes on an interface turned back; it lays out
    // in the frame that gives it.
    if (newTop && m_transition.to && isWindowRoot()) {
        Application::Instance().fitInterfaceTo(*newTop);
        layout();
    }
    View* incoming = nullptr;
    // The reference in m_transition is weak and is tested beside the raw newTop, since the calls
    // above may have destroyed the controller.
    if (newTop && m_transition.to) {
        incoming = newTop->view();
        // Set before viewWillAppear(), so that the hook finds the view at its final size.
        incoming->setFrame(contentFrame());
        newTop->viewWillAppear(animated);
        if (m_transition.to && newTop->isViewLoaded() && newTop->view()->superview() != m_content)
            m_content->addSubview(newTop->takeView());
    }
    if (!m_transition.active || m_transition.id != id)
        return;  // a hook started another transition, which settled this one
    // Completes within this call, so the did-hooks have run by the time the push or pop returns.
    if (!animated) {
        completeTransition(id);
        return;
    }
    const double width = m_content->bounds().width();
    View* outgoing = oldTop && oldTop->isViewLoaded() ? oldTop->view() : nullptr;
    const Point home = contentFrame().center();
    // Placed before the animation block opens, so the jump to the start is not itself animated.
    // With a width of 320 the home centre is 160: a push starts the new screen at 480 and sends
    // the old one to -160, and a pop mirrors this.
    if (slide && incoming)
        incoming->setCenter({ home.x + direction * width, home.y });
    View::beginAnimations("navigation");
    View::setAnimationDuration(kTransitionDuration);
    // The callback may come after the controller is gone, hence the weak reference, or after the
    // transition was ended early, hence the id. It completes the transition whatever the flag
    // passed to it says.
    Animator::shared().setCompletion([this, id, alive = Weak<Responder>(this)](bool) {
        if (alive)
            completeTransition(id);
    });
    if (slide) {
        if (incoming)
            incoming->setCenter(home);
        if (outgoing && outgoing->superview() == m_content)
            outgoing->setCenter({ home.x - direction * width, home.y });
    }
    View::commitAnimations();
}

void NavigationController::completeTransition(uint64_t id)
{
    if (!m_transition.active || m_transition.id != id)
        return;
    DeletionGuard guard;
    // Cleared before the hooks run: a hook may then start a new transition, and ending this one a
    // second time does nothing.
    m_transition.active = false;
    updateBarTaps();
    // Read out first, because a hook that starts a transition overwrites these fields.
    ViewController* from = m_transition.from.get();
    ViewController* to = m_transition.to.get();
    const bool animated = m_transition.animated;
    // If the new top left the stack during the slide, the old screen can be the top again, and its
    // view has to stay in the content.
    if (from && from != topViewController()) {
        from->removeViewFromSuperview();
        if (from->isViewLoaded())
            from->view()->setFrame(contentFrame());
    }
    if (to && to == topViewController() && to->isViewLoaded())
        to->view()->setFrame(contentFrame());
    // The did-hooks come last, once both views are in their final places.
    if (from)
        from->viewDidDisappear(animated);
    if (to)
        to->viewDidAppear(animated);
}

void NavigationController::finishTransition()
{
    if (!m_transition.active)
        return;
    // The animation's own callback may still arrive later; completeTransition() ignores it by the
    // active flag or the id.
    completeTransition(m_transition.id);
}

// Ending one may start another (a screen that opens another as it appears or leaves): that one
// is ended too before a new one begins. Otherwise the new one would take its place unended, and
// its outgoing screen, told it disappears, would never hear that it has.
void NavigationController::settleTransitions()
{
    DeletionGuard guard;
    // The limit stops two screens that push each other on appearing from looping here forever.
    for (int round = 0; round < kSettleRounds && m_transition.active; ++round)
        finishTransition();
    if (m_transition.active)
        base::log::system("navigation: screens still open one another as they appear; one transition is cut short");
}

bool NavigationController::isWindowRoot() const
{
    const Window* window = Window::keyWindow();
    return window && window->rootViewController() == this;
}

void NavigationController::updateBar()
{
    view();
    ViewController* top = topViewController();
    m_bar->showItem(top ? &top->navigationItem() : nullptr, m_stack.size() > 1);
}

void NavigationController::holdBar(bool held)
{
    m_barHeld = held;
    updateBarTaps();
}

void NavigationController::updateBarTaps()
{
    // The two reasons are independent: a bar held during a slide still takes no taps when the
    // slide ends.
    if (m_bar)
        m_bar->setUserInteractionEnabled(!m_barHeld && !m_transition.active);
}

// Takes a controller off the stack at once, without starting a transition, and puts the screen
// beneath in its place if it was the top.
void NavigationController::controllerGone(ViewController* controller)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end())
        return;
    // Asked before the erase, after which the top is already another controller.
    const bool wasTop = controller == topViewController();
    controller->m_navigation = nullptr;
    if (controller->isViewLoaded() && controller->view()->superview() == m_content)
        controller->removeViewFromSuperview();
    m_stack.erase(it);
    if (m_bar && wasTop)
        updateBar();
    if (wasTop && !m_stack.empty()) {
        ViewController* top = m_stack.back();
        // In a running transition the screen beneath may still be in the content; it is then not
        // added twice.
        if (top->view()->superview() != m_content) {
            top->view()->setFrame(contentFrame());
            m_content->addSubview(top->takeView());
        }
    }
}

void NavigationController::viewWillAppear(bool animated)
{
    // Only the top hears that the whole stack comes or goes; the screens beneath it are not on
    // show.
    if (ViewController* top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewDidDisappear(animated);
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    ViewController* top = topViewController();
    // The top screen decides for the whole stack; an empty stack falls back to the base class.
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

bool NavigationController::showsInInterfaceOrientation(int orientation) const
{
    ViewController* top = topViewController();
    return top ? top->showsInInterfaceOrientation(orientation) : ViewController::showsInInterfaceOrientation(orientation);
}

void NavigationController::willRotateToInterfaceOrientation(int orientation, double duration)
{
    if (ViewController* top = topViewController())
        top->willRotateToInterfaceOrientation(orientation, duration);
}

void NavigationController::didRotateFromInterfaceOrientation(int from)
{
    if (ViewController* top = topViewController())
        top->didRotateFromInterfaceOrientation(from);
    // Leads back to layout() through the container, and the test avoids loading a view just for
    // this.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

} // namespace ui
