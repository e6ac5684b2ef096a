#pragma once

#include "Market/ViewController/PlaceholderViewController.h"

class MinuteView;

// Screen 12 until the stock's intraday screen is built: the placeholder with the intraday chart
// of the open security at the chart's place. Whoever opens the security sends the first requests;
// the screen then refreshes on timer 1 (the static data when missing, the quote, the newest
// minutes).
class MinutePlaceholderViewController : public PlaceholderViewController {
public:
    MinutePlaceholderViewController(int screenId, std::string className);

    void loadSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void willResignActive(const base::Notification& notification) override;
    void responseUpdate(void* timer) override;

    // One group pack for the open security; full asks for the whole minute series.
    void processRefresh(bool full);

    MinuteView* minuteView { nullptr };
};
