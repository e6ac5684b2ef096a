#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketMenuController.h"

// Screen 41, "决策系统": stock pools, DDE decision, stage statistics, the sector monitor and the
// theme monitor. The rows are rebuilt each time the screen comes into view, so rights and pool
// configurations that arrived since show then; the paid rows check their right when tapped.
class DecisionMakingTVController : public MarketMenuController {
public:
    static constexpr int kScreenId = screens::kDecisionMaking;

    DecisionMakingTVController();

    void viewWillAppear(bool animated) override;

protected:
    void rowTapped(size_t row) override;
};
