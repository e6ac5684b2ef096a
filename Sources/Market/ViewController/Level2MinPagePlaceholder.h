#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

// The "资金流向" Level-2 page until its chart is built: the same page frame with two empty market
// views where the intraday chart with its Level-2 pane and the capital-flow figures go. The
// chart keeps the pane kind the refresh reads.
class Level2MinPagePlaceholder : public ViewBaseController {
public:
    // The Level-2 pane under the chart: 0 DDX, 1 order-count difference, 2 buy/sell volume.
    class MinView : public ViewBase {
    public:
        using ViewBase::ViewBase;
        int techtype { 0 };
    };

    MinView* minView { nullptr };    // also bView
    ViewBase* infoView { nullptr };  // also bView2

protected:
    void loadView() override;
};
