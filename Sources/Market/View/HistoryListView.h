#pragma once

#include "Market/View/SelfSelListView.h"

// The browsing history's quote table: the watch list's twin over the recently opened codes
// (list 106, at most 50, always asked for whole), every row from the page on shown at once.
class HistoryListView : public SelfSelListView {
public:
    static constexpr int kHistoryRows = 50;

    HistoryListView(const gfx::Rect& frame, ui::ViewController* controller);

    void requestWindow(int typeId, int direct) override;

protected:
    std::vector<StockList>& answerRows() const override;
    int codeCount() const override;
    int fieldMask() const override;
    void headerRequest(int typeId, int direct) override;
    void showPage(bool down) override;
};
