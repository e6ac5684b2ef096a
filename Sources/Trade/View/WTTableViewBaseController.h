#pragma once

#include "UI/TableViewController.h"

namespace base {
struct Notification;
}

// The base of the table-style trade screens (menus, pickers, table forms): the visibility flag,
// set only once the screen has fully appeared, and the way back to the root when the
// application resigns active while the screen is shown.
class WTTableViewBaseController : public ui::TableViewController {
public:
    WTTableViewBaseController();
    // initWithStyle:
    explicit WTTableViewBaseController(ui::TableViewStyle style);
    ~WTTableViewBaseController() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void willResignActive(const base::Notification& notification);

    bool isviewupdate { false };

private:
    void registerForResignActive();
};
