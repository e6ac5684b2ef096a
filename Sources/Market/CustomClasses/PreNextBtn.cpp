/*
 * Two buttons that pass their taps to an attached PreNextBtnEvent. The constructor makes them
 * without frames, drawRect lays them out, and a tap with no receiver attached does nothing.
 */
#include "Market/CustomClasses/PreNextBtn.h"

#include "Market/CustomClasses/PreNextBtnEvent.h"
#include "UI/Button.h"
#include "Util/ColorConstant.h"

PreNextBtn::PreNextBtn(const gfx::Rect& frame) : ui::View(frame)
{
    if (const gfx::Color* clear = ColorConstant::Instance().getColorWith("clrTM"))
        setBackgroundColor(*clear);
    // Makes one button whose tap runs the given member function; the view owns it and the returned
    // pointer is kept for layout.
    auto button = [this](const char* title, void (PreNextBtn::*action)()) {
        auto b = ui::Button::create(ui::ButtonType::RoundedRect);
        b->setTitle(title);
        b->addTarget(this, [this, action](ui::Control&) { (this->*action)(); }, ui::ControlEventTouchUpInside);
        return addSubview(std::move(b));
    };
    prebtn = button("上一条", &PreNextBtn::prebtnAction);
    nextbtn = button("下一条", &PreNextBtn::nextbtnAction);
}

void PreNextBtn::prebtnAction()
{
    if (_event)
        _event->preoperation();
}

void PreNextBtn::nextbtnAction()
{
    if (_event)
        _event->nextoperation();
}

void PreNextBtn::drawRect(const gfx::Rect& r)
{
    // The halves follow the drawn rectangle, so a resized pair is laid out again when it is next
    // drawn.
    const double half = r.width() / 2;
    prebtn->setFrame({ r.x(), r.y(), half, r.height() });
    nextbtn->setFrame({ r.x() + half, r.y(), half, r.height() });
}
