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
    // Before the process starts a thread (it may set a variable of the environment): where the
    // session has no message bus, none is started for the window. The display library would
    // start one on every start, forking this process, and leave it running.
    static void prepareProcess();

    SdlHost();
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // False when no window can be shown on a display; openError() then says why.
    bool open(const std::string& title = "qel");
    // Runs, in place of the display library's own exit, when the connection to the display
    // breaks. It must not return: nothing that draws can be used any more. Set before open();
    // with it set, a request the display refuses ends run() with kWindowError instead of the
    // library's exit.
    static void setDisplayLost(void (*handler)());
    const std::string& openError() const;
    bool isOpen() const;
    Window& window();

    // Launches the application and runs until the window closes or stop(). A window not opened
    // yet opens once the application has launched, so that its start-up work and first requests
    // are under way meanwhile. kNoWindow when it cannot open (openError() says why).
    static constexpr int kNoWindow = 1;
    static constexpr int kWindowError = 4;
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
