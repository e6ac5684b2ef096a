#include "UI/Window.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Graphics/Recording.h"
#include "UI/Application.h"
#include "UI/Renderer.h"
#include "UI/Screen.h"
#include "UI/ScrollView.h"
#include "UI/ViewController.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ui {

namespace {
Window* g_keyWindow = nullptr;
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
} // namespace

Window::Window(const Rect& frame) : View(frame)
{
    m_overlay = std::make_unique<View>(bounds());
    m_overlay->m_superview = this;
    m_overlay->setUserInteractionEnabled(true);
    m_passToken = base::RunLoop::main().addPassObserver([this] {
        Renderer::passStarted();
        if (Renderer::drawsEveryPass()) {
            displayIfNeeded();
        } else {
            Renderer::layoutAndDisplay(*this, m_scale, false);
            Renderer::layoutAndDisplay(*m_overlay, m_scale, false);
        }
    });
}

Window::~Window()
{
    base::RunLoop::main().removePassObserver(m_passToken);
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
    m_touches.clear();
    m_overlay.reset();
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    setHidden(false);
    setNeedsDisplay();
    setNeedsComposite();
}

void Window::setRootViewController(ViewController* controller)
{
    if (ViewController* old = m_root.get()) {
        if (old == controller)
            return;
        old->viewWillDisappear(false);
        old->removeViewFromSuperview();
        old->viewDidDisappear(false);
    }
    m_root = controller;
    if (!controller)
        return;
    View* view = controller->view();
    view->setFrame(Screen::applicationFrame());
    controller->viewWillAppear(false);
    addSubview(controller->takeView());
    controller->viewDidAppear(false);
}

ViewController* Window::rootViewController() const
{
    return m_root.get();
}

void Window::setScale(double scale)
{
    m_scale = scale;
    setNeedsComposite();
}

bool Window::displayIfNeeded()
{
    return displayAt(m_scale);
}

bool Window::displayAt(double scale)
{
    if (scale != m_layerScale) {
        std::vector<View*> stack { this, m_overlay.get() };
        while (!stack.empty()) {
            View* v = stack.back();
            stack.pop_back();
            v->setNeedsDisplay();
            for (auto& child : v->m_subviews)
                stack.push_back(child.get());
        }
        m_layerScale = scale;
    }
    bool any = Renderer::layoutAndDisplay(*this, scale);
    any |= Renderer::layoutAndDisplay(*m_overlay, scale);
    return any;
}

bool Window::needsFrame() const
{
    return Renderer::changeCount() != m_renderedChanges;
}

void Window::render(gfx::Context& context)
{
    m_renderedChanges = Renderer::changeCount();
    cairo_t* cr = context.native();
    Renderer::composite(*this, context, true);
    drawStatusBar(context);
    if (topModal()) {
        cairo_save(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_paint(cr);
        cairo_restore(cr);
        Renderer::composite(*m_overlay, context);
    }
}

std::unique_ptr<gfx::Context> Window::snapshot(double scale)
{
    auto frame = std::make_unique<gfx::Context>(bounds().size, scale);
    snapshot(*frame);
    return frame;
}

void Window::snapshot(gfx::Context& frame)
{
    // What is pending settles at the layers' scale first, as a pass would, before they change.
    if (frame.scale() != m_layerScale)
        displayAt(m_layerScale);
    displayAt(frame.scale());
    render(frame);
}

bool Window::writePNG(const std::string& path, double scale)
{
    return snapshot(scale)->writePNG(path);
}

void Window::record(gfx::Recording& recording)
{
    displayIfNeeded();
    gfx::Context context(bounds().size, 1);
    context.setRecording(&recording);
    Renderer::drawTree(*this, context);
    if (topModal())
        Renderer::drawTree(*m_overlay, context);
}

std::unique_ptr<gfx::Context> Window::renderView(View& view, double scale, gfx::Recording* recording)
{
    const Rect frame = view.frame();
    auto context = std::make_unique<gfx::Context>(frame.size, scale);
    if (recording)
        context->setRecording(recording);
    context->translate(-frame.x(), -frame.y());
    Renderer::drawView(view, *context);
    return context;
}

void Window::drawStatusBar(gfx::Context& context)
{
    Application& app = Application::Instance();
    if (app.isStatusBarHidden())
        return;
    const Rect b = bounds();
    context.save();
    // Along the top edge of the screen as the user holds it.
    switch (app.statusBarOrientation()) {
    case InterfaceOrientationLandscapeRight:
        context.translate(b.width(), 0);
        context.rotate(M_PI / 2);
        break;
    case InterfaceOrientationLandscapeLeft:
        context.translate(0, b.height());
        context.rotate(-M_PI / 2);
        break;
    case InterfaceOrientationPortraitUpsideDown:
        context.translate(b.width(), b.height());
        context.rotate(M_PI);
        break;
    default: break;
    }
    const bool landscape = Screen::isLandscape();
    const double width = landscape ? b.height() : b.width();
    const Rect bar { 0, 0, width, Screen::kStatusBarHeight };
    if (app.statusBarStyle() == StatusBarStyle::Default) {
        const std::array<gfx::GradientStop, 2> stops { { { 0, Color::white(0.85) }, { 1, Color::white(0.62) } } };
        context.clipToRect(bar);
        context.drawLinearGradient(stops, { 0, 0 }, { 0, bar.height() });
    } else {
        context.setFillColor(app.statusBarStyle() == StatusBarStyle::BlackTranslucent ? Color::black().withAlpha(0.5)
                                                                                      : Color::black());
        context.fillRect(bar);
    }
    const Color ink = app.statusBarStyle() == StatusBarStyle::Default ? Color::white(0.15) : Color::white(0.9);
    context.setFillColor(ink);
    gfx::Font font = gfx::Font::boldSystemFont(12);
    context.drawText("qel", Rect { 6, (bar.height() - font.lineHeight()) / 2, 60, font.lineHeight() }, font);
    // The battery: an outline, its tip and a full charge.
    Rect battery { width - 32, 5, 24, 10 };
    context.setStrokeColor(ink);
    context.setLineWidth(1);
    context.strokeRect(battery.insetBy(0.5, 0.5));
    context.fillRect({ battery.maxX(), battery.y() + 3, 2, 4 });
    context.fillRect(battery.insetBy(2, 2));
    if (app.isNetworkActivityIndicatorVisible()) {
        context.setStrokeColor(ink);
        context.setLineWidth(1.5);
        context.strokeEllipse({ 40, 5, 10, 10 });
    }
    context.restore();
}

void Window::layoutSubviews()
{
    m_overlay->setFrame(bounds());
}

View* Window::presentModal(ViewPtr view)
{
    if (!view)
        return nullptr;
    for (auto& child : m_overlay->m_subviews)
        child->setHidden(true);
    for (auto& touch : m_touches)
        if (!topModal())
            m_heldUnderModal.push_back({ touch->m_finger, touch->m_location });
    cancelAllTouches();
    View* raw = m_overlay->addSubview(std::move(view));
    raw->setHidden(false);
    setNeedsComposite();
    return raw;
}

ViewPtr Window::dismissModal(View* view)
{
    if (!view || view->superview() != m_overlay.get())
        return nullptr;
    ViewPtr owned = view->removeFromSuperview();
    if (!m_overlay->m_subviews.empty())
        m_overlay->m_subviews.back()->setHidden(false);
    setNeedsComposite();
    if (!topModal())
        resumeHeldFingers();
    return owned;
}

void Window::resumeHeldFingers()
{
    if (m_heldUnderModal.empty())
        return;
    if (m_dispatchDepth > 0) {
        m_resumePending = true;
        return;
    }
    sendTouches(TouchPhase::Began, std::exchange(m_heldUnderModal, {}));
}

std::vector<View*> Window::modals() const
{
    return m_overlay->subviews();
}

View* Window::topModal() const
{
    return m_overlay->m_subviews.empty() ? nullptr : m_overlay->m_subviews.back().get();
}

View* Window::hitTest(Point point, const Event* event)
{
    if (View* modal = topModal()) {
        // Modal: only the newest alert takes touches; elsewhere they are swallowed.
        Point local = modal->toSuperview().inverted().apply(point);
        return modal->hitTest(local, event);
    }
    return View::hitTest(point, event);
}

Event Window::makeEvent() const
{
    Event event;
    for (auto& touch : m_touches)
        event.m_all.push_back(touch.get());
    event.m_timestamp = base::RunLoop::main().now();
    return event;
}

void Window::deliver(TouchPhase phase, const Touches& changed, const Event& event)
{
    // Each view gets its own changed touches in one call.
    std::vector<std::pair<Weak<View>, Touches>> byView;
    for (Touch* touch : changed) {
        View* view = touch->view();
        if (!view || touch->holder())
            continue;
        auto it = std::find_if(byView.begin(), byView.end(), [view](auto& e) { return e.first.get() == view; });
        if (it == byView.end())
            byView.push_back({ Weak<View>(view), { touch } });
        else
            it->second.push_back(touch);
    }
    for (auto& [ref, touches] : byView) {
        View* view = ref.get();
        if (!view)
            continue;
        switch (phase) {
        case TouchPhase::Began: view->touchesBegan(touches, event); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: view->touchesMoved(touches, event); break;
        case TouchPhase::Ended: view->touchesEnded(touches, event); break;
        case TouchPhase::Cancelled: view->touchesCancelled(touches, event); break;
        }
    }
}

void Window::sendTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers)
{
    DeletionGuard guard;
    ++m_dispatchDepth;
    dispatch(phase, fingers);
    if (--m_dispatchDepth == 0 && m_cancelPending) {
        m_cancelPending = false;
        cancelAllTouches();
    }
    if (m_dispatchDepth == 0 && std::exchange(m_resumePending, false) && !topModal())
        resumeHeldFingers();
}

void Window::dispatch(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers)
{
    const double now = base::RunLoop::main().now();
    Touches changed;
    if (phase == TouchPhase::Began) {
        for (auto& [finger, point] : fingers) {
            std::erase_if(m_heldUnderModal, [f = finger](auto& h) { return h.first == f; });
            if (std::any_of(m_touches.begin(), m_touches.end(), [f = finger](auto& t) { return t->m_finger == f; }))
                continue;
            auto touch = std::make_unique<Touch>();
            touch->m_finger = finger;
            touch->m_location = touch->m_previous = point;
            touch->m_phase = TouchPhase::Began;
            touch->m_timestamp = now;
            touch->m_window = this;
            View* hit = hitTest(point, nullptr);
            if (hit && !hit->isMultipleTouchEnabled()
                && std::any_of(m_touches.begin(), m_touches.end(), [hit](auto& t) { return t->view() == hit; }))
                hit = nullptr;  // a second finger on a single-touch view is not delivered
            // An exclusive-touch view takes no second finger and lets none go elsewhere.
            for (auto& other : m_touches) {
                View* busy = other->view();
                if (hit && busy && busy != hit && (busy->isExclusiveTouch() || hit->isExclusiveTouch()))
                    hit = nullptr;
            }
            touch->m_view = hit;
            bool near = std::hypot(point.x - m_lastTapPoint.x, point.y - m_lastTapPoint.y) < kMultiTapDistance;
            touch->m_tapCount = (now - m_lastTapTime < kMultiTapInterval && near) ? m_lastTapCount + 1 : 1;
            changed.push_back(touch.get());
            m_touches.push_back(std::move(touch));
        }
        Event event = makeEvent();
        m_beginning = changed;
        intercept(phase, changed, event);
        m_beginning.clear();
        deliver(phase, changed, event);
        return;
    }
    for (auto& [finger, point] : fingers) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [f = finger](auto& t) { return t->m_finger == f; });
        if (it == m_touches.end()) {
            // A finger held under a modal follows the finger until it lifts.
            auto held = std::find_if(m_heldUnderModal.begin(), m_heldUnderModal.end(),
                                     [f = finger](auto& h) { return h.first == f; });
            if (held != m_heldUnderModal.end() && phase == TouchPhase::Moved)
                held->second = point;
            else if (held != m_heldUnderModal.end())
                m_heldUnderModal.erase(held);
            continue;
        }
        Touch* touch = it->get();
        touch->m_previous = touch->m_location;
        touch->m_location = point;
        touch->m_phase = phase;
        touch->m_timestamp = now;
        changed.push_back(touch);
    }
    if (changed.empty())
        return;
    Event event = makeEvent();
    intercept(phase, changed, event);
    deliver(phase, changed, event);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (Touch* touch : changed) {
            if (phase == TouchPhase::Ended && touch->view() == this && touch->m_location.y < Screen::kStatusBarHeight
                && !Application::Instance().isStatusBarHidden() && !Screen::isLandscape())
                tapStatusBar();
            if (phase == TouchPhase::Ended) {
                // Lifted while a modal came in its delivery: nothing of it is held.
                std::erase_if(m_heldUnderModal, [f = touch->m_finger](auto& h) { return h.first == f; });
                m_lastTapPoint = touch->m_location;
                m_lastTapTime = now;
                m_lastTapCount = touch->m_tapCount;
            }
            std::erase_if(m_touches, [touch](auto& t) { return t.get() == touch; });
        }
    }
}

void Window::intercept(TouchPhase phase, const Touches& changed, const Event& event)
{
    for (Touch* touch : changed) {
        View* target = touch->view();
        if (!target)
            continue;
        // Innermost first; once one takes the touch the outer ones no longer see it.
        std::vector<Weak<View>> chain;
        for (View* v = target->superview(); v; v = v->superview())
            chain.emplace_back(v);
        for (auto& ref : chain) {
            View* v = ref.get();
            if (!v || touch->view() != target)
                break;
            v->interceptTouch(*touch, phase, event);
        }
    }
}

void Window::claimTouch(Touch& touch, View* view)
{
    View* old = touch.view();
    const bool held = touch.holder() != nullptr;
    touch.m_holder = nullptr;
    if (old == view)
        return;
    touch.m_view = view;
    if (old && !held) {
        Event event = makeEvent();
        TouchPhase phase = touch.m_phase;
        touch.m_phase = TouchPhase::Cancelled;
        touch.m_claimant = view;
        old->touchesCancelled({ &touch }, event);
        touch.m_claimant = nullptr;
        touch.m_phase = phase;
    }
}

bool Window::hasTouch(const Touch* touch) const
{
    return std::any_of(m_touches.begin(), m_touches.end(), [touch](auto& t) { return t.get() == touch; });
}

void Window::holdTouch(Touch& touch, View* holder)
{
    touch.m_holder = holder;
}

void Window::releaseTouch(Touch& touch)
{
    if (!touch.holder())
        return;
    touch.m_holder = nullptr;
    View* view = touch.view();
    // Released while its beginning is still on the way: that delivery brings it.
    if (!view || std::find(m_beginning.begin(), m_beginning.end(), &touch) != m_beginning.end())
        return;
    DeletionGuard guard;
    ++m_dispatchDepth;
    Event event = makeEvent();
    const TouchPhase phase = touch.m_phase;
    touch.m_phase = TouchPhase::Began;
    view->touchesBegan({ &touch }, event);
    touch.m_phase = phase;
    if (--m_dispatchDepth == 0 && m_cancelPending) {
        m_cancelPending = false;
        cancelAllTouches();
    }
}

bool Window::sendScrollWheel(Point point, double steps)
{
    DeletionGuard guard;
    for (View* view = hitTest(point, nullptr); view; view = view->superview())
        if (view->scrollWheel(view->convertPointFrom(point, nullptr), steps))
            return true;
    return false;
}

void Window::tapStatusBar()
{
    ScrollView::scrollToTopIn(*this);
}

void Window::cancelAllTouches()
{
    if (m_touches.empty())
        return;
    if (m_dispatchDepth > 0) {
        // Not under the feet of the delivery in progress: right after it.
        m_cancelPending = true;
        return;
    }
    std::vector<std::pair<int, Point>> fingers;
    for (auto& touch : m_touches)
        fingers.push_back({ touch->m_finger, touch->m_location });
    sendTouches(TouchPhase::Cancelled, fingers);
}

} // namespace ui
