#pragma once

#include "Graphics/Recording.h"
#include "UI/Touch.h"
#include "UI/Responder.h"
#include "UI/View.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {
class ManualClock;
}

namespace ui {

class AlertView;
class ApplicationDelegate;
class NavigationController;
class ViewController;
class Window;

// The application without a window, for tests: a manual clock, injected input, and ways to
// read what the screen shows. One at a time; it resets the platform's single instances.
class HeadlessHost {
public:
    struct ShownAlert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        AlertView* alert;
    };

    enum class Time { Manual, Real };

    // Tests run on a manual clock; `qel --headless` runs the program on the real one.
    explicit HeadlessHost(Time time = Time::Manual);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Manual time only.
    base::ManualClock& clock();
    Window& window();
    void launch(ApplicationDelegate* delegate = nullptr);
    // Launches and runs the main loop until stop() (real time).
    int run(ApplicationDelegate* delegate);
    void stop();

    // Moves the manual clock on, firing timers and running passes on the way.
    void step(double seconds = 0);
    void finishAnimations();
    // Animation blocks end on the next pass (pushes and pops included).
    void setInstantAnimations(bool instant);

    void tap(Point point);
    void tap(View* view);
    void touchDown(Point point, int finger = 0);
    void touchMove(Point point, int finger = 0);
    void touchUp(Point point, int finger = 0);
    void touches(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers);
    // A one-finger drag over seconds in steps, so its speed is distance / seconds.
    void drag(Point from, Point to, double seconds = 0.2, int steps = 8);
    // One key press per character, as a user types.
    void typeText(const std::string& text);
    // The whole text as one edit.
    void paste(const std::string& text);
    void pressKey(Key key);
    // The mouse wheel at a window point; steps up are negative.
    bool scrollWheel(Point point, double steps);

    void rotate(int orientation);
    void resignActive();
    void becomeActive();
    void terminate();

    NavigationController* navigationController();
    std::vector<ViewController*> navigationStack();
    ViewController* topViewController();

    std::vector<ShownAlert> alerts();
    // Taps the top alert's button as a user would.
    bool pressAlertButton(int index);
    bool pressAlertButton(std::string_view title);
    // Taps a button of the top action sheet as a user would.
    bool pressActionSheetButton(std::string_view title);

    template <class T>
    std::vector<T*> findViews(View* root = nullptr)
    {
        std::vector<T*> out;
        for (View* view : allViews(root))
            if (auto* match = dynamic_cast<T*>(view))
                out.push_back(match);
        return out;
    }
    View* findViewWithTag(int tag);
    // A visible label or button showing exactly text.
    View* findViewWithText(std::string_view text);
    std::vector<View*> allViews(View* root = nullptr);

    bool renderPNG(const std::string& path, double scale = 1);
    gfx::Recording record();
    const std::vector<std::string>& openedURLs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ui
