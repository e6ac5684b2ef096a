#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string>

// The contracts of one futures or commodity category, twenty to a page, sorted by the list's
// own column ids. Its request state is the engine's record of the last product request, copied
// back on every answer.
class ProductListView : public ScrollTableListViewBase {
public:
    ProductListView(const gfx::Rect& frame, ui::ViewController* controller);

    void buildListHeader() override;
    void FillRows() override;
    // The first column's title from the next answer on; an empty text stands for getTitleName.
    void setFirstColTitle(const std::string& text) override;
    const std::string& getFirstColTitle() const { return firstColTitle; }
    // The engine's prodcutListTile, or "名称" when none is held.
    std::string getTitleName() const override;
    // The category's title, with " page / pages" from two pages on.
    std::string getTitle() const;

    // A user's request (header tap, page step): the queue cleared first, the screen's refresh
    // stamp saved after.
    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    void responseProductList(void* data) override;
    void responseUpdate(void* timer) override;
    bool askPageAgain(int pos) override;

private:
    // A refresh: the queue kept, a pending index refresh riding along.
    void refreshPage(int row, int typeId, int direct, int pos);

    std::string firstColTitle;
};
