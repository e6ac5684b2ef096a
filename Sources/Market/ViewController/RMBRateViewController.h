#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

class RMBRateView;
class ScrollView;

// "人民币汇率": the exchange-rate table in a scroll container. It asks for nothing; the rates
// come from whoever asks for them. No screen id opens it.
class RMBRateViewController : public ViewBaseController, public ViewOperation {
public:
    RMBRateViewController();

    RMBRateView* rateView { nullptr };  // also bView
    ScrollView* scrollView { nullptr };  // the screen's view

protected:
    void loadView() override;
};
