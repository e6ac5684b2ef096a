/*
 * Shows the renminbi exchange rates as a fixed-size table inside a scroll view that fills the
 * screen.
 */
#include "Market/ViewController/RMBRateViewController.h"

#include "Market/CustomClasses/ScrollView.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/RMBRateView.h"
#include "UI/Screen.h"

namespace {
const gfx::Rect kTable { 0, 20, 320, 440 };
}

RMBRateViewController::RMBRateViewController()
{
    titleC->setTitleText("人民币汇率");
}

void RMBRateViewController::loadView()
{
    auto container = std::make_unique<ScrollView>(ui::Screen::bounds());
    // The plain pointer stays usable after setView takes over the container, which in turn holds
    // the rate table.
    scrollView = container.get();
    rateView = scrollView->addView(std::make_unique<RMBRateView>(kTable, this));
    bView = rateView;
    setView(ui::ViewPtr(container.release()));
}
