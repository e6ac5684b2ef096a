#pragma once

#include "UI/Responder.h"
#include "UI/Weak.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class ViewController;
class Window;

enum InterfaceOrientation {
    InterfaceOrientationPortrait = 1,
    InterfaceOrientationPortraitUpsideDown = 2,
    InterfaceOrientationLandscapeRight = 3,
    InterfaceOrientationLandscapeLeft = 4,
};

enum class StatusBarStyle { Default, BlackTranslucent, BlackOpaque };

extern const char* const kDidFinishLaunchingNotification;
extern const char* const kDidBecomeActiveNotification;
extern const char* const kWillResignActiveNotification;
extern const char* const kDidEnterBackgroundNotification;
extern const char* const kWillEnterForegroundNotification;
extern const char* const kWillTerminateNotification;
extern const char* const kDeviceOrientationDidChangeNotification;
extern const char* const kDidReceiveMemoryWarningNotification;

class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
};

// The one application: life-cycle (driven by the host), status bar, orientation, flags, the
// first responder and outside addresses.
class Application : public Responder {
public:
    static Application& Instance();

    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }
    ApplicationDelegate* delegate() const { return m_delegate; }

    // Host side: did-finish-launching then did-become-active; the others once per change.
    void launch();
    void resignActive();
    void becomeActive();
    void terminate();
    bool isActive() const { return m_active; }
    bool isLaunched() const { return m_launched; }
    bool isTerminated() const { return m_terminated; }
    // Memory runs short (host): the delegate, the observers and the shown controllers are told,
    // and what the drawing keeps for reuse is freed.
    void receiveMemoryWarning();

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    int statusBarOrientation() const { return m_orientation; }
    void setStatusBarOrientation(int orientation, bool animated = false);
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);

    // The device turned (host): posts the device notification while they are generated, then
    // asks the top controller and rotates the interface when it agrees.
    void deviceDidRotate(int orientation);
    // A controller about to come on top of the window's navigation (pushed, popped to, a new
    // stack), before it lays out. One that cannot show itself in the interface's turn: the
    // interface turns to the device's orientation when the controller shows in it, else to
    // portrait; the window keeps the device's turn, so such a screen is drawn whole and turned,
    // as every portrait screen is in a turned window. The device turned sideways under an
    // upright interface (a portrait screen shown so): one that agrees to that turn and shows in
    // it comes turned with the device, as had the device turned while it was on top. No
    // rotation callbacks; nothing while the device's own turn is handled, which turns the
    // interface itself.
    void fitInterfaceTo(ViewController& incoming);
    int deviceOrientation() const { return m_deviceOrientation; }
    // Device orientation notifications are posted between begin and end (calls nest); the
    // interface turns with the controllers either way.
    void beginGeneratingDeviceOrientationNotifications() { ++m_orientationNotifications; }
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return m_orientationNotifications > 0; }

    // "tel:", "sms:", "http:" and "https:" only; others are refused with a log line. An address
    // the host's opener cannot open is shown to the user in an alert (urlOpenFailed).
    bool openURL(const std::string& url);
    static bool canOpenURL(const std::string& url);
    // The host opens them; without one they are only recorded.
    void setURLOpener(std::function<bool(const std::string&)> opener) { m_opener = std::move(opener); }
    // The desktop could not open url (no opener, or it failed later): an alert gives the user the
    // number or address to use by other means.
    void urlOpenFailed(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }

    Responder* firstResponder() const { return m_firstResponder.get(); }
    void setFirstResponder(Responder* responder) { m_firstResponder = responder; }
    // Typed text and keys go to the first responder, unless a modal view (an alert) is up and the
    // responder is not inside it: the alert takes them, and nothing under it is typed into.
    void sendText(const std::string& text);
    // A paste from the clipboard: a text field takes it as its keyboard lets it, others as typed.
    void sendPaste(const std::string& text);
    void sendKey(Key key);

    // Back to a fresh state (between tests).
    void reset();

private:
    Application() = default;
    template <class F>
    void broadcast(const char* name, F call);
    Responder* keyResponder() const;
    // The status bar's orientation and the window's root view turned to it.
    void turnInterface(int orientation);
    // The window's root view turned so and sized to the application frame.
    void placeInterface(int orientation);

    ApplicationDelegate* m_delegate { nullptr };
    bool m_launched { false };
    bool m_active { false };
    bool m_terminated { false };
    StatusBarStyle m_statusBarStyle { StatusBarStyle::Default };
    bool m_statusBarHidden { false };
    int m_orientation { InterfaceOrientationPortrait };
    int m_deviceOrientation { InterfaceOrientationPortrait };
    int m_interfaceTurn { InterfaceOrientationPortrait };  // the root view's, as last turned
    int m_orientationNotifications { 0 };
    bool m_deviceTurning { false };
    bool m_idleTimerDisabled { false };
    bool m_networkActivity { false };
    std::function<bool(const std::string&)> m_opener;
    std::vector<std::string> m_openedURLs;
    Weak<Responder> m_firstResponder;
};

} // namespace ui
