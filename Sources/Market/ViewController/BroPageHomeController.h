#pragma once

#include "Market/ViewController/BroPageController.h"

#include <memory>

namespace ui {
class PageControl;
}

// The broker's home page the home screen keeps loaded without placing it on screen: it stays on
// the broker home page address and opens every other link in screen 44.
class BroPageHomeController : public BroPageController {
public:
    BroPageHomeController();
    ~BroPageHomeController() override;

    void loadSelfView() override;
    void backBtn() override;

    std::unique_ptr<ui::PageControl> pageControl;

protected:
    bool followsOrdinaryLinks() const override { return false; }
};
