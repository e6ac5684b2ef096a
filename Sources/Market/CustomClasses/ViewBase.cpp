/*
 * Puts a market view on the engine's observer list when it is built with a controller and takes it
 * off again on destruction; a view built from a frame alone never joins. The static helpers work
 * on whatever view, label or alert they are given and keep no state of their own.
 */
#include "Market/CustomClasses/ViewBase.h"

#include "Market/DataProvider/DataEngine.h"
#include "UI/AlertView.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

ViewBase::ViewBase(const gfx::Rect& frame, ui::ViewController* controller)
    : ui::ScrollView(frame)
    , ownerController(controller)
{
    setBaseLook(*this);
    DataEngine::Instance().observer.attachObserver(this, false);
    m_observing = true;
}

ViewBase::ViewBase(const gfx::Rect& frame) : ui::ScrollView(frame) {}

ViewBase::~ViewBase()
{
    // m_observing is set only by the constructor that attached, so a plain view does not ask the
    // engine to remove something it never added.
    if (m_observing)
        DataEngine::Instance().observer.deatchObserver(this);
}

void ViewBase::drawnoDatatext(gfx::Context*, const gfx::Rect& rect)
{
    Gdip::drawStringInRect2(false, 20, true, "暂无数据!", rect, gfx::TextAlignment::Left,
                            ColorConstant::Instance().getColorWith("clrListTitleText"));
}

void ViewBase::setBaseLook(ui::View& view)
{
    if (const gfx::Color* background = ColorConstant::Instance().getColorWith("clrBK"))
        view.setBackgroundColor(*background);
    view.setMultipleTouchEnabled(true);
    view.setClearsContextBeforeDrawing(true);
    view.setOpaque(false);
    view.setAlpha(1.0);
}

void ViewBase::setColoredText(ui::Label* label, const std::string& text, const gfx::Color* clr)
{
    if (clr)
        label->setTextColor(*clr);
    label->setText(text);
}

void ViewBase::setTextAlignment(gfx::TextAlignment alignment, ui::AlertView* alert, int n)
{
    if (!alert)
        return;
    // The alert's labels in order: its title, then its message (which sits in its scroller).
    ui::Label* label = n == 0 ? alert->titleLabel() : n == 1 ? alert->messageLabel() : nullptr;
    // An n other than 0 or 1 gives null here, and the call then changes nothing.
    if (label)
        label->setTextAlignment(alignment);
}
