#pragma once

#include "Core/Timer.h"
#include "UI/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Context;
}

namespace ui {

class AnimationDelegate {
public:
    virtual ~AnimationDelegate();
    virtual void animationWillStart(const std::string& name, void* context) { (void)name, (void)context; }
    virtual void animationDidStop(const std::string& name, bool finished, void* context)
    {
        (void)name, (void)finished, (void)context;
    }
};

// Runs the animation blocks: views' model values change at once, their presentation follows
// on the run loop's clock. In instant mode (tests) blocks finish on the next pass.
class Animator {
public:
    static Animator& shared();

    void begin(const std::string& name, void* context);
    void commit();
    bool inBlock() const { return !m_open.empty(); }
    void setDuration(double seconds);
    void setDelay(double seconds);
    void setCurve(AnimationCurve curve);
    void setRepeatCount(double count);
    void setAutoreverses(bool on);
    void setDelegate(AnimationDelegate* delegate);
    void setCompletion(std::function<void(bool)> completion);
    void setTransition(AnimationTransition transition, View* view);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void setInstant(bool instant) { m_instant = instant; }
    bool isInstant() const { return m_instant; }
    // Ends every running block now, callbacks included.
    void finishAll();
    bool isAnimating() const { return !m_running.empty(); }
    size_t runningCount() const { return m_running.size(); }

    // A view transition under way: the view's old look (captured when the block set it up)
    // gives way to the live view.
    struct Transition {
        AnimationTransition kind { AnimationTransition::None };
        std::shared_ptr<gfx::Context> before;
        double progress { 0 };  // eased, 0…1
    };
    const Transition* transitionFor(const View* view) const;

    // Called by views before a change of an animatable value, and when they go.
    void willChange(View& view);
    void viewGone(View* view);
    void delegateGone(AnimationDelegate* delegate);
    // Drops every block without callbacks (between tests).
    void reset();

private:
    struct Values {
        Point center;
        Size size;
        Transform transform;
        double alpha { 1 };
    };
    struct Track {
        View* view;
        Weak<View> alive;
        Values from;
        Values to;
    };
    struct PendingTransition {
        View* view;
        Weak<View> alive;
        Transition state;
    };
    struct Group {
        std::string name;
        void* context { nullptr };
        double duration { 0.2 };
        double delay { 0 };
        AnimationCurve curve { AnimationCurve::EaseInOut };
        double repeatCount { 0 };
        bool autoreverses { false };
        AnimationDelegate* delegate { nullptr };
        std::function<void(bool)> completion;
        std::vector<Track> tracks;
        std::vector<PendingTransition> transitions;
        double start { 0 };
        bool done { false };
    };

    static Values current(const View& view);
    static Values model(const View& view);
    void tick();
    void finish(Group& group, bool finished);
    void ensureTimer();
    void apply(Group& group, double now);

    std::vector<Group> m_open;
    std::vector<std::unique_ptr<Group>> m_running;
    base::TimerHandle m_timer;
    bool m_enabled { true };
    bool m_instant { false };
};

} // namespace ui
