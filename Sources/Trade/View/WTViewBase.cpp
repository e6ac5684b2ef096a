/*
 * Ties a self-drawn trade view to the trade engine's observer list from construction to
 * destruction, and draws the text for a view without data.
 */
#include "Trade/View/WTViewBase.h"

#include "Market/CustomClasses/ViewBase.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

WTViewBase::WTViewBase(const gfx::Rect& frame, ui::ViewController* controller)
    : ui::View(frame)
    , ownerController(controller)
{
    ViewBase::setBaseLook(*this);
    TradeDataEngine::Instance().observer.attachObserver(this);
}

WTViewBase::~WTViewBase()
{
    // The list was handed a bare `this`, so the view must leave it before it dies.
    TradeDataEngine::Instance().observer.deatchObserver(this);
}

void WTViewBase::drawnoDatatext(gfx::Context*, const gfx::Rect& rect)
{
    Gdip::drawStringInRect2(false, 20, true, "暂无数据!", rect, gfx::TextAlignment::Left,
                            ColorConstant::Instance().getColorWith("clrListTitleText"));
}
