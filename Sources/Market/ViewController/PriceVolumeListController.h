#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <string>
#include <vector>

class PriceVolumeListView;

// Screen 37 "价量": the latest trades of the open futures contract in one list, refreshed on
// timer 2, with a menu offering the contract's company page, the watch list and a
// recommendation.
class PriceVolumeListController : public ViewBaseController, public ViewOperation {
public:
    PriceVolumeListController() = default;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void didBecomeActive(const base::Notification& notification) override;
    void responseSecurityMin(void*) override;
    void menuItemClick(ui::Button* button) override;

    void reset();
    // One batch for the contract: the static data when missing (or on a full refresh), the
    // newest trades, and the index quotes when they are due.
    void processRefresh(bool full);
    // Embedded as a page: the list takes the page's whole height, with no bars below it.
    void fitListToPage();

    PriceVolumeListView* listRowView { nullptr };
    std::vector<std::string> menuArray;

    static constexpr double kBelowList = 157;
};
