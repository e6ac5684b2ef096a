#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string>

// The money-fund list: twenty funds a page with two figure columns in sight; no column sorts.
// Its request state is the engine's record of the last 2301 request, copied back on every answer.
class OpenFundMemoryView : public ScrollTableListViewBase {
public:
    OpenFundMemoryView(const gfx::Rect& frame, ui::ViewController* controller);

    void setcolcount() override { LISTVIEW_COLCOUNT = 2; }
    void buildListHeader() override;
    void FillRows() override;
    // "货币基金", with " page / pages" from two pages on.
    std::string getTitle() const;

    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    bool askPageAgain(int pos) override;
    void responseOpenFundMemList(void* data) override;
};
