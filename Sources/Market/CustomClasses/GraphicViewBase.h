#pragma once

#include "Market/CustomClasses/RealInfoComment.h"
#include "Market/CustomClasses/ViewBase.h"

class ViewBaseController;

// The base of the chart views: on top of a market view, the real-time market comment. While the
// chart's screen is on display and the user has the comment on, timer 6 polls the comment of
// "SH000001"; a comment with an id not handled before pops up once, in the first visible view of
// the observer list. A subclass opts out of the poll with an empty responseUpdate.
class GraphicViewBase : public ViewBase {
public:
    GraphicViewBase(const gfx::Rect& frame, ui::ViewController* controller);

    void responseUpdate(void* timer) override;
    void responseStockRelInfo(void*) override;

    // The comment alert shown last, while it is open.
    ui::AlertView* realInfoAlert() const { return m_realInfo.alert(); }

protected:
    // The owner as a market screen; none for another kind of owner.
    ViewBaseController* ownerScreen() const;

private:
    RealInfoComment m_realInfo;
};
