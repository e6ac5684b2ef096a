/*
 * Reports an account error in an alert and, once that is answered, calls the app delegate's
 * termination handler. The controller passes itself as the alert's delegate, which is how
 * responseACCOUNTERR leads to clickedButtonAtIndex.
 */
#include "ErrViewController.h"

#include "Core/Log.h"
#include "Qel_IphoneAppDelegate.h"
#include "UI/Screen.h"
#include "Util/Util.h"

#include <cstdlib>
#include <memory>

ErrViewController::ErrViewController() = default;

std::string ErrViewController::hotline()
{
    return Util::customerServiceNumber();
}

void ErrViewController::loadSelfView()
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(
        gfx::Rect { 0, 0, frame.width(), frame.height() - ui::Screen::kNavigationBarHeight });
    content->setBackgroundColor(gfx::Color::black());
    setView(std::move(content));
}

void ErrViewController::responseACCOUNTERR(void*)
{
    ui::AlertView::show(std::make_unique<ui::AlertView>(
        "系统提示", "很抱歉,该帐号已从其他位置登录,如有疑问可拨打客服热线:" + hotline(), this, "确定"));
}

void ErrViewController::clickedButtonAtIndex(ui::AlertView&, int)
{
    base::log::system("Exit System\n");
    // shared() may give null; the button then only writes the log line.
    if (Qel_IphoneAppDelegate* app = Qel_IphoneAppDelegate::shared())
        app->applicationWillTerminate(ui::Application::Instance());
}
