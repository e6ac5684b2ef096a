#pragma once

#include "Market/CustomClasses/ViewBaseController.h"

// The stock-attention page hosted by the stock intraday screen, until the page itself is built:
// an empty page that sends the page's requests (the attention trend of the open security's
// sectors and of the security) and honours its reset calls.
class AttentionPagePlaceholder : public ViewBaseController {
public:
    static constexpr int kDaysAsked = 6;

    void reset();
    void setResetStatus(bool flag) { isReset = flag; }
    // One group pack for the open security, with the index summary when it is due.
    void processRefresh();

    int requestNum { kDaysAsked };
    bool isReset { false };

protected:
    void loadView() override;
};
