#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string>

// The member list of one sector: the sector's own row first, then its member stocks a page of
// 19 at a time (the sector row makes the twentieth). Its request state is the engine's record of
// the last member request, copied back on every answer; only answers for list row ids above 200
// reach it.
class PlantListView : public ScrollTableListViewBase {
public:
    PlantListView(const gfx::Rect& frame, ui::ViewController* controller);

    int pageSize() const override { return getCanShowRowCount() - 1; }
    void buildListHeader() override;
    void FillRows() override;
    // The engine's planename, or "股票名称" when none is held.
    std::string getTitleName() const override;
    // The sector's name, with " page / pages" from two pages on.
    std::string getTitle() const;
    void setRequestParameters();

    // A user's request (header tap, page step): the engine's queue is cleared first.
    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    // A refresh keeps the queue; it asks the overview page the sector's own row is copied from
    // with the members, and a pending index refresh with them.
    using ScrollTableListViewBase::refresh;
    void refresh(int row, int typeId, int direct, int pos, int num);
    bool askPageAgain(int pos) override;

    void responsePlaneList(void* data) override;
    // An overview answer: the sector's own row is its copy.
    void responseList(void* data) override;
    void responseUpdate(void* timer) override;

private:
    void sendRequest(int row, int typeId, int direct, int pos, int num);
};
