#pragma once

#include "Market/CustomClasses/CustomMenuOperation.h"
#include "Market/CustomClasses/HViewNavToolBarOperation.h"
#include "Market/CustomClasses/MenuButtonOperation.h"
#include "Market/DataProvider/AskStand.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "UI/AlertView.h"
#include "UI/ViewController.h"
#include "UI/Weak.h"

#include <memory>
#include <optional>
#include <vector>

namespace base {
struct Notification;
class TimerHandle;
}
namespace ui {
class BarButtonItem;
class NavigationController;
class TabBar;
class TabBarItem;
class Toolbar;
}

class CustomMenuView;
class TitleViewController;
class ViewBase;

// The base of every market screen: its title view in the navigation bar, a place on the market
// observer list with a do-nothing answer for every kind, the keyboard and activation notices,
// the appearance and removal hooks, the visibility flag and refresh stamp every refresh gate
// rests on, the search button, and the slots of the bottom toolbar and the grid menu.
//
// Registry screens live for the whole run; a screen that leaves the navigation stack (rather
// than being covered) resets and clears the views it lists, then drops its own state.
class ViewBaseController : public ui::ViewController,
                           public DataEngineOberverInterface,
                           public MenuButtonOperation,
                           public CustomMenuOperation,
                           public HViewNavToolBarOperation,
                           public ui::AlertViewDelegate {
public:
    ViewBaseController();
    ~ViewBaseController() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Builds the screen's content, sets its title, as a rule adds the search button.
    virtual void loadSelfView() {}
    // Each time the screen has appeared: the screens send their requests here.
    virtual void showSelfView() {}
    // The screen has left the navigation stack: drops its state. May come twice in a row (a pop
    // to the root tells every screen above it, the old top then also leaves), so it must be
    // harmless the second time; dropSelfView sees to that for the base's own calls.
    virtual void removeSelfView() {}
    // The views to reset and clear when the screen leaves the stack; entries that are not market
    // views are skipped.
    virtual std::vector<ui::View*> getShowViews() { return {}; }
    virtual void loadToolbar() {}
    virtual void addToolbarItems() {}
    virtual bool isViewShow(ui::View* view) { (void)view; return false; }
    virtual void showCloseKeyBoard(const base::Notification& notification) { (void)notification; }
    virtual void hideCloseKeyBoard(const base::Notification& notification) { (void)notification; }
    virtual void didBecomeActive(const base::Notification& notification) { (void)notification; }
    // A break (kMarketBreakNotification): what the screen shows may no longer be the broker's.
    // A screen asks again for what it shows, as a fresh one would: by default as on activation.
    // Not called when the screen has asked for all it shows on the break's own stand.
    virtual void marketBreak(const base::Notification& notification) { didBecomeActive(notification); }
    virtual void willResignActive(const base::Notification& notification) { (void)notification; }
    // Only screens that put their own back button into the bar give it a body.
    virtual void backBtn() {}

    // The screen has just asked for all it shows, as a fresh one does (a tick that found what
    // it held outlived, a list's page): a break told for where that request stands is answered.
    void noteWholeAsk();
    // removeSelfView once per stay on the stack.
    void dropSelfView();
    void clearbtn();
    static bool _isfindVBCinNav(ui::NavigationController* navigation, ui::ViewController* screen);
    // The code keypad (screen 8): popped back to when stacked, else opened in code-lookup mode.
    void findStock();
    // A bordered "查询" at the right of the navigation bar, calling findStock.
    void showNavRightBtn();

    // The refresh clock (seconds) and the stamp every refresh interval counts from.
    static double now();
    void saveCurDistance();
    // The one refresh gate: the screen on display, the tick of the handler's own timer, no
    // request outstanding, and strictly more than interval seconds since savDistance.
    bool isRefreshDue(void* tick, const base::TimerHandle& timer, double interval) const;

    // The bottom toolbar (ViewBaseControllerToolbar.cpp): addToolbar2 makes toolbar2 along the
    // foot of content and fills it with loadToolbar2; screens with the toolbar call it from
    // loadSelfView.
    void addToolbar2(ui::View* content);
    void loadToolbar2();
    virtual void toolbarAction(ui::BarButtonItem& sender);

    // The grid menu slides height + 64 points down and up again.
    void showMenuView();
    void removeMenuViewAnimate();
    void removeMenuView();
    void menuButtonClick(ui::View* sender = nullptr) override;

    ViewBase* bView { nullptr };
    ViewBase* bView2 { nullptr };
    ViewBase* bView3 { nullptr };
    ViewBase* bView4 { nullptr };
    ViewBase* bView5 { nullptr };
    ui::TabBar* mToolbar { nullptr };
    ui::Toolbar* toolbar2 { nullptr };
    std::unique_ptr<TitleViewController> titleC;
    CustomMenuView* customMenuV { nullptr };  // owned by the screen's view
    ui::TabBarItem* oldItem { nullptr };
    ui::View* menuIconView { nullptr };       // owned by the navigation bar
    bool flag { false };
    bool isviewupdate { false };
    double savDistance { 0 };  // refresh clock seconds of the last refresh stamp

protected:
    // Title view and menu marker into the bar, then loadSelfView. Screens that replace it
    // get none of this.
    void loadView() override;

private:
    void slideMenu(double dy);

    ui::Weak<ui::View> m_marker;  // the marker this screen put into the bar
    bool m_selfViewDropped { false };
    std::optional<AskStand> m_wholeAsk;
};
