#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

class DelegateQueueView;
class L2BuySellView;

namespace ui {
class ImageView;
}

// The Level-2 page, never pushed as a screen: the ten-level book on the right and, left of it,
// the order queues drawn over the sell-one and buy-one pictures, which show through where the
// queues draw nothing. The stock's intraday screen takes its view into its Level-2 page.
class L2BuySellViewController : public ViewBaseController, public ViewOperation {
public:
    L2BuySellViewController() = default;

    L2BuySellView* buysellView { nullptr };    // also bView
    DelegateQueueView* queueView { nullptr };  // also bView2
    ui::ImageView* sellOneView { nullptr };
    ui::ImageView* buyOneView { nullptr };

protected:
    void loadView() override;
};
