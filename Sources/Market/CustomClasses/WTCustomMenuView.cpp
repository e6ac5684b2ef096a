/*
 * Passes each tap on the inherited menu's buttons to the attached receiver; with none attached,
 * the tap is dropped.
 */
#include "Market/CustomClasses/WTCustomMenuView.h"

#include "Market/CustomClasses/WTCustomMenuOperation.h"

WTCustomMenuView::WTCustomMenuView(const gfx::Rect& frame, ui::ViewController* controller)
    : CustomMenuView(frame, controller)
{
}

void WTCustomMenuView::menuAcction(ui::Button* button)
{
    if (operation)
        operation->WTmenuItemClick(button);
}
