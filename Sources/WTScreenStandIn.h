#pragma once

#include "Trade/DataProvider/TradeDataEngine.h"

#include <array>
#include <memory>

namespace ui {
class ViewController;
}

// Opens trade screen ids 0 to 79 as placeholders on the application's navigation stack, until
// the trade screen registry is built. Each placeholder is made when first needed and kept;
// navigation commands (100 and up) are only logged.
class WTScreenStandIn : public WTScreenRegistry {
public:
    static constexpr int kScreenCount = 80;

    WTScreenStandIn();
    ~WTScreenStandIn() override;

    void switchCurView(int screen, void* userInfo) override;
    // Null until the screen was first opened.
    ui::ViewController* screenAt(int screen) const;

private:
    std::array<std::unique_ptr<ui::ViewController>, kScreenCount> m_screens;
};
