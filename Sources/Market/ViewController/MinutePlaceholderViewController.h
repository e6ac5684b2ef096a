#pragma once

#include "Market/ViewController/PlaceholderViewController.h"

class BaseInfoView;
class BuySellDetailView;
class BuySellView;
class MinuteView;

namespace ui {
class ScrollView;
}

// Screen 12 until the stock intraday screen is built: the placeholder with the intraday
// chart of the open security at the chart's place and, beside it, its panels side by side in a
// column that pages sideways (figures grid, five-level book, trade ticks). Whoever opens the
// security sends the first requests; the screen then refreshes on timer 1 (the static data when
// missing, the quote, the book and ticks of a stock or the breadth of an index, the newest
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
    ui::ScrollView* panelPages { nullptr };
    BaseInfoView* baseInfoView { nullptr };
    BuySellView* buySellView { nullptr };
    BuySellDetailView* buySellDetailView { nullptr };

    // Newest trades the ticks panel is fed.
    static constexpr int kTicksAsked = 14;
};
