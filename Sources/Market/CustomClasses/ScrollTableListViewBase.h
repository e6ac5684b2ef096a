#pragma once

#include "Market/CustomClasses/ITEM_ROW.h"
#include "Market/CustomClasses/MYUITableView.h"
#include "Market/CustomClasses/ViewBase.h"
#include "Market/CustomClasses/RealInfoComment.h"
#include "UI/Weak.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Toolbar;
}
class ListViewAnimation;
class hasDetailLabelCell;
class ViewBaseController;

// The base of every paged quote list: a grid with a fixed name column and figure columns that
// scroll sideways under a header that scrolls with them. Pulling the grid 44 points past its top
// or bottom loads the previous or next page, a tap on a column title sorts by that column or
// flips the direction, a tap on a row hands the row to the owner. The base sends no list request
// of its own: a concrete list supplies its request, header and rows through the hooks.
//
// Make one with create<List>(...) so that the list's own header is built once it exists.
class ScrollTableListViewBase : public ViewBase,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public tableViewRowTouchProcess {
public:
    static constexpr int kTitleRowHeight = 35;
    static constexpr int kPullDistance = 44;
    static constexpr int kRangePage = 20;  // the strips count ranges in pages of 20 in every list

    ScrollTableListViewBase(const gfx::Rect& frame, ui::ViewController* controller);
    ~ScrollTableListViewBase() override;

    // The list, its header built by its own buildListHeader, sorted by column 1 descending.
    template <class List, class... Args>
    static std::unique_ptr<List> create(Args&&... args)
    {
        auto list = std::make_unique<List>(std::forward<Args>(args)...);
        list->loadList();
        return list;
    }
    void loadList();

    // Hooks, in the order a concrete list meets them.
    void reset() override;
    virtual void buildListHeader() {}
    virtual void FillRows() {}
    virtual void setFirstColTitle(const std::string& text);
    virtual void setcolcount();
    virtual void setOneColAlignment() { ONECOLALIGNMENT = 1; }
    virtual std::string getTitleName() const;
    // What names the rows shown (the list row id): rows of another list start the grid at their
    // first row and column, a refresh of the same list keeps the user's place.
    virtual std::string shownList() const { return std::to_string(m_row); }
    // The list asked for anew from its first page while it may still show an earlier stay's rows:
    // it shows from its first row and column at once, and so does the answer, as another list's.
    void startAfresh();
    virtual void reloadContents();
    // Clears the engine's queue and forgets the tapped row; a list then sends its request. The
    // request state changes only when the answer is applied.
    virtual void requestListData(int row, int typeId, int direct, int pos, int num);
    virtual void pageUp();
    virtual void pageDown();
    // Where the page that holds the list's last row starts (0 for an empty list).
    int lastPageStart() const;
    // An answer for a page past the end of a list that has shrunk since (a refresh of its last
    // page): the page that is its last now becomes the page shown, asked for by askPageAgain.
    void turnBackWhenPastTheEnd();
    // Asks for the page from pos as the list's refresh does, the request queue kept; false for a
    // list that never refreshes a page of a longer list (its answers' count is of rows sent).
    virtual bool askPageAgain(int /*pos*/) { return false; }
    virtual void refresh() {}
    virtual int getCanShowRowCount() const { return isDetailIfotype ? 20 : 30; }
    // Rows a page step moves by: the visible rows, less any row a list keeps above its pages.
    virtual int pageSize() const { return getCanShowRowCount(); }
    void responseList(void* data) override { (void)data; }
    void responseUpdate(void* timer) override;

    void reloadTitle();
    void setListHeaderState(int typeId, int direct);
    void clearViewData() override;
    // First row of the range the top (or bottom) strip offers, and the end of that range.
    int calcStartPos(bool isTop) const;
    int calcEndPos(bool isTop) const;
    // None for an index outside the rows.
    ITEM_ROW* getCurSelRow(int n);
    // The row tapped last, where it stands in the rows shown now (a refresh may have re-sorted
    // them); none when no row is tapped or the rows no longer hold its security.
    const ITEM_ROW* tappedRow() const;
    static int getDspFieldCount(const std::vector<int>& shown);
    void setViewTitle(const std::string& text);
    void setRScrollVProperty();
    void titleAction(ui::Button& button);

    int getTitleRowHeight() const { return kTitleRowHeight; }
    int getRowHeight() const { return isDetailIfotype ? 40 : 34; }
    int getonecolWidth() const;
    int getcolWidth() const;
    int getColumnsWidth() const;
    // The room kept at the right of the figure columns, after the last one as before the edge.
    double getTrailingMargin() const;
    double getTableHeight() const;

    // The real-time comment, asked on every tick of timer 6 while the owner is on display.
    void refreshStockRelInfo(void* timer);
    void responseStockRelInfo(void* data) override;
    ui::AlertView* popRealInfoAlert() const { return m_realInfo.alert(); }

    // Tables.
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void tableViewRowTouchBeginAtIndexPath(MYUITableView& table, ui::IndexPath path) override;
    void tableViewRowTouchMoveAtIndexPath(MYUITableView& table, ui::IndexPath path) override;
    void tableViewRowTouchEndAtIndexPath(MYUITableView& table, ui::IndexPath path) override;

    // Scrollers.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // Request state: the parameters of the last answer applied.
    int m_row { 0 };
    int m_property { 0 };
    int m_typeid { 1 };
    int m_direct { 0 };
    int m_pos { 0 };
    int m_num { 0 };
    int m_stockcount { 0 };
    int m_rowidx { -1 };
    std::string m_rowCode;  // the security of the row at m_rowidx when it was tapped

    std::vector<FIELD> m_Fields;
    std::vector<ITEM_ROW> m_rows;
    std::vector<ui::Button*> m_btnArray;  // owned by m_TitleViewR
    std::vector<ui::Weak<ui::View>> m_colFieldsArray;  // the figure labels of the last reload, owned by their cells
    gfx::Rect rtList;
    bool isDetailIfotype { true };
    int LISTVIEW_COLCOUNT { 3 };
    int ONECOLALIGNMENT { 0 };
    // 0 idle, 1 previous page loading, 2 next page loading, 4 page arrived.
    int m_FlipPageType { 0 };

    // Views, owned by the list.
    ui::Toolbar* m_titleToolBar { nullptr };
    ui::View* m_TitleViewL { nullptr };
    ui::Label* m_Name { nullptr };
    ui::ScrollView* m_TitleViewR { nullptr };
    ui::ScrollView* m_LScrollV { nullptr };
    MYUITableView* m_LTableV { nullptr };
    ui::ScrollView* m_RScrollV { nullptr };
    MYUITableView* m_RTableV { nullptr };
    ListViewAnimation* m_topLVA { nullptr };
    ListViewAnimation* m_bottomLVA { nullptr };
    ui::ImageView* m_fistRowSepView { nullptr };

protected:
    ViewBaseController* owner() const;
    // An answer of the list's kind: its parameters become the request state, then the header
    // and the rows are rebuilt and the grid reloaded.
    void applyListAnswer(int row, int property, int typeId, int direct, int pos, int num, int total);
    // The first half of applyListAnswer: the request state, the header and the title.
    void setListParameters(int row, int property, int typeId, int direct, int pos, int num, int total);
    // The lists' refresh gate: a tick of timer 1 (the tick list: timer 2) while the owner is on
    // display, the engine idle and the timer's interval past since the owner's refresh stamp.
    bool isListRefreshDue(void* timer, bool tickList = false) const;
    // The offset past which a release pages down.
    double bottomLimit() const;
    // A pending index-quote refresh rides along with a list refresh: open before the list
    // request (true when a group pack was opened), close after it with what open answered.
    static bool openIndexRide();
    static void closeIndexRide(bool opened);
    // A tick's refresh asked for the page shown, all the owner's break answer would ask.
    void noteOwnerWholeAsk() const;

private:
    void buildViews();
    std::unique_ptr<ListViewAnimation> makeStrip(const gfx::Rect& frame, const char* arrowImage);
    ui::TableViewCellPtr nameCell(ui::TableView& table, const ITEM_ROW& row);
    ui::TableViewCellPtr figureCell(ui::TableView& table, const ITEM_ROW& row);
    void fillNameCell(hasDetailLabelCell& cell, const ITEM_ROW& row);
    void fillFigureCell(ui::TableViewCell& cell, const ITEM_ROW& row);
    void reloadTables();
    // The grid back at the first row and column for another list, else kept within the rows.
    void placeGrid(double tableHeight, double columnsWidth);
    void highlightRow(int row);
    // A pull whose page will not come (the request was dropped) lets the grid go again.
    void notePageRequests();
    void checkLostPage();

    RealInfoComment m_realInfo;
    std::vector<FIELD> m_titleFields;  // the header the title buttons show, and its geometry
    double m_titleColWidth { 0 };
    int m_titleFontSize { 0 };
    size_t m_tableRows { 0 };  // rows and row height of the tables' last reload
    int m_tableRowHeight { 0 };
    std::vector<int> m_pageRequests;  // data types the last pull's page is awaited by
    std::optional<std::string> m_laidList;  // shownList() of the last reload
};
