#include "Hosts/SdlHost.h"

#include "Hosts/TurnedWindow.h"

#include "Core/LoadedLibrary.h"
#include "Core/Log.h"
#include "Core/Moment.h"
#include "Core/RunLoop.h"
#include "Graphics/Context.h"
#include "Graphics/QuarterTurn.h"
#include "UI/Application.h"
#include "UI/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace ui {

namespace {

constexpr double kScale = 2;
constexpr int kPortraitWidth = 320;
constexpr int kPortraitHeight = 480;

double degreesFor(int deviceOrientation)
{
    // The portrait surface as the user sees it once the phone is turned.
    switch (deviceOrientation) {
    case InterfaceOrientationLandscapeRight: return -90;
    case InterfaceOrientationLandscapeLeft: return 90;
    case InterfaceOrientationPortraitUpsideDown: return 180;
    default: return 0;
    }
}

// SDL and what it links (sound servers, codecs, wayland, D-Bus: some fifty libraries) are loaded
// when a window is opened, never for a run without one.
#define QEL_SDL_FUNCTIONS(X) \
    X(Init) \
    X(Quit) \
    X(GetError) \
    X(GetCurrentVideoDriver) \
    X(CreateWindow) \
    X(DestroyWindow) \
    X(GetWindowSize) \
    X(SetWindowSize) \
    X(GetWindowPosition) \
    X(SetWindowPosition) \
    X(GetWindowDisplayIndex) \
    X(GetDisplayUsableBounds) \
    X(GetWindowBordersSize) \
    X(SetHint) \
    X(GetWindowSurface) \
    X(UpdateWindowSurface) \
    X(LockSurface) \
    X(UnlockSurface) \
    X(ConvertPixels) \
    X(RegisterEvents) \
    X(PushEvent) \
    X(PollEvent) \
    X(WaitEventTimeout) \
    X(GetModState) \
    X(GetMouseState) \
    X(GetClipboardText) \
    X(free) \
    X(StartTextInput)

struct SdlLibrary {
#define QEL_SDL_POINTER(name) decltype(&::SDL_##name) name { nullptr };
    QEL_SDL_FUNCTIONS(QEL_SDL_POINTER)
#undef QEL_SDL_POINTER
    std::string error;
};

// Loaded on first use; a library that failed to load leaves every function null and says why.
const SdlLibrary& sdl()
{
    static const SdlLibrary library = [] {
        SdlLibrary l;
#define QEL_SDL_NAME(name) #name,
        const std::vector<void*> found = base::loadFunctions("libSDL2-2.0.so.0", "SDL_", { QEL_SDL_FUNCTIONS(QEL_SDL_NAME) }, l.error);
#undef QEL_SDL_NAME
        if (found.empty())
            return l;
        size_t at = 0;
#define QEL_SDL_TAKE(name) l.name = reinterpret_cast<decltype(l.name)>(found[at++]);
        QEL_SDL_FUNCTIONS(QEL_SDL_TAKE)
#undef QEL_SDL_TAKE
        return l;
    }();
    return library;
}

void (*displayLost)() = nullptr;

// The window's pixels are new shared memory: the first frame would fault each of their 600 pages
// in on its own, which costs several milliseconds of the first frame (more in a virtual machine).
// One call maps them all; where the kernel cannot, the frame faults them in as before.
void populateWindowPixels(const SDL_Surface& surface)
{
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(surface.pixels) & ~(page - 1);
    const uintptr_t end = (uintptr_t(surface.pixels) + size_t(surface.pitch) * size_t(surface.h) + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
// Set by prepareProcess: the programs qel starts get the environment it was given.
bool sessionBusTurnedOff = false;

bool sessionBusExists()
{
    if (std::getenv(kSessionBusVariable))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// Once the display is lost nothing more goes to it from another thread (the main loop's wake).
std::atomic<bool> displayGone { false };
// The thread that set the handlers, the window's: the one to end the program in order.
std::atomic<std::thread::id> windowThread;

// The X library's I/O error handler: its default exits from inside the event loop, past the
// program's ordered end. The library is the one the video driver loaded, hence looked up.
int connectionBroken(void*)
{
    displayGone.store(true);
    // Another thread that meets the loss (a save writer waking the main loop) leaves the end to
    // the window's thread, which meets it at its next look at the display: returning would let
    // the library exit under that end.
    if (std::this_thread::get_id() != windowThread.load())
        for (;;)
            ::pause();
    if (displayLost)
        displayLost();
    ::_exit(1);
}

// The first request the X server refused (the window destroyed by another program, say); the
// loop ends on it. Its default handler would exit past the ordered end too.
// The head of the X library's XErrorEvent, as its header lays it out.
struct XErrorEventHead {
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
std::atomic<int> refusedError { 0 };
std::atomic<int> refusedRequest { 0 };

int requestRefused(void*, XErrorEventHead* event)
{
    // Only noted: nothing of the X library may be called from here.
    int none = 0;
    if (event && refusedError.compare_exchange_strong(none, event->error_code ? event->error_code : -1))
        refusedRequest.store(event->request_code);
    return 0;
}

// The program's handlers of a lost connection and of a refused request, in the loaded X library.
void setX11Handlers(void* x11)
{
    windowThread.store(std::this_thread::get_id());
    using IoHandler = int (*)(void*);
    if (auto set = reinterpret_cast<IoHandler (*)(IoHandler)>(::dlsym(x11, "XSetIOErrorHandler")))
        set(connectionBroken);
    using Handler = int (*)(void*, XErrorEventHead*);
    if (auto set = reinterpret_cast<Handler (*)(Handler)>(::dlsym(x11, "XSetErrorHandler")))
        set(requestRefused);
}

// Before the video driver starts, when the X library may be used: the driver then keeps these as
// the handlers it passes errors on to and puts back when it ends, so that nothing of its own end
// reaches the library's default (an exit past the ordered end).
void catchX11FailuresEarly()
{
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!displayLost || !std::getenv("DISPLAY") || (forced && *forced && std::strcmp(forced, "x11") != 0))
        return;
    // Kept loaded: the driver loads the same library, and the handlers live in it.
    if (void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
        setX11Handlers(x11);
}

void catchX11Failures()
{
    const char* driver = sdl().GetCurrentVideoDriver();
    if (!displayLost || !driver || std::strcmp(driver, "x11") != 0)
        return;
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11)
        return;
    setX11Handlers(x11);
    ::dlclose(x11);
}

} // namespace

struct SdlHost::Impl {
    SDL_Window* sdlWindow { nullptr };
    // The upright frame while the window is turned, or while it cannot be drawn into directly.
    std::unique_ptr<gfx::Context> portrait;
    // The window's pixels in our format when its own format is another.
    std::unique_ptr<gfx::Context> converted;
    Uint32 wakeEvent { 0 };
    std::unique_ptr<Window> window;
    bool quit { false };
    int status { 0 };
    bool forceFrame { true };
    bool mouseDown { false };
    std::string openError;
    bool secondFinger { false };
    int frames { 0 };
    // Openers still running, with the address each was given.
    std::vector<std::pair<pid_t, std::string>> children;

    ~Impl()
    {
        base::RunLoop::main().setWakeHook(nullptr);
        window.reset();
        if (sdlWindow)
            sdl().DestroyWindow(sdlWindow);
        if (sdlWindow)
            sdl().Quit();
    }

    int deviceOrientation() const { return Application::Instance().deviceOrientation(); }
    bool landscape() const
    {
        int o = deviceOrientation();
        return o == InterfaceOrientationLandscapeLeft || o == InterfaceOrientationLandscapeRight;
    }

    Point toWindowPoint(int x, int y) const
    {
        int w, h;
        sdl().GetWindowSize(sdlWindow, &w, &h);
        const double a = degreesFor(deviceOrientation()) * M_PI / 180;
        double dx = x - w / 2.0, dy = y - h / 2.0;
        double px = dx * std::cos(a) + dy * std::sin(a);
        double py = -dx * std::sin(a) + dy * std::cos(a);
        return { (px + kPortraitWidth * kScale / 2) / kScale, (py + kPortraitHeight * kScale / 2) / kScale };
    }

    // The inverse of toWindowPoint.
    void toPixel(Point p, int& x, int& y) const
    {
        int w, h;
        sdl().GetWindowSize(sdlWindow, &w, &h);
        const double a = degreesFor(deviceOrientation()) * M_PI / 180;
        const double px = (p.x - kPortraitWidth / 2.0) * kScale, py = (p.y - kPortraitHeight / 2.0) * kScale;
        x = int(std::lround(px * std::cos(a) - py * std::sin(a) + w / 2.0));
        y = int(std::lround(px * std::sin(a) + py * std::cos(a) + h / 2.0));
    }

    static Point mirrored(Point p) { return { kPortraitWidth - p.x, kPortraitHeight - p.y }; }

    void present()
    {
        SDL_Surface* target = sdl().GetWindowSurface(sdlWindow);
        if (!target)
            return;
        // Cairo draws straight into the window's pixels where their format is its own: no frame
        // buffer or texture of ours to copy through (2.4 MB each).
        const bool direct = target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888;
        if (direct)
            converted.reset();
        else if (!converted || converted->pixelWidth() != target->w || converted->pixelHeight() != target->h)
            converted = std::make_unique<gfx::Context>(Size { double(target->w), double(target->h) }, 1);
        if (SDL_MUSTLOCK(target) && sdl().LockSurface(target) != 0)
            return;
        cairo_surface_t* surface = direct
            ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_ARGB32, target->w,
                                                  target->h, target->pitch)
            : cairo_surface_reference(cairo_get_target(converted->native()));
        drawWindow(surface, target->w, target->h);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        if (!direct)
            sdl().ConvertPixels(target->w, target->h, SDL_PIXELFORMAT_ARGB8888, converted->pixels(), converted->stride(),
                                target->format->format, target->pixels, target->pitch);
        if (SDL_MUSTLOCK(target))
            sdl().UnlockSurface(target);
        sdl().UpdateWindowSurface(sdlWindow);
        forceFrame = false;
        ++frames;
        // QEL_FRAME_LOG=1: a line per presented frame, to count them over a stretch of use.
        static const bool logFrames = std::getenv("QEL_FRAME_LOG") != nullptr;
        if (logFrames)
            std::fprintf(stderr, "frame %d\n", frames);
        base::log::moment("frame");
    }

    // The upright frame fills the window as it is; turned, it is drawn into a frame of its own
    // and laid into the window a quarter turn round its centre, black where it does not reach.
    void drawWindow(cairo_surface_t* surface, int w, int h)
    {
        const int tw = int(kPortraitWidth * kScale), th = int(kPortraitHeight * kScale);
        const double degrees = degreesFor(deviceOrientation());
        cairo_t* cr = cairo_create(surface);
        if (degrees == 0 && w == tw && h == th) {
            portrait.reset();
            cairo_scale(cr, kScale, kScale);
            gfx::Context frame(cr, kScale);
            window->render(frame);
        } else {
            if (!portrait)
                portrait = std::make_unique<gfx::Context>(window->bounds().size, kScale);
            window->render(*portrait);
            cairo_surface_t* upright = cairo_get_target(portrait->native());
            cairo_surface_flush(upright);
            // A quarter turn filling the window exactly moves whole pixels: copied by hand, a
            // third of the time of the turned paint below, with the same pixels.
            if ((degrees == 90 || degrees == -90) && w == th && h == tw
                && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
                cairo_surface_flush(surface);
                if (gfx::turnQuarter(gfx::pixelRowsOf(upright), gfx::pixelRowsOf(surface), degrees == 90)) {
                    cairo_surface_mark_dirty(surface);
                    cairo_destroy(cr);
                    return;
                }
            }
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, degrees * M_PI / 180);
            cairo_translate(cr, -tw / 2, -th / 2);
            cairo_set_source_surface(cr, upright, 0, 0);
            // Whole pixels move: nothing to blend.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
    }

    void rotate()
    {
        int next = landscape() ? InterfaceOrientationPortrait : InterfaceOrientationLandscapeRight;
        Application::Instance().deviceDidRotate(next);
        const int width = int((landscape() ? kPortraitHeight : kPortraitWidth) * kScale);
        const int height = int((landscape() ? kPortraitWidth : kPortraitHeight) * kScale);
        WindowFrame was;
        sdl().GetWindowPosition(sdlWindow, &was.x, &was.y);
        sdl().GetWindowSize(sdlWindow, &was.width, &was.height);
        sdl().SetWindowSize(sdlWindow, width, height);
        // Resized, a window keeps its top-left corner: turned near the display's edge it would
        // run off it.
        SDL_Rect area {};
        const int display = sdl().GetWindowDisplayIndex(sdlWindow);
        if (display >= 0 && sdl().GetDisplayUsableBounds(display, &area) == 0) {
            WindowBorders borders;
            if (sdl().GetWindowBordersSize(sdlWindow, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
                borders = {};
            const WindowFrame turned = turnedWindowFrame(was, width, height, { area.x, area.y, area.w, area.h }, borders);
            sdl().SetWindowPosition(sdlWindow, turned.x, turned.y);
        }
        forceFrame = true;
    }

    void key(const SDL_KeyboardEvent& e)
    {
        const bool ctrl = e.keysym.mod & KMOD_CTRL;
        switch (e.keysym.sym) {
        case SDLK_r:
            if (ctrl)
                rotate();
            return;
        case SDLK_v:
            if (ctrl)
                paste();
            return;
        case SDLK_BACKSPACE: Application::Instance().sendKey(Key::Backspace); return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: Application::Instance().sendKey(Key::Return); return;
        case SDLK_TAB: Application::Instance().sendKey(Key::Tab); return;
        case SDLK_ESCAPE: Application::Instance().sendKey(Key::Escape); return;
        case SDLK_LEFT: Application::Instance().sendKey(Key::Left); return;
        case SDLK_RIGHT: Application::Instance().sendKey(Key::Right); return;
        case SDLK_UP: Application::Instance().sendKey(Key::Up); return;
        case SDLK_DOWN: Application::Instance().sendKey(Key::Down); return;
        case SDLK_DELETE: Application::Instance().sendKey(Key::Delete); return;
        case SDLK_HOME: Application::Instance().sendKey(Key::Home); return;
        case SDLK_END: Application::Instance().sendKey(Key::End); return;
        default: return;
        }
    }

    void paste()
    {
        char* text = sdl().GetClipboardText();
        if (text && *text)
            Application::Instance().sendPaste(text);
        sdl().free(text);
    }

    void mouse(TouchPhase phase, int x, int y, bool shift)
    {
        Point p = toWindowPoint(x, y);
        std::vector<std::pair<int, Point>> fingers { { 0, p } };
        if (phase == TouchPhase::Began)
            secondFinger = shift;
        if (secondFinger)
            fingers.push_back({ 1, mirrored(p) });
        window->sendTouches(phase, fingers);
    }

    void handle(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_QUIT:
            Application::Instance().terminate();
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                Application::Instance().terminate();
                quit = true;
                break;
            // Only minimising or hiding resigns; a focus change does not.
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: Application::Instance().resignActive(); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                Application::Instance().becomeActive();
                forceFrame = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: forceFrame = true; break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown = true;
                mouse(TouchPhase::Began, e.button.x, e.button.y, sdl().GetModState() & KMOD_SHIFT);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown)
                mouse(TouchPhase::Moved, e.motion.x, e.motion.y, false);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                mouse(TouchPhase::Ended, e.button.x, e.button.y, false);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Turns a picker's wheel under the pointer; SDL counts away from the user as positive.
            int x = 0, y = 0;
            sdl().GetMouseState(&x, &y);
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
            if (steps != 0)
                window->sendScrollWheel(toWindowPoint(x, y), steps);
            break;
        }
        case SDL_TEXTINPUT: Application::Instance().sendText(e.text.text); break;
        case SDL_KEYDOWN: key(e.key); break;
        default: break;
        }
    }

    bool spawnOpener(const std::string& url)
    {
        // An argument vector, never a shell.
        std::string program = "xdg-open";
        std::vector<char*> argv { program.data(), const_cast<char*>(url.c_str()), nullptr };
        std::vector<char*> environment;
        const size_t variableLength = std::strlen(kSessionBusVariable);
        for (char** entry = environ; *entry; ++entry) {
            const bool ours = sessionBusTurnedOff && std::strncmp(*entry, kSessionBusVariable, variableLength) == 0
                && (*entry)[variableLength] == '=';
            if (!ours)
                environment.push_back(*entry);
        }
        environment.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environment.data()) != 0) {
            base::log::system("openURL: no desktop opener");
            return false;
        }
        children.push_back({ pid, url });
        return true;
    }

    void reapChildren()
    {
        std::vector<std::string> failed;
        std::erase_if(children, [&failed](const auto& child) {
            int status = 0;
            const pid_t done = waitpid(child.first, &status, WNOHANG);
            // An opener that finds nothing to hand the address to says so by its exit status.
            if (done == child.first && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                failed.push_back(child.second);
            return done != 0;
        });
        for (const std::string& url : failed)
            Application::Instance().urlOpenFailed(url);
    }
};

void SdlHost::prepareProcess()
{
    if (sessionBusExists())
        return;
    // An address of no known kind: the library connects to nothing and starts nothing.
    ::setenv(kSessionBusVariable, "disabled:", 0);
    sessionBusTurnedOff = true;
}

SdlHost::SdlHost() : m_impl(std::make_unique<Impl>())
{
    m_impl->window = std::make_unique<Window>(Rect { 0, 0, kPortraitWidth, kPortraitHeight });
    m_impl->window->setBackgroundColor(Color::black());
    m_impl->window->setScale(kScale);
    m_impl->window->makeKeyAndVisible();
}

SdlHost::~SdlHost() = default;

void SdlHost::setDisplayLost(void (*handler)())
{
    displayLost = handler;
}

Window& SdlHost::window()
{
    return *m_impl->window;
}

bool SdlHost::open(const std::string& title)
{
    Impl& d = *m_impl;
    if (const std::string& missing = sdl().error; !missing.empty()) {
        d.openError = "no window library: " + missing;
        base::log::system("%s", d.openError.c_str());
        return false;
    }
    catchX11FailuresEarly();
    if (sdl().Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        d.openError = std::string("no display: ") + sdl().GetError();
        base::log::system("%s", d.openError.c_str());
        return false;
    }
    // Without a display SDL falls back to drivers that draw nowhere; nobody would see the window.
    const std::string driver = sdl().GetCurrentVideoDriver() ? sdl().GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        const char* display = std::getenv("DISPLAY");
        // Appended piece by piece: GCC 12 sees an overlap in the nested concatenations that is not there.
        std::string why = "no display (DISPLAY ";
        if (display)
            why.append("\"").append(display).append("\" cannot be opened");
        else
            why.append("not set");
        d.openError = why.append(", SDL fell back to its ").append(driver).append(" driver)");
        base::log::system("%s", d.openError.c_str());
        sdl().Quit();
        return false;
    }
    catchX11Failures();
    d.sdlWindow = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   int(kPortraitWidth * kScale), int(kPortraitHeight * kScale), SDL_WINDOW_SHOWN);
    if (!d.sdlWindow) {
        d.openError = std::string("no window: ") + sdl().GetError();
        base::log::system("%s", d.openError.c_str());
        sdl().Quit();
        return false;
    }
    // Frames are drawn by Cairo into the window's own pixels: the plain window surface does,
    // without loading a GL driver (tens of megabytes).
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = sdl().GetWindowSurface(d.sdlWindow);
    if (!surface) {
        d.openError = std::string("no window surface: ") + sdl().GetError();
        base::log::system("%s", d.openError.c_str());
        return false;
    }
    populateWindowPixels(*surface);
    d.wakeEvent = sdl().RegisterEvents(1);
    const Uint32 wake = d.wakeEvent;
    base::RunLoop::main().setWakeHook([wake] {
        // The main thread is ending without its loop; the event would go to a display gone.
        if (displayGone.load())
            return;
        SDL_Event e {};
        e.type = wake;
        sdl().PushEvent(&e);
    });
    Application::Instance().setURLOpener([this](const std::string& url) { return m_impl->spawnOpener(url); });
    sdl().StartTextInput();
    base::log::moment("window");
    return true;
}

void SdlHost::pump(double waitSeconds)
{
    Impl& d = *m_impl;
    base::RunLoop& loop = base::RunLoop::main();
    loop.runOnce();
    // A stop of the main loop (the stop signals) ends the window's loop too.
    if (loop.takeStopRequest())
        d.quit = true;
    if (const int error = refusedError.load(); error != 0 && d.status == 0) {
        std::fprintf(stderr, "qel: the window system refused a request (error %d, request %d); ending\n", error,
                     refusedRequest.load());
        d.status = kWindowError;
        d.quit = true;
    }
    if (d.sdlWindow && (d.forceFrame || d.window->needsFrame()))
        d.present();
    d.reapChildren();
    double next = loop.secondsToNextTimer();
    double wait = next < 0 ? waitSeconds : std::min(next, waitSeconds);
    if (!d.sdlWindow)
        return;
    SDL_Event e;
    if (sdl().WaitEventTimeout(&e, int(std::ceil(std::max(0.0, wait) * 1000)))) {
        d.handle(e);
        while (sdl().PollEvent(&e))
            d.handle(e);
    }
}

int SdlHost::run(ApplicationDelegate* delegate)
{
    Impl& d = *m_impl;
    Application::Instance().setDelegate(delegate);
    Application::Instance().launch();
    base::log::moment("launched");
    if (!d.sdlWindow && !d.quit && !open())
        return kNoWindow;
    while (!d.quit)
        pump(1.0);
    base::RunLoop::main().runOnce();
    return d.status;
}

void SdlHost::stop()
{
    m_impl->quit = true;
    if (!m_impl->sdlWindow)
        return;
    SDL_Event e {};
    e.type = m_impl->wakeEvent;
    sdl().PushEvent(&e);
}

const std::string& SdlHost::openError() const
{
    return m_impl->openError;
}

bool SdlHost::isOpen() const
{
    return m_impl->sdlWindow != nullptr;
}

int SdlHost::framesDrawn() const
{
    return m_impl->frames;
}

bool SdlHost::writeFrame(const std::string& path)
{
    Impl& d = *m_impl;
    if (!d.window)
        return false;
    gfx::Context frame(d.window->bounds().size, kScale);
    d.window->render(frame);
    d.forceFrame = true;  // the render took what changed as shown; the window has yet to show it
    return frame.writePNG(path);
}

void SdlHost::pixelOf(double x, double y, int& pixelX, int& pixelY) const
{
    m_impl->toPixel({ x, y }, pixelX, pixelY);
}

} // namespace ui
