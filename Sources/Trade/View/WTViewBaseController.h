#pragma once

#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "UI/ViewController.h"

#include <memory>

namespace base {
struct Notification;
}

class TitleViewController;

// The base of the trade screens that own a plain view (forms, logins, the hosts of the query
// lists): the title view, a place on the market observer list with a do-nothing answer for
// every kind, the visibility flag, and the way back to the root when the application resigns
// active while the screen is shown, so that no trade screen greets the user on return.
class WTViewBaseController : public ui::ViewController, public DataEngineOberverInterface {
public:
    WTViewBaseController();
    ~WTViewBaseController() override;

    // Shows the navigation and status bars; the screen counts as visible from here on.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void willResignActive(const base::Notification& notification);
    void responseKeyUnion() {}

    bool isviewupdate { false };
    // Screens put its view into their navigation item when they build their own view.
    std::unique_ptr<TitleViewController> titleC;
};
