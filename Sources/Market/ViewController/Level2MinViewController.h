#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <memory>

class L2BaseInfoViewController;
class Level2MinView;

// The Level-2 page of the stock intraday screen: the Level-2 chart and, overlapping its right
// edge by a point, the capital-flow panel. Never pushed: the intraday screen shows its view and
// reaches the two views as bView and bView2.
class Level2MinViewController : public ViewBaseController, public ViewOperation {
public:
    static constexpr double kChartWidth = 201;
    static constexpr double kPanelWidth = 120;
    // The page leaves this much of the application frame to the screen's bars.
    static constexpr double kBelowPage = 188;

    Level2MinViewController();
    ~Level2MinViewController() override;

    void loadSelfView() override;
    void removeSelfView() override {}
    void responseUpdate(void*) override {}

    Level2MinView* l2minuteView { nullptr };  // owned by the view
    std::unique_ptr<L2BaseInfoViewController> l2C;
};
