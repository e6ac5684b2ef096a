#include "Market/CustomClasses/GraphicViewBase.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"

namespace {

// The poll runs a little ahead of the timer so that a tick never just misses its turn.
constexpr double kPollShare = 0.95;

} // namespace

GraphicViewBase::GraphicViewBase(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
}

ViewBaseController* GraphicViewBase::ownerScreen() const
{
    return dynamic_cast<ViewBaseController*>(ownerController);
}

void GraphicViewBase::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (!engine.isEnableRealInfo)
        return;
    // The owner's refresh stamp is left alone: the poll only follows it.
    ViewBaseController* owner = ownerScreen();
    if (owner && owner->isRefreshDue(timer, engine.updatetimer6, double(engine.t6) * kPollShare))
        RealInfoComment::request();
}

void GraphicViewBase::responseStockRelInfo(void*)
{
    m_realInfo.responseStockRelInfo(ownerScreen());
}
