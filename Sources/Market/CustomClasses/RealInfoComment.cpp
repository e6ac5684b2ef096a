/*
 * Shows the newest market comment in an alert and follows its first button to the related
 * information. The engine's curRealInfoId is shared by all instances and decides which view shows
 * a comment.
 */
#include "Market/CustomClasses/RealInfoComment.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/DataProvider/DataEngine.h"

namespace {

constexpr const char* kRealInfoCode = "SH000001";

} // namespace

void RealInfoComment::request()
{
    DataEngine::Instance().requestStockRelInfo(kRealInfoCode, 0, 0);
}

void RealInfoComment::responseStockRelInfo(const ViewBaseController* owner)
{
    DataEngine& engine = DataEngine::Instance();
    if (!engine.isEnableRealInfo || !owner || !owner->isviewupdate)
        return;
    // Ids must grow: with curRealInfoId at 7 an answer with id 7 or less is ignored.
    if (!(engine.curRealInfoId < engine.stk_sid))
        return;
    // Taken at once: every later view of this broadcast stops above.
    engine.curRealInfoId = engine.stk_sid;
    if (ui::AlertView* old = popRealInfoAlert.get()) {
        // Cleared before the dismissal, so that a button callback from the old alert fails the
        // identity test in clickedButtonAtIndex.
        popRealInfoAlert = nullptr;
        old->dismissWithClickedButtonIndex(1, false);
    }
    // An empty comment still uses up its id and closes the older alert.
    if (engine.stk_scontent.empty())
        return;
    auto alert = std::make_unique<ui::AlertView>("实时解盘提示", engine.stk_scontent, this, "更多",
                                                 std::vector<std::string> { "关闭" });
    ViewBase::setTextAlignment(gfx::TextAlignment::Left, alert.get(), 1);
    popRealInfoAlert = ui::AlertView::show(std::move(alert));
}

void RealInfoComment::clickedButtonAtIndex(ui::AlertView& alert, int index)
{
    if (popRealInfoAlert.get() != &alert)
        return;
    popRealInfoAlert = nullptr;
    if (index != 0)
        return;
    request();
    ScreenNavigator::current().switchCurView(screens::kRelatedInfo);
}
