#include "Trade/View/WTShell.h"

#include "UI/NavigationController.h"
#include "UI/Window.h"

namespace {

class WindowShell final : public WTShell {
public:
    ui::NavigationController* NavController() override
    {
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

WTShell* g_installed = nullptr;

} // namespace

void WTShell::install(WTShell* shell)
{
    g_installed = shell;
}

WTShell& WTShell::current()
{
    static WindowShell fallback;
    return g_installed ? *g_installed : fallback;
}
