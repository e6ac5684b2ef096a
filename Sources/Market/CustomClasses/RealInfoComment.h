#pragma once

#include "UI/AlertView.h"
#include "UI/Weak.h"

class ViewBaseController;

// The real-time market comment of "SH000001": shown once per new comment id, in the alert
// "实时解盘提示" of the first visible view that hears the answer; its "更多" asks again and opens
// the related-information screen. Each view that shows comments keeps one for its own alert.
class RealInfoComment : public ui::AlertViewDelegate {
public:
    static void request();
    // A comment answer reached a view of the owner screen.
    void responseStockRelInfo(const ViewBaseController* owner);
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The alert shown last, while it is open.
    ui::AlertView* alert() const { return popRealInfoAlert.get(); }

private:
    ui::Weak<ui::AlertView> popRealInfoAlert;  // the window owns it while it is shown
};
