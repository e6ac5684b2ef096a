#pragma once

#include "Market/ViewController/BroPageController.h"

// The web page an intraday screen embeds as one page of its scroll view: a bare web view at
// rtFrame, no bars. Ordinary links are followed in place, native links act as in screen 44.
class BroPageExController : public BroPageController {
public:
    BroPageExController();

    void loadSelfView() override;
    void setCurFrame(const gfx::Rect& frame) override;
    void reset() override;
};
