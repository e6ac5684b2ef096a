#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/ViewController/MarketListViewController.h"

#include <optional>

class PlantListView;

// Screen 15, "板块监测": one sector's member list under the market tab bar, its own row on
// top. The opener (a sector row of the sector overview list) stores the sector's row index and
// name in the engine, asks for the members and opens this screen without argument. No market
// scroll bar and no grid menu.
class PlantListViewController : public MarketListViewController {
public:
    static constexpr int kScreenId = screens::kSectorList;
    enum StripButton { kWatchButton = 0, kRefreshButton = 4 };

    PlantListView* memberList() const { return m_list; }

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void didBecomeActive(const base::Notification& notification) override;
    void responsePlaneList(void* data) override;

    void tabBarAction(int tag) override;
    void btnAction(int tag) override;
    void onClicked(ViewBase* view, void* userdata) override;

    // A list row id the refresh button asks for when no member list was ever asked for.
    std::optional<int> listType;

private:
    void refreshMembers();

    PlantListView* m_list { nullptr };  // owned by the root view
};
