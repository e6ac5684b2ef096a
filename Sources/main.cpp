#include "Core/Log.h"
#include "Core/Moment.h"
#include "Core/ThreadStart.h"
#include "DemoAccount.h"
#include "FolderInUse.h"
#include "FontSetUp.h"
#include "Foundation/Files.h"
#include "Foundation/FolderLock.h"
#include "Foundation/Paths.h"
#include "Foundation/UrlLoader.h"
#include "ProgramEnd.h"
#include "Graphics/Image.h"
#include "Hosts/HeadlessHost.h"
#include "Hosts/SdlHost.h"
#include "Market/DataProvider/SaveWriter.h"
#include "QelViewControllerMgr.h"
#include "Qel_IphoneAppDelegate.h"
#include "Resources/ImageLibrary.h"
#include "ShellActions.h"
#include "StartupOptions.h"
#include "UI/MemoryWatch.h"
#include "UI/Renderer.h"
#include "Util/SavedFiles.h"

#include <malloc.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

static_assert(ui::SdlHost::kWindowError == ProgramEnd::kWindowError);

constexpr int kQelMapThreshold = 256 << 10;
// The threads qel runs at most at once: the save writer's lanes, and beside them its own (main,
// stop signals, the two connections, the page loader, the font set-up) and the font and window
// libraries' (font matching and sorting, the display's).
constexpr int kThreadsBesideSaves = 12;
constexpr int kMostThreads = kThreadsBesideSaves + SaveWriter::kMostLanes;

// Before the statics of the program are made, which may already find no memory.
[[gnu::constructor(101)]] void endOnUncaughtFailure()
{
    ProgramEnd::endAtOnceOnUncaughtFailure();
}

// The window's libraries could not be loaded or made for want of memory (a segment the loader
// could not map, an allocation refused), not for want of a display.
bool lackOfMemory(std::string_view why)
{
    for (std::string_view sign : { "failed to map segment", "Cannot allocate memory", "Out of memory" })
        if (why.find(sign) != std::string_view::npos)
            return true;
    return false;
}

template <class Host>
int runShell(Host& host, const StartupOptions& options, FontSetUp& fonts)
{
    auto app = std::make_unique<Qel_IphoneAppDelegate>(host.window());
    app->lookupCode = options.lookup;
    app->onFirstScreenShown = [&options] {
        fnd::UrlLoader::holdLibrary(false);
        if (options.trade)
            shell::enterTrade();
        if (options.screen)
            QelViewControllerMgr::Instance().switchCurView(*options.screen, options.screenValue);
    };
    app->endProgram = [&host] { host.stop(); };
    // Fonts the system cannot set up (no memory, no thread for the font library) end the start
    // with the reason, before anything is laid out. The answers taken meanwhile run as in the
    // loop: memory they or a thread cannot have ends the start the same way.
    const int launch = ProgramEnd::runGuarded([&] { return launchBesideFonts(*app, fonts) ? 0 : 1; });
    if (launch != 0) {
        if (launch == ProgramEnd::kOutOfResources) {
            // Said; the set-up still under way is not waited for, as nothing is laid out any more.
            if (!fonts.over())
                fonts.giveUp();
        } else if (fonts.givenUp()) {
            std::fprintf(stderr, "qel: the fonts were not set up within %g s (no memory or thread for them); ending\n",
                         kFontSetUpBound);
        } else {
            std::fprintf(stderr, "qel: the fonts cannot be set up (no font, or no memory for them); ending\n");
        }
        return ProgramEnd::endShell(ProgramEnd::kOutOfResources, std::move(app));
    }
    const ui::MemoryWatch memoryWatch(options.memoryLimitMB << 20);
    int result = ProgramEnd::runGuarded([&host, &app] { return host.run(app.get()); });
    if constexpr (std::is_same_v<Host, ui::SdlHost>) {
        if (result == ui::SdlHost::kNoWindow && lackOfMemory(host.openError())) {
            std::fprintf(stderr, "qel: cannot open the window: %s; out of memory, ending\n", host.openError().c_str());
            result = ProgramEnd::kOutOfResources;
        } else if (result == ui::SdlHost::kNoWindow) {
            std::fprintf(stderr, "qel: cannot open the window: %s; run qel --headless for no window\n", host.openError().c_str());
        }
    }
    return ProgramEnd::endShell(result, std::move(app));
}

} // namespace

int main(int argc, char** argv)
{
    base::log::moment("main");
    StartupOptions options;
    if (!parseStartupOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s", startupUsage());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Blocks from this size on (a screen's layers and pictures) are mapped on their own and go back
    // to the system when freed; left in the heap they stay resident after their screen has gone.
    mallopt(M_MMAP_THRESHOLD, kQelMapThreshold);
    if (!options.documents.empty())
        setenv("QEL_HOME", options.documents.c_str(), 1);
    // Overrides the dispatch-server setting for this run.
    if (!options.dispatch.empty())
        setenv("QEL_DISPATCH", options.dispatch.c_str(), 1);
    // Settings and saved data live there: a run that could keep nothing is refused up front.
    if (std::string problem = fnd::Paths::documentsFolderProblem(); !problem.empty()) {
        std::fprintf(stderr, "qel: documents folder %s\n", problem.c_str());
        return 1;
    }
    // The folder as it is now is the one this run locks, reads and saves into, wherever it is
    // moved meanwhile; a folder made later at its path is another's.
    const fnd::HeldFolder documents(fnd::Paths::documentsFolder());
    if (!documents.held()) {
        std::fprintf(stderr, "qel: documents folder %s: %s\n", fnd::Paths::documentsFolder().c_str(),
                     std::strerror(documents.error()));
        return 1;
    }
    // One qel per documents folder, for the program's life: two would save over each other.
    const fnd::FolderLock folderLock(SavedFiles::path(SavedFileId::Lock));
    if (folderLock.state() != fnd::FolderLock::State::Held)
        return endFolderInUse(folderLock, options.headless);
    if (!options.headless)
        ui::SdlHost::prepareProcess();
    // The font and window libraries start threads of their own and abort when the system has
    // none to give: as many as the program runs at most are asked for here, where a refusal
    // (too many threads, no memory for their stacks) can be said.
    if (std::string why; !base::threadsAvailable(kMostThreads, why)) {
        std::fprintf(stderr, "qel: the system cannot give qel the threads it needs (%s); ending\n", why.c_str());
        return ProgramEnd::kOutOfResources;
    }
    if (!ProgramEnd::catchStopSignals()) {
        std::fprintf(stderr, "qel: cannot start a thread: %s; ending\n", std::strerror(EAGAIN));
        return ProgramEnd::kOutOfResources;
    }
    FontSetUp fonts;
    gfx::Image::setProvider(res::installImages);

    if (char* demo = std::getenv("QEL_DEMO_TRADE"))
        storeDemoAccount(demo);

    base::log::system("qel: starting%s", options.headless ? " headless" : "");
    // Nothing of the web is shown before the first screen, and the market connections' threads
    // are started meanwhile: the HTTP library waits for the first screen.
    fnd::UrlLoader::holdLibrary(true);
    int result = 0;
    if (options.headless) {
        ui::HeadlessHost host(ui::HeadlessHost::Time::Real);
        // Nobody sees the screens: they are laid out, never drawn.
        ui::Renderer::setDrawsEveryPass(false);
        result = runShell(host, options, fonts);
    } else {
        ui::SdlHost::setDisplayLost(ProgramEnd::displayLost);
        ui::SdlHost host;
        // The application launches (its first requests out), then the window opens.
        result = runShell(host, options, fonts);
    }
    ProgramEnd::ended();
    // The font set-up left waiting holds the font library: nothing of the exit may touch it.
    if (fonts.givenUp()) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
