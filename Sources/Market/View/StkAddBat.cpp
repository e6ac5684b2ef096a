/*
 * Selects the row under a single finger and then lets the base table handle the touch.
 * touchesBegan() and interceptTouch() both lead to selectUnder(), so one touch may arrive twice;
 * the second finds the row already in nRowNo and does nothing.
 */
#include "Market/View/StkAddBat.h"

#include "UI/Control.h"
#include "UI/TableViewCell.h"
#include "UI/Touch.h"

namespace {

// Buttons and delete controls keep their touches, as controls do.
bool onControl(const ui::View* hit, const ui::View* table)
{
    for (const ui::View* v = hit; v && v != table; v = v->superview()) {
        if (dynamic_cast<const ui::Control*>(v))
            return true;
        // The cell's editing control is compared with the view first hit, so it counts even if it
        // is not a ui::Control.
        if (auto* cell = dynamic_cast<const ui::TableViewCell*>(v); cell && cell->editingControl() == hit)
            return true;
    }
    return false;
}

} // namespace

StkAddBat::StkAddBat(const gfx::Rect& frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {}

int StkAddBat::caclCurSel(gfx::Point point) const
{
    const double footer = tableFooterView() ? tableFooterView()->frame().height() : 0;
    const gfx::Rect area { frame().x(), frame().y(), bounds().width(), contentSize().height - footer };
    if (!area.contains(point))
        return -1;
    // With a row height of 44, y = 100 gives 100 / 44, cut to row 2.
    return int(point.y / rowHeight());
}

void StkAddBat::selectUnder(const ui::Touch& touch, const ui::Event& event)
{
    if (event.allTouches().size() != 1 || onControl(touch.view(), this))
        return;
    touchPoint = touch.locationInView(this);
    const int row = caclCurSel(touchPoint);
    if (row != -1 && row != nRowNo) {
        // Stored before the callback, so its listeners already read the new row.
        nRowNo = row;
        if (selectionChanged)
            selectionChanged();
        else
            reloadData();
    }
}

void StkAddBat::touchesBegan(const ui::Touches& touches, const ui::Event& event)
{
    if (!touches.empty())
        selectUnder(*touches.front(), event);
    ui::TableView::touchesBegan(touches, event);
}

void StkAddBat::interceptTouch(ui::Touch& touch, ui::TouchPhase phase, const ui::Event& event)
{
    if (phase == ui::TouchPhase::Began)
        selectUnder(touch, event);
    ui::TableView::interceptTouch(touch, phase, event);
}
