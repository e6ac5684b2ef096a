/*
 * Builds the capital-figures panel over the full screen bounds and keeps raw pointers to it while
 * the controller's view owns it.
 */
#include "Market/ViewController/L2BaseInfoViewController.h"

#include "Market/View/L2BaseInfoView.h"
#include "UI/Screen.h"

void L2BaseInfoViewController::loadView()
{
    auto panel = std::make_unique<L2BaseInfoView>(ui::Screen::bounds(), this);
    l2baseinfoView = panel.get();
    bView = l2baseinfoView;
    l2baseinfoView->attachOperation(this);
    setView(ui::ViewPtr(panel.release()));
}
