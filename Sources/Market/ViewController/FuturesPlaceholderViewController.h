#pragma once

#include "Market/ViewController/PlaceholderViewController.h"

#include <memory>

class FuturesKLineViewController;
class SecurityBaseInfoView;

// Screen 38 until the futures intraday screen is built: the placeholder with the open
// contract's figures grid at its place beside the chart. Whoever opens the contract sends the
// first requests; the screen then refreshes on timer 2 (the static data when missing, the
// dynamic data). It also holds the futures K-line page, shown in place of the grid when the
// screen is to open on its K-line page (DataEngine::nFuturesMinViewPageNumber 1) and refreshed on
// timer 3 then; turning the phone opens the landscape futures K-line screen.
class FuturesPlaceholderViewController : public PlaceholderViewController {
public:
    FuturesPlaceholderViewController(int screenId, std::string className);
    ~FuturesPlaceholderViewController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void showSelfView() override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void responseUpdate(void* timer) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    void processRefresh();
    bool isKLinePageShown() const;

    SecurityBaseInfoView* securityBaseInfoView { nullptr };
    std::unique_ptr<FuturesKLineViewController> klineVC;
};
