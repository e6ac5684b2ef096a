#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string>

// The open-fund list: twenty funds a page, sorted by the server. Its request state is the
// engine's record of the last 2300 request, copied back on every answer; only 净值 sorts.
class OpenFundStockView : public ScrollTableListViewBase {
public:
    OpenFundStockView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void FillRows() override;
    // "开放基金", with " page / pages" from two pages on.
    std::string getTitle() const;

    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    bool askPageAgain(int pos) override;
    void responseOpenFundStockList(void* data) override;

    // word alone for one page, else word, the page and the page count.
    static std::string pagedTitle(const char* word, int total, int pos, int pageRows);
};
