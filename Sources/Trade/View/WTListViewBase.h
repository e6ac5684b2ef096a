#pragma once

#include "Trade/View/WTViewBase.h"
#include "Trade/View/WT_ITEM_ROW.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The paged trade list grid every trade query screen shows: a header band and up to ten rows
// drawn into one plain view. The first column stays; the others slide sideways under the finger,
// one column per step of travel; a vertical swipe over a third of the rows turns the page; the
// touched row lights up and a tap hands the row to the receiver (WTViewOperation::onClicked).
// A list supplies its columns, rows, paging and request through the hooks.
//
// Make one with create<List>(...) so that the list's own columns exist from the start.
class WTListViewBase : public WTViewBase {
public:
    static constexpr int kCaptionPageRows = 10;
    static constexpr int kArrowMargin = 15;
    static constexpr int kTapSlop = 5;

    WTListViewBase(const gfx::Rect& frame, ui::ViewController* controller);

    template <class List, class... Args>
    static std::unique_ptr<List> create(Args&&... args)
    {
        auto list = std::make_unique<List>(std::forward<Args>(args)...);
        list->loadList();
        return list;
    }
    void loadList();

    void reset() override;
    void clearViewData() override;
    void setListHeaderState(int column, int direct);
    // The whole refresh after a reply: columns, header state, rows, redraw.
    virtual void drawPaint();

    // Hooks.
    virtual void buildListHeader() {}
    virtual void FillRows() {}
    virtual void setcolcount();
    virtual void drawList(gfx::Context* context, const gfx::Rect& rt);
    virtual int calcCurSel(gfx::Point point) const;
    // The grid's part of every request: rows gone, market queue cleared, no selection.
    virtual void requestListData(int row, int typeId, int direction, int pos, int num);
    virtual void pageUp();
    virtual void pageDown();

    // Geometry of the last drawing (of the frame before the first), whole points.
    int getonecolWidth() const;
    int getcolWidth() const;
    int getRowHeight() const;
    int getCanShowRowCount() const;

    using WTViewBase::getTitle;
    // Stores the total; "caption page / pages" with pages of ten rows.
    std::string getTitle(int total, const std::string& title);
    const WT_ITEM_ROW* getCurSelRow(int row) const;
    int ptInHeader(gfx::Point point) const;

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

    std::vector<WT_FIELD> m_Fields;
    std::vector<WT_ITEM_ROW> m_rows;
    int LISTVIEW_ROWCOUNT { 11 };
    int LISTVIEW_COLCOUNT { 3 };
    int m_row { 0 };
    int m_typeid { 1 };
    int m_direct { 0 };
    int m_pos { 0 };
    int m_num { 0 };
    int m_stockcount { 0 };
    int m_colindex { 0 };
    int m_rowidx { -1 };
    gfx::Rect rtCliect;
    gfx::Rect rtHeader;
    gfx::Rect rtList;
    gfx::Point startTouchPosition;
    gfx::Point movebeginTouchPosition;
    gfx::Point moveendTouchPosition;
    gfx::Point endTouchPosition;

protected:
    void drawRect(const gfx::Rect& rect) override;
    void drawHeader(gfx::Context* context, const gfx::Rect& rt);
    void drawCursor(gfx::Context* context, const gfx::Rect& rt);
    // The rows on show, at most maxRows of them, in the given font size.
    void drawRows(const gfx::Rect& rt, int fontSize, int maxRows);
    void judgeTouchMoveLeftRightOperation();
    // True when the swipe turned (or tried to turn) the page.
    bool judgeTouchPageUpDownOperation();
    // The last scrolling column on show, plus one.
    int visibleColumnEnd() const;

private:
    void layout(const gfx::Rect& rect);
};
