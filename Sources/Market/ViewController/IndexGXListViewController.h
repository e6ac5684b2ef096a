#pragma once

#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"

class IndexGXListView;
class ScrollTextView;

// Screen 22 "指数贡献": the contribution list of the last contribution answer over the scrolling
// notice. It asks for nothing itself; a tapped row opens that stock's intraday screen.
class IndexGXListViewController : public ViewBaseController, public ViewOperation {
public:
    IndexGXListViewController() = default;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void removeSelfView() override;
    // No ticks: the constituents shown asked again.
    void marketBreak(const base::Notification& notification) override;
    void onClicked(ViewBase* view, void* userobj) override;

    IndexGXListView* listView { nullptr };  // also bView
    ScrollTextView* scrolltext { nullptr };

    static constexpr double kToolbarAllowance = 44;
    static constexpr double kNoticeHeight = 30;
};
