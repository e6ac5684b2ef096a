#pragma once

#include "UI/TableView.h"

#include <functional>

// The batch editor's table: always editing, with the selected page row kept as nRowNo (the
// 44-point header counts as row 0). A one-finger touch on a row (not on its delete control)
// selects that row before the table sees the touch.
class StkAddBat : public ui::TableView {
public:
    explicit StkAddBat(const gfx::Rect& frame);

    // The row under a point of the table's own coordinates (the header is 0), -1 outside.
    int caclCurSel(gfx::Point point) const;
    // The selected page row, -1 when none.
    int getCurPos() const { return nRowNo == -1 ? -1 : nRowNo - 1; }
    void setCurPos(int value) { nRowNo = value; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void interceptTouch(ui::Touch& touch, ui::TouchPhase phase, const ui::Event& event) override;

    int nRowNo { 1 };
    gfx::Point touchPoint;
    // Called when a touch selected another row: the rows repaint their selection.
    std::function<void()> selectionChanged;

private:
    void selectUnder(const ui::Touch& touch, const ui::Event& event);
};
