/*
 * Runs begin/commit animation blocks. While a block is open, views report through willChange()
 * before they change, which records their starting values; commit() reads the end values from the
 * views, moves the block to the running list and lets one shared timer drive it. Each tick writes
 * the values in between into the views' presentation, and a finished block switches the
 * presentation off and then calls its delegate and completion. Open blocks form a stack, and the
 * setters act on the innermost one.
 */
#include "UI/Animator.h"

#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "UI/Renderer.h"
#include "UI/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kFrameInterval = 1.0 / 60;

// Maps linear time to eased progress; each curve keeps 0 at 0 and 1 at 1. At t = 0.25, EaseIn
// gives 0.0625, EaseOut 0.4375 and EaseInOut 0.15625.
double ease(AnimationCurve curve, double t)
{
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return t * (2 - t);
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}
} // namespace

AnimationDelegate::~AnimationDelegate()
{
    Animator::shared().delegateGone(this);
}

Animator& Animator::shared()
{
    static Animator animator;
    return animator;
}

void Animator::begin(const std::string& name, void* context)
{
    Group group;
    group.name = name;
    group.context = context;
    m_open.push_back(std::move(group));
}

// Like the setters after it, this does nothing outside a block. Negative values become 0.
void Animator::setDuration(double seconds) { if (inBlock()) m_open.back().duration = std::max(0.0, seconds); }
void Animator::setDelay(double seconds) { if (inBlock()) m_open.back().delay = std::max(0.0, seconds); }
void Animator::setCurve(AnimationCurve curve) { if (inBlock()) m_open.back().curve = curve; }
void Animator::setRepeatCount(double count) { if (inBlock()) m_open.back().repeatCount = std::max(0.0, count); }
void Animator::setAutoreverses(bool on) { if (inBlock()) m_open.back().autoreverses = on; }
void Animator::setDelegate(AnimationDelegate* delegate) { if (inBlock()) m_open.back().delegate = delegate; }

void Animator::setCompletion(std::function<void(bool)> completion)
{
    if (inBlock())
        m_open.back().completion = std::move(completion);
}

void Animator::setTransition(AnimationTransition transition, View* view)
{
    if (!view || !inBlock() || transition == AnimationTransition::None || m_instant || !m_enabled)
        return;
    PendingTransition pending { view, Weak<View>(view), {} };
    pending.state.kind = transition;
    Window* window = view->window();
    // The old look is captured during this call, so the view's content has to be changed after it,
    // not before.
    pending.state.before = Renderer::snapshot(*view, window ? window->scale() : 1);
    m_open.back().transitions.push_back(std::move(pending));
}

const Animator::Transition* Animator::transitionFor(const View* view) const
{
    // The result points into the running group's own list and must not be kept past the group's
    // end or a change to that list.
    for (auto& group : m_running)
        for (auto& t : group->transitions)
            if (t.view == view && t.alive.get())
                return &t.state;
    return nullptr;
}

Animator::Values Animator::model(const View& view)
{
    return { view.m_center, view.m_bounds.size, view.m_transform, view.m_alpha };
}

Animator::Values Animator::current(const View& view)
{
    // What is on the screen, which differs from the model while an animation runs.
    if (view.m_presentation.active)
        return { view.m_presentation.center, view.m_presentation.size, view.m_presentation.transform,
                 view.m_presentation.alpha };
    return model(view);
}

void Animator::willChange(View& view)
{
    if (!inBlock() || !m_enabled)
        return;
    Group& group = m_open.back();
    // The first report wins, so a view that is changed several times in a block still starts from
    // its values before the first change.
    for (auto& track : group.tracks)
        if (track.view == &view)
            return;
    // Starting from the presentation lets a new block take over smoothly: a fade from 1 to 0
    // caught at 0.5 goes on from 0.5. The end values stay empty until commit().
    group.tracks.push_back({ &view, Weak<View>(&view), current(view), {} });
}

void Animator::commit()
{
    if (!inBlock())
        return;
    auto group = std::make_unique<Group>(std::move(m_open.back()));
    m_open.pop_back();
    if (!m_open.empty()) {
        // A nested block joins its parent's tracks but keeps its own callbacks.
        for (auto& track : group->tracks)
            m_open.back().tracks.push_back(track);
        group->tracks.clear();
        for (auto& transition : group->transitions)
            m_open.back().transitions.push_back(std::move(transition));
        group->transitions.clear();
    }
    // The end values are read now, when the block's changes have been made. A nested block has no
    // tracks left at this point; its views get their end values when the outermost block commits.
    for (auto& track : group->tracks)
        if (View* view = track.alive.get())
            track.to = model(*view);
    group->start = base::RunLoop::main().now();
    if (group->delegate)
        group->delegate->animationWillStart(group->name, group->context);
    // Nothing to play, so the views show their model values at once. The group still joins the
    // running list, because its callbacks come from a later tick() and not from inside commit().
    if (m_instant || !m_enabled || (group->duration <= 0 && group->delay <= 0)) {
        for (auto& track : group->tracks)
            if (View* view = track.alive.get())
                view->m_presentation.active = false;
        group->tracks.clear();
        group->transitions.clear();
        group->done = true;
    } else {
        // Puts the starting values on the presentation now, so the views do not flash their end
        // values before the first tick.
        apply(*group, group->start);
    }
    // Read before the move, which leaves group empty.
    bool done = group->done;
    m_running.push_back(std::move(group));
    if (done)
        base::RunLoop::main().post([] { Animator::shared().tick(); });
    else
        ensureTimer();
}

void Animator::ensureTimer()
{
    // One timer serves the whole running list, so a second is not started while one is valid.
    if (m_timer.isValid() || m_running.empty())
        return;
    m_timer = base::RunLoop::main().scheduleTimer(kFrameInterval, true, [this](base::Timer&) { tick(); });
}

void Animator::apply(Group& group, double now)
{
    double span = group.duration;
    double elapsed = now - group.start - group.delay;
    // A repeat count of 0 or 1 plays once, and autoreversing doubles the cycles: a count of 2
    // makes 4, so a duration of 0.2 ends 0.8 seconds after the delay.
    double cycles = std::max(1.0, group.repeatCount) * (group.autoreverses ? 2 : 1);
    if (std::isinf(group.repeatCount))
        cycles = INFINITY;
    double progress;
    if (span <= 0 || elapsed >= span * cycles) {
        group.done = true;
        progress = (group.autoreverses && std::fmod(cycles, 2.0) == 0) ? 0 : 1;
    } else {
        // During the delay elapsed is negative and the first frame is held. With a duration of 0.2
        // and 0.25 elapsed, t is 1.25: cycle 1, 0.25 into it, which autoreversing turns into 0.75.
        double t = std::max(0.0, elapsed) / span;
        double cycle = std::floor(t);
        double in = t - cycle;
        if (group.autoreverses && std::fmod(cycle, 2.0) == 1)
            in = 1 - in;
        progress = ease(group.curve, in);
    }
    for (auto& transition : group.transitions)
        transition.state.progress = group.done ? 1 : progress;
    for (auto& track : group.tracks) {
        View* view = track.alive.get();
        if (!view)
            continue;
        auto& p = view->m_presentation;
        if (group.done) {
            // With the presentation off, the view shows its model values, which were set when the
            // block ran.
            p.active = false;
        } else {
            p.active = true;
            p.center = { lerp(track.from.center.x, track.to.center.x, progress),
                         lerp(track.from.center.y, track.to.center.y, progress) };
            p.size = { lerp(track.from.size.width, track.to.size.width, progress),
                       lerp(track.from.size.height, track.to.size.height, progress) };
            const Transform& a = track.from.transform;
            const Transform& b = track.to.transform;
            p.transform = { lerp(a.a, b.a, progress), lerp(a.b, b.b, progress), lerp(a.c, b.c, progress),
                            lerp(a.d, b.d, progress), lerp(a.tx, b.tx, progress), lerp(a.ty, b.ty, progress) };
            p.alpha = lerp(track.from.alpha, track.to.alpha, progress);
        }
    }
    Renderer::markChanged();
}

void Animator::tick()
{
    DeletionGuard guard;
    const double now = base::RunLoop::main().now();
    for (auto& group : m_running)
        if (!group->done)
            apply(*group, now);
    // Callbacks may start new blocks; finish the ones done before this tick.
    std::vector<std::unique_ptr<Group>> done;
    // Finished groups leave the running list before their callbacks run, since a callback that
    // commits a new block adds to that list and would upset the loop.
    for (auto it = m_running.begin(); it != m_running.end();) {
        if ((*it)->done) {
            done.push_back(std::move(*it));
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    if (m_running.empty())
        m_timer.invalidate();
    for (auto& group : done)
        finish(*group, true);
    // Starts the timer again if the callbacks left blocks running and none of them did so already.
    ensureTimer();
}

void Animator::finish(Group& group, bool finished)
{
    // Lets go of the captured old looks before the callbacks, which may take up new work.
    group.transitions.clear();
    if (group.delegate)
        group.delegate->animationDidStop(group.name, finished, group.context);
    if (group.completion)
        group.completion(finished);
}

void Animator::finishAll()
{
    DeletionGuard guard;
    // Completions may start more blocks (a pop after a push); those finish too.
    for (int round = 0; round < 16 && !m_running.empty(); ++round) {
        std::vector<std::unique_ptr<Group>> groups;
        groups.swap(m_running);
        for (auto& group : groups) {
            group->done = true;
            // An infinite clock time is past the end of any repeat count, an endless one included.
            // The whole round is brought to its end before the first callback, so callbacks see
            // the final state.
            apply(*group, INFINITY);
        }
        for (auto& group : groups)
            finish(*group, true);
    }
    if (m_running.empty())
        m_timer.invalidate();
}

void Animator::viewGone(View* view)
{
    // Just the tracks and transitions of the view are dropped. The groups stay, so their callbacks
    // still come at the usual time.
    for (auto& group : m_open)
        std::erase_if(group.transitions, [view](const PendingTransition& t) { return t.view == view; });
    for (auto& group : m_running)
        std::erase_if(group->transitions, [view](const PendingTransition& t) { return t.view == view; });
    for (auto& group : m_open)
        std::erase_if(group.tracks, [view](const Track& t) { return t.view == view; });
    for (auto& group : m_running)
        std::erase_if(group->tracks, [view](const Track& t) { return t.view == view; });
}

void Animator::delegateGone(AnimationDelegate* delegate)
{
    for (auto& group : m_open)
        if (group.delegate == delegate)
            group.delegate = nullptr;
    for (auto& group : m_running)
        if (group->delegate == delegate)
            group->delegate = nullptr;
}

void Animator::reset()
{
    // Running views would otherwise stay frozen at their last values in between, as no tick
    // follows to release them.
    for (auto& group : m_running)
        for (auto& track : group->tracks)
            if (View* view = track.alive.get())
                view->m_presentation.active = false;
    m_open.clear();
    m_running.clear();
    m_timer.invalidate();
    m_instant = false;
    m_enabled = true;
}

// View's static animation entry points.

void View::beginAnimations(const std::string& name, void* context) { Animator::shared().begin(name, context); }
void View::setAnimationDuration(double seconds) { Animator::shared().setDuration(seconds); }
void View::setAnimationDelay(double seconds) { Animator::shared().setDelay(seconds); }
void View::setAnimationCurve(AnimationCurve curve) { Animator::shared().setCurve(curve); }
void View::setAnimationRepeatCount(double count) { Animator::shared().setRepeatCount(count); }
void View::setAnimationRepeatAutoreverses(bool on) { Animator::shared().setAutoreverses(on); }
void View::setAnimationDelegate(AnimationDelegate* delegate) { Animator::shared().setDelegate(delegate); }
// Has no effect, because willChange() starts from the current state in any case.
void View::setAnimationBeginsFromCurrentState(bool) {}
void View::setAnimationTransition(AnimationTransition transition, View* view, bool)
{
    Animator::shared().setTransition(transition, view);
}
void View::commitAnimations() { Animator::shared().commit(); }
void View::setAnimationsEnabled(bool enabled) { Animator::shared().setEnabled(enabled); }
bool View::areAnimationsEnabled() { return Animator::shared().isEnabled(); }

void View::animate(double duration, std::function<void()> changes, std::function<void(bool)> completion)
{
    Animator& animator = Animator::shared();
    // Inside another open block this one is nested: its changes follow the outer block's timing,
    // while the completion follows its own duration.
    animator.begin({}, nullptr);
    animator.setDuration(duration);
    animator.setCompletion(std::move(completion));
    if (changes)
        changes();
    animator.commit();
}

} // namespace ui
