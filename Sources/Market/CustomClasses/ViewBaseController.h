#pragma once

#include "Market/CustomClasses/CustomMenuOperation.h"
#include "Market/CustomClasses/HViewNavToolBarOperation.h"
#include "Market/DataProvider/DataEngineOberverInterface.h"
#include "UI/ViewController.h"

class CustomMenuView;

// The base of every market screen, so far the share its widgets rest on: the visibility flag
// and refresh stamp, the market observer registration, and the grid menu's slide.
class ViewBaseController : public ui::ViewController,
                           public DataEngineOberverInterface,
                           public CustomMenuOperation,
                           public HViewNavToolBarOperation {
public:
    ViewBaseController();
    ~ViewBaseController() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Called each time the screen has appeared.
    virtual void showSelfView() {}

    void saveCurDistance();

    // The grid menu slides height + 64 points down and up again.
    void showMenuView();
    void removeMenuViewAnimate();
    void removeMenuView();
    void menuButtonClick();

    bool isviewupdate { false };
    double savDistance { 0 };  // seconds since 1970 of the last refresh stamp
    CustomMenuView* customMenuV { nullptr };  // owned by the screen's view
    ui::View* menuIconView { nullptr };

private:
    void slideMenu(double dy);
};
