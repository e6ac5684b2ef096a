#pragma once

#include "UI/View.h"

#include <memory>
#include <utility>
#include <vector>

namespace gfx {
class Recording;
}

namespace ui {

class ViewController;

// The screen's root view. It runs the display pass on every run-loop pass, turns a host's
// finger events into touches, and keeps modal views (alerts) above everything else.
class Window : public View {
public:
    explicit Window(const Rect& frame = { 0, 0, 320, 480 });
    ~Window() override;

    static Window* keyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    // Its view fills the application frame; the controller is not owned.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const;

    double scale() const { return m_scale; }
    void setScale(double scale);

    // Lays out and draws what is pending at the window's scale; true when anything changed.
    bool displayIfNeeded();
    // Something changed on screen since the last render().
    bool needsFrame() const;
    // Composites the whole window (black behind it) into context, sized bounds × scale.
    void render(gfx::Context& context);
    // The window as it shows now, drawn at scale into a new frame.
    std::unique_ptr<gfx::Context> snapshot(double scale);
    // The same into a frame the caller keeps (bounds × its scale), as a host reuses one: only
    // views that changed since the last frame at that scale are drawn again.
    void snapshot(gfx::Context& frame);
    bool writePNG(const std::string& path, double scale = 1);
    // Every visible view drawn in full into a recording, in window coordinates.
    void record(gfx::Recording& recording);
    // Any view tree drawn in full at its own origin (a view need not be in a window).
    static std::unique_ptr<gfx::Context> renderView(View& view, double scale, gfx::Recording* recording = nullptr);

    // Host input, window coordinates. One call may carry several fingers (a pinch's move).
    void sendTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers);
    void cancelAllTouches();
    // Moves a touch to view; the view it was bound for gets touchesCancelled (not when it was
    // held from it and so never saw it begin).
    void claimTouch(Touch& touch, View* view);
    // Keeps a touch from its view: nothing of it is delivered until releaseTouch, or until a
    // claim takes it elsewhere.
    void holdTouch(Touch& touch, View* holder);
    // The view gets the held touch now, beginning where the finger is.
    void releaseTouch(Touch& touch);
    // A host's mouse wheel at a window point (steps up are negative).
    bool sendScrollWheel(Point point, double steps);
    // A tap on the status bar: the one scroll view that allows it scrolls to its top.
    void tapStatusBar();
    size_t activeTouchCount() const { return m_touches.size(); }
    // Whether the finger is still down (a touch whose view went may end unseen by its scrollers).
    bool hasTouch(const Touch* touch) const;

    // Modal views float above everything; only the newest shows and takes touches.
    View* presentModal(ViewPtr view);
    ViewPtr dismissModal(View* view);
    std::vector<View*> modals() const;
    View* topModal() const;

    View* hitTest(Point point, const Event* event) override;

protected:
    void layoutSubviews() override;

private:
    // Layers follow the scale of the last display: a new scale draws every view again.
    bool displayAt(double scale);
    void drawStatusBar(gfx::Context& context);
    void dispatch(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers);
    Event makeEvent() const;
    void deliver(TouchPhase phase, const Touches& changed, const Event& event);
    void intercept(TouchPhase phase, const Touches& changed, const Event& event);

    int m_passToken { 0 };
    double m_scale { 1 };
    double m_layerScale { 1 };
    uint64_t m_renderedChanges { 0 };
    ViewPtr m_overlay;
    Weak<ViewController> m_root;
    std::vector<std::unique_ptr<Touch>> m_touches;
    int m_dispatchDepth { 0 };
    bool m_cancelPending { false };
    // Fingers still down whose touches a modal view cancelled as it came: once no modal is left,
    // each begins again where it is (a finger held on a button goes on holding it).
    std::vector<std::pair<int, Point>> m_heldUnderModal;
    bool m_resumePending { false };
    void resumeHeldFingers();
    // The touches whose beginning is being delivered now.
    Touches m_beginning;
    Point m_lastTapPoint;
    double m_lastTapTime { -100 };
    int m_lastTapCount { 0 };
};

} // namespace ui
