#pragma once

#include "Trade/View/WTListViewBase.h"

struct TradeQuery;

// The list view of a query-table member: columns from the reply's column dictionary or the
// member's own, a row per record of the last reply, cell 0 in yellow and the others in white at
// size 16, "读取中......" until a reply and "-无记录-" after an empty one, ten rows a page.
class TradeQueryList : public WTListViewBase {
public:
    static constexpr const char* kLoading = "读取中......";
    static constexpr const char* kNoRecords = "-无记录-";
    static constexpr int kCellFontSize = 16;
    static constexpr int kPageRows = 10;

    TradeQueryList(const gfx::Rect& frame, ui::ViewController* controller, const TradeQuery& query);

    void setcolcount() override;
    void buildListHeader() override;
    void FillRows() override;
    void drawList(gfx::Context* context, const gfx::Rect& rt) override;
    void pageUp() override;
    void pageDown() override;
    void requestListData(int row, int typeId, int direction, int pos, int num) override;
    using WTListViewBase::getTitle;
    std::string getTitle() override;

    // The empty-text flags of one showing: a reply was handled; the empty text was drawn.
    void clearReplyFlags();
    void noteReply()
    {
        m_replied = true;
        m_failed = false;
    }
    // The server refused the read: no loading text until the next request.
    void noteFailure() { m_failed = true; }
    // Position and total back to the first page (leaving the screen).
    void rewind();

    const TradeQuery& query() const { return m_query; }

private:
    const char* emptyText();
    void nextPage();
    void previousPage();
    // The page at the start row, from the rows already received.
    void showLocalPage();

    const TradeQuery& m_query;
    bool m_replied { false };
    bool m_emptyShown { false };
    bool m_failed { false };
};
