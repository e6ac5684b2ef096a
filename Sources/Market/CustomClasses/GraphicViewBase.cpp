#include "Market/CustomClasses/GraphicViewBase.h"

#include "Core/RunLoop.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"
#include "UI/Label.h"

namespace {

constexpr const char* kRealInfoCode = "SH000001";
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
    const double now = base::RunLoop::main().now();
    DataEngine& engine = DataEngine::Instance();
    if (!engine.isEnableRealInfo)
        return;
    ViewBaseController* owner = ownerScreen();
    if (!owner || !owner->isviewupdate)
        return;
    if (!timer || timer != engine.updatetimer6.get())
        return;
    if (engine.isbusy)
        return;
    if (now - owner->savDistance > double(engine.t6) * kPollShare)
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
    if (ui::Label* message = findSubViewIn<ui::Label>(alert.get(), 1))
        message->setTextAlignment(gfx::TextAlignment::Left);
    popRealInfoAlert = ui::AlertView::show(std::move(alert));
}

void GraphicViewBase::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (&alert != popRealInfoAlert.get())
        return;
    if (index == 0)
        requestRealInfo();
}
