#include "Market/CustomClasses/GraphicViewBase.h"

#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "QelViewControllerMgr.h"

namespace {

constexpr const char* kRealInfoCode = "SH000001";
constexpr int kRelatedInfoScreen = 16;
// The poll runs a little ahead of the timer so that a tick never just misses its turn.
constexpr double kPollShare = 0.95;

} // namespace

GraphicViewBase::GraphicViewBase(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
}

GraphicViewBase::~GraphicViewBase()
{
    if (ui::AlertView* alert = popRealInfoAlert.get())
        alert->setDelegate(nullptr);
}

ViewBaseController* GraphicViewBase::ownerScreen() const
{
    return dynamic_cast<ViewBaseController*>(ownerController);
}

void GraphicViewBase::requestRealInfo()
{
    DataEngine::Instance().requestStockRelInfo(kRealInfoCode, 0, 0);
}

void GraphicViewBase::responseUpdate(void* timer)
{
    DataEngine& engine = DataEngine::Instance();
    if (!engine.isEnableRealInfo)
        return;
    // The owner's refresh stamp is left alone: the poll only follows it.
    ViewBaseController* owner = ownerScreen();
    if (owner && owner->isRefreshDue(timer, engine.updatetimer6, double(engine.t6) * kPollShare))
        requestRealInfo();
}

void GraphicViewBase::responseStockRelInfo(void*)
{
    DataEngine& engine = DataEngine::Instance();
    ViewBaseController* owner = ownerScreen();
    if (!engine.isEnableRealInfo || !owner || !owner->isviewupdate)
        return;
    if (!(engine.curRealInfoId < engine.stk_sid))
        return;
    // Taken at once: every later view of this broadcast stops above.
    engine.curRealInfoId = engine.stk_sid;
    if (ui::AlertView* old = popRealInfoAlert.get(); old && old->numberOfButtons() > 0)
        old->dismissWithClickedButtonIndex(1, false);
    if (engine.stk_scontent.empty())
        return;
    auto alert = std::make_unique<ui::AlertView>("实时解盘提示", engine.stk_scontent, this, "更多",
                                                 std::vector<std::string> { "关闭" });
    setTextAlignment(gfx::TextAlignment::Left, alert.get(), 1);
    popRealInfoAlert = ui::AlertView::show(std::move(alert));
}

void GraphicViewBase::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert != popRealInfoAlert.get())
        return;
    if (index != 0)
        return;
    requestRealInfo();
    QelViewControllerMgr::Instance().switchCurView(kRelatedInfoScreen);
}
