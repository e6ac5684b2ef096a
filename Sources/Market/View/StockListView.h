#pragma once

#include "Market/CustomClasses/ScrollTableListViewBase.h"

#include <string>
#include <vector>

class StockList;

// The quote list of the ranking screen: the A-share rankings with the user's columns (view type
// 1001), the index list paged locally, and the bond, Hong Kong and foreign-exchange lists in fixed
// layouts. It keeps no request of its own between answers: every answer hands it the engine's
// record of the last list request. The stage and DDE lists are its subclasses.
class StockListView : public ScrollTableListViewBase {
public:
    static constexpr int kRankViewType = 1001;
    static constexpr int kIndexList = 101;
    static constexpr int kHistoryList = 106;
    static constexpr int kSelfSelList = 107;
    // The lists fetched by code are asked for in five pages of 20 codes.
    static constexpr int kByCodeRows = 100;

    StockListView(const gfx::Rect& frame, ui::ViewController* controller);

    // A fixed column of the stage and DDE lists: title, sort column id and formatter pair.
    struct FixedColumnSpec {
        const char* title;
        int sort;
        const std::string& (StockList::*text)();
        const gfx::Color* (StockList::*colour)() const;
    };

    void setViewType(int type) { viewType = type; }
    void setTitleName(const std::string& text) { titleName = text; }
    void clearOffset() { offsetpos = selfStk_offsetpos = 0; }
    // The title name (or the list's own) with "K / P" once there is more than one page.
    std::string getTitle() const;

    void buildListHeader() override;
    void FillRows() override;
    void setRequestParameters();
    void historyListSort();
    void selfStkListSort();
    void requestListData(int row, int typeId, int direct, int pos, int num) override;
    void pageUp() override;
    void pageDown() override;
    using ScrollTableListViewBase::refresh;
    virtual void refresh(int row, int typeId, int direct, int pos, int num);
    bool askPageAgain(int pos) override;
    void responseList(void* data) override;
    void responseUpdate(void* timer) override;

    int offsetpos { 0 };
    int selfStk_offsetpos { 0 };
    int viewType { 0 };
    std::string titleName;

protected:
    using Text = const std::string& (StockList::*)();
    using Colour = const gfx::Color* (StockList::*)() const;
    // Where a column's cells come from: a formatter pair, the code without its market prefix, or
    // nothing known ("--").
    struct Column {
        std::string title;
        int sort { -1 };
        Text text { nullptr };
        Colour colour { nullptr };
        bool code { false };
    };
    // m_Fields from column 0 (the list's title) and the given columns; every sort id -1 when the
    // list cannot be sorted.
    void setColumns(std::vector<Column> columns, bool sortable);
    void setFixedColumns(const FixedColumnSpec* columns, size_t count, bool sortable);
    // Rows marked with their information-mine flag (the rank layout and the subclasses).
    bool m_marksInfoMine { false };
    // The DDE list counts its refresh interval from its refreshes, not from its requests.
    bool m_stampOnRefresh { false };
    // The subclasses show the lists fetched by code and sort them locally.
    virtual bool showsByCodeLists() const { return false; }
    // A list fetched by code is the engine's one set of rows, which the history and the watch
    // list page over too: only the list on display takes such an answer and sorts it.
    bool takesByCodeAnswer() const;
    static bool isByCodeList(int row) { return row == kHistoryList || row == kSelfSelList; }
    // Position and count of a request for a list fetched by code: the first five pages whole.
    void byCodeWindow(int& pos, int& num) const;
    // The list request, joined by the engine's pending index refresh in one group pack.
    void sendRefresh(int row, int typeId, int direct, int pos, int num);
    void sendListRequest(int row, int typeId, int direct, int pos, int num);

    // The columns the user chose for a list in FieldSettings.plist ("rank", "sel" or "history"
    // keys); with fallback the defaults when the file cannot be read, else none.
    std::vector<Column> columnsFromSettings(const char* prefix, bool fallback) const;
    void fillRow(ITEM_ROW& row, StockList& record, int index);

private:
    int localCount() const;
    void turnPage(bool down);
    void requestByCodePage();

    std::vector<Column> m_columns;
};
