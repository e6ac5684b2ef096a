#pragma once

#include "Market/ViewController/PlaceholderViewController.h"

#include <memory>

class KLineView;
class KlineInScrollViewController;

// Screen 14 until the K-line screen is built: the placeholder hosting the K-line page of the
// intraday screens (quote bar with the news and company-data links over the chart). Each time it
// is shown the page starts from the newest 100 day bars; refresh timer 3 then keeps it current.
class KLinePlaceholderViewController : public PlaceholderViewController {
public:
    explicit KLinePlaceholderViewController(int screenId);
    ~KLinePlaceholderViewController() override;

    void loadSelfView() override;
    void showSelfView() override;
    std::vector<ui::View*> getShowViews() override;
    void didBecomeActive(const base::Notification& notification) override;
    void willResignActive(const base::Notification& notification) override;
    void responseUpdate(void* timer) override;

    std::unique_ptr<KlineInScrollViewController> klineVC;
    KLineView* klineView { nullptr };
};
