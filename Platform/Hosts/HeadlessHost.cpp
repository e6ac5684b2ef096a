/*
 * Runs the application in memory for tests: a 320 by 480 window is built, input is injected into
 * it or into Application, and the resulting views are searched, recorded or written to an image.
 * Application, Animator and the main RunLoop are shared by the whole process, so construction
 * starts by resetting them and destruction resets them again. Injected input ends in step(), so
 * the loop has run before the caller reads the screen. Alert and sheet buttons are looked up
 * first, then pressed through the same touch path as any other tap.
 */
#include "Hosts/HeadlessHost.h"

#include "Core/Clock.h"
#include "Core/RunLoop.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Animator.h"
#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/Weak.h"
#include "UI/Window.h"

namespace ui {

struct HeadlessHost::Impl {
    base::ManualClock clock;
    std::unique_ptr<Window> window;
};

HeadlessHost::HeadlessHost(Time time) : m_impl(std::make_unique<Impl>())
{
    base::RunLoop& loop = base::RunLoop::main();
    loop.reset();
    if (time == Time::Manual)
        loop.setClock(m_impl->clock);
    Application::Instance().reset();
    Animator::shared().reset();
    Renderer::setDrawsEveryPass(true);
    m_impl->window = std::make_unique<Window>(Rect { 0, 0, 320, 480 });
    m_impl->window->setBackgroundColor(Color::black());
    m_impl->window->makeKeyAndVisible();
}

HeadlessHost::~HeadlessHost()
{
    Animator::shared().reset();
    m_impl->window.reset();
    Application::Instance().reset();
    base::RunLoop& loop = base::RunLoop::main();
    loop.reset();
    // The manual clock lives in m_impl, which is freed once this body ends. The main loop outlives
    // the host, so it must be moved to another clock here.
    loop.setClock(base::SteadyClock::shared());
}

base::ManualClock& HeadlessHost::clock()
{
    return m_impl->clock;
}

Window& HeadlessHost::window()
{
    return *m_impl->window;
}

void HeadlessHost::launch(ApplicationDelegate* delegate)
{
    Application::Instance().setDelegate(delegate);
    Application::Instance().launch();
    step();
}

// Blocks until the loop is stopped. Termination follows after the loop has ended, so unlike
// terminate() no step comes after it.
int HeadlessHost::run(ApplicationDelegate* delegate)
{
    Application::Instance().setDelegate(delegate);
    Application::Instance().launch();
    base::RunLoop::main().run();
    Application::Instance().terminate();
    return 0;
}

void HeadlessHost::stop()
{
    base::RunLoop::main().stop();
}

void HeadlessHost::step(double seconds)
{
    base::RunLoop::main().runFor(seconds);
}

void HeadlessHost::finishAnimations()
{
    // This step lets waiting work start its animations, so that finishAll() meets them; the second
    // one runs what their ending leaves to do.
    step();
    Animator::shared().finishAll();
    step();
}

void HeadlessHost::setInstantAnimations(bool instant)
{
    Animator::shared().setInstant(instant);
}

void HeadlessHost::touches(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers)
{
    window().sendTouches(phase, fingers);
    step();
}

void HeadlessHost::touchDown(Point point, int finger) { touches(TouchPhase::Began, { { finger, point } }); }
void HeadlessHost::touchMove(Point point, int finger) { touches(TouchPhase::Moved, { { finger, point } }); }
void HeadlessHost::touchUp(Point point, int finger) { touches(TouchPhase::Ended, { { finger, point } }); }

void HeadlessHost::tap(Point point)
{
    touchDown(point);
    touchUp(point);
}

void HeadlessHost::tap(View* view)
{
    if (!view)
        return;
    Rect b = view->bounds();
    // Only a point is passed on, not the view: the window decides what receives the tap, so
    // something lying over the centre may take it.
    tap(view->convertPointTo(b.center(), nullptr));
}

bool HeadlessHost::scrollWheel(Point point, double steps)
{
    const bool taken = window().sendScrollWheel(point, steps);
    step();
    return taken;
}

void HeadlessHost::drag(Point from, Point to, double seconds, int steps)
{
    // Zero or negative counts become one move; the divisions below need at least 1.
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move and none between the last move and the release. With the
        // defaults, a drag from y 400 to y 200 waits 0.025 s and moves 25 points eight times: 375,
        // 350, down to 200.
        step(seconds / steps);
        double t = double(i) / steps;
        touchMove({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    touchUp(to);
}

void HeadlessHost::typeText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they stay with their lead
        // byte. "a云" is sent as one byte, then three. The loop runs once, after the last
        // character.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80)
            ++next;
        Application::Instance().sendText(text.substr(i, next - i));
        i = next;
    }
    step();
}

void HeadlessHost::paste(const std::string& text)
{
    Application::Instance().sendPaste(text);
    step();
}

void HeadlessHost::pressKey(Key key)
{
    Application::Instance().sendKey(key);
    step();
}

void HeadlessHost::rotate(int orientation)
{
    Application::Instance().deviceDidRotate(orientation);
    step();
}

void HeadlessHost::resignActive()
{
    Application::Instance().resignActive();
    step();
}

void HeadlessHost::becomeActive()
{
    Application::Instance().becomeActive();
    step();
}

void HeadlessHost::terminate()
{
    Application::Instance().terminate();
    step();
}

NavigationController* HeadlessHost::navigationController()
{
    if (auto* navigation = dynamic_cast<NavigationController*>(window().rootViewController()))
        return navigation;
    // The root is not a navigation controller, so the first one met in the order of allViews() is
    // taken: the window's own tree before the modals.
    for (View* view : allViews())
        if (auto* navigation = dynamic_cast<NavigationController*>(view->viewController()))
            return navigation;
    return nullptr;
}

std::vector<ViewController*> HeadlessHost::navigationStack()
{
    NavigationController* navigation = navigationController();
    return navigation ? navigation->viewControllers() : std::vector<ViewController*> {};
}

ViewController* HeadlessHost::topViewController()
{
    NavigationController* navigation = navigationController();
    return navigation ? navigation->topViewController() : nullptr;
}

std::vector<HeadlessHost::ShownAlert> HeadlessHost::alerts()
{
    std::vector<ShownAlert> out;
    for (AlertView* alert : AlertView::shownAlerts()) {
        // The texts are copies, but the alert pointer is the live object and may dangle once a
        // later step closes it.
        ShownAlert shown { alert->title(), alert->message(), {}, alert };
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            shown.buttons.push_back(alert->buttonTitleAtIndex(i));
        out.push_back(std::move(shown));
    }
    return out;
}

namespace {

// The top one of a kind after a pass of the loop (laid out before it is tapped). A reply handled
// in that pass may close it and free it: then there is nothing to tap.
template <class Shown>
Shown* topAfterStep(HeadlessHost& host, const std::vector<Shown*>& before, std::vector<Shown*> (*shown)())
{
    if (before.empty())
        return nullptr;
    // The step may free the alert or sheet, so it is held weakly and looked at again only through
    // this.
    Weak<Shown> top(before.back());
    host.step();
    Shown* still = top.get();
    const std::vector<Shown*> after = shown();
    // Still alive is not enough. If B was on top and C opened over it during the step, the result
    // is null, so neither the covered B nor the unexpected C is pressed.
    return still && !after.empty() && after.back() == still ? still : nullptr;
}

// Accepts null and returns null for it, so the result of topAfterStep can be passed straight in.
// Of equal titles the first wins.
template <class Shown>
Button* buttonTitled(Shown* shown, std::string_view title)
{
    for (int i = 0; shown && i < shown->numberOfButtons(); ++i)
        if (shown->buttonTitleAtIndex(i) == title)
            return shown->buttonAtIndex(i);
    return nullptr;
}

} // namespace

// False means that nothing was tapped, though the loop may still have run a pass.
bool HeadlessHost::pressAlertButton(int index)
{
    AlertView* alert = topAfterStep(*this, AlertView::shownAlerts(), &AlertView::shownAlerts);
    Button* button = alert ? alert->buttonAtIndex(index) : nullptr;
    if (!button)
        return false;
    tap(button);
    return true;
}

bool HeadlessHost::pressAlertButton(std::string_view title)
{
    Button* button = buttonTitled(topAfterStep(*this, AlertView::shownAlerts(), &AlertView::shownAlerts), title);
    if (!button)
        return false;
    tap(button);
    return true;
}

bool HeadlessHost::pressActionSheetButton(std::string_view title)
{
    Button* button = buttonTitled(topAfterStep(*this, ActionSheet::shownSheets(), &ActionSheet::shownSheets), title);
    if (!button)
        return false;
    tap(button);
    return true;
}

std::vector<View*> HeadlessHost::allViews(View* root)
{
    std::vector<View*> out;
    std::vector<View*> stack;
    if (root) {
        stack.push_back(root);
    } else {
        // The stack is emptied from its end: with modals M1 and M2 the order is the window's tree,
        // then M2's, then M1's.
        for (View* modal : window().modals())
            stack.push_back(modal);
        stack.push_back(&window());
    }
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        out.push_back(view);
        auto children = view->subviews();
        // Pushed in reverse so that the first child is popped first. A parent with children A and
        // B, where A holds A1, gives parent, A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

View* HeadlessHost::findViewWithTag(int tag)
{
    for (View* view : allViews())
        if (view->tag() == tag)
            return view;
    return nullptr;
}

View* HeadlessHost::findViewWithText(std::string_view text)
{
    for (View* view : allViews()) {
        bool shown = true;
        // A hidden ancestor hides the label too, so the whole chain up is checked.
        for (View* v = view; v; v = v->superview())
            shown &= !v->isHidden();
        if (!shown)
            continue;
        if (auto* label = dynamic_cast<Label*>(view); label && label->text() == text) {
            // A label directly inside a button stands for that button, so the caller gets the
            // control itself.
            if (auto* button = dynamic_cast<Button*>(label->superview()))
                return button;
            return label;
        }
    }
    return nullptr;
}

bool HeadlessHost::renderPNG(const std::string& path, double scale)
{
    // Runs outstanding work first, so that the image shows the current state; record() does the
    // same.
    step();
    return window().writePNG(path, scale);
}

gfx::Recording HeadlessHost::record()
{
    step();
    gfx::Recording recording;
    window().record(recording);
    return recording;
}

const std::vector<std::string>& HeadlessHost::openedURLs() const
{
    return Application::Instance().openedURLs();
}

} // namespace ui
