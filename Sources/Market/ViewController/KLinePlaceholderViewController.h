#pragma once

#include "Market/ViewController/PlaceholderViewController.h"

class KLineView;

// Screen 14 until the K-line screen is built: the placeholder with a bare K-line chart of the
// open security where the screen's chart goes. Each time it is shown it asks for the newest 100
// day bars.
class KLinePlaceholderViewController : public PlaceholderViewController {
public:
    explicit KLinePlaceholderViewController(int screenId);

    void loadSelfView() override;
    void showSelfView() override;
    std::vector<ui::View*> getShowViews() override;

    KLineView* klineView { nullptr };

    static constexpr int kBarCount = 100;
};
