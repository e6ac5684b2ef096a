#pragma once

#include "UI/TableView.h"

class MYUITableView;

// Hears the life of a touch on a row of a MYUITableView.
class tableViewRowTouchProcess {
public:
    virtual ~tableViewRowTouchProcess() = default;
    virtual void tableViewRowTouchBeginAtIndexPath(MYUITableView& table, ui::IndexPath path) = 0;
    virtual void tableViewRowTouchMoveAtIndexPath(MYUITableView& table, ui::IndexPath path) = 0;
    virtual void tableViewRowTouchEndAtIndexPath(MYUITableView& table, ui::IndexPath path) = 0;
};

// A table that reports touches on its rows: a touch is a tap candidate from its begin until it
// moves a fifth of a row height or ends, and only a candidate reports a move or an end, at most
// one of them. A touch the platform cancels (a scroller takes it over) reports nothing more.
class MYUITableView : public ui::TableView {
public:
    explicit MYUITableView(const gfx::Rect& frame = {});

    void attach(tableViewRowTouchProcess* receiver) { operation = receiver; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;
    // Touches on the rows' cells and labels pass here before they reach them.
    void interceptTouch(ui::Touch& touch, ui::TouchPhase phase, const ui::Event& event) override;

    bool isSelected { false };

private:
    void rowTouch(const ui::Touch& touch, ui::TouchPhase phase);

    tableViewRowTouchProcess* operation { nullptr };
    gfx::Point startPoint;
};
