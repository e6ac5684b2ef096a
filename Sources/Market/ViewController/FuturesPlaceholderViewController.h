#pragma once

#include "Market/ViewController/PlaceholderViewController.h"

class SecurityBaseInfoView;

// Screen 38 until the futures intraday screen is built: the placeholder with the open
// contract's figures grid at its place beside the chart. Whoever opens the contract sends the
// first requests; the screen then refreshes on timer 2 (the static data when missing, the
// dynamic data).
class FuturesPlaceholderViewController : public PlaceholderViewController {
public:
    FuturesPlaceholderViewController(int screenId, std::string className);

    void loadSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void responseUpdate(void* timer) override;

    void processRefresh();

    SecurityBaseInfoView* securityBaseInfoView { nullptr };
};
