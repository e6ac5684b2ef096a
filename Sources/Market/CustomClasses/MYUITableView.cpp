/*
 * Follows a touch through a small state machine and reports it to the attached receiver. The four
 * touch overrides and interceptTouch all feed rowTouch before handing the event to the base table.
 * isSelected and startPoint, set when a touch begins, carry the state between calls.
 */
#include "Market/CustomClasses/MYUITableView.h"

#include "Core/Log.h"

#include <cmath>

MYUITableView::MYUITableView(const gfx::Rect& frame)
    : ui::TableView(frame)
{
}

void MYUITableView::rowTouch(const ui::Touch& touch, ui::TouchPhase phase)
{
    const gfx::Point at = touch.locationInView(this);
    switch (phase) {
    case ui::TouchPhase::Began:
        base::log::system("touchesBegin");
        // Set even when no row lies under the finger or no receiver is attached; those only
        // suppress the report.
        isSelected = true;
        startPoint = at;
        if (auto path = indexPathForRowAtPoint(at); path && operation)
            operation->tableViewRowTouchBeginAtIndexPath(*this, *path);
        return;
    case ui::TouchPhase::Moved:
    case ui::TouchPhase::Stationary: {
        base::log::system("touchesMove");
        if (!isSelected)
            return;
        // The row under the finger now, which need not be the one where the touch began. Off the
        // rows the touch stays a candidate.
        const auto path = indexPathForRowAtPoint(at);
        if (!path)
            return;
        // For a row 44 high the slop is 8.8: a shift of 8 on both axes is ignored, while 9 on
        // either one ends the candidacy.
        const double slop = 0.2 * rectForRowAtIndexPath(*path).height();
        if (std::abs(at.x - startPoint.x) < slop && std::abs(at.y - startPoint.y) < slop)
            return;
        isSelected = false;
        if (operation)
            operation->tableViewRowTouchMoveAtIndexPath(*this, *path);
        return;
    }
    case ui::TouchPhase::Ended:
        if (!isSelected)
            return;
        // Cleared before the receiver is called, so a repeated end, or one arriving during that
        // call, reports nothing.
        isSelected = false;
        if (auto path = indexPathForRowAtPoint(at); path && operation)
            operation->tableViewRowTouchEndAtIndexPath(*this, *path);
        return;
    case ui::TouchPhase::Cancelled:
        isSelected = false;
        return;
    }
}

void MYUITableView::touchesBegan(const ui::Touches& touches, const ui::Event& event)
{
    // Only the first touch of the set is followed; front needs a set that is not empty.
    if (!touches.empty())
        rowTouch(*touches.front(), ui::TouchPhase::Began);
    ui::TableView::touchesBegan(touches, event);
}

void MYUITableView::touchesMoved(const ui::Touches& touches, const ui::Event& event)
{
    if (!touches.empty())
        rowTouch(*touches.front(), ui::TouchPhase::Moved);
    ui::TableView::touchesMoved(touches, event);
}

void MYUITableView::touchesEnded(const ui::Touches& touches, const ui::Event& event)
{
    if (!touches.empty())
        rowTouch(*touches.front(), ui::TouchPhase::Ended);
    ui::TableView::touchesEnded(touches, event);
}

void MYUITableView::touchesCancelled(const ui::Touches& touches, const ui::Event& event)
{
    if (!touches.empty())
        rowTouch(*touches.front(), ui::TouchPhase::Cancelled);
    ui::TableView::touchesCancelled(touches, event);
}

void MYUITableView::interceptTouch(ui::Touch& touch, ui::TouchPhase phase, const ui::Event& event)
{
    rowTouch(touch, phase);
    ui::TableView::interceptTouch(touch, phase, event);
}
