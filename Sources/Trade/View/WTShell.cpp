/*
 * Keeps the shell the trade screens use and supplies WindowShell, which works from the key window
 * alone.
 */
#include "Trade/View/WTShell.h"

#include "Core/Installed.h"
#include "UI/NavigationController.h"
#include "UI/Window.h"

namespace {

class WindowShell final : public WTShell {
public:
    ui::NavigationController* NavController() override
    {
        // Looked up on every call, so a changed window is noticed; null when there is no key
        // window or its root is no navigation controller.
        ui::Window* window = ui::Window::keyWindow();
        return window ? dynamic_cast<ui::NavigationController*>(window->rootViewController()) : nullptr;
    }
    ui::ViewController* marketHome() override { return nullptr; }
    void popToRootView() override
    {
        if (ui::NavigationController* navigation = NavController())
            navigation->popToRootViewControllerAnimated(false);
    }
};

using InstalledShell = base::Installed<WTShell, WindowShell>;

} // namespace

void WTShell::install(WTShell* shell)
{
    InstalledShell::install(shell);
}

WTShell& WTShell::current()
{
    return InstalledShell::current();
}
