/*
 * Holds the application's state and passes system events on to the interface. Life-cycle changes
 * reach the delegate first and then the notification observers, with flags that refuse repeated or
 * out-of-order changes. Rotation keeps three orientations apart: the device's, the status bar's,
 * and the one the root view was last turned to; deviceDidRotate() and fitInterfaceTo() decide on a
 * turn, and placeInterface() carries it out. Text and keys go to the first responder unless a
 * modal view stands in front of it, and addresses that cannot be opened end in an alert telling
 * the user what to do by hand.
 */
#include "UI/Application.h"

#include "Core/Log.h"
#include "Core/NotificationCenter.h"
#include "Foundation/UrlEscape.h"
#include "Graphics/KeptDrawings.h"
#include "UI/AlertView.h"
#include "UI/Keyboard.h"
#include "UI/NavigationController.h"
#include "UI/Renderer.h"
#include "UI/Screen.h"
#include "UI/TextField.h"
#include "UI/View.h"
#include "UI/ViewController.h"
#include "UI/Window.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

namespace ui {

namespace {

// The status bar is drawn over the frame, outside any view's layer.
void statusBarChanged()
{
    Renderer::markChanged();
    Renderer::schedule();
}

// A part of an address as the user would read it; left as it came when an escape is broken.
std::string readable(std::string_view part)
{
    return fnd::percentDecode(part).value_or(std::string(part));
}

// "sms:NUMBER[?body=TEXT]" (or "&body=", as phones also write it) in words: where to send and
// what to write.
std::string smsInstructions(std::string_view address)
{
    // Without a colon find() gives npos, and npos + 1 is 0, so nothing is removed.
    address.remove_prefix(std::min(address.find(':') + 1, address.size()));
    if (address.starts_with("//"))
        address.remove_prefix(2);
    const size_t end = std::min(address.find_first_of("?&"), address.size());
    std::string text = "请用手机发送短信到：\n" + readable(address.substr(0, end));
    // For "sms:123?body=hi" the number is "123" and the fields are "body=hi". With no "?" or "&"
    // the fields are empty and the loop is skipped.
    std::string_view fields = address.substr(std::min(end + 1, address.size()));
    while (!fields.empty()) {
        const size_t amp = std::min(fields.find('&'), fields.size());
        const std::string_view field = fields.substr(0, amp);
        fields.remove_prefix(std::min(amp + 1, fields.size()));
        const size_t eq = field.find('=');
        const std::string_view name = field.substr(0, std::min(eq, field.size()));
        // The name matches in any letter case, but escapes in it are not decoded.
        const bool isBody = name.size() == 4 && std::equal(name.begin(), name.end(), "body", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (eq == std::string_view::npos || !isBody)
            continue;
        if (const std::string body = readable(field.substr(eq + 1)); !body.empty())
            text += "\n短信内容：" + body;
        // The first body field settles it, even when its text is empty.
        break;
    }
    return text;
}

} // namespace

const char* const kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
const char* const kDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";

Application& Application::Instance()
{
    static Application application;
    return application;
}

template <class F>
void Application::broadcast(const char* name, F call)
{
    DeletionGuard guard;
    // The delegate first, then the observers.
    if (m_delegate)
        call(*m_delegate);
    base::NotificationCenter::defaultCenter().post(name, this);
}

void Application::launch()
{
    if (m_launched)
        return;
    m_launched = true;
    // Set before the broadcasts, so that callbacks already find the application active. The same
    // order is kept in the other life-cycle methods.
    m_active = true;
    broadcast(kDidFinishLaunchingNotification, [this](ApplicationDelegate& d) { d.applicationDidFinishLaunching(*this); });
    broadcast(kDidBecomeActiveNotification, [this](ApplicationDelegate& d) { d.applicationDidBecomeActive(*this); });
}

void Application::resignActive()
{
    // Leaving the foreground is one step here: the resign and background messages are sent
    // together, and becomeActive() pairs them with two of its own.
    if (!m_active || m_terminated)
        return;
    m_active = false;
    broadcast(kWillResignActiveNotification, [this](ApplicationDelegate& d) { d.applicationWillResignActive(*this); });
    broadcast(kDidEnterBackgroundNotification, [this](ApplicationDelegate& d) { d.applicationDidEnterBackground(*this); });
}

void Application::becomeActive()
{
    // Before launch() this does nothing, as launch() sends the first active message itself. After
    // terminate() it stays without effect until reset().
    if (m_active || !m_launched || m_terminated)
        return;
    m_active = true;
    broadcast(kWillEnterForegroundNotification, [this](ApplicationDelegate& d) { d.applicationWillEnterForeground(*this); });
    broadcast(kDidBecomeActiveNotification, [this](ApplicationDelegate& d) { d.applicationDidBecomeActive(*this); });
}

void Application::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_active = false;
    broadcast(kWillTerminateNotification, [this](ApplicationDelegate& d) { d.applicationWillTerminate(*this); });
}

void Application::receiveMemoryWarning()
{
    broadcast(kDidReceiveMemoryWarningNotification,
              [this](ApplicationDelegate& d) { d.applicationDidReceiveMemoryWarning(*this); });
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    // Weak references, because a controller's handler may release others that are still waiting in
    // the list.
    std::vector<Weak<ViewController>> shown;
    if (root)
        shown.emplace_back(root);
    if (auto* navigation = dynamic_cast<NavigationController*>(root))
        for (ViewController* controller : navigation->viewControllers())
            shown.emplace_back(controller);
    for (auto& ref : shown)
        if (ViewController* controller = ref.get())
            controller->didReceiveMemoryWarning();
    Renderer::dropCaches();
    gfx::dropKeptDrawings();
    // Hands free heap memory back to the system. It comes last so that what the steps above
    // released is included.
    malloc_trim(0);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    if (m_statusBarStyle == style)
        return;
    m_statusBarStyle = style;
    statusBarChanged();
}

void Application::setStatusBarHidden(bool hidden, bool)
{
    // Compared before the new value is stored. The redraw happens in any case, the new placement
    // just on a real change.
    const bool changed = m_statusBarHidden != hidden;
    m_statusBarHidden = hidden;
    if (Window* window = Window::keyWindow())
        window->setNeedsDisplay();
    statusBarChanged();
    // The interface gives the bar's room to the screens or takes it back, whatever its turn: a
    // screen shown after one that hid the bar would otherwise lie under it.
    if (changed)
        placeInterface(m_interfaceTurn);
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    if (m_networkActivity == visible)
        return;
    m_networkActivity = visible;
    statusBarChanged();
}

void Application::setStatusBarOrientation(int orientation, bool)
{
    // Relies on Portrait being the lowest and LandscapeLeft the highest of the orientation values.
    // Others are ignored.
    if (orientation < InterfaceOrientationPortrait || orientation > InterfaceOrientationLandscapeLeft)
        return;
    if (m_orientation != orientation)
        statusBarChanged();
    // Records the orientation without turning the root view; turnInterface() does both.
    m_orientation = orientation;
}

namespace {

ViewController* topController()
{
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    // A navigation controller with an empty stack stands for itself.
    if (auto* navigation = dynamic_cast<NavigationController*>(root))
        return navigation->topViewController() ? navigation->topViewController() : root;
    return root;
}

double angleFor(int orientation)
{
    switch (orientation) {
    case InterfaceOrientationLandscapeRight: return M_PI / 2;
    case InterfaceOrientationLandscapeLeft: return -M_PI / 2;
    case InterfaceOrientationPortraitUpsideDown: return M_PI;
    default: return 0;
    }
}

} // namespace

void Application::deviceDidRotate(int orientation)
{
    if (orientation < InterfaceOrientationPortrait || orientation > InterfaceOrientationLandscapeLeft)
        return;
    DeletionGuard guard;
    const bool turned = orientation != m_deviceOrientation;
    // Kept even when the interface does not follow, since fitInterfaceTo() looks at it when
    // another screen comes in.
    m_deviceOrientation = orientation;
    if (turned && isGeneratingDeviceOrientationNotifications())
        base::NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification, this);
    // Looked up after the notification, whose observers may have changed the screens.
    ViewController* top = topController();
    if (!top || orientation == m_orientation || !top->shouldAutorotateToInterfaceOrientation(orientation))
        return;
    const double duration = 0.3;
    const int old = m_orientation;
    // It may push or pop inside, and its owner may let it go.
    Weak<ViewController> asked(top);
    // While this is set, fitInterfaceTo() leaves the interface alone, so a screen pushed from the
    // callback does not cause a turn of its own just before the real one. Restoring the earlier
    // value, not false, keeps a nested call from clearing the outer one's flag.
    const bool turning = std::exchange(m_deviceTurning, true);
    top->willRotateToInterfaceOrientation(orientation, duration);
    m_deviceTurning = turning;
    turnInterface(orientation);
    if (ViewController* still = asked.get())
        still->didRotateFromInterfaceOrientation(old);
}

void Application::turnInterface(int orientation)
{
    setStatusBarOrientation(orientation);
    // Read back from m_orientation, which the setter leaves alone when the value is out of range,
    // so the two stay equal.
    m_interfaceTurn = m_orientation;
    placeInterface(m_interfaceTurn);
    Keyboard::Instance().interfaceTurned();
}

void Application::placeInterface(int orientation)
{
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root || !root->isViewLoaded())
        return;
    // The window stays a portrait surface; the root view turns inside it and leaves the status
    // bar its edge while it shows.
    View* view = root->view();
    const Rect wb = window->bounds();
    const double bar = m_statusBarHidden ? 0 : Screen::kStatusBarHeight;
    const bool sideways = orientation == InterfaceOrientationLandscapeRight || orientation == InterfaceOrientationLandscapeLeft;
    // The size is in the root view's own turned coordinates. With a 320 by 480 window and a bar of
    // 20, portrait gives 320 by 460 centred at (160, 250), and LandscapeRight gives 480 by 300
    // centred at (150, 240), which leaves the strip from x = 300 to 320 for the bar.
    const Size size { sideways ? wb.height() : wb.width(), (sideways ? wb.width() : wb.height()) - bar };
    Point center { wb.midX(), wb.midY() + bar / 2 };
    if (orientation == InterfaceOrientationLandscapeRight)
        center = { wb.midX() - bar / 2, wb.midY() };
    else if (orientation == InterfaceOrientationLandscapeLeft)
        center = { wb.midX() + bar / 2, wb.midY() };
    else if (orientation == InterfaceOrientationPortraitUpsideDown)
        center = { wb.midX(), wb.midY() - bar / 2 };
    view->setTransform(Transform::rotation(angleFor(orientation)));
    // Bounds and centre are set instead of a frame, because under a rotation a frame describes the
    // enclosing box and not the view's own size.
    view->setBounds({ { 0, 0 }, size });
    view->setCenter(center);
    // Laid out at once: a screen coming on top takes its frame from it before the next pass.
    view->layoutIfNeeded();
}

void Application::fitInterfaceTo(ViewController& incoming)
{
    if (m_deviceTurning)
        return;
    const auto sideways = [](int o) { return o == InterfaceOrientationLandscapeRight || o == InterfaceOrientationLandscapeLeft; };
    int target = m_orientation;
    // The incoming screen cannot show as things stand, so the device's orientation is tried first
    // and portrait is the fallback.
    if (!incoming.showsInInterfaceOrientation(m_orientation))
        target = incoming.showsInInterfaceOrientation(m_deviceOrientation) ? m_deviceOrientation : InterfaceOrientationPortrait;
    else if (sideways(m_deviceOrientation) && !sideways(m_orientation)
             && incoming.shouldAutorotateToInterfaceOrientation(m_deviceOrientation)
             && incoming.showsInInterfaceOrientation(m_deviceOrientation))
        target = m_deviceOrientation;
    if (target != m_orientation)
        turnInterface(target);
}

void Application::endGeneratingDeviceOrientationNotifications()
{
    // The count stops at 0, so an extra call does not make it negative.
    if (m_orientationNotifications > 0)
        --m_orientationNotifications;
}

bool Application::canOpenURL(const std::string& url)
{
    for (const char* scheme : { "tel:", "sms:", "http://", "https://" })
        if (url.rfind(scheme, 0) == 0)
            return url.size() > std::char_traits<char>::length(scheme);
    return false;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url)) {
        base::log::system("openURL refused: %s", url.c_str());
        return false;
    }
    // Recorded before the attempt, so addresses whose opening fails are in the list too.
    m_openedURLs.push_back(url);
    // With no opener set, an accepted address counts as opened.
    if (!m_opener || m_opener(url))
        return true;
    urlOpenFailed(url);
    return false;
}

void Application::urlOpenFailed(const std::string& url)
{
    base::log::system("openURL failed: %s", url.c_str());
    const size_t colon = url.find(':');
    // For "tel:123" this is "123", the part the user has to dial.
    const std::string what = colon == std::string::npos ? url : url.substr(colon + 1);
    std::string title, message;
    if (url.starts_with("tel:")) {
        title = "无法拨打电话";
        message = "请用电话拨打：\n" + what;
    } else if (url.starts_with("sms:")) {
        title = "无法发送短信";
        message = smsInstructions(url);
    } else {
        title = "无法打开网页";
        message = "请用浏览器打开：\n" + url;
    }
    // Without a key window show() returns null, and the log entry above is the one trace of the
    // failure.
    AlertView::show(std::make_unique<AlertView>(title, message, nullptr, "确定"));
}

Responder* Application::keyResponder() const
{
    Responder* responder = firstResponder();
    Window* window = Window::keyWindow();
    View* modal = window ? window->topModal() : nullptr;
    if (!responder || !modal)
        return responder;
    auto* view = dynamic_cast<View*>(responder);
    // Typing must not reach a field behind a modal view. A responder that is not a view, such as a
    // controller, gets nothing while a modal is up.
    return view && (view == modal || view->isDescendantOf(modal)) ? responder : nullptr;
}

void Application::sendText(const std::string& text)
{
    DeletionGuard guard;
    Responder* responder = keyResponder();
    if (!responder)
        return;
    // Return arrives as a line feed, as the phone's keyboard sends it.
    responder->insertText(text);
}

void Application::sendPaste(const std::string& text)
{
    DeletionGuard guard;
    Responder* responder = keyResponder();
    // A text field takes a paste through its own method; other responders get it as typed text.
    if (auto* field = dynamic_cast<TextField*>(responder))
        field->paste(text);
    else if (responder)
        responder->insertText(text);
}

void Application::sendKey(Key key)
{
    DeletionGuard guard;
    Responder* responder = keyResponder();
    if (!responder)
        return;
    if (key == Key::Backspace)
        responder->deleteBackward();
    else if (key == Key::Return)
        responder->insertText("\n");
    else
        responder->keyPressed(key);
}

void Application::reset()
{
    // Clears the state without telling the delegate or the observers. With the launched and
    // terminated flags down, launch() can run again.
    m_delegate = nullptr;
    m_launched = m_active = m_terminated = false;
    m_statusBarStyle = StatusBarStyle::Default;
    m_statusBarHidden = false;
    m_orientation = m_deviceOrientation = m_interfaceTurn = InterfaceOrientationPortrait;
    m_orientationNotifications = 0;
    m_deviceTurning = false;
    m_idleTimerDisabled = m_networkActivity = false;
    m_opener = nullptr;
    m_openedURLs.clear();
    m_firstResponder = nullptr;
}

} // namespace ui
