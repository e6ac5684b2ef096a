#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

class L2BaseInfoView;

// The host of the capital figures, never pushed as a screen: the Level-2 chart takes its view
// beside the chart and sets the frame it needs.
class L2BaseInfoViewController : public ViewBaseController, public ViewOperation {
public:
    L2BaseInfoViewController() = default;

    L2BaseInfoView* l2baseinfoView { nullptr };  // also the view and bView

protected:
    // The panel over the main screen's bounds, with this controller as its owner and target.
    void loadView() override;
};
