#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <initializer_list>
#include <string>

// The base of a fund's table pages (holdings, share changes, holder structure): the whole table
// comes in one answer and is paged locally from offsetpos, without a request. No column sorts.
// Sideways swipes move the fund screen's pages while pulls page the table.
class OpenFundTableView : public ScrollTableListViewBase {
public:
    void FillRows() override;
    void pageUp() override;
    void pageDown() override;
    void reset() override;
    void responseNoData() override;
    // Another fund's table starts at its first row and column; the same fund's keeps the place.
    std::string shownList() const override;

    int offsetpos { 0 };  // the index of the first row shown

protected:
    OpenFundTableView(const gfx::Rect& frame, ui::ViewController* controller, bool detailRows);

    virtual size_t recordCount() const = 0;
    virtual void fillRow(size_t index, ITEM_ROW& row) = 0;
    // Column 0 first; headers in the list title colour.
    void buildTitles(std::initializer_list<const char*> titles);
    // An answer of the page's kind: the table rebuilt on the page already shown, or on the new
    // table's last page when that is shorter.
    void applyTableAnswer();

private:
    void showPage();
};
