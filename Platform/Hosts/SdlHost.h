#pragma once

#include <memory>
#include <string>

namespace ui {

class ApplicationDelegate;
class Window;

// The application in a desktop window at 2×: the mouse is one finger (Shift adds a mirrored
// second one for pinches), typed text goes to the first responder, Ctrl+R turns the phone,
// minimising resigns, closing terminates. Frames are drawn only when something changed.
class SdlHost {
public:
    SdlHost();
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // False when no window can be shown on a display; openError() then says why.
    bool open(const std::string& title = "qel");
    // Runs, in place of the display library's own exit, when the connection to the display
    // breaks. It must not return: nothing that draws can be used any more. Set before open().
    static void setDisplayLost(void (*handler)());
    const std::string& openError() const;
    Window& window();

    // Launches the application and runs until the window closes or stop().
    int run(ApplicationDelegate* delegate);
    void stop();
    // One round: run-loop work, a frame if needed, events waited for at most waitSeconds.
    void pump(double waitSeconds);
    int framesDrawn() const;
    // Writes what the window shows now (the 2× frame) to a PNG.
    bool writeFrame(const std::string& path);
    // Where a window point lies in the desktop window's pixels, the phone turned or not: what a
    // mouse event carries to reach it.
    void pixelOf(double x, double y, int& pixelX, int& pixelY) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ui
